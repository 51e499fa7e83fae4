// The GPS data container and its helpers.
#include "gps/files/gps_data.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TGPSWayPoint At(const char* name, double lat, double lon) {
    TGPSWayPoint w;
    w.name = name;
    w.position.lat = lat;
    w.position.lon = lon;
    return w;
}

TEST(GpsData, NewContainerHasItsDefaults) {
    TGPSFile data;
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_EQ(data.symbolSet, 1);
    EXPECT_TRUE(data.OnlyInMap);
    EXPECT_TRUE(data.SplitRoutes);
    EXPECT_FALSE(data.AllAltitudes);
    EXPECT_EQ(data.MaxRoutePoints, 0);
    EXPECT_EQ(data.NextNumber, 1);
}

TEST(GpsData, ClearKeepsOptionsAndAddNumbersFromTheNewCount) {
    TGPSFile data;
    data.AddTrack();
    data.AddTrack();
    EXPECT_EQ(data.AddTrack().name, "Track3");
    EXPECT_EQ(data.AddRoute().name, "Route1");
    data.waypoints.push_back(At("A", 0, 0));
    data.NextNumber = 7;
    data.OnlyInMap = false;
    data.Clear();
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_EQ(data.NextNumber, 7);
    EXPECT_FALSE(data.OnlyInMap);
}

TEST(GpsData, AddWaypointUniqueMatchesByPositionOnly) {
    std::vector<TGPSWayPoint> list;
    EXPECT_EQ(TGPSFile::AddWaypointUnique(At("A", 100, 200), list), nullptr);
    TGPSWayPoint* found = TGPSFile::AddWaypointUnique(At("B", 100 + 5e-7, 200 - 5e-7), list);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "A");
    EXPECT_EQ(TGPSFile::AddWaypointUnique(At("A", 100 + 2e-6, 200), list), nullptr);
    EXPECT_EQ(list.size(), 2u);
}

// The waypoint kept for a place takes the altitude and time it lacks from the one
// dropped there, through the scan and through the index alike; its own stay.
TEST(GpsData, WaypointKeptForAPlaceTakesWhatItLacks) {
    TGPSWayPoint bare = At("A", 100, 200);
    TGPSWayPoint full = At("B", 100, 200);
    full.position.alt = 2770.0f;
    full.position.date = 41469.5;
    TGPSWayPoint other = At("C", 100, 200);
    other.position.alt = 12.0f;
    other.position.date = 41470.0;
    for (const bool indexed : {false, true}) {
        std::vector<TGPSWayPoint> list;
        TWaypointIndex index;
        auto add = [&](const TGPSWayPoint& w) {
            return indexed ? index.AddUnique(w, list) : TGPSFile::AddWaypointUnique(w, list);
        };
        add(bare);
        add(full);
        add(other);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].name, "A");
        EXPECT_FLOAT_EQ(list[0].position.alt, 2770.0f) << indexed;
        EXPECT_DOUBLE_EQ(list[0].position.date, 41469.5) << indexed;
    }
}

TEST(GpsData, NamesAreCutAndNumberedWhenUsedElsewhere) {
    TGPSFile data;
    data.waypoints = {At("SUMMIT", 0, 0), At("SUMMIT", 5, 0), At("SUMMIT", 10, 0), At("SUMMIT", 10.5, 0)};
    data.MakeWaypointNamesUnique(6);
    EXPECT_EQ(data.waypoints[0].name, "SUMMIT");
    EXPECT_EQ(data.waypoints[1].name, "SUMMI2");
    EXPECT_EQ(data.waypoints[2].name, "SUMMI3");
    // Closer than one semicircle to the third: the same place, the same name.
    EXPECT_EQ(data.waypoints[3].name, "SUMMI3");
}

TEST(GpsData, AltitudeIsKnownBelowAMillionAndAwayFromTheMarker) {
    EXPECT_FALSE(IsAltitudeKnown(UnknownAltitude));
    EXPECT_FALSE(IsAltitudeKnown(2e6f));
    EXPECT_TRUE(IsAltitudeKnown(0.0f));
    EXPECT_TRUE(IsAltitudeKnown(-12.5f));
}

} // namespace

// The index gives what the scan of the whole list gives, point after point.
TEST(WaypointIndex, AgreesWithTheScanOfTheList) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double positions[][2] = {{1000.0, 2000.0},
                                   {1000.0000005, 2000.0},
                                   {1000.000001, 2000.0},
                                   {999.9999991, 1999.9999991},
                                   {-5.0, -5.0},
                                   {-5.0000009, -4.9999991},
                                   {nan, 3.0},
                                   {nan, 3.0},
                                   {1000.0, 2000.0000009},
                                   {3e9, -3e9},
                                   {3e9, -3e9 + 5e-7},
                                   {1000.0, 2000.0}};
    std::vector<TGPSWayPoint> scanned, indexed;
    TWaypointIndex index;
    for (const auto& p : positions) {
        TGPSWayPoint w;
        w.position.lat = p[0];
        w.position.lon = p[1];
        w.name = std::to_string(scanned.size());
        const TGPSWayPoint* a = TGPSFile::AddWaypointUnique(w, scanned);
        const TGPSWayPoint* b = index.AddUnique(w, indexed);
        ASSERT_EQ(a == nullptr, b == nullptr) << p[0] << " " << p[1];
        if (a) {
            EXPECT_EQ(a - scanned.data(), b - indexed.data());
        }
        ASSERT_EQ(scanned.size(), indexed.size());
    }
    EXPECT_LT(scanned.size(), std::size(positions)) << "near points were merged";
    // A waypoint appended by other means is found too.
    TGPSWayPoint other;
    other.position.lat = 77.0;
    other.position.lon = 88.0;
    indexed.push_back(other);
    EXPECT_EQ(index.AddUnique(other, indexed), &indexed.back());
}
