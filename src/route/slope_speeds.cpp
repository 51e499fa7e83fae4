/*
 * Looks up a speed for a slope by linear interpolation between neighbouring points, which relies
 * on Points being in ascending slope order; SortPoints must follow edits that break it.
 */
#include "route/slope_speeds.h"

#include "route/segment_measures.h"

#include <algorithm>
#include <cmath>

double TSlopeSpeeds::SpeedAt(double slope) const {
    if (Points.empty()) return 0.0;
    for (std::size_t i = 0; i + 1 < Points.size(); ++i) {
        const TSSpeed& p = Points[i];
        const TSSpeed& q = Points[i + 1];
        if (slope >= q.Slope || slope < p.Slope) continue;
        const double d = q.Slope - p.Slope;
        if (std::fabs(d) < 0.0001) return p.Speed;
        // Between (0, 16) and (5, 11), slope 2 gives 2 * (-5 / 5) + 16 = 14.
        return (slope - p.Slope) * ((q.Speed - p.Speed) / d) + p.Speed;
    }
    return slope >= Points.back().Slope ? Points.back().Speed : Points.front().Speed;
}

double TSlopeSpeeds::SpeedBetween(const TWayPoint& a, const TWayPoint& b) const {
    return SpeedAt(SlopeBetween(a, b));
}

void TSlopeSpeeds::SortPoints() {
    std::sort(Points.begin(), Points.end(),
              [](const TSSpeed& l, const TSSpeed& r) { return l.Slope < r.Slope; });
}
