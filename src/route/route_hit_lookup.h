#pragma once
// The route's hit tests for many positions at once: the same answers as
// TRoute::NearestPoint(pos, false, false, 0.0) and TRoute::BaliseNear(pos, false),
// found through a grid of cells of the tolerance's size instead of a scan of
// every point, for work that asks for each point of a long route (exports).
#include <cstdint>
#include <unordered_map>
#include <vector>

class TPos;
class TRoute;
class TWayPoint;

class TRouteHitLookup {
public:
    // Built once from the route as it is; the route's points and balises must
    // stay where they are while the lookup is used.
    explicit TRouteHitLookup(TRoute& route);

    // The route's point that TRoute::NearestPoint(pos, false, false, 0.0) gives.
    TWayPoint* NearestPoint(const TPos& pos);
    // The balise that TRoute::BaliseNear(pos, false) gives.
    TWayPoint* BaliseNear(const TPos& pos);

private:
    // Candidates in the order the plain scans meet them.
    struct TGrid {
        double tolerance = 0.0;
        double cell = 0.0;
        bool usable = false;
        std::vector<TWayPoint*> points;
        // Points kept out of the cells: their distance is not the plane one
        // (geographic or off the grid), checked for every position.
        std::vector<std::size_t> others;
        // Points in the cells whose distance could turn away from the plane one
        // once their GPS point is cached.
        std::vector<std::size_t> uncached;
        std::vector<bool> inCells;
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;

        void Build(double t);
        bool CellOf(double x, double y, std::int64_t& cx, std::int64_t& cy) const;
        // The nearest point below the tolerance, the first in order on ties;
        // false when the grid cannot answer for this position.
        bool Find(const TPos& pos, TWayPoint*& found) const;
        // After a plain scan: points whose GPS point it cached leave the cells.
        void Refresh();
    };

    double BaliseTolerance();

    TRoute& route_;
    std::size_t pointCount_ = 0;
    std::size_t baliseCount_ = 0;
    TGrid route_grid_;
    TGrid balise_grid_;
};
