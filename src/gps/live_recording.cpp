/*
 * Turns the texts of the two rule fields into metres and radians, then decides from the last
 * recorded point and the two latest positions what goes into the route. The rules come from
 * RulesFromTexts and are read by Decide; IsNearDuplicate applies the same one-metre step as a
 * filter of its own, and PlaceUtmFrame rewrites a calibration in place. Nothing is kept between
 * calls, so the caller supplies the points each time.
 */
#include "gps/live_recording.h"

#include "calibration/scaler.h"
#include "foundation/altitude.h"
#include "foundation/distance_units.h"
#include "foundation/number_format.h"
#include "geodesy/utm.h"
#include "route/waypoint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace liveRecording {

// "nan" and "inf" as 0 too: no comparison with them would ever hold, and the rule
// would record nothing, or everything.
double RuleNumber(const std::string& text) {
    const double value = qorUtil::ParseDouble(text);
    return std::isfinite(value) ? value : 0.0;
}

TRules RulesFromTexts(bool distanceRule, const std::string& distanceText, bool angleRule,
                      const std::string& angleText) {
    TRules rules;
    rules.distanceRule = distanceRule;
    // With the feet option on, a typed 100 becomes about 30.5 metres, since Decide compares in
    // metres.
    rules.distanceMetres = UnitToMeters(RuleNumber(distanceText), TAltitude::IsFeet() ? duFeet : duMeters);
    rules.angleRule = angleRule;
    rules.angleRadians = RuleNumber(angleText) * std::numbers::pi / 180.0;
    return rules;
}

TDecision Decide(const TWayPoint& last, const TWayPoint& previous, const TWayPoint& latest,
                 const TRules& rules) {
    TDecision decision;
    if (!rules.distanceRule && !rules.angleRule) {
        decision.latest = true;
        return decision;
    }
    // The first position with an altitude after positions without one.
    if (last.Interp && !latest.Interp) {
        decision.latest = true;
        return decision;
    }
    // Tested before the angle, so a position taken for its distance never brings the corner with
    // it. A climb counts too, as the distance is three-dimensional.
    if (rules.distanceRule && last.Distance3D(latest) > rules.distanceMetres) {
        decision.latest = true;
        return decision;
    }
    // Right after a recording the previous position can be the last recorded point itself: that
    // leg is zero long, and the angle rule waits for another position.
    if (previous.Pos.Distance(last.Pos) < kMinStep || latest.Pos.Distance(previous.Pos) < kMinStep)
        return decision;
    if (rules.angleRule) {
        const double ax = previous.Pos.x - last.Pos.x;
        const double ay = previous.Pos.y - last.Pos.y;
        const double bx = latest.Pos.x - previous.Pos.x;
        const double by = latest.Pos.y - previous.Pos.y;
        const double lengths = std::hypot(ax, ay) * std::hypot(bx, by);
        if (lengths <= 0.0) return decision;
        // Rounding can push the quotient just past 1, where acos gives NaN. Legs (10, 0) and (0,
        // 10) give cosine 0, a turn of 90 degrees, which exceeds a threshold of 30.
        const double cosine = std::clamp((ax * bx + ay * by) / lengths, -1.0, 1.0);
        if (std::fabs(std::acos(cosine)) > std::fabs(rules.angleRadians)) {
            decision.corner = previous.Pos.Distance(latest.Pos) > kCornerLeg;
            decision.latest = true;
        }
    }
    return decision;
}

bool IsNearDuplicate(const TWayPoint& last, const TWayPoint& point) {
    if (last.Pos.Distance(point.Pos) >= kMinStep) return false;
    return !(!point.Interp && last.Interp);
}

void PlaceUtmFrame(TScaler& scaler, const TSemicircle& point) {
    double easting = 0.0;
    double northing = 0.0;
    std::int16_t zone = 0;
    bool southern = false;
    SemicircleToUTM(point, easting, northing, zone, southern, scaler.datum);
    scaler.zone = zone;
    scaler.southern = southern;
    // A scaler already in UTM keeps its axis length; only its zone, hemisphere and origin change.
    if (scaler.origin.gridType != GridUTM) {
        scaler.origin.gridType = GridUTM;
        scaler.keepsGeographic = false;
        scaler.axisLength.angular = false;
        scaler.axisLength.Reset();
    }
    // Easting 448251 and northing 5411932 give the origin 448000, 5411000. Recalculate comes last
    // because it has to see the new zone and origin.
    scaler.origin.x = std::trunc(easting * 0.001) * 1000.0;
    scaler.origin.y = std::trunc(northing * 0.001) * 1000.0;
    scaler.Recalculate();
}

} // namespace liveRecording
