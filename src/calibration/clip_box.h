#pragma once
// The part of a painter's device that drawing can reach: its clip, or the whole window.
#include "foundation/rect.h"

#include <QPainter>

inline TRect ClipBox(const QPainter& canvas) {
    if (canvas.hasClipping()) return TRect::FromQRect(canvas.clipBoundingRect().toAlignedRect());
    return TRect::FromQRect(canvas.window());
}
