#include "route/route.h"
#include "route_test_support.h"

#include <iterator>
#include <string>

namespace {

class RouteEditingTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        MakeUtmFrame(route.Scaler, 448000, 5411000, 1000);
    }
    // Points named by letters, 100 m apart eastwards; "|" before a letter opens a section.
    void Build(const std::string& letters) {
        route.Points.clear();
        double x = 448100;
        bool start = true;
        for (const char c : letters) {
            if (c == '|') {
                start = true;
                continue;
            }
            TWayPoint p = PointAt(x, 5411100);
            p.Name = std::string(1, c);
            p.SectionStart = start;
            start = false;
            route.Points.push_back(p);
            x += 100;
        }
        route.SetCurrent(route.Points.begin());
    }
    // Names in order, "|" before each section start but the first point's, "*" after the current one.
    std::string Shape() {
        std::string s;
        for (auto it = route.Points.begin(); it != route.Points.end(); ++it) {
            if (it->SectionStart && it != route.Points.begin()) s += '|';
            s += it->Name;
            if (it == route.Current) s += '*';
        }
        return s;
    }
    TRoute::iterator At(int index) { return std::next(route.Points.begin(), index); }
    TRoute route;
};

TEST_F(RouteEditingTest, AddAndInsert) {
    TPos pos;
    pos.x = 448100;
    pos.y = 5411100;
    route.AddPoint(pos, 10.0f, false, false, "A", "");
    EXPECT_TRUE(route.Points.front().SectionStart);
    route.Points.front().Color = 0x00FF00;
    pos.x += 100;
    route.AddPoint(pos, 10.0f, false, false, "B", "");
    EXPECT_EQ(route.Points.back().Color, 0x00FF00u);
    EXPECT_EQ(Shape(), "AB*");
    EXPECT_FALSE(route.Points.front().Selected);

    route.SetCurrent(route.Points.begin());
    route.InsertPoint(pos, 10.0f, false, false, "N");
    EXPECT_EQ(Shape(), "N*|AB"); // the old first point keeps its flag
    EXPECT_FALSE(route.Points.front().SectionStart);
    EXPECT_EQ(route.Points.front().Color, 0x00FF00u);
}

TEST_F(RouteEditingTest, DeleteSelected) {
    Build("ABCDE");
    At(0)->Selected = At(1)->Selected = true;
    ASSERT_TRUE(route.DeleteSelected());
    EXPECT_EQ(Shape(), "C*DE");
    EXPECT_TRUE(route.Points.front().SectionStart);

    Build("ABCDE");
    route.SetCurrent(At(3));
    At(4)->Selected = true;
    route.DeleteSelected();
    EXPECT_EQ(Shape(), "ABC*");

    route.Points.clear();
    EXPECT_FALSE(route.DeleteSelected());
}

TEST_F(RouteEditingTest, ReverseKeepsInnerSections) {
    Build("ABC|DE");
    route.Reverse();
    EXPECT_EQ(Shape(), "E|DCBA*");
    EXPECT_TRUE(route.Points.front().SectionStart);
    EXPECT_FALSE(route.Points.back().SectionStart);
}

TEST_F(RouteEditingTest, ChangeStartPointOfALoop) {
    Build("ABCD");
    TWayPoint closing = route.Points.front(); // back to A: a closed loop
    closing.SectionStart = false;
    route.Points.push_back(closing);
    route.SetCurrent(At(2));
    route.ChangeStartPoint();
    EXPECT_EQ(Shape(), "C*DABC");
    int flagged = 0;
    for (const TWayPoint& p : route.Points)
        flagged += p.SectionStart;
    EXPECT_EQ(flagged, 1);

    Build("AB|CD");
    route.SetCurrent(At(2));
    route.ChangeStartPoint();
    EXPECT_EQ(Shape(), "C*D|AB"); // the current point opened a section: no closing copy
}

TEST_F(RouteEditingTest, RemoveClosePointsKeepsAValidCurrentPoint) {
    route.Points.clear();
    for (int i = 0; i < 5; ++i)
        route.Points.push_back(PointAt(448100 + 0.06 * i, 5411100));
    route.SetCurrent(At(3));
    route.RemoveClosePoints(0.1);
    // 0 kept; 1 within 0.1 of it goes; 2 is 0.12 away and stays; 3 goes; 4 stays.
    ASSERT_EQ(route.Points.size(), 3u);
    EXPECT_EQ(route.Current, At(1)); // the current point went with 3: it is now the point kept before it
    EXPECT_TRUE(route.Current->Pos.x == At(1)->Pos.x);
}

