// The waypoint index over lists where readers appended many waypoints at one
// place without the uniqueness test (GPX "wpt", semicolon "W" lines), as when
// several files go into one container.
#include "gps/files/gps_data.h"
#include "gps_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TGPSWayPoint At(const std::string& name, double lat, double lon) {
    TGPSWayPoint w;
    w.name = name;
    w.position.lat = lat;
    w.position.lon = lon;
    return w;
}

// Each shape: the places appended as they are, then the places added one by one.
struct TShape {
    const char* what;
    std::vector<std::pair<double, double>> appended;
    std::vector<std::pair<double, double>> added;
};

std::vector<std::pair<double, double>> Repeated(std::pair<double, double> place, int count) {
    return std::vector<std::pair<double, double>>(static_cast<std::size_t>(count), place);
}

// Many waypoints at one place cost one entry: adding as many again compares each
// with a few indexed waypoints, not with all those at that place.
TEST(WaypointIndex, ManyWaypointsAtOnePlaceAreComparedOnce) {
    constexpr int kCount = 20000;
    const std::pair<double, double> place{540000000.25, 27000000.5};
    const std::pair<double, double> near{540000000.25 + 5e-7, 27000000.5 - 5e-7};
    const std::pair<double, double> nextCell{540000000.25 + 9e-7, 27000000.5};
    const TShape shapes[] = {
        {"one place", Repeated(place, kCount), Repeated(place, kCount)},
        {"near the place", Repeated(place, kCount), Repeated(near, kCount)},
        {"in the next cell", Repeated(place, kCount), Repeated(nextCell, kCount)},
    };
    for (const TShape& shape : shapes) {
        std::vector<TGPSWayPoint> list;
        for (const auto& [lat, lon] : shape.appended)
            list.push_back(At(std::to_string(list.size()), lat, lon));
        TWaypointIndex index;
        for (const auto& [lat, lon] : shape.added) {
            const TGPSWayPoint* kept = index.AddUnique(At("added", lat, lon), list);
            ASSERT_NE(kept, nullptr) << shape.what;
            ASSERT_EQ(kept, &list.front()) << shape.what;
        }
        EXPECT_EQ(list.size(), shape.appended.size()) << shape.what;
        EXPECT_LE(index.Examined(), 3 * shape.added.size()) << shape.what;
    }
}

// Waypoints appended at one place between additions, at places near each other
// and at the same place as others: the index keeps the first in list order, as
// the scan of the whole list does.
TEST(WaypointIndex, PlacesRepeatedByAppendsAgreeWithTheScan) {
    const double base = 100.0;
    const std::pair<double, double> places[] = {
        {base, base},        {base, base},         {base + 5e-7, base}, {base + 1.2e-6, base},
        {base + 5e-7, base}, {base, base + 9e-7},  {base, base},        {base - 9e-7, base - 9e-7},
        {base + 2e-6, base}, {base + 1.5e-6, base}};
    std::vector<TGPSWayPoint> scanned, indexed;
    TWaypointIndex index;
    for (int round = 0; round < 3; ++round)
        for (const auto& [lat, lon] : places) {
            // Every other place is appended as the readers do, the rest added.
            const TGPSWayPoint w = At(std::to_string(scanned.size()), lat, lon);
            if ((scanned.size() + static_cast<std::size_t>(round)) % 2 == 0) {
                scanned.push_back(w);
                indexed.push_back(w);
                continue;
            }
            const TGPSWayPoint* a = TGPSFile::AddWaypointUnique(w, scanned);
            const TGPSWayPoint* b = index.AddUnique(w, indexed);
            ASSERT_EQ(a == nullptr, b == nullptr) << lat << " " << lon;
            if (a) {
                EXPECT_EQ(a - scanned.data(), b - indexed.data());
            }
            ASSERT_EQ(scanned.size(), indexed.size());
        }
}

// The handheld folder's way: a GPX file of many waypoints at one place, then a
// waypoint file at that place read into the same container, which merges them.
TEST(WaypointIndex, AWaypointFileReadAfterAGpxFileMergesIntoItsWaypoints) {
    constexpr int kCount = 5000;
    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n";
    for (int i = 0; i < kCount; ++i)
        gpx += "<wpt lat=\"45.5\" lon=\"6.25\"><name>G" + std::to_string(i) + "</name></wpt>\n";
    gpx += "</gpx>\n";
    std::string ozi = "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n";
    for (int i = 0; i < kCount; ++i)
        ozi += std::to_string(i + 1) + ",W" + std::to_string(i) + ",45.5,6.25,,0,1,3,0,65535,,0,0,0,-777\r\n";
    TGPSFile data;
    ASSERT_TRUE(data.Load(gps_test::WriteFile("place.gpx", gpx), true, nullptr, true).Ok());
    ASSERT_EQ(data.waypoints.size(), static_cast<std::size_t>(kCount));
    ASSERT_TRUE(data.Load(gps_test::WriteFile("place.wpt", ozi), true, nullptr, false).Ok());
    EXPECT_EQ(data.waypoints.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(data.waypoints.front().name, "G0");
    ASSERT_FALSE(data.routes.empty());
    EXPECT_EQ(data.routes.back().waypoints.size(), 1u);
}

} // namespace
