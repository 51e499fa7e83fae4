#include "document_test_support.h"
#include "route/route.h"

#include <iterator>

namespace {

class RouteCompanionsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeUtmFrame(route.Scaler, 448000, 5411000, 1000);
    }
    TPos Pos(double x, double y) {
        TPos p;
        p.x = x;
        p.y = y;
        return p;
    }
    TRoute route;
};

TEST_F(RouteCompanionsTest, ReleveNumbersAndDeletion) {
    route.NewReleve(Pos(448100, 5411100), 1000, 90, "a");
    route.NewReleve(Pos(448100, 5411100), 0, 0, "b");
    route.NewReleve(Pos(448100, 5411100), 500, 0, "c");
    EXPECT_EQ(route.CurrentReleve, 2);
    EXPECT_EQ(route.Releves[2].GetLabel(), "R003");
    route.SetCurrentReleve(1);
    route.DeleteCurrentReleve();
    EXPECT_EQ(route.CurrentReleve, 1);
    EXPECT_EQ(route.Releves[1].GetComment(), "c");
    route.DeleteCurrentReleve();
    EXPECT_EQ(route.CurrentReleve, 0);
    route.DeleteCurrentReleve();
    EXPECT_EQ(route.CurrentReleve, -1);
}

TEST_F(RouteCompanionsTest, BeaconSets) {
    const std::string file = WriteDocument("Huts.vmr", std::string(kDocumentHead) +
                                                           "#BALISES\nSET\n448500 5411500 900 0 NAME:Hut\n");
    TBaliseSet* set = route.AddBaliseSet(file);
    ASSERT_EQ(route.BaliseSets.size(), 2u);
    EXPECT_EQ(set->Points.size(), 1u);
    route.AddBaliseSet(Folder().root + "HUTS.VMR"); // the same set, in other letter case, loaded again
    EXPECT_EQ(route.BaliseSets.size(), 2u);
    route.AddBaliseSet(file);
    EXPECT_EQ(route.BaliseSets[1].Points.size(), 1u);
    route.AddBaliseSet(Folder().root + "missing.vmr");
    ASSERT_EQ(route.BaliseSets.size(), 3u);
    EXPECT_TRUE(route.BaliseSets[2].Points.empty());

    EXPECT_TRUE(route.HasBalises());
    EXPECT_FALSE(route.HasSelectedBalise());
    route.BaliseSets[1].Points[0].Selected = true; // a set from a file does not count
    EXPECT_FALSE(route.HasSelectedBalise());
    route.BaliseSets[0].Points.push_back(PointAt(1, 1));
    route.BaliseSets[0].Points[0].Selected = true;
    EXPECT_TRUE(route.HasSelectedBalise());
}

// A trip keeps only its points, placed on this route's map even from another grid.
TEST_F(RouteCompanionsTest, TripsKeepTheirPointsOnThisMap) {
    TRoute other;
    MakeUtmFrame(other.Scaler, 648000, 5411000, 1000);
    other.Scaler.zone = 32; // the same place, in the next zone
    TPos here = Pos(448100, 5411100);
    TSemicircle gps;
    ASSERT_TRUE(here.GetSemicircle(gps, route.Scaler));
    TWayPoint p;
    p.Pos.SetSemicircle(gps, other.Scaler);
    other.Points.push_back(p);
    other.Releves.emplace_back();
    other.Releves.back().AddPoint(PointAt(1, 1), other.Scaler);
    other.BaliseSets[0].Points.push_back(PointAt(2, 2));
    ASSERT_TRUE(other.WriteDocument(Folder().root + "other.vmr"));

    ASSERT_TRUE(route.AddTrip(Folder().root + "other.vmr"));
    ASSERT_EQ(route.Trips.size(), 1u);
    TRoute& trip = route.Trips[0];
    EXPECT_TRUE(trip.IsTrip);
    EXPECT_FALSE(trip.NamesVisible);
    EXPECT_TRUE(trip.Releves.empty());
    ASSERT_EQ(trip.BaliseSets.size(), 1u);
    EXPECT_TRUE(trip.BaliseSets[0].Points.empty());
    ASSERT_EQ(trip.Points.size(), 1u);
    EXPECT_NEAR(trip.Points.front().Pos.x, 448100, 1.0);
    EXPECT_NEAR(trip.Points.front().Pos.y, 5411100, 1.0);
    EXPECT_EQ(trip.Current, trip.Points.end());
    EXPECT_FALSE(trip.Points.front().Selected);
    EXPECT_EQ(route.TripOf(&trip.Points.front()), &trip);

    route.Points.push_back(PointAt(1, 1));
    EXPECT_EQ(route.TripOf(&route.Points.front()), nullptr);

    // A trip that cannot be read: kept as a placeholder, and the failure reported.
    EXPECT_FALSE(route.AddTrip(Folder().root + "missing.vmr"));
    ASSERT_EQ(route.Trips.size(), 2u);
    EXPECT_TRUE(route.Trips[1].Points.empty());
}

TEST_F(RouteCompanionsTest, Mobiles) {
    TWayPoint report = PointAt(448100, 5411100, 300);
    report.Name = "F4ABC-9";
    EXPECT_EQ(route.UpdateMobile(report, nullptr, nullptr), 0);
    route.SelectMobile(0);
    TWayPoint moved = report;
    moved.Name = "f4abc-9";
    moved.Pos.x += 2.0;
    moved.Interp = true; // no altitude in this report
    moved.Altitude = 0.0f;
    EXPECT_EQ(route.UpdateMobile(moved, nullptr, nullptr), 0);
    ASSERT_EQ(route.Mobiles.size(), 1u);
    EXPECT_TRUE(route.Mobiles[0].Selected);
    EXPECT_FLOAT_EQ(route.Mobiles[0].Altitude, 300.0f);
    EXPECT_FALSE(route.Mobiles[0].Interp);
    EXPECT_DOUBLE_EQ(route.Mobiles[0].Pos.x, 448102.0);
    EXPECT_EQ(route.SelectedMobile(), 0);
    EXPECT_EQ(route.FindMobile("F4ABC-9"), &route.Mobiles[0]);
    EXPECT_EQ(route.FindMobile("F4XYZ"), nullptr);
    TWayPoint other = report;
    other.Name = "F4XYZ";
    EXPECT_EQ(route.UpdateMobile(other, nullptr, nullptr), 1);
    EXPECT_FALSE(route.Mobiles[1].Selected);
    route.SelectMobile(-1);
    EXPECT_EQ(route.SelectedMobile(), -1);
}

} // namespace
