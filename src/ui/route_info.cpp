/*
 * Builds the text rows of the route information list: first those of the current point, then the
 * statistics of a range, which is the whole route, the selection or the section around the current
 * point. The first rows are rebuilt at each call. The statistics are taken over from the caller's
 * previous rows while the cache key matches and the route's StatsDirty flag is clear, so the
 * caller must pass the same rows and cache back from one call to the next.
 */
#include "ui/route_info.h"

#include "foundation/c_format.h"
#include "foundation/date_text.h"
#include "foundation/distance.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "route/format_duration.h"
#include "route/route.h"
#include "route/segment_measures.h"
#include "route/speed_computer.h"
#include "ui/speed_units.h"

#include <cmath>
#include <iterator>

namespace {

// The table string serves as the format and has to take exactly one text argument.
std::string Fill(int id, const std::string& value) {
    return qorUtil::FormatC(LoadStr(id).c_str(), value.c_str());
}

// A length in the default distance unit from two cumulative distances.
std::string LengthText(const TDistance& from, const TDistance& to) {
    // The subtraction is done in metres, and only the difference is converted to the display unit.
    return TDistance(MetersToUnit(to.Metres() - from.Metres(), TDistance().GetUnit())).TextKmMeters();
}

int IndexOf(TRoute& route, TRoute::iterator it) {
    return static_cast<int>(std::distance(route.Points.begin(), it));
}

// route.Current must be a real point, which the caller checks first. With several points selected
// only their number is shown.
void CurrentPointRows(TRoute& route, int selected, std::vector<std::string>& rows) {
    if (selected > 1) {
        rows.push_back(std::to_string(selected) + LoadStr(strid::InfoPointsSelected));
        return;
    }
    const TWayPoint& p = *route.Current;
    rows.push_back(Fill(strid::InfoPosition, TDistance(p.Dist3D).TextKmMeters()));
    if (p.HasDate()) {
        rows.push_back(Fill(strid::InfoDate, ShortDateText(p.Date)));
        rows.push_back(Fill(strid::InfoTime, LongTimeText(p.Date)));
    }
    const auto next = std::next(route.Current);
    double bearing = 0.0, distance = 0.0;
    // The course leads to the next point; the last point shows the course from the previous one
    // instead, and a route of one point shows none.
    if (next != route.Points.end()) {
        p.Pos.DistanceAndBearing(next->Pos, route.Scaler, bearing, distance);
        rows.push_back(qorUtil::FormatC(LoadStr(strid::InfoCourseNext).c_str(), bearing));
    } else if (route.Current != route.Points.begin()) {
        std::prev(route.Current)->Pos.DistanceAndBearing(p.Pos, route.Scaler, bearing, distance);
        rows.push_back(qorUtil::FormatC(LoadStr(strid::InfoCoursePrevious).c_str(), bearing));
    }
    // The first point has no previous one, so the speed keeps its "not measured" value and the row
    // shows "-".
    double speed = kNoMeasuredSpeed;
    if (route.Current != route.Points.begin()) speed = MeasuredSpeedBetween(*std::prev(route.Current), p);
    rows.push_back(Fill(strid::InfoSpeedPrevious, speed > 0.0 ? FormatSpeed(speed) : "-"));
}

void StatisticsRows(TRoute& route, TRoute::iterator first, TRoute::iterator last,
                    std::vector<std::string>& rows) {
    // last is part of the range, while the route's methods take an end one past it; last must
    // therefore be a real point.
    const auto end = std::next(last);
    // The format takes the number of dimensions, 2 or 3, before the length.
    rows.push_back(qorUtil::FormatC(LoadStr(strid::InfoLength).c_str(), 2,
                                    LengthText(first->Dist2D, last->Dist2D).c_str()));
    rows.push_back(qorUtil::FormatC(LoadStr(strid::InfoLength).c_str(), 3,
                                    LengthText(first->Dist3D, last->Dist3D).c_str()));
    TAltitude gain, loss, net;
    route.ComputeDeniv(gain, loss, net, first, end);
    rows.push_back(Fill(strid::InfoPositiveElevation, gain.TextWithUnit()));
    rows.push_back(Fill(strid::InfoNegativeElevation, loss.TextWithUnit()));
    rows.push_back(Fill(strid::InfoTotalElevation, net.TextWithUnit()));
    TAltitude low, high, firstZ, lastZ, mean;
    route.ZExtentInRange(low, high, firstZ, lastZ, mean, first, end);
    rows.push_back(Fill(strid::InfoLowestAltitude, low.TextWithUnit()));
    rows.push_back(Fill(strid::InfoHighestAltitude, high.TextWithUnit()));
    rows.push_back(Fill(strid::InfoStartingAltitude, firstZ.TextWithUnit()));
    rows.push_back(Fill(strid::InfoEndingAltitude, lastZ.TextWithUnit()));
    rows.push_back(Fill(strid::InfoAverageAltitude, mean.TextWithUnit()));
    const double maxSpeed = route.MaxSpeed();
    if (maxSpeed > 0.0) rows.push_back(Fill(strid::InfoMaxSpeed, FormatSpeed(maxSpeed)));
    rows.push_back(LoadStr(strid::InfoArea) + AreaText(route.ComputeArea(first, end)));
    if (first->HasDate() && last->HasDate())
        rows.push_back(
            Fill(strid::InfoRealDuration, FormatDuration(DateSpanSeconds(first->Date, last->Date))));
    // Without a current speed profile there is no estimate, so the number of rows varies.
    if (const TSlopeSpeeds* profile = GetSpeedComputer()->CurrentProfile())
        rows.push_back(qorUtil::FormatC(LoadStr(strid::InfoEstimatedDuration).c_str(), profile->Name.c_str(),
                                        FormatDuration(route.ComputeDuration(first, end, profile)).c_str()));
}

} // namespace

