/*
 * Draws a route's map through the print preview code, using default print settings with the title
 * switched off.
 */
#include "ui/windows/import_preview.h"

#include "foundation/print_params.h"
#include "output/print_sizes.h"
#include "route/canvas.h"
#include "route/route.h"

void DrawImportPreview(TRoute& preview, QPainter& painter, int width, int height) {
    TPrintParams params;
    params.ShowTitle = false;
    TCanvas canvas(painter, &preview.Scaler);
    DrawRouteMapPreview(preview, canvas, width, height, params);
}
