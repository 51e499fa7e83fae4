#pragma once
// What the drawings of a point share: pixel positions and grown rectangles.
#include "foundation/pixel.h"
#include "foundation/rect.h"

namespace waypointDrawing {

inline TRect Inflated(TRect r, int dx, int dy) {
    return TRect{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

inline int Px(double v) {
    return ToDrawPixel(v);
}

} // namespace waypointDrawing