// Only points at the same place go, whatever the zoom: 101 points 100 m apart
// all stay through Change start point and Paste, and a copy of a point goes.
TEST_F(RouteEditingTest, DuplicatePointsAreTheSameAtEveryZoom) {
    for (const double zoom : {0.001, 0.01, 1.0}) {
        SCOPED_TRACE(zoom);
        route.Scaler.zoom = zoom;
        route.Points.clear();
        for (int i = 0; i < 101; ++i)
            route.Points.push_back(PointAt(448000 + 100.0 * i, 5411100));
        route.SetCurrent(At(40));
        route.ChangeStartPoint();
        EXPECT_EQ(route.Points.size(), 102u); // every point, and a closing copy of the new start
        EXPECT_DOUBLE_EQ(route.Points.front().Pos.x, 452000);

        TRoute source;
        source.Scaler.Assign(route.Scaler);
        for (int i = 0; i < 101; ++i)
            source.Points.push_back(PointAt(448000 + 100.0 * i, 5412100));
        route.Points.clear();
        route.Points.push_back(PointAt(448000, 5412100)); // where the pasted points begin
        route.SetCurrent(route.Points.begin());
        route.Paste(source, false, false);
        EXPECT_EQ(route.Points.size(), 101u);
    }
}

// A pasted point at the place of the one before it goes; the point kept takes
// the altitude and date it lacks from it, and keeps its own.
TEST_F(RouteEditingTest, PastedRepeatLeavesWhatItKnewToThePointKept) {
    TWayPoint bare = PointAt(449000, 5411100);
    bare.Interp = true;
    TWayPoint measured = PointAt(449000, 5411100, 1549);
    measured.Date = 45494.5;
    TWayPoint other = PointAt(449000, 5411100, 900);
    other.Date = 45495.0;
    TRoute source;
    source.Scaler.Assign(route.Scaler);
    source.Points = {bare, measured, other, PointAt(449100, 5411100, 1600)};
    route.Paste(source, false, false);
    ASSERT_EQ(route.Points.size(), 2u);
    const TWayPoint& kept = route.Points.front();
    EXPECT_FALSE(kept.Interp);
    EXPECT_FLOAT_EQ(kept.Altitude, 1549.0f);
    EXPECT_DOUBLE_EQ(kept.Date, 45494.5);
}

TEST_F(RouteEditingTest, TrackPoints) {
    route.AddTrackPoint(PointAt(448100, 5411100, 100));
    TWayPoint near = PointAt(448100.5, 5411100, 200);
    route.AddTrackPoint(near);
    ASSERT_EQ(route.Points.size(), 1u);
    EXPECT_FLOAT_EQ(route.Points.back().Altitude, 100.0f);
    route.Points.back().Interp = true; // no measured altitude: a measured fix replaces it
    route.AddTrackPoint(near);
    ASSERT_EQ(route.Points.size(), 1u);
    EXPECT_FLOAT_EQ(route.Points.back().Altitude, 200.0f);
    route.AddTrackPoint(PointAt(448110, 5411100));
    EXPECT_EQ(route.Points.size(), 2u);
}

TEST_F(RouteEditingTest, PasteAndFind) {
    TRoute source;
    source.Scaler.Assign(route.Scaler);
    source.Points.push_back(PointAt(449000, 5411100));
    source.Points.push_back(PointAt(449100, 5411100));
    source.BaliseSets[0].Points.push_back(PointAt(449500, 5411500));
    route.Paste(source, false, true);
    ASSERT_EQ(route.Points.size(), 2u);
    EXPECT_EQ(route.Current, At(1));
    EXPECT_EQ(route.BaliseSets[0].Points.size(), 1u);
    EXPECT_TRUE(route.Modified);

    EXPECT_EQ(route.FindPoint(&*At(1)), At(1));
    EXPECT_EQ(route.FindPoint(nullptr), route.Points.end());
    EXPECT_EQ(route.FindPoint(&route.BaliseSets[0].Points[0]), route.Points.end());

    route.ClearSectionStarts();
    for (const TWayPoint& p : route.Points)
        EXPECT_FALSE(p.SectionStart);
}

TEST_F(RouteEditingTest, OffsetSelectionMovesScreenPositionsOnly) {
    Build("ABC");
    route.RecalcScreen();
    At(1)->Selected = true;
    const TPixelPos before = At(1)->Screen;
    EXPECT_TRUE(route.OffsetSelection(5, -3, false));
    EXPECT_DOUBLE_EQ(At(1)->Screen.x, static_cast<int>(before.x) + 5);
    EXPECT_DOUBLE_EQ(At(1)->Screen.y, static_cast<int>(before.y) - 3);
    EXPECT_DOUBLE_EQ(At(1)->Pos.x, 448200);
    EXPECT_FALSE(route.OffsetSelection(5, 5, true)); // no selected inline beacon
    route.BaliseSets[0].Points.push_back(PointAt(448500, 5411500));
    route.BaliseSets[0].Points[0].Selected = true;
    EXPECT_TRUE(route.OffsetSelection(5, 5, true));
}

} // namespace
