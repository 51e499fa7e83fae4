/*
 * Derives slope and speed from differences between two points' cumulative values, converted to
 * metres first, so callers pass the later point first.
 */
#include "route/segment_measures.h"

#include "foundation/distance_units.h"
#include "route/waypoint.h"

#include <cmath>

namespace {

double AltitudeMeters(const TWayPoint& p) {
    return UnitToMeters(p.Altitude, TAltitude::IsFeet() ? duFeet : duMeters);
}

double Dist3DMeters(const TWayPoint& p) {
    return UnitToMeters(p.Dist3D.Value, p.Dist3D.GetUnit());
}

} // namespace

// Climbing 10 m over 200 m gives 5; the threshold also turns negative distances into 0.
double SlopePercent(double distance, double heightDifference) {
    return distance > 0.001 ? 100.0 * heightDifference / distance : 0.0;
}

double SlopeBetween(const TWayPoint& a, const TWayPoint& b) {
    return SlopePercent(Dist3DMeters(a) - Dist3DMeters(b), AltitudeMeters(a) - AltitudeMeters(b));
}

double MeasuredSpeedBetween(const TWayPoint& a, const TWayPoint& b) {
    if (!a.HasDate() || !b.HasDate()) return kNoMeasuredSpeed;
    // Dates count in days: 1000 m in 0.01 day is 864 s, about 4.17 km/h.
    const double seconds = std::fabs(a.Date - b.Date) * 86400.0;
    if (!(seconds > 0.0)) return kNoMeasuredSpeed;
    return 3.6 * (Dist3DMeters(a) - Dist3DMeters(b)) / seconds;
}
