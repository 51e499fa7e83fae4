// Printing of the map picture: the chosen area fitted into the page, and the
// calibration turned into one of the printer canvas until EndPrint, so that
// routes, grid and marks print with the drawing code of the screen.
#include "calibration/map_plugin.h"
#include "calibration/print_bitmap.h"
#include "calibration/scaler.h"

#include "foundation/options.h"
#include "foundation/pixel.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

// The calibration as it was before PrintMap; one per program.
std::unique_ptr<TScaler> printCopy;
double savedZoom = 1.0;

} // namespace

void TScaler::PrintMap(QPainter* canvas, const TRect& page, const TPos& a, const TPos& b,
                       platform::TProgress& progress) {
    if (PluginInUse()) {
        mapPlugin::PrintMap(canvas, a.x, a.y, b.x, b.y, page);
        return;
    }
    printCopy = std::make_unique<TScaler>(TScaler::WithoutPlugin{});
    printCopy->Assign(*this);
    savedZoom = zoom;
    if (editing && editCopy) printCopy->GetEditScaler()->Assign(*editCopy);

    zoom = 1.0;
    TPixelPos pa, pb;
    MapToScreen(a, pa);
    MapToScreen(b, pb);
    const int iax = ToPixel(pa.x), iay = ToPixel(pa.y);
    const int ibx = ToPixel(pb.x), iby = ToPixel(pb.y);
    if (ibx == iax || iby == iay) return; // nothing to print; EndPrint still restores
    const double dx = pb.x - pa.x;
    const double dy = pb.y - pa.y;

    // The area fitted into the page, keeping its proportions, and centred.
    const double dw = page.Width();
    const double dh = page.Height();
    zoom = dw / dx;
    double pw = dw;
    double ph = zoom * dy;
    if (ph > dh) {
        zoom = dh / dy;
        pw = zoom * dx;
        ph = dh;
    }
    const double ox = page.left + (dw - pw) * 0.5;
    const double oy = page.top + (dh - ph) * 0.5;

    int width = 0, height = 0;
    if (picture && !picture->isNull() && GetMapSize(width, height, false)) {
        // The area's pixels on the picture (right and bottom edges excluded).
        const TRect area{std::max(iax, 0), std::max(iay, 0), std::min(ibx, width), std::min(iby, height)};
        if (!area.IsEmpty()) {
            const QRect src = area.ToQRect();
            QRect dest(0, 0, ToPixel(src.width() * zoom), ToPixel(src.height() * zoom));
            dest.translate(ToPixel(ox), ToPixel(oy));
            if (iax < 0) dest.translate(ToPixel(-zoom * iax), 0);
            if (iay < 0) dest.translate(0, ToPixel(-zoom * iay));
            if (canvas)
                PrintBitmap(*canvas, dest, src, *picture, GetOptions().AlwaysPrintClusteredBitmap, brightness,
                            progress);
        }
    }
    MoveCalibration(-(iax - ox / zoom), -(iay - oy / zoom));
}

void TScaler::EndPrint() {
    if (PluginInUse()) {
        mapPlugin::EndPrint();
        return;
    }
    if (!printCopy) return;
    Assign(*printCopy);
    if (editing && printCopy->editCopy) GetEditScaler()->Assign(*printCopy->editCopy);
    zoom = savedZoom;
}
