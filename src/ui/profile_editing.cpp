/*
 * Creates, measures, scales, selects and deletes speed profiles for the duration computer.
 * Measured pairs from a dated route feed GeneratedProfilePoints, which averages them on the same
 * slope steps that FlatProfilePoints fills with a constant. Selection and deletion both end in
 * SetCurrentProfile, which keeps the computer's index and the saved option equal.
 */
#include "ui/profile_editing.h"

#include "foundation/c_format.h"
#include "foundation/distance_units.h"
#include "foundation/options.h"
#include "route/route.h"
#include "route/segment_measures.h"
#include "route/speed_computer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFirstSlope = -100;
constexpr int kLastSlope = 100;
constexpr int kSlopeStep = 4;

bool HasName(const TSpeedComputer& computer, const std::string& name) {
    return std::any_of(computer.Profiles.begin(), computer.Profiles.end(),
                       [&](const TSlopeSpeeds& p) { return p.Name == name; });
}

} // namespace

std::string UniqueProfileName(const TSpeedComputer& computer, const std::string& base) {
    if (!HasName(computer, base)) return base;
    // With "Walk" and "Walk 2" taken, the loop returns "Walk 3".
    for (int n = 2;; ++n) {
        std::string name = qorUtil::FormatC("%s %d", base.c_str(), n);
        if (!HasName(computer, name)) return name;
    }
}

std::vector<TSlopeSpeeds::TSSpeed> MeasuredSpeeds(TRoute& route) {
    std::vector<TSlopeSpeeds::TSSpeed> measured;
    auto a = std::find_if(route.Points.begin(), route.Points.end(),
                          [](const TWayPoint& p) { return p.HasDate(); });
    if (a == route.Points.end()) return measured;
    for (auto b = std::next(a); b != route.Points.end(); ++b) {
        const double distance = b->Dist3D.Metres() - a->Dist3D.Metres();
        // A skipped point leaves a where it is, so the next pair spans the gap from the last point
        // kept.
        if (distance <= 0.0 || !b->HasDate()) continue;
        const double seconds = (b->Date - a->Date) * 86400.0;
        // Days become seconds above, and 3.6 turns m/s into km/h: 50 m in 36 s gives 5. When the
        // time is not positive no pair is stored, yet a still moves on.
        if (seconds > 0.0) measured.push_back({SlopeBetween(*b, *a), 3.6 * distance / seconds});
        a = b;
    }
    return measured;
}

std::vector<TSlopeSpeeds::TSSpeed> FlatProfilePoints() {
    std::vector<TSlopeSpeeds::TSSpeed> points;
    for (int s = kFirstSlope; s <= kLastSlope; s += kSlopeStep)
        points.push_back({double(s), 10.0});
    return points;
}

std::vector<TSlopeSpeeds::TSSpeed>
GeneratedProfilePoints(const std::vector<TSlopeSpeeds::TSSpeed>& measured) {
    std::vector<TSlopeSpeeds::TSSpeed> points;
    for (int s = kFirstSlope; s <= kLastSlope; s += kSlopeStep) {
        // Steps lie 4 apart and the test is strictly below 2, so a measure counts for one step at
        // most; a slope of exactly 2 counts for neither 0 nor 4.
        double sum = 0.0;
        int count = 0;
        for (const auto& m : measured)
            if (std::fabs(m.Slope - s) < 2.0) {
                sum += m.Speed;
                ++count;
            }
        // Five measures are the least that give a point. Other slopes are left out, so the result
        // may have gaps or be empty.
        if (count > 4) points.push_back({double(s), sum / count});
    }
    return points;
}

void ScaleSpeeds(TSlopeSpeeds& profile, double factor) {
    for (auto& p : profile.Points)
        p.Speed *= factor;
}

void SetCurrentProfile(TSpeedComputer& computer, int index) {
    const int count = int(computer.Profiles.size());
    // The empty list is handled apart because std::clamp must not get an upper bound of -1 below
    // its lower bound of 0.
    index = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    computer.Current = std::int16_t(index);
    TOptions& options = GetOptions();
    if (options.Profile != index) {
        options.Profile = std::int16_t(index);
        options.Modified = true;
    }
}

void DeleteCurrentProfile(TSpeedComputer& computer) {
    if (!computer.CurrentProfile()) return;
    computer.Profiles.erase(computer.Profiles.begin() + computer.Current);
    computer.Modified = true;
    // Current still holds the erased index here. Deleting index 0 passes -1, which is clamped to
    // 0, so the profile that followed becomes current.
    SetCurrentProfile(computer, computer.Current - 1);
}
