// Files read into data that already hold tracks, routes and waypoints (a load
// that does not empty them first): a reader that replaces what was held (the
// routes of a RANDONNEE or GPX file, the one track of a Cetus file) may leave
// fewer points than there were, and has read all the same. What it added is
// what counts, not the totals.
#include "gps/files/gps_formats.h"
#include "gps_test_support.h"
#include "process_io.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gps_test::Fixture;
using gps_test::WriteFile;

TGpsRoute HeldRoute(const std::string& name, std::size_t points) {
    TGpsRoute route;
    route.name = name;
    for (std::size_t i = 0; i < points; ++i) {
        TGPSWayPoint& w = route.waypoints.emplace_back();
        w.name = name + std::to_string(i);
        LatLonToSemicircle(w.position, 44.0 + 0.01 * static_cast<double>(i), 5.0, DatumWGS84);
    }
    return route;
}

TGPSTrack HeldTrack(const std::string& name, std::size_t points) {
    TGPSTrack track;
    track.name = name;
    for (std::size_t i = 0; i < points; ++i) {
        TSemicircle& p = track.points.emplace_back();
        LatLonToSemicircle(p, 44.0, 5.0 + 0.01 * static_cast<double>(i), DatumWGS84);
    }
    return track;
}

// Held routes of more points, as many and fewer than the file's six steps, in one or two routes.
const std::vector<std::vector<std::size_t>> kHeldRoutes = {{10}, {6}, {3, 4}, {2}};

} // namespace

TEST(ReadIntoHeldData, ARandonneeFileLeavesExactlyOneRouteTheFiles) {
    const std::string path = WriteFile("hike.rdn", testing_support::ReadBytes(Fixture("babel.rdn")));
    for (const std::vector<std::size_t>& held : kHeldRoutes) {
        SCOPED_TRACE(std::to_string(held.size()) + " routes held, the first of " + std::to_string(held[0]));
        TGPSFile data;
        for (std::size_t i = 0; i < held.size(); ++i)
            data.routes.push_back(HeldRoute("held" + std::to_string(i), held[i]));
        data.tracks.push_back(HeldTrack("walk", 4));
        const platform::TOutcome outcome = data.Load(path, false, nullptr, false);
        EXPECT_TRUE(outcome.Ok()) << outcome.Message();
        ASSERT_EQ(data.routes.size(), 1u);
        EXPECT_EQ(data.routes[0].name, "hike");
        ASSERT_EQ(data.routes[0].waypoints.size(), 6u);
        EXPECT_NEAR(gps_test::Lat(data.routes[0].waypoints[0].position), 45.44821, 1e-6);
        // What else was held stays.
        ASSERT_EQ(data.tracks.size(), 1u);
        EXPECT_EQ(data.tracks[0].points.size(), 4u);
    }
}

// The GPX reader too: the file's routes replace those held, and its track and
// waypoints are added to what was held.
TEST(ReadIntoHeldData, AGpxFileReplacesTheRoutesHeld) {
    const std::string path = WriteFile("tour.gpx", testing_support::ReadBytes(Fixture("babel.gpx")));
    TGPSFile alone;
    ASSERT_TRUE(alone.Load(path, false, nullptr, true).Ok());
    for (const std::size_t held : {std::size_t{2}, std::size_t{50}}) {
        SCOPED_TRACE(std::to_string(held) + " route points held");
        TGPSFile data;
        data.routes.push_back(HeldRoute("held", held));
        data.waypoints.push_back(HeldRoute("w", 1).waypoints[0]);
        const platform::TOutcome outcome = data.Load(path, false, nullptr, false);
        EXPECT_TRUE(outcome.Ok()) << outcome.Message();
        ASSERT_EQ(data.routes.size(), alone.routes.size());
        for (std::size_t i = 0; i < alone.routes.size(); ++i)
            EXPECT_EQ(data.routes[i].waypoints.size(), alone.routes[i].waypoints.size());
        EXPECT_EQ(data.waypoints.size(), alone.waypoints.size() + 1);
        EXPECT_EQ(GpsDataCount(data), GpsDataCount(alone) + 1);
    }
}

// A Cetus file gives the one track: the tracks held after the first go, and
// the file's points are added to the first.
TEST(ReadIntoHeldData, ACetusFileKeepsOneTrack) {
    const std::string path =
        WriteFile("c.txt", "Cetus GPS trackdata\r\nDescription : Ride\r\n"
                           "record fix hh mm ss lat lon alt\r\n"
                           "1 3 10 00 00 45.5 6.5 1200\r\n2 3 10 00 10 45.6 6.6 1300\r\n");
    TGPSFile data;
    data.tracks.push_back(HeldTrack("first", 3));
    data.tracks.push_back(HeldTrack("second", 40));
    const platform::TOutcome outcome = data.Load(path, false, nullptr, false);
    EXPECT_TRUE(outcome.Ok()) << outcome.Message();
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.tracks[0].name, "Ride");
    EXPECT_EQ(data.tracks[0].points.size(), 5u);
}

// The neighbours: a file that gives nothing still leaves the data as they were
// (the routes it emptied come back), and a damaged one keeps what it read.
TEST(ReadIntoHeldData, AFileThatGivesNothingLeavesTheDataAsTheyWere) {
    const std::string rdn = testing_support::ReadBytes(Fixture("babel.rdn"));
    const std::size_t firstStep = rdn.find("<ETAPE>");
    ASSERT_NE(firstStep, std::string::npos);
    const std::string empty = WriteFile("empty.rdn", rdn.substr(0, firstStep) + "</RANDONNEE>\r\n");
    TGPSFile data;
    data.routes.push_back(HeldRoute("held", 3));
    const platform::TOutcome outcome = data.Load(empty, false, nullptr, false);
    EXPECT_EQ(outcome.Message(), empty + "\nThis file holds no track point, route point or waypoint.");
    ASSERT_EQ(data.routes.size(), 1u);
    EXPECT_EQ(data.routes[0].name, "held");
    EXPECT_EQ(data.routes[0].waypoints.size(), 3u);

    const std::size_t thirdStep = rdn.find("<ETAPE>", rdn.find("<ETAPE>", firstStep + 1) + 1);
    ASSERT_NE(thirdStep, std::string::npos);
    const std::string cut = WriteFile("cut.rdn", rdn.substr(0, thirdStep + 9));
    TGPSFile held;
    held.routes.push_back(HeldRoute("held", 10));
    EXPECT_FALSE(held.Load(cut, false, nullptr, false).Ok());
    ASSERT_EQ(held.routes.size(), 1u);
    EXPECT_EQ(held.routes[0].name, "cut");
    EXPECT_GE(held.routes[0].waypoints.size(), 2u);
}
