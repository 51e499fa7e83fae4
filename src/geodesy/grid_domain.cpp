/*
 * Tests a grid position by a round trip: TGridPos turns it into a point and back, and the
 * coordinates must agree to 10 m. For two grid types, agreement of the two points on the ground is
 * enough.
 */
#include "geodesy/grid_domain.h"

#include "geodesy/radians.h"

#include <cmath>

bool GridPosNamesAPlace(const TGridPos& pos, const TGridSystem& system) {
    constexpr double kMetres = 10.0;
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return false;
    if (pos.gridType == GridLatLon) return std::fabs(pos.x) <= 180.0 && std::fabs(pos.y) <= 90.0;
    TSemicircle place;
    if (!pos.GetSemicircle(place, system)) return false;
    const double lat = SemicirclesToDegrees(place.lat);
    const double lon = SemicirclesToDegrees(place.lon);
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0)
        return false;
    TGridPos back = pos;
    back.SetSemicircle(place, system);
    if (std::hypot(back.x - pos.x, back.y - pos.y) <= kMetres) return true;
    // One place can have two sets of coordinates here: an easting of 100500 in one British square
    // can come back as 500 in the next.
    if (pos.gridType != GridLambert && pos.gridType != GridBNG) return false;
    TSemicircle again;
    if (!back.GetSemicircle(again, system)) return false;
    constexpr double kMetresPerDegree = 111320.0;
    const double north = SemicirclesToDegrees(again.lat - place.lat) * kMetresPerDegree;
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees it counts as
    // 55660 m.
    const double east =
        SemicirclesToDegrees(again.lon - place.lon) * kMetresPerDegree * std::cos(lat * kDegToRad);
    return std::hypot(north, east) <= kMetres;
}
