// The rows of the route information list and the cache that spares the statistics.
#include "ui/route_info.h"

#include "foundation/options.h"
#include "route/route.h"
#include "route/speed_computer.h"
#include "time_zone.h"

#include <gtest/gtest.h>

namespace {

// A straight route northwards, 100 m between points, on an uncalibrated map
// (plane metres), altitudes 100, 150, 120, ...
TRoute MakeRoute(int count) {
    TRoute route;
    for (int i = 0; i < count; ++i) {
        TPos pos;
        pos.x = 500000.0;
        pos.y = 4800000.0 + 100.0 * i;
        // Odd points lie at 150 m and even ones at 100 + 10 i: 100, 150, 120, 150, 140 for five
        // points. These climbs and falls make the 3D length differ from the 2D one.
        route.AddPoint(pos, TAltitude(i % 2 ? 150.0f : 100.0f + i * 10.0f), false, false, "", "");
    }
    route.ComputeDistances();
    route.SetCurrent(route.Points.begin());
    return route;
}

// Clears the profiles of the shared speed computer during a test and puts them back at its end.
// The member initializer copies them before the constructor body clears them. Tests that compare
// the last row or the full list need it, as a current profile adds an estimate row at the end.
struct NoProfiles {
    std::vector<TSlopeSpeeds> saved = GetSpeedComputer()->Profiles;
    NoProfiles() { GetSpeedComputer()->Profiles.clear(); }
    ~NoProfiles() { GetSpeedComputer()->Profiles = saved; }
};

// Starts from an empty cache, so nothing is reused between calls. BuildRouteInfoRows may change
// the mode it is given; here it changes a copy, so tests that check the mode call it directly.
std::vector<std::string> Rows(TRoute& route, int mode = imWholeRoute) {
    TRouteInfoCache cache;
    std::vector<std::string> rows;
    BuildRouteInfoRows(route, mode, cache, 0, rows);
    return rows;
}

} // namespace

TEST(RouteInfo, AnEmptyRouteHasNoRows) {
    TRoute route;
    EXPECT_TRUE(Rows(route).empty());
}

TEST(RouteInfo, RowsOfAOnePointRoute) {
    NoProfiles none;
    TRoute route = MakeRoute(1);
    // A lone point has no neighbour to take a course from, so the speed row follows the position
    // at once and shows a dash.
    const std::vector<std::string> expected = {"Position : \t0 km 000",        "Speed/prev. :\t-",
                                               "2D length :\t0 km 000",        "3D length :\t0 km 000",
                                               "Positive elevation : \t0 m",   "Negative elevation : \t0 m",
                                               "Total  elevation :   \t0 m",   "Lowest altitude :    \t100 m",
                                               "Highest altitude :   \t100 m", "Starting altitude :  \t100 m",
                                               "Ending altitude :    \t100 m", "Average altitude :   \t100 m",
                                               "Area : 0 m\xC2\xB2 (0.00 ha)"};
    EXPECT_EQ(Rows(route), expected);
}

TEST(RouteInfo, CourseRowsAndSelectionModes) {
    NoProfiles none;
    TRoute route = MakeRoute(4);
    std::vector<std::string> rows = Rows(route);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[1], "Course/next :\t0.0\xC2\xB0");
    route.SetCurrent(std::prev(route.Points.end()));
    rows = Rows(route);
    // The steps of 50, 30 and 30 m over 100 m each give 111.8 + 104.4 + 104.4 = 320.6, shown as
    // 321.
    EXPECT_EQ(rows[0], "Position : \t0 km 321") << "3D: the altitudes climb and fall";
    EXPECT_EQ(rows[1], "Course/prev. :\t0.0\xC2\xB0");
    EXPECT_EQ(rows[3], "2D length :\t0 km 300");

    // Mode 1 with one selected point falls back to the whole route.
    int mode = imSelection;
    TRouteInfoCache cache;
    BuildRouteInfoRows(route, mode, cache, 0, rows);
    EXPECT_EQ(mode, imWholeRoute);

    // Two selected points: the count, then the statistics of the selection.
    std::next(route.Points.begin())->Selected = true;
    mode = imSelection;
    BuildRouteInfoRows(route, mode, cache, 0, rows);
    EXPECT_EQ(mode, imSelection);
    EXPECT_EQ(rows[0], "2 points selected");
    EXPECT_EQ(rows[1], "2D length :\t0 km 200");

    // Section mode: the position within the section comes first.
    std::next(route.Points.begin(), 2)->SectionStart = true;
    route.SetCurrent(std::prev(route.Points.end()));
    mode = imSection;
    BuildRouteInfoRows(route, mode, cache, 0, rows);
    // The section runs from point 2 to point 3: 100 m on the plane, 104.4 m with the 30 m climb.
    EXPECT_EQ(rows[3], "Pos/section :\t0 km 104");
    EXPECT_EQ(rows[4], "2D length :\t0 km 100");
}

TEST(RouteInfo, AreaRowSwitchesToSquareKilometresAt20000) {
    EXPECT_EQ(AreaText(19999.0), "19999 m\xC2\xB2 (2.00 ha)");
    EXPECT_EQ(AreaText(20000.0), "0.020 km\xC2\xB2 (2.00 ha)");
}

