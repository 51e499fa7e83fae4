#include "gps/files/gps_data.h"

#include "foundation/c_format.h"

#include <cmath>
#include <cstring>

const char* const AddedWaypointMarker = "§ADDED_WP§";

bool IsAltitudeKnown(float metres) {
    const double a = metres;
    return std::isfinite(a) && std::fabs(a - static_cast<double>(UnknownAltitude)) >= 0.0001 && a < 1e6;
}

void TakeWhatIsMissing(TSemicircle& kept, const TSemicircle& other) {
    if (!IsAltitudeKnown(kept.alt) && IsAltitudeKnown(other.alt)) kept.alt = other.alt;
    if (kept.date == 0.0) kept.date = other.date;
}

void TGPSFile::Clear() {
    tracks.clear();
    waypoints.clear();
    routes.clear();
}

TGPSTrack& TGPSFile::AddTrack() {
    tracks.emplace_back();
    tracks.back().name = qorUtil::FormatC("Track%d", static_cast<int>(tracks.size()));
    return tracks.back();
}

TGpsRoute& TGPSFile::AddRoute() {
    routes.emplace_back();
    routes.back().name = qorUtil::FormatC("Route%d", static_cast<int>(routes.size()));
    return routes.back();
}

void TGPSFile::ResizeTracks(std::size_t count) {
    tracks.resize(count);
}

TGPSWayPoint* TGPSFile::AddWaypointUnique(const TGPSWayPoint& w, std::vector<TGPSWayPoint>& list) {
    for (TGPSWayPoint& other : list)
        if (std::fabs(other.position.lat - w.position.lat) < 1e-6 &&
            std::fabs(other.position.lon - w.position.lon) < 1e-6) {
            TakeWhatIsMissing(other.position, w.position);
            return &other;
        }
    list.push_back(w);
    return nullptr;
}

// Waypoints within 1e-6 of each other lie in one cell or in neighbouring ones.
// Beyond 4e12 semicircles two doubles differ by more than 1e-6 unless they are
// equal: such a coordinate is its own cell. A coordinate that is no finite
// number is within 1e-6 of nothing.
bool TWaypointIndex::CellOf(const TSemicircle& p, TCell& cell) {
    const auto key = [](double v, std::int64_t& k) {
        if (!std::isfinite(v)) return false;
        const double c = std::floor(v / 1e-6);
        if (std::fabs(c) <= 4e18)
            k = static_cast<std::int64_t>(c);
        else
            std::memcpy(&k, &v, sizeof k);
        return true;
    };
    return key(p.lat, cell.first) && key(p.lon, cell.second);
}

// A waypoint at the very place of one indexed before it is never the first
// within 1e-6 of anything: only the first at each place is indexed, so that a
// list of many waypoints at one place costs one entry.
void TWaypointIndex::Sync(const std::vector<TGPSWayPoint>& list) {
    if (list_ != &list || indexed_ > list.size()) {
        list_ = &list;
        indexed_ = 0;
        cells_.clear();
        places_.clear();
    }
    for (; indexed_ < list.size(); ++indexed_) {
        TCell cell;
        const TSemicircle& p = list[indexed_].position;
        if (CellOf(p, cell) && places_.emplace(p.lat, p.lon).second) cells_.emplace(cell, indexed_);
    }
}

TGPSWayPoint* TWaypointIndex::AddUnique(const TGPSWayPoint& w, std::vector<TGPSWayPoint>& list) {
    Sync(list);
    TCell cell;
    if (CellOf(w.position, cell)) {
        // The first in list order wins. A cell's entries are in list order: a
        // cell is left at its first match, or at an entry after the best so far.
        std::size_t best = list.size();
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            // The three cells of a column are neighbours in the order.
            const std::int64_t column = cell.first + dx;
            const auto to = cells_.upper_bound({column, cell.second + 1});
            for (auto it = cells_.lower_bound({column, cell.second - 1}); it != to;) {
                ++examined_;
                const TSemicircle& p = list[it->second].position;
                if (it->second < best && std::fabs(p.lat - w.position.lat) < 1e-6 &&
                    std::fabs(p.lon - w.position.lon) < 1e-6)
                    best = it->second;
                if (it->second >= best)
                    it = cells_.upper_bound(it->first);
                else
                    ++it;
            }
        }
        if (best < list.size()) {
            TakeWhatIsMissing(list[best].position, w.position);
            return &list[best];
        }
    }
    list.push_back(w);
    Sync(list);
    return nullptr;
}

void TGPSFile::AddReadWaypoint(const TGPSWayPoint& w, long route, TWaypointIndex& index) {
    index.AddUnique(w, waypoints);
    if (route >= 0 && static_cast<std::size_t>(route) < routes.size())
        routes[static_cast<std::size_t>(route)].waypoints.push_back(w);
}
