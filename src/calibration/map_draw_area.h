#pragma once
// Which part of the map picture a paint of the view needs and where it goes.
#include "foundation/rect.h"

#include <QRect>

struct TMapDrawArea {
    QRect target; // view pixels
    QRect source; // picture pixels
};

// For a clip rectangle of the view at a zoom over a picture of width x height:
// with plainCopy (unzoomed, no brightness) the same block of the picture;
// otherwise the clip aligned to whole picture pixels (zoom > 1), kept on the
// picture and scaled back to picture pixels. False when nothing is visible.
bool MapDrawAreaFor(const TRect& clip, double zoom, bool plainCopy, int width, int height,
                    TMapDrawArea& area);
