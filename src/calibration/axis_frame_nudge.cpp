#include "calibration/axis_frame_nudge.h"

#include <cmath>

namespace axisFrame {

void Shift(TPixelPos (&frame)[3], double dx, double dy) {
    for (TPixelPos& p : frame) {
        p.x += dx;
        p.y += dy;
    }
}

void Stretch(TPixelPos (&frame)[3], int axis, double amount) {
    TPixelPos& end = frame[axis];
    double vx = end.x - frame[0].x;
    double vy = end.y - frame[0].y;
    const double len = std::hypot(vx, vy);
    if (len > 0.0) {
        vx /= len;
        vy /= len;
    } else {
        vx = axis == kXAxis ? 1.0 : 0.0;
        vy = axis == kXAxis ? 0.0 : -1.0;
    }
    end.x += amount * vx;
    end.y += amount * vy;
}

// atan2 keeps the quadrant of every axis; an arc sine of the row offset alone
// would fold an axis pointing left onto one pointing right.
void Turn(TPixelPos (&frame)[3], int axis, double delta) {
    TPixelPos& end = frame[axis];
    const double vx = end.x - frame[0].x;
    const double vy = end.y - frame[0].y;
    const double len = std::hypot(vx, vy);
    if (len == 0.0) return;
    const double angle = std::atan2(vy, vx) + delta;
    end.x = frame[0].x + len * std::cos(angle);
    end.y = frame[0].y + len * std::sin(angle);
}

} // namespace axisFrame
