#pragma once
// The calibration assistant: from the map's scale and the picture's resolution,
// a square axis frame whose axes stand for a round length (100, 200, 500 m,
// 1, 2, 5 km ...) from 200 to 400 pixels long (500 where 2 to 5 leaps over that
// band), in the bottom-left corner.
// Distances are then right; the origin is no geographic position.
#include "foundation/distance_units.h"
#include "geodesy/grid_pos.h"

namespace autoReferential {

struct TFrame {
    double lengthMetres = 0.0;
    TDistanceUnit unit = duMeters; // kilometres once the length is above 2000 m
    double pixels = 0.0;           // the frame's side
    TPixelPos p0, p1, p2;          // origin, X-axis end, Y-axis end
};

// False (nothing to do) when the scale or the resolution is zero, or no round
// length up to 500000 km reaches 200 pixels.
bool Compute(double scale, double dpi, int pictureHeight, TFrame& frame);

} // namespace autoReferential