std::string AreaText(double a) {
    // The area is in square metres: 15000 gives "15000 m² (1.50 ha)", and 25000 gives "0.025 km²
    // (2.50 ha)".
    if (a < 20000.0) return qorUtil::FormatC("%.0lf m\xC2\xB2 (%.2lf ha)", a, a * 0.0001);
    return qorUtil::FormatC("%.3lf km\xC2\xB2 (%.2lf ha)", a * 0.000001, a * 0.0001);
}

// True means that the statistics were computed anew. False covers both an empty route and reused
// statistics, though the current point's rows may have changed in the second case.
bool BuildRouteInfoRows(TRoute& route, int& mode, TRouteInfoCache& cache, std::uint64_t revision,
                        std::vector<std::string>& rows) {
    std::vector<std::string> kept;
    // The swap empties rows for rebuilding and keeps the old ones as the source of reusable
    // statistics.
    kept.swap(rows);
    if (route.Points.empty()) {
        cache.valid = false;
        return false;
    }
    const int selected = route.SelectedCount();
    // A selection of one point or none is no range, so the caller's mode itself is switched to the
    // whole route.
    if (selected <= 1 && mode == imSelection) mode = imWholeRoute;
    const bool hasCurrent = route.Current != route.Points.end();
    if (hasCurrent) CurrentPointRows(route, selected, rows);

    TRoute::iterator first = route.Points.begin();
    TRoute::iterator last = std::prev(route.Points.end());
    if (mode == imSelection) {
        first = route.FirstSelected();
        last = route.LastSelected();
    } else if (mode == imSection && hasCurrent) {
        TRoute::iterator after;
        route.FindSection(route.Current, first, after);
        // FindSection gives an end one past the section, while last must be the section's own
        // final point.
        last = std::prev(after);
        rows.push_back(LoadStr(strid::InfoSectionPosition) +
                       LengthText(first->Dist3D, route.Current->Dist3D));
    }
    if (first == route.Points.end() || last == route.Points.end()) {
        // A selection range without a current point: the whole route.
        first = route.Points.begin();
        last = std::prev(route.Points.end());
    }
    // The statistics start at this index. It belongs to the key because the old tail can be cut at
    // the same place only if as many rows come before it.
    const int row = static_cast<int>(rows.size());
    const TRouteInfoCache key{
        true, IndexOf(route, first), IndexOf(route, last), mode, row, route.Points.size(), revision};
    const bool same = cache.valid && key.first == cache.first && key.last == cache.last &&
                      key.mode == cache.mode && key.row == cache.row && key.pointCount == cache.pointCount &&
                      key.revision == cache.revision;
    // The size test keeps kept.begin() + row inside the old list, in case the caller passed fewer
    // rows than the cache assumes.
    if (!route.StatsDirty && same && kept.size() >= static_cast<std::size_t>(row)) {
        rows.insert(rows.end(), kept.begin() + row, kept.end());
        return false;
    }
    // The key is stored and the flag cleared together, so the next call with an unchanged range
    // and revision can reuse these rows.
    cache = key;
    route.StatsDirty = false;
    StatisticsRows(route, first, last, rows);
    return true;
}
