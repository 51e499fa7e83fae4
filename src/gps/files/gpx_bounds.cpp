/*
 * Grows a latitude and longitude box, in degrees, one point at a time.
 */
#include "gps/files/gpx_bounds.h"

#include <algorithm>
#include <cmath>

void WidenGPXBounds(TGpxMetadata& m, const TSemicircle& point) {
    // As Degrees writes them: a position that is no number is 0.
    const auto degrees = [](double semicircles) {
        // Without this a NaN in the first point would stay in the bounds, since comparisons with
        // NaN are false.
        const double d = SemicirclesToDegrees(semicircles);
        return std::isfinite(d) ? d : 0.0;
    };
    const double lat = degrees(point.lat);
    const double lon = degrees(point.lon);
    if (!m.haveBounds) {
        m.haveBounds = true;
        m.minLat = m.maxLat = lat;
        m.minLon = m.maxLon = lon;
        return;
    }
    m.minLat = std::min(m.minLat, lat);
    m.maxLat = std::max(m.maxLat, lat);
    m.minLon = std::min(m.minLon, lon);
    m.maxLon = std::max(m.maxLon, lon);
}
