// The grid lookup gives the plain scans' answers for every position, point by
// point, ties and the tolerance's edge included.
#include "route/route.h"
#include "route/route_hit_lookup.h"
#include "route_test_support.h"

#include <iterator>
#include <map>
#include <random>

namespace {

class RouteHitLookupTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        MakeUtmFrame(route.Scaler, 448000, 5411000, 1000);
    }
    TRoute route;
};

// Index of a point in the route (points, then balises set by set), -1 for none.
int IndexOf(TRoute& route, const TWayPoint* point) {
    if (!point) return -1;
    int i = 0;
    for (TWayPoint& p : route.Points) {
        if (&p == point) return i;
        ++i;
    }
    for (TBaliseSet& set : route.BaliseSets)
        for (TWayPoint& p : set.Points) {
            if (&p == point) return i;
            ++i;
        }
    return -2;
}

// Positions in a box a few tolerances wide: duplicates, points exactly one
// tolerance apart, just inside and just outside it, and a corner below x = 0
// whose points are off the grid once their GPS point is cached.
TPos RandomPos(std::mt19937& rng, double t, double originX) {
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> step(0, 12);
    std::uniform_real_distribution<double> real(0.0, 12.0);
    TPos p;
    switch (kind(rng)) {
    case 0:
    case 1:
        p.x = originX + step(rng) * t;
        p.y = 5410000 + step(rng) * t;
        break;
    case 2:
        p.x = originX + step(rng) * t * (1 + 1e-12);
        p.y = 5410000 + step(rng) * t * (1 - 1e-12);
        break;
    case 3:
        p.x = originX + step(rng) * t * 0.5;
        p.y = 5410000 + step(rng) * t * 0.5;
        break;
    default:
        p.x = originX + real(rng) * t;
        p.y = 5410000 + real(rng) * t;
        break;
    }
    return p;
}

TEST_F(RouteHitLookupTest, SameAnswersAsThePlainScans) {
    std::mt19937 rng(20261217);
    const double zooms[] = {1.0, 0.5, 2.0, 3.0};
    int found = 0;
    int checked = 0;
    for (int trial = 0; trial < 60; ++trial) {
        TRoute plain;
        MakeUtmFrame(plain.Scaler, 448000, 5411000, 1000);
        plain.Scaler.zoom = zooms[trial % 4];
        const double t = plain.HitTolerance();
        const double originX = trial % 3 == 2 ? -6 * t : 448000;
        std::uniform_int_distribution<int> count(0, 120);
        const int points = count(rng);
        for (int i = 0; i < points; ++i) {
            TWayPoint p;
            p.Pos = RandomPos(rng, t, originX);
            if (i % 3 == 0) p.Name = "P" + std::to_string(i);
            plain.Points.push_back(p);
        }
        plain.BaliseSets.resize(1 + trial % 3);
        for (TBaliseSet& set : plain.BaliseSets) {
            const int balises = count(rng) / 2;
            for (int i = 0; i < balises; ++i) {
                TWayPoint b;
                b.Pos = RandomPos(rng, 0.4 * t, originX);
                set.Points.push_back(b);
            }
        }
        // Some GPS points cached beforehand, as the export's earlier steps do.
        std::bernoulli_distribution cache(0.5);
        for (TWayPoint& p : plain.Points)
            if (cache(rng)) {
                TSemicircle s;
                p.Pos.GetSemicircle(s, plain.Scaler);
            }
        TRoute grid = plain;
        grid.Scaler.zoom = plain.Scaler.zoom; // the view's zoom is not the document's
        ASSERT_EQ(grid.HitTolerance(), t);
        TRouteHitLookup hits(grid);

        std::vector<TPos> queries;
        for (const TWayPoint& p : plain.Points)
            queries.push_back(p.Pos);
        for (const TBaliseSet& set : plain.BaliseSets)
            for (const TWayPoint& p : set.Points)
                queries.push_back(p.Pos);
        for (int i = 0; i < 100; ++i)
            queries.push_back(RandomPos(rng, t, originX));
        for (TPos q : queries) {
            // Each side its own copy: the scans may cache the position's GPS point.
            const TPos same = q;
            const int named = IndexOf(plain, plain.NearestPoint(q, false, false, 0.0));
            const int balise = IndexOf(plain, plain.BaliseNear(q, false));
            ASSERT_EQ(IndexOf(grid, hits.NearestPoint(same)), named) << trial << " " << q.x << " " << q.y;
            ASSERT_EQ(IndexOf(grid, hits.BaliseNear(same)), balise) << trial << " " << q.x << " " << q.y;
            found += (named >= 0) + (balise >= 0);
            ++checked;
        }
    }
    // The documents are dense enough for most positions to hit something.
    EXPECT_GT(found, checked / 2);
}

// A position off the grid's box whose GPS point is not cached yet is plane until
// a distance to a geographic or off-grid point caches it: the plain scan measures
// the points before that one in the plane and those after it on the sphere. The
// lookup then leaves the position to the plain scan, which alone knows the order.
TEST_F(RouteHitLookupTest, APositionTurnedOffTheGridByTheScanGetsThePlainScansAnswer) {
    route.Scaler.zoom = 1.0;
    const double t = route.HitTolerance();
    TWayPoint inCell; // plane, uncached: in the cells
    inCell.Pos.x = -1000.0;
    inCell.Pos.y = 5410000.0;
    TWayPoint offGrid; // cached below x = 0: off the grid, kept out of the cells
    offGrid.Pos.x = -100000.0;
    offGrid.Pos.y = 5410000.0;
    TSemicircle s;
    ASSERT_TRUE(offGrid.Pos.GetSemicircle(s, route.Scaler));
    ASSERT_FALSE(offGrid.Pos.IsMetric());
    route.Points.push_back(inCell);
    route.Points.push_back(offGrid);

    // Just beyond the tolerance in the plane, within it on the sphere.
    TPos query;
    query.x = inCell.Pos.x + 1.001 * t;
    query.y = inCell.Pos.y;
    {
        TPos a = inCell.Pos, q = query;
        ASSERT_GE(a.Distance(q), t);
        ASSERT_TRUE(a.GetSemicircle(s, route.Scaler));
        ASSERT_TRUE(q.GetSemicircle(s, route.Scaler));
        ASSERT_LT(a.Distance(q), t);
    }
    for (const bool cachedBefore : {false, true}) {
        SCOPED_TRACE(cachedBefore ? "query cached before" : "query not cached");
        TRoute plain = route;
        TRoute grid = route;
        TPos forPlain = query, forGrid = query;
        if (cachedBefore) {
            ASSERT_TRUE(forPlain.GetSemicircle(s, route.Scaler));
            ASSERT_TRUE(forGrid.GetSemicircle(s, route.Scaler));
        }
        const int expected = IndexOf(plain, plain.NearestPoint(forPlain, false, false, 0.0));
        TRouteHitLookup hits(grid);
        EXPECT_EQ(IndexOf(grid, hits.NearestPoint(forGrid)), expected);
        // Uncached, the plain scan met the plane point first: nothing within the tolerance.
        if (!cachedBefore) {
            EXPECT_EQ(expected, -1);
        }
    }
}

} // namespace
