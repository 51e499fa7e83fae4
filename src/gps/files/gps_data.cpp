#include "gps/files/gps_data.h"

#include "foundation/c_format.h"

#include <QString>

#include <cmath>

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

bool TWaypointIndex::CellOf(const TSemicircle& p, TCell& cell) {
    const double x = std::floor(p.lat / 1e-6), y = std::floor(p.lon / 1e-6);
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 4e18 || std::fabs(y) > 4e18) return false;
    cell = {static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)};
    return true;
}

void TWaypointIndex::Sync(const std::vector<TGPSWayPoint>& list) {
    if (list_ != &list || indexed_ > list.size()) {
        list_ = &list;
        indexed_ = 0;
        cells_.clear();
        unindexed_.clear();
    }
    for (; indexed_ < list.size(); ++indexed_) {
        TCell cell;
        if (CellOf(list[indexed_].position, cell))
            cells_.emplace(cell, indexed_);
        else
            unindexed_.push_back(indexed_);
    }
}

TGPSWayPoint* TWaypointIndex::AddUnique(const TGPSWayPoint& w, std::vector<TGPSWayPoint>& list) {
    Sync(list);
    TCell cell;
    if (!CellOf(w.position, cell)) return TGPSFile::AddWaypointUnique(w, list);
    // Within 1e-6 of w lies only in w's cell and its eight neighbours; the first in list order wins.
    std::size_t best = list.size();
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            const auto [from, to] = cells_.equal_range({cell.first + dx, cell.second + dy});
            for (auto it = from; it != to; ++it) {
                const TSemicircle& p = list[it->second].position;
                if (it->second < best && std::fabs(p.lat - w.position.lat) < 1e-6 &&
                    std::fabs(p.lon - w.position.lon) < 1e-6)
                    best = it->second;
            }
        }
    if (best < list.size()) {
        TakeWhatIsMissing(list[best].position, w.position);
        return &list[best];
    }
    list.push_back(w);
    Sync(list);
    return nullptr;
}

void TGPSFile::AddReadWaypoint(const TGPSWayPoint& w, long route) {
    AddWaypointUnique(w, waypoints);
    if (route >= 0 && static_cast<std::size_t>(route) < routes.size())
        routes[static_cast<std::size_t>(route)].waypoints.push_back(w);
}

namespace {

// The first count characters (not bytes) of a UTF-8 text.
std::string LeftChars(const std::string& text, int count) {
    const QString s = QString::fromStdString(text);
    if (count < 0) count = 0;
    return s.size() <= count ? text : s.left(count).toStdString();
}

bool SameNameNoCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

bool TGPSFile::IsNameUsedElsewhere(const TGPSWayPoint& w) const {
    for (const TGPSWayPoint& other : waypoints) {
        if (&other == &w) return false;
        if (SameNameNoCase(other.name, w.name) &&
            std::fabs(other.position.lat - w.position.lat) + std::fabs(other.position.lon - w.position.lon) >
                1.0)
            return true;
    }
    return false;
}

void TGPSFile::MakeNamesUnique(std::vector<TGPSWayPoint>& list, int maxLength) {
    if (maxLength > 0)
        for (TGPSWayPoint& w : list)
            w.name = LeftChars(w.name, maxLength);
    for (TGPSWayPoint& w : list) {
        const std::string base = w.name;
        for (int counter = 1; IsNameUsedElsewhere(w) && counter <= 99;) {
            ++counter;
            const std::string digits = std::to_string(counter);
            const std::string cut =
                maxLength > 0 ? LeftChars(base, maxLength - static_cast<int>(digits.size())) : base;
            w.name = cut + digits;
        }
    }
}

void TGPSFile::MakeWaypointNamesUnique(int maxLength) {
    MakeNamesUnique(waypoints, maxLength);
    for (TGpsRoute& route : routes)
        MakeNamesUnique(route.waypoints, maxLength);
}
