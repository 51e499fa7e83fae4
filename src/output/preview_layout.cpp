/*
 * Reads a page's size in device pixels and fits it into a preview area, giving the sheet, its
 * printable part and the paper size of a preview pixel.
 */
#include "output/preview_layout.h"

#include "foundation/pixel.h"
#include "foundation/print_params.h"

#include <QPageLayout>
#include <QPagedPaintDevice>

TPageGeometry PageGeometryOf(const QPagedPaintDevice& device) {
    const QPageLayout page = device.pageLayout();
    const int resolution = device.logicalDpiX();
    TPageGeometry g;
    const QRect full = page.fullRectPixels(resolution);
    g.physicalWidth = full.width();
    g.physicalHeight = full.height();
    g.printable = page.paintRectPixels(resolution);
    g.dpiX = device.logicalDpiX();
    g.dpiY = device.logicalDpiY();
    return g;
}

bool LayoutPreview(int areaWidth, int areaHeight, const TPageGeometry& page, TPreviewLayout& layout,
                   TPrintParams& params) {
    if (areaWidth <= 0 || areaHeight <= 0 || page.physicalWidth <= 0 || page.physicalHeight <= 0)
        return false;
    // The full height is tried first. A 2000 x 4000 page in a 300 x 400 area gets a 200 x 400
    // sheet at left 50; had 200 exceeded the area's width, the width would rule and the sheet be
    // centred vertically.
    const double ratio = static_cast<double>(page.physicalWidth) / page.physicalHeight;
    int width = ToPixel(areaHeight * ratio);
    int height = areaHeight;
    int left = (areaWidth - width) / 2;
    int top = 0;
    if (width > areaWidth) {
        width = areaWidth;
        height = ToPixel(width / ratio);
        left = 0;
        top = (areaHeight - height) / 2;
    }
    layout.sheet = QRect(left, top, width, height);

    const double kx = static_cast<double>(width) / page.physicalWidth;
    const double ky = static_cast<double>(height) / page.physicalHeight;
    // A page pixel is 2.54 / dpi cm, and a preview pixel covers 1 / kx of them: 254 dpi at kx 0.1
    // gives 0.1 cm. A sheet side rounded to 0 leaves the params' value as it was.
    if (kx > 0.0 && page.dpiX > 0.0) params.CmPerPixelX = 2.54 / page.dpiX / kx;
    if (ky > 0.0 && page.dpiY > 0.0) params.CmPerPixelY = 2.54 / page.dpiY / ky;
    layout.printable = QRect(ToPixel(page.printable.left() * kx), ToPixel(page.printable.top() * ky),
                             ToPixel(page.printable.width() * kx), ToPixel(page.printable.height() * ky));
    return true;
}
