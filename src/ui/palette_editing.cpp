/*
 * Splits, sorts and searches the intervals of a range palette, and fills a route with a computed
 * profile on which a palette can be previewed. The interval functions work in place on the
 * caller's list and identify an interval by index or by equal value.
 */
#include "ui/palette_editing.h"

#include "route/date_now.h"
#include "route/route.h"

#include <algorithm>
#include <cmath>
#include <string>

TRangePalette::TInterval SplitInterval(TIntervalList& intervals, int index) {
    if (index < 0 || index >= int(intervals.size())) return {};
    TRangePalette::TInterval& upper = intervals[index];
    const double middle = (upper.Min + upper.Max) * 0.5;
    // The lower half is copied before upper.Min moves, and the insertion comes last because it
    // invalidates the reference upper. An interval from 100 to 200 becomes 100 to 150, then 150 to
    // 200.
    const TRangePalette::TInterval lower{upper.Min, middle, upper.Color};
    upper.Min = middle;
    intervals.insert(intervals.begin() + index, lower);
    return lower;
}

void SortIntervals(TIntervalList& intervals) {
    // Intervals with the same lower bound keep their relative order.
    std::stable_sort(intervals.begin(), intervals.end(),
                     [](const auto& a, const auto& b) { return a.Min < b.Min; });
}

int FindInterval(const TIntervalList& intervals, const TRangePalette::TInterval& value) {
    const auto it = std::find(intervals.begin(), intervals.end(), value);
    return it == intervals.end() ? -1 : int(it - intervals.begin());
}

void BuildSampleProfile(TRoute& route) {
    constexpr double length = 100000.0;
    constexpr double centre = 0.5 * length;
    constexpr double step = 0.00125 * length;
    constexpr double spread = centre / 4.0;
    // A bell of height 1 at the centre, flat-topped since the distance enters to the fourth power;
    // a larger w widens it. At the centre the altitude is 8000 * 1 - 10 = 7990 m.
    const auto bump = [&](double x, double w) {
        const double u = (x - centre) * (x - centre) / spread;
        return std::exp(-(u * u) / w);
    };
    double date = NowDateTime();
    for (double x = 0.0; x < length; x += step) {
        date += (1.2 - bump(x, 2e10)) / 86400.0;
        TPos pos;
        pos.x = x;
        pos.y = 0.0;
        TAltitude altitude;
        altitude.Set(float(8000.0 * bump(x, 5e9) - 10.0), false);
        TWayPoint point(pos, altitude, false, false, std::string(), std::string(), std::string(),
                        route.Scaler);
        point.Date = date;
        route.Points.push_back(point);
    }
    route.ComputeDistances();
    route.SetCurrent(route.Points.end());
}
