#pragma once
// Where the elevation profile of a route lies on a canvas: cumulative 2D distance
// along x, altitude along y. The elevation curve keeps these fields and lays them
// out; the curve's drawing visitor places each point through them.
#include "foundation/distance_units.h"
#include "foundation/pixel.h"
#include "route/waypoint.h"

class TRoute;

struct TCurveLayout {
    double MinAltitude = 0.0; // display unit of TAltitude
    double MaxAltitude = 0.0;
    double XScale = 1.0;  // pixels per metre of horizontal distance
    double XOffset = 0.0; // pixel column of distance 0
    double YScale = -1.0; // pixels per altitude unit; negative on screen
    double YOffset = 0.0; // pixel row of altitude 0
    TRoute* Route = nullptr;

    void CurvePosition(const TWayPoint& point, int& x, int& y) const {
        x = ToPixel(UnitToMeters(point.Dist2D.Value, point.Dist2D.GetUnit()) * XScale + XOffset);
        y = ToPixel(point.Altitude * YScale + YOffset);
    }
};
