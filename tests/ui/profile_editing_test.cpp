// What the duration computer does to speed profiles: new names, measured
// speeds, generated profiles and the current index kept with the option.
#include "ui/profile_editing.h"

#include "foundation/options.h"
#include "route/route.h"
#include "route/speed_computer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A profile with a name and no speed points, enough for the tests of names and indexes.
TSlopeSpeeds Named(const std::string& name) {
    TSlopeSpeeds p;
    p.Name = name;
    return p;
}

// Points along x (metres on the default calibration) with altitudes and dates in seconds.
TRoute DatedRoute(const std::vector<std::tuple<double, float, double>>& points) {
    // Each tuple is x, altitude and seconds; y keeps its default, so a leg's length comes from x
    // and altitude alone.
    TRoute route;
    for (const auto& [x, z, seconds] : points) {
        TPos pos;
        pos.x = x;
        route.AddPoint(pos, z, false, false, "", "");
        // Dates count in days, so 36 seconds add 36 / 86400 to day 45000. Negative seconds stand
        // for an undated point, while 0 is a real time.
        route.Points.back().Date = seconds < 0 ? kNoDate : 45000.0 + seconds / 86400.0;
    }
    // Runs after the last point is added, so the distances cover the whole route.
    route.ComputeDistances();
    return route;
}

} // namespace

TEST(ProfileEditing, UniqueNamesCountFromTwo) {
    TSpeedComputer computer;
    computer.Profiles = {Named("Running")};
    EXPECT_EQ(UniqueProfileName(computer, "New"), "New");
    computer.Profiles.push_back(Named("New"));
    // The bare name is tried first; only when it is taken does a number follow, and the first
    // number is 2. With "New" and "New 2" both taken the result is "New 3".
    EXPECT_EQ(UniqueProfileName(computer, "New"), "New 2");
    computer.Profiles.push_back(Named("New 2"));
    EXPECT_EQ(UniqueProfileName(computer, "New"), "New 3");
    EXPECT_EQ(UniqueProfileName(computer, "Copy of Running"), "Copy of Running");
    computer.Profiles.push_back(Named("Copy of Running"));
    EXPECT_EQ(UniqueProfileName(computer, "Copy of Running"), "Copy of Running 2");
    EXPECT_EQ(UniqueProfileName(computer, "new"), "new") << "names are compared exactly";
}

TEST(ProfileEditing, MeasuredSpeedsPassOverUndatedAndStandingPoints) {
    // The expected figures are in km/h and metres, so the shared options are set to match before
    // anything is measured.
    GetOptions().DistanceUnit = 0;
    GetOptions().Feet = false;
    // 100 m flat in 36 s (10 km/h); a dated point at the same place; an undated
    // point; then 50 m flat and 50 m up 10 m in 72 s.
    TRoute route = DatedRoute(
        {{0, 100, -1}, {1000, 100, 0}, {1100, 100, 36}, {1100, 100, 40}, {1150, 100, -1}, {1200, 110, 108}});
    const auto measured = MeasuredSpeeds(route);
    // Six points give only two measures: the undated start, the standing point and the undated
    // middle point give none of their own.
    ASSERT_EQ(measured.size(), 2u);
    EXPECT_NEAR(measured[0].Slope, 0.0, 1e-9);
    EXPECT_NEAR(measured[0].Speed, 10.0, 1e-6);
    EXPECT_GT(measured[1].Slope, 0.0);
    // The standing point at 40 s doesn't restart the clock: the time is 108 - 36 = 72 s. The
    // distance runs through the undated point, 50 + 50.99 = 100.99 m, which makes about 5.05 km/h.
    EXPECT_NEAR(measured[1].Speed, 3.6 * (50.0 + std::hypot(50.0, 10.0)) / 72.0, 1e-6);
}

TEST(ProfileEditing, NoDatesNoMeasuredSpeeds) {
    TRoute route = DatedRoute({{0, 0, -1}, {100, 0, -1}});
    EXPECT_TRUE(MeasuredSpeeds(route).empty());
}

TEST(ProfileEditing, NewProfilesGoFromMinusToPlusHundredByFour) {
    const auto flat = FlatProfilePoints();
    // From -100 to 100 in steps of 4 makes 200 / 4 + 1 = 51 points, both ends included.
    ASSERT_EQ(flat.size(), 51u);
    EXPECT_EQ(flat.front().Slope, -100.0);
    EXPECT_EQ(flat.back().Slope, 100.0);
    for (const auto& p : flat)
        EXPECT_EQ(p.Speed, 10.0);
}

TEST(ProfileEditing, GeneratedPointsNeedMoreThanFourMeasuresWithinTwoPercent) {
    // The speeds near 0 % are 4, 5, 6, 7 and 8. If the measure at exactly 2 were let in, the mean
    // would be 130 / 6, about 21.7, instead of 6, so the limit is strict.
    std::vector<TSlopeSpeeds::TSSpeed> measured;
    for (int i = 0; i < 5; ++i)
        measured.push_back({-0.5 + 0.25 * i, 4.0 + i}); // five near 0 %: mean 6
    for (int i = 0; i < 4; ++i)
        measured.push_back({20.0, 2.0}); // only four near 20 %
    measured.push_back({2.0, 100.0});    // exactly 2 away from 0 and 4: counts for neither
    const auto points = GeneratedProfilePoints(measured);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].Slope, 0.0);
    EXPECT_DOUBLE_EQ(points[0].Speed, 6.0);
    EXPECT_TRUE(GeneratedProfilePoints({}).empty());
}

// The two scalings don't cancel out, since 1.05 * 0.95 = 0.9975: a speed of 10 goes to 10.5 and
// then to 9.975.
TEST(ProfileEditing, FivePercentUpThenDown) {
    TSlopeSpeeds p;
    p.Points = {{0, 10.0}, {10, 4.0}};
    ScaleSpeeds(p, 1.05);
    ScaleSpeeds(p, 0.95);
    EXPECT_DOUBLE_EQ(p.Points[0].Speed, 10.0 * 0.9975);
    EXPECT_DOUBLE_EQ(p.Points[1].Speed, 4.0 * 0.9975);
}

TEST(ProfileEditing, DeletingKeepsIndexAndOptionInStep) {
    TSpeedComputer computer;
    computer.Profiles = {Named("a"), Named("b"), Named("c")};
    SetCurrentProfile(computer, 2);
    EXPECT_EQ(GetOptions().Profile, 2);
    DeleteCurrentProfile(computer);
    // Deleting the last of three profiles moves the index from 2 to 1, as 2 no longer designates a
    // profile.
    EXPECT_EQ(computer.Current, 1);
    EXPECT_EQ(GetOptions().Profile, 1) << "the option follows the index";
    EXPECT_EQ(computer.CurrentProfile()->Name, "b");
    DeleteCurrentProfile(computer);
    DeleteCurrentProfile(computer);
    EXPECT_TRUE(computer.Profiles.empty());
    EXPECT_EQ(computer.Current, 0);
    EXPECT_EQ(GetOptions().Profile, 0);
    EXPECT_TRUE(computer.Modified);
    // With the list empty, even an index as far out as 7 must end as 0.
    SetCurrentProfile(computer, 7);
    EXPECT_EQ(computer.Current, 0) << "no profile: index 0";
}

