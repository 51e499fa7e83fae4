// The GPS routes of the document take, for every route point, the named point
// and the balise that the plain per-point scans of the route and the balises
// give: random dense documents against that reference, point by point.
#include "gps/document_bridge.h"
#include "gps_document_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class GpsRouteHitsTest : public GpsDocumentTest {};

// What the route's single GPS route holds when each point's stand-in is looked
// for with the plain scans (the document already built once, as the export did).
std::vector<TGPSWayPoint> Reference(TRoute& doc) {
    std::vector<TGPSWayPoint> expected;
    std::vector<TGPSWayPoint> placed;
    TWaypointIndex index;
    for (TWayPoint& point : doc.Points) {
        const TWayPoint* source = &point;
        if (const TWayPoint* named = doc.NearestPoint(point.Pos, false, false, 0.0);
            named && !named->Name.empty())
            source = named;
        if (const TWayPoint* balise = doc.BaliseNear(point.Pos, false)) source = balise;
        TGPSWayPoint w;
        if (!WayPointToSemicircle(*source, w.position, doc.Scaler)) continue;
        w.name = source->Name;
        // A point at the place of an earlier one is that one again.
        const TGPSWayPoint* earlier = index.AddUnique(w, placed);
        expected.push_back(earlier ? *earlier : w);
    }
    return expected;
}

TEST_F(GpsRouteHitsTest, EveryPointTakesWhatThePlainScansFind) {
    std::mt19937 rng(1217);
    const double zooms[] = {1.0, 2.0, 0.5};
    int standIns = 0;
    for (int trial = 0; trial < 40; ++trial) {
        doc.Clear();
        MakeUtmFrame(doc.Scaler, 500000, 5000000, 1000);
        doc.Scaler.zoom = zooms[trial % 3];
        const double t = doc.HitTolerance();
        const double tb = 0.4 * t / doc.Scaler.zoom;
        std::uniform_int_distribution<int> step(0, 10);
        std::uniform_int_distribution<int> kind(0, 3);
        std::uniform_real_distribution<double> real(0.0, 10.0);
        auto place = [&](double unit, double& x, double& y) {
            switch (kind(rng)) {
            case 0:
                x = 500100 + step(rng) * unit;
                y = 4999900 + step(rng) * unit;
                break;
            case 1: // just inside or outside the tolerance of a neighbour
                x = 500100 + step(rng) * unit * (1 + (step(rng) % 2 ? 1e-12 : -1e-12));
                y = 4999900 + step(rng) * unit * 0.5;
                break;
            default:
                x = 500100 + real(rng) * unit;
                y = 4999900 + real(rng) * unit;
                break;
            }
        };
        std::uniform_int_distribution<int> count(1, 150);
        const int points = count(rng);
        for (int i = 0; i < points; ++i) {
            double x = 0, y = 0;
            place(t, x, y);
            Add(x, y, i % 4 == 0 ? "P" + std::to_string(i) : std::string(), i > 0 && i % 37 == 0);
        }
        doc.BaliseSets.resize(1 + trial % 3);
        for (std::size_t s = 0; s < doc.BaliseSets.size(); ++s) {
            TBaliseSet& set = doc.BaliseSets[s];
            set.Visible = s != 2;
            const int balises = count(rng) / 3;
            for (int i = 0; i < balises; ++i) {
                double x = 0, y = 0;
                place(tb, x, y);
                TWayPoint b = PointAt(x, y);
                if (i % 2) b.Name = "B" + std::to_string(s) + "_" + std::to_string(i);
                set.Points.push_back(b);
            }
        }
        TRoute plain = doc;
        plain.Scaler.zoom = doc.Scaler.zoom; // the view's zoom is not the document's
        ASSERT_EQ(plain.HitTolerance(), t);
        TGPSFile reference;
        BuildFromDocument(reference, plain);
        const std::vector<TGPSWayPoint> expected = Reference(plain);

        TGPSFile gps;
        gps.SplitRoutes = false;
        gps.NumberAllPoints = true;
        BuildFromDocument(gps, doc);
        ASSERT_EQ(gps.routes.size(), doc.Releves.size() + 1);
        const std::vector<TGPSWayPoint>& route = gps.routes.back().waypoints;
        ASSERT_EQ(route.size(), expected.size()) << trial;
        for (std::size_t i = 0; i < route.size(); ++i) {
            if (expected[i].name.empty()) {
                EXPECT_EQ(route[i].name.find_first_not_of("0123456789"), std::string::npos)
                    << trial << " " << i;
            } else {
                EXPECT_EQ(route[i].name, expected[i].name) << trial << " " << i;
                ++standIns;
            }
            EXPECT_EQ(route[i].position.lat, expected[i].position.lat) << trial << " " << i;
            EXPECT_EQ(route[i].position.lon, expected[i].position.lon) << trial << " " << i;
        }
    }
    EXPECT_GT(standIns, 500);
}

} // namespace
