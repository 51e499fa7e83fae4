// The route's hit tests through a grid, for work that asks for every point.
#include "route/route_hit_lookup.h"

#include "route/route.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells a little wider than the tolerance: a plane distance below it never
// spans two cell boundaries, whatever the rounding of the divisions.
constexpr double kCellMargin = 1.0001;
// Cell numbers beyond this are not kept exact by a double: no grid then.
constexpr double kMaxCell = 1e15;

std::uint64_t CellKey(std::int64_t cx, std::int64_t cy) {
    return static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(cy);
}

} // namespace

bool TRouteHitLookup::TGrid::CellOf(double x, double y, std::int64_t& cx, std::int64_t& cy) const {
    const double fx = std::floor(x / cell);
    const double fy = std::floor(y / cell);
    if (!(std::fabs(fx) < kMaxCell) || !(std::fabs(fy) < kMaxCell)) return false;
    cx = static_cast<std::int64_t>(fx);
    cy = static_cast<std::int64_t>(fy);
    return true;
}

void TRouteHitLookup::TGrid::Build(double t) {
    tolerance = t;
    cell = t * kCellMargin;
    usable = std::isfinite(t) && t > 0.0 && std::isfinite(cell);
    if (!usable) return;
    inCells.assign(points.size(), false);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPos& p = points[i]->Pos;
        std::int64_t cx = 0, cy = 0;
        if (!p.IsMetric()) {
            others.push_back(i);
        } else if (CellOf(p.x, p.y, cx, cy)) {
            cells[CellKey(cx, cy)].push_back(i);
            inCells[i] = true;
            if (!p.cached) uncached.push_back(i);
        } else if (!std::isnan(p.x) && !std::isnan(p.y)) {
            // Too far out for a cell but still a number: checked every time.
            others.push_back(i);
        }
        // A point without a number for x or y is below no tolerance.
    }
}

void TRouteHitLookup::TGrid::Refresh() {
    if (!usable || uncached.empty()) return;
    bool moved = false;
    std::erase_if(uncached, [&](std::size_t i) {
        const TPos& p = points[i]->Pos;
        if (!p.cached) return false;
        if (!p.IsMetric()) {
            inCells[i] = false;
            others.push_back(i);
            moved = true;
        }
        return true;
    });
    if (moved) std::sort(others.begin(), others.end());
}

bool TRouteHitLookup::TGrid::Find(const TPos& pos, TWayPoint*& found) const {
    found = nullptr;
    if (!usable || !pos.IsMetric()) return false;
    // A distance to a geographic or off-grid point caches the GPS point of the
    // position, which can turn the plane distances to the next points away.
    if (!pos.cached && !others.empty()) return false;
    std::int64_t cx = 0, cy = 0;
    if (!CellOf(pos.x, pos.y, cx, cy)) return false;
    // The plain scan keeps the first of equal distances: the lowest index wins a
    // tie, wherever the candidate comes from, so nothing is copied or sorted.
    // The points kept out of the cells go first, in order: with the position
    // cached, theirs are the only distances that touch shared state.
    double best = 1e25;
    std::size_t bestIndex = 0;
    const auto consider = [&](std::size_t i) {
        const double d = points[i]->Pos.Distance(pos);
        if (d < tolerance && (d < best || (found && d == best && i < bestIndex))) {
            best = d;
            bestIndex = i;
            found = points[i];
        }
    };
    for (std::size_t i : others)
        consider(i);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            const auto cellIt = cells.find(CellKey(cx + dx, cy + dy));
            if (cellIt == cells.end()) continue;
            for (std::size_t i : cellIt->second)
                if (inCells[i]) consider(i);
        }
    return true;
}

TRouteHitLookup::TRouteHitLookup(TRoute& route) : route_(route) {
    for (TWayPoint& point : route.Points)
        route_grid_.points.push_back(&point);
    for (TBaliseSet& set : route.BaliseSets)
        for (TWayPoint& point : set.Points)
            balise_grid_.points.push_back(&point);
    pointCount_ = route_grid_.points.size();
    baliseCount_ = balise_grid_.points.size();
    route_grid_.Build(route.HitTolerance());
    balise_grid_.Build(BaliseTolerance());
}

double TRouteHitLookup::BaliseTolerance() {
    const double base = 0.4 * route_.HitTolerance();
    return base / route_.Scaler.zoom;
}

TWayPoint* TRouteHitLookup::NearestPoint(const TPos& pos) {
    TWayPoint* found = nullptr;
    if (route_.Points.size() == pointCount_ && route_.HitTolerance() == route_grid_.tolerance &&
        route_grid_.Find(pos, found))
        return found;
    found = route_.NearestPoint(pos, false, false, 0.0);
    route_grid_.Refresh();
    balise_grid_.Refresh();
    return found;
}

TWayPoint* TRouteHitLookup::BaliseNear(const TPos& pos) {
    TWayPoint* found = nullptr;
    std::size_t balises = 0;
    for (const TBaliseSet& set : route_.BaliseSets)
        balises += set.Points.size();
    if (balises == baliseCount_ && BaliseTolerance() == balise_grid_.tolerance &&
        balise_grid_.Find(pos, found))
        return found;
    found = route_.BaliseNear(pos, false);
    route_grid_.Refresh();
    balise_grid_.Refresh();
    return found;
}
