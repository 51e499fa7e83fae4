#pragma once
// What the duration computer does to the speed profiles, apart from its window:
// names for new profiles, the speeds measured on a dated route, the generated
// profiles, and the current index kept in step with the option "Profile".
#include "route/slope_speeds.h"

#include <string>
#include <vector>

class TRoute;
class TSpeedComputer;

// base when no profile has that exact name, else "base N" with the first free N from 2.
std::string UniqueProfileName(const TSpeedComputer& computer, const std::string& base);

// (slope, km/h) pairs between successive dated points of the route that lie
// further along it: from the first dated point, each next point with a date and a
// positive 3D distance gives a pair when the time between them is positive.
std::vector<TSlopeSpeeds::TSSpeed> MeasuredSpeeds(TRoute& route);

// A new profile's points: 10 km/h on every slope from -100 % to 100 % by 4 %.
std::vector<TSlopeSpeeds::TSSpeed> FlatProfilePoints();
// A profile from measured speeds: on the same 51 slopes, the mean of the measured
// speeds within 2 % of the slope, where more than 4 lie.
std::vector<TSlopeSpeeds::TSSpeed> GeneratedProfilePoints(const std::vector<TSlopeSpeeds::TSSpeed>& measured);

// Every speed times factor.
void ScaleSpeeds(TSlopeSpeeds& profile, double factor);

// The current profile becomes index (clamped into the list, 0 without profiles),
// and the option "Profile" follows it, marked modified when it changes.
void SetCurrentProfile(TSpeedComputer& computer, int index);
// Removes the current profile: the one before it becomes current (not below 0).
void DeleteCurrentProfile(TSpeedComputer& computer);
