#pragma once
// The sheet of paper shown by the print preview: the sheet at the page's
// proportions as large as the preview area allows, the printable area inside it
// at the same scale, and the size of one preview pixel on paper, so that a fixed
// map scale takes the same share of the sheet in the preview as on paper.
#include <QRect>

class QPagedPaintDevice;
class TPrintParams;

// A page in device pixels.
struct TPageGeometry {
    int physicalWidth = 0;
    int physicalHeight = 0;
    QRect printable; // the printable page, placed on the physical page
    double dpiX = 0.0;
    double dpiY = 0.0;
};

struct TPreviewLayout {
    QRect sheet;     // in the preview area
    QRect printable; // in the sheet
};

// The page of a printer or PDF writer as it is set up now.
TPageGeometry PageGeometryOf(const QPagedPaintDevice& device);

// False, nothing changed, when the area or the page has no size (a page of
// height 0 gives no proportion). Otherwise the layout, and the params' paper
// cm per pixel for the preview.
bool LayoutPreview(int areaWidth, int areaHeight, const TPageGeometry& page, TPreviewLayout& layout,
                   TPrintParams& params);
