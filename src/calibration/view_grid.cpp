/*
 * Loads the grid options into a temporary scaler and draws that grid over a calibrated view,
 * clearing error even when nothing is drawn.
 */
#include "calibration/view_grid.h"

#include "calibration/scaler.h"
#include "foundation/options.h"

void DrawViewGrid(QPainter& painter, const TScaler& view, const TRect& area, const TRect& visible,
                  bool labels, std::string& error) {
    error.clear();
    if (!GetOptions().ShowSpecialGrid || !view.IsCalibrated()) return;
    TScaler grid;
    TScaler::LoadGridOptions(grid);
    TScaler::DrawGrid(error, view, painter, grid, labels ? &visible : &area, labels, nullptr);
}