// NoProfiles is left out on purpose: without a current profile the last row would be the area.
TEST(RouteInfo, EstimateRowFollowsTheSpeedProfile) {
    TRoute route = MakeRoute(3);
    ASSERT_NE(GetSpeedComputer()->CurrentProfile(), nullptr);
    const std::vector<std::string> rows = Rows(route);
    EXPECT_EQ(rows.back().rfind("Est. ", 0), 0u) << rows.back();
}

TEST(RouteInfo, CacheKeepsStatisticsUntilTheDocumentChanges) {
    NoProfiles none;
    TRoute route = MakeRoute(5);
    int mode = imWholeRoute;
    TRouteInfoCache cache;
    std::vector<std::string> rows;
    // True means the statistics were computed, false that the cached ones were kept. Building also
    // clears StatsDirty.
    EXPECT_TRUE(BuildRouteInfoRows(route, mode, cache, 1, rows));
    EXPECT_FALSE(route.StatsDirty);
    // Another current point without date: same first row of statistics, kept.
    route.SetCurrent(std::next(route.Points.begin()));
    EXPECT_FALSE(BuildRouteInfoRows(route, mode, cache, 1, rows));
    EXPECT_EQ(rows[3], "2D length :\t0 km 400");
    // A deleted point changes the indices and the count: computed again, never a stale key.
    route.DeleteSelected();
    // With the flag cleared and the revision still 1, the changed points alone must make the cache
    // miss.
    route.StatsDirty = false; // even when the flag was not set
    EXPECT_TRUE(BuildRouteInfoRows(route, mode, cache, 1, rows));
    // A new revision (another document, an undo) computes again too.
    EXPECT_TRUE(BuildRouteInfoRows(route, mode, cache, 2, rows));
    EXPECT_FALSE(BuildRouteInfoRows(route, mode, cache, 2, rows));
}

TEST(RouteInfo, DatedPointsAddDateTimeAndRealDurationRows) {
    NoProfiles none;
    TRoute route = MakeRoute(3);
    // Dates are day numbers with the time as a fraction: 0.25 is 06:00 and 0.375 is 09:00, three
    // hours later. The middle point needs no date.
    route.Points.front().Date = 45000.25;
    route.Points.back().Date = 45000.375;
    std::vector<std::string> rows = Rows(route);
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[1].rfind("Date :", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("Time :", 0), 0u) << rows[2];
    EXPECT_EQ(rows[5], "2D length :\t0 km 200") << "the statistics start two rows lower";
    EXPECT_EQ(rows.back(), "Real duration : 3 hours");
    route.Points.back().Date = 0.0;
    route.StatsDirty = true;
    rows = Rows(route);
    EXPECT_EQ(rows.back().rfind("Area : ", 0), 0u) << "no real duration without both dates";
}

// The time row names the zone in force at the point's own date, summer or winter.
TEST(RouteInfo, TheTimeRowNamesTheZoneOfThePointsDate) {
    NoProfiles none;
    // The date holds local wall time: 41469 + 11/24 shows 11:00:00 in Paris and New York alike,
    // and the zone changes just the name.
    const struct {
        const char* zone;
        double date;
        const char* name;
    } cases[] = {
        {"Europe/Paris", 41469.0 + 11.0 / 24.0, " CEST"}, // 14 July 2013 11:00
        {"Europe/Paris", 41288.0 + 11.0 / 24.0, " CET"},  // 14 January 2013
        {"America/New_York", 41469.0 + 11.0 / 24.0, " EDT"},
        {"America/New_York", 41288.0 + 11.0 / 24.0, " EST"},
    };
    for (const auto& c : cases) {
        const testing_support::ScopedTimeZone set(c.zone);
        SCOPED_TRACE(std::string(c.zone) + c.name);
        TRoute route = MakeRoute(2);
        route.Points.front().Date = c.date;
        const std::vector<std::string> rows = Rows(route);
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[2].rfind("Time :", 0), 0u) << rows[2];
        // 11/24 has no exact binary value, so cutting off instead of rounding could show 10:59:59.
        EXPECT_NE(rows[2].find("11:00:00"), std::string::npos) << rows[2];
        EXPECT_TRUE(rows[2].ends_with(c.name)) << rows[2];
    }
}

TEST(RouteInfo, RealDurationCountsTheWholeSecondsBetweenTheDates) {
    NoProfiles none;
    struct Case {
        int fromSeconds, toSeconds; // of the day 2023-03-15
        const char* text;
    };
    // The order of the two dates does not matter, as the second case shows. The 59-second span
    // shows its seconds, while 23:59:59 drops them.
    const Case cases[] = {
        {12 * 3600, 12 * 3600 + 19 * 60, "Real duration : 19 minutes"},
        {12 * 3600 + 19 * 60, 12 * 3600, "Real duration : 19 minutes"},
        {8 * 3600 + 1, 8 * 3600 + 60, "Real duration : 59 seconds"},
        {0, 23 * 3600 + 59 * 60 + 59, "Real duration : 23 hours 59 minutes"},
    };
    for (const Case& c : cases) {
        TRoute route = MakeRoute(2);
        route.Points.front().Date = 45000.0 + c.fromSeconds / 86400.0;
        route.Points.back().Date = 45000.0 + c.toSeconds / 86400.0;
        EXPECT_EQ(Rows(route).back(), c.text) << c.fromSeconds << " to " << c.toSeconds;
    }
}
