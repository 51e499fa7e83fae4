#pragma once
// The moves of the axis-frame tool on a calibration's frame (origin, X axis end,
// Y axis end, in picture pixels): the whole frame shifted, one axis stretched or
// turned about the origin.
#include "geodesy/grid_pos.h"

namespace axisFrame {

inline constexpr int kXAxis = 1;
inline constexpr int kYAxis = 2;

void Shift(TPixelPos (&frame)[3], double dx, double dy);
// The axis end moves by amount along the axis (negative: towards the origin and
// beyond, which reverses the axis). An axis of length 0 has no direction of its
// own: it takes the direction it has on an unturned picture (X right, Y up).
void Stretch(TPixelPos (&frame)[3], int axis, double amount);
// The axis turns by delta radians about the origin, its length kept; picture rows
// grow downwards, so a positive delta turns it clockwise on screen.
void Turn(TPixelPos (&frame)[3], int axis, double delta);

} // namespace axisFrame
