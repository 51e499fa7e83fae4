#pragma once
// The rules that turn live positions into route points: when automatic recording
// takes the latest position (and the corner before it), when a point is too close
// to the last one recorded, and the UTM frame an empty document gets so that the
// first recorded point has a usable calibration.
#include "geodesy/semicircle.h"

#include <string>

class TScaler;
class TWayPoint;

namespace liveRecording {

// A point closer than this (metres) to the last recorded one is not recorded;
// a leg shorter than this switches the angle rule off.
inline constexpr double kMinStep = 1.0;
// Above this length (metres) of the last leg, the corner is recorded before the latest position.
inline constexpr double kCornerLeg = 25.0;

struct TRules {
    bool distanceRule = false;
    double distanceMetres = 0.0;
    bool angleRule = false;
    double angleRadians = 0.0;
};

// A threshold as the window's fields give it: text that is no finite number reads as 0.
double RuleNumber(const std::string& text);
// The thresholds as the window's edits hold them: the distance in the altitude
// display unit (feet with the Feet option), the angle in degrees.
TRules RulesFromTexts(bool distanceRule, const std::string& distanceText, bool angleRule,
                      const std::string& angleText);

struct TDecision {
    bool corner = false; // record the previous position first
    bool latest = false; // record the latest position
};

// last: the point last recorded; previous and latest: the two latest valid positions.
TDecision Decide(const TWayPoint& last, const TWayPoint& previous, const TWayPoint& latest,
                 const TRules& rules);

// The point lies within kMinStep of the last recorded one and brings nothing new
// (an altitude arriving for the same place is new).
bool IsNearDuplicate(const TWayPoint& last, const TWayPoint& point);

// The calibration becomes a UTM frame whose origin is the point's easting and
// northing truncated to whole kilometres, in the point's zone and hemisphere.
void PlaceUtmFrame(TScaler& scaler, const TSemicircle& point);

} // namespace liveRecording
