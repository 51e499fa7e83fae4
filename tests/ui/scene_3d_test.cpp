/*
 * Builds small routes, turns them into 3D scenes and checks the resulting primitives, labels and
 * extents, then checks how mouse drags move the viewpoint. PointSpec rows become a TRoute,
 * BuildScene3D sorts its drawing into layers, and the tests count a layer by kind or read single
 * vertices. In the expected values one scene unit is 1000 map units or 1000 m of altitude, with
 * heights counted from the lowest route point. The table cases set the altitude intervals before
 * building, because the number of wall bands depends on them. The viewpoint tests need no route.
 */
#include "ui/scene_3d.h"

#include "foundation/options.h"
#include "route/gps_symbols.h"
#include "route/range_palette.h"
#include "route/route.h"
#include "ui/view_3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The defaults describe a plain point, with no section start, name or symbol, so a row names just
// what its case is about.
struct PointSpec {
    double x, y;
    float altitude;
    bool sectionStart = false;
    std::string name = "";
    int symbol = kNoSymbol;
};

TRoute MakeRoute(const std::vector<PointSpec>& points) {
    TRoute route;
    for (const PointSpec& p : points) {
        TPos pos;
        pos.x = p.x;
        pos.y = p.y;
        route.AddPoint(pos, p.altitude, false, p.sectionStart, p.name, "");
        // AddPoint takes no symbol, so it is set on the point just appended.
        route.Points.back().Symbol = p.symbol;
    }
    return route;
}

// Two altitude intervals, so that the walls of the altitude modes have 4 bands per span.
void UseTwoAltitudeIntervals() {
    GetAltitudePalette()->Intervals = {{0, 500, 0x0000FF}, {500, 1000, 0x00FF00}};
}

int Count(const std::vector<TScenePrimitive>& layer, TPrimitiveKind kind) {
    int n = 0;
    for (const TScenePrimitive& p : layer)
        n += p.kind == kind;
    return n;
}

// The search starts at 0, so an empty layer also gives 0. The flat cases without any polygon rely
// on this for their wallTop of 0.
float MaxZ(const std::vector<TScenePrimitive>& layer) {
    float z = 0.0f;
    for (const TScenePrimitive& p : layer)
        for (const TSceneVertex& v : p.vertices)
            z = std::max(z, v.z);
    return z;
}

struct SceneCase {
    const char* what;
    std::vector<PointSpec> points;
    char mode;
    int wallPolygons;
    float wallTop; // highest wall vertex, scene units
    int routeStrips;
    // Counted in the poles layer, which holds the poles of route points; those of balises go to
    // the markers layer.
    int poleLines;
    int markerSymbols;
    int markerSquares; // filled squares: named points and the feet of poles
};

class SceneTable : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneTable, LayersHoldWhatTheRouteAsksFor) {
    UseTwoAltitudeIntervals();
    const SceneCase& c = GetParam();
    TRoute route = MakeRoute(c.points);
    const TScene3D scene = BuildScene3D(route, {c.mode, 0x000000, 1000.0f, 1000.0f});
    EXPECT_EQ(Count(scene.layers[slSupport], TPrimitiveKind::Polygon), c.wallPolygons) << c.what;
    EXPECT_NEAR(MaxZ(scene.layers[slSupport]), c.wallTop, 1e-6) << c.what;
    EXPECT_EQ(Count(scene.layers[slRoute], TPrimitiveKind::LineStrip), c.routeStrips) << c.what;
    // The shadow is cut at section starts just like the route, so both layers must hold the same
    // number of strips.
    EXPECT_EQ(Count(scene.layers[slShadow], TPrimitiveKind::LineStrip), c.routeStrips) << c.what;
    EXPECT_EQ(Count(scene.layers[slPoles], TPrimitiveKind::LineStrip), c.poleLines) << c.what;
    EXPECT_EQ(Count(scene.layers[slMarkers], TPrimitiveKind::Symbol), c.markerSymbols) << c.what;
    EXPECT_EQ(Count(scene.layers[slMarkers], TPrimitiveKind::Polygon), c.markerSquares) << c.what;
}

// Three points make two walls. With an altitude palette the span is 0, so there is no band height
// to divide by and no polygon is expected.
const std::vector<PointSpec> kFlat = {{0, 0, 100}, {500, 0, 100}, {500, 500, 100}};
// The relative altitude case expects 1 triangle + 4 bands = 5 polygons, the highest vertex at 100
// / 1000 = 0.1.
const std::vector<PointSpec> kClimb = {{0, 0, 0}, {500, 0, 100}, {1000, 0, 100}};
// Four points have three segments, but the one leading to the section start gets no wall, which
// leaves 2. Both walls rise from altitude 0, so in the altitude mode they are triangles without
// bands.
const std::vector<PointSpec> kTwoSections = {{0, 0, 0}, {500, 0, 200}, {500, 500, 0, true}, {0, 500, 200}};
// A pole depends on the altitude itself, not on the height above the lowest point: "zero" stands 5
// m above "below" and still gets none. The unnamed point at 20 m gets none either, which leaves
// the one under "above". The wall top is 20 - (-5) = 25 m, or 0.025.
const std::vector<PointSpec> kNamedPoles = {{0, 0, 0, false, "zero"},
                                            {100, 0, -5, false, "below"},
                                            {200, 0, 10, false, "above"},
                                            {300, 0, 20, false, ""}};
// One point with a symbol, one with a name and one with neither: they give one symbol, one square
// and nothing.
const std::vector<PointSpec> kMarkers = {{0, 0, 0, false, "", 17}, {100, 0, 0, false, "named"}, {200, 0, 0}};

// Test names come from the index, since the descriptions hold spaces and punctuation that
// GoogleTest does not accept in names. A row inserted in the middle therefore renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Scene, SceneTable,
    ::testing::Values(
        SceneCase{"flat route, relative altitudes: no bands, no triangles", kFlat, pmRelativeAltitudes, 0,
                  0.0f, 1, 0, 0, 0},
        SceneCase{"flat route, absolute altitudes: no bands, no triangles", kFlat, pmAbsoluteAltitudes, 0,
                  0.0f, 1, 0, 0, 0},
        SceneCase{"flat route without palette: walls without height", kFlat, pmNone, 2, 0.0f, 1, 0, 0, 0},
        SceneCase{"flat route, slopes: walls without height", kFlat, pmSlopes, 2, 0.0f, 1, 0, 0, 0},
        // 0 -> 100: a triangle only; 100 -> 100: 4 bands of 25 m (span 100 / (2 x 2 intervals)).
        SceneCase{"climb, relative altitudes: bands under the level part", kClimb, pmRelativeAltitudes, 5,
                  0.1f, 1, 0, 0, 0},
        SceneCase{"section start: no wall leading to it", kTwoSections, pmNone, 2, 0.2f, 2, 0, 0, 0},
        SceneCase{"section start, altitudes: triangles of two walls only", kTwoSections, pmRelativeAltitudes,
                  2, 0.2f, 2, 0, 0, 0},
        SceneCase{"poles only under named points above 0", kNamedPoles, pmNone, 3, 0.025f, 1, 1, 0, 3},
        SceneCase{"symbol, name or nothing per marker", kMarkers, pmNone, 2, 0.0f, 1, 0, 1, 1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Scene3D, PointsArePlacedAroundTheOriginInSceneUnits) {
    TRoute route = MakeRoute({{10000, 20000, 150}, {12000, 23000, 350}});
    const TScene3D scene = BuildScene3D(route, {});
    // The extent gets 5 % margins: x 9900 .. 12100, y 19850 .. 23150.
    EXPECT_EQ(scene.originX, 11000);
    EXPECT_EQ(scene.originY, 21500);
    EXPECT_FLOAT_EQ(scene.originZ, 150.0f);
    ASSERT_EQ(scene.layers[slRoute].size(), 1u);
    const auto& strip = scene.layers[slRoute][0].vertices;
    ASSERT_EQ(strip.size(), 2u);
    EXPECT_FLOAT_EQ(strip[0].x, -1.0f);
    EXPECT_FLOAT_EQ(strip[0].y, -1.5f);
    EXPECT_FLOAT_EQ(strip[0].z, 0.0f);
    EXPECT_FLOAT_EQ(strip[1].x, 1.0f);
    EXPECT_FLOAT_EQ(strip[1].y, 1.5f);
    // The lowest altitude, 150, is the zero level: (350 - 150) / 1000 = 0.2.
    EXPECT_FLOAT_EQ(strip[1].z, 0.2f);
    // The parentheses around the colour are needed: the preprocessor would take the commas between
    // bare braces as separators of macro arguments.
    EXPECT_EQ(strip[0].color, (TSceneColor{1, 0, 0})) << "red without palette";
    EXPECT_EQ(scene.layers[slRoute][0].width, 3.0f);
    // The shadow lies on the ground below the line.
    const auto& shadow = scene.layers[slShadow][0].vertices;
    ASSERT_EQ(shadow.size(), 2u);
    EXPECT_FLOAT_EQ(shadow[1].x, 1.0f);
    EXPECT_FLOAT_EQ(shadow[1].z, 0.0f);
    // Axes: 1000 map units along x and y, 1000 m up, in yellow.
    ASSERT_EQ(scene.layers[slAxes].size(), 3u);
    EXPECT_FLOAT_EQ(scene.layers[slAxes][2].vertices[1].z, 1.0f);
    EXPECT_EQ(scene.layers[slAxes][0].vertices[0].color, (TSceneColor{1, 1, 0}));
}

TEST(Scene3D, GridLinesEveryThousandMapUnitsInsideTheExtent) {
    TRoute route = MakeRoute({{0, 0, 0}, {2000, 4000, 0}});
    const TScene3D scene = BuildScene3D(route, {});
    // Extent x -100 .. 2100, y -200 .. 4200 around (1000, 2000): relative x -1100 .. 1100, y -2200 .. 2200.
    EXPECT_EQ(scene.left, -1100);
    EXPECT_EQ(scene.right, 1100);
    EXPECT_EQ(scene.top, 2200);
    EXPECT_EQ(scene.bottom, -2200);
    ASSERT_EQ(scene.layers[slGrid].size(), 1u);
    const auto& lines = scene.layers[slGrid][0];
    EXPECT_EQ(lines.kind, TPrimitiveKind::Lines);
    // x: 0 and 1000, then 0 and -1000 (the line through 0 twice); y: 0, 1000, 2000 each way.
    EXPECT_EQ(lines.vertices.size(), 2u * (4 + 6));
    EXPECT_EQ(lines.vertices[0].color, SceneBytes(128, 128, 128));
    // Vertices 2 and 3 are the second line, at x = 1000, drawn from the top of the extent to its
    // bottom.
    EXPECT_FLOAT_EQ(lines.vertices[2].x, 1.0f);
    EXPECT_FLOAT_EQ(lines.vertices[2].y, 2.2f);
    EXPECT_FLOAT_EQ(lines.vertices[3].y, -2.2f);
}

TEST(Scene3D, SegmentPalettesColourTheWholeSegment) {
    TRoute route = MakeRoute({{0, 0, 0}, {1000, 0, 100}, {2000, 0, 100}});
    const TScene3D scene = BuildScene3D(route, {pmSlopes, 0x000000, 1000.0f, 1000.0f});
    const auto& strip = scene.layers[slRoute][0].vertices;
    // The first vertex, then each point after its previous point again in the segment's colour.
    ASSERT_EQ(strip.size(), 5u);
    auto it = route.Points.begin();
    // Each declarator is evaluated in full before the next, so the increments run from left to
    // right and the names follow the route order.
    const TWayPoint &p0 = *it++, &p1 = *it++, &p2 = *it;
    const TSceneColor climb = SceneColor(GetSlopePalette()->GetSegmentColor(p1, p0));
    const TSceneColor level = SceneColor(GetSlopePalette()->GetSegmentColor(p2, p1));
    // If both segments had the same colour, the checks below could not tell which segment a vertex
    // took it from.
    EXPECT_NE(climb, level);
    EXPECT_EQ(strip[1].color, climb);
    EXPECT_EQ(strip[2].color, climb);
    // The start of the segment is repeated at the same place, so both ends carry one colour and
    // nothing blends along the line.
    EXPECT_FLOAT_EQ(strip[1].x, strip[0].x);
    EXPECT_EQ(strip[3].color, level);
    EXPECT_EQ(strip[4].color, level);
    // The wall tops take the segment colour, shaded on every other point; the bottoms the background x 0.8.
    const auto& walls = scene.layers[slSupport];
    ASSERT_EQ(walls.size(), 2u);
    // Vertex 2 of a wall is at the top and vertex 0 at the bottom. The first wall is shaded by
    // 0.98, the second keeps the plain segment colour.
    EXPECT_EQ(walls[0].vertices[2].color, SceneColor(GetSlopePalette()->GetSegmentColor(p1, p0), 0.98));
    EXPECT_EQ(walls[1].vertices[2].color, level);
    EXPECT_EQ(walls[0].vertices[0].color, SceneColor(0x000000, 0.8));
}

TEST(Scene3D, WallsWithoutPaletteAreShadedByRelativeHeight) {
    TRoute route = MakeRoute({{0, 0, 0}, {1000, 0, 100}, {2000, 0, 50}});
    const TScene3D scene = BuildScene3D(route, {pmNone, 0x204060, 1000.0f, 1000.0f});
    const auto& walls = scene.layers[slSupport];
    ASSERT_EQ(walls.size(), 2u);
    // Point 1 is visited with the toggle off (0.7), point 2 with it on (0.6).
    EXPECT_EQ(walls[0].vertices[2].color, (TSceneColor{1.0f, 0.7f, 0.0f}));
    EXPECT_EQ(walls[1].vertices[2].color, (TSceneColor{0.5f, 0.3f, 0.0f}));
    EXPECT_EQ(walls[1].vertices[0].color, SceneColor(0x204060, 0.8));
}

TEST(Scene3D, LabelsOfNamedPointsAndInterpolatedBalisesOnTheGround) {
    TRoute route = MakeRoute({{0, 0, 100, false, "start"}, {1000, 0, 300}});
    // The balises are copies of the first route point, so they share its position and differ in
    // name, altitude and Interp.
    TWayPoint onGround = route.Points.front();
    onGround.Name = "cairn";
    onGround.Altitude = 250;
    onGround.Interp = true;
    TWayPoint measured = onGround;
    measured.Name = "hut";
    measured.Interp = false;
    TWayPoint hidden = onGround;
    hidden.Name = "hidden";
    route.BaliseSets.resize(2);
    route.BaliseSets[0].Points = {onGround, measured};
    route.BaliseSets[1].Points = {hidden};
    route.BaliseSets[1].Visible = false;
    const TScene3D scene = BuildScene3D(route, {});
    // Labels come from the route first, then from the visible sets in order. The unnamed route
    // point and the hidden set add none.
    ASSERT_EQ(scene.labels.size(), 3u);
    EXPECT_EQ(scene.labels[0].text, "start");
    EXPECT_EQ(scene.labels[0].color, SceneBytes(64, 128, 255));
    EXPECT_EQ(scene.labels[1].text, "cairn");
    EXPECT_FLOAT_EQ(scene.labels[1].z, 0.0f) << "an interpolated balise sits on the ground";
    EXPECT_EQ(scene.labels[2].text, "hut");
    // Measured balises use the route's zero level: (250 - 100) / 1000 = 0.15. The cairn has the
    // same altitude but is interpolated, so it stays at 0.
    EXPECT_FLOAT_EQ(scene.labels[2].z, 0.15f);
    EXPECT_EQ(scene.labels[2].color, SceneBytes(64, 255, 128));
    // Balise markers: the interpolated one on the ground, each with a pole (altitude above 0) in dark green.
    const auto& markers = scene.layers[slMarkers];
    // The pole of "start" belongs to the poles layer and is not counted here.
    EXPECT_EQ(Count(markers, TPrimitiveKind::LineStrip), 2);
    for (const TScenePrimitive& p : markers)
        if (p.kind == TPrimitiveKind::LineStrip) {
            EXPECT_EQ(p.vertices[0].color, (TSceneColor{0.0f, 0.5f, 0.0f}));
        }
}

TEST(Scene3D, SymbolMarkerIsASquareOfTwiceTheMarkerSize) {
    TRoute route = MakeRoute({{0, 0, 0, false, "", 17}, {1000, 0, 0}});
    const TScene3D scene = BuildScene3D(route, {});
    // The second point has neither name nor symbol and adds no marker.
    ASSERT_EQ(scene.layers[slMarkers].size(), 1u);
    const TScenePrimitive& symbol = scene.layers[slMarkers][0];
    EXPECT_EQ(symbol.image, GetSymbolImageIndex(17, false));
    // The marker size is 0.015. The square reaches twice that to both sides of its centre, so its
    // edge is 4 x 0.015 = 0.06.
    EXPECT_NEAR(symbol.vertices[1].x - symbol.vertices[0].x, 4 * 0.015, 1e-6);
    EXPECT_FLOAT_EQ(symbol.vertices[0].z, 0.005f) << "a third of the marker size above the point";
}

// Without points there is no lowest altitude or span to work from, so the altitude mode must cope
// with none.
TEST(Scene3D, EmptyRouteBuildsOnlyAxesAndGrid) {
    TRoute route;
    const TScene3D scene = BuildScene3D(route, {pmRelativeAltitudes, 0, 1000.0f, 1000.0f});
    EXPECT_TRUE(scene.layers[slRoute].empty());
    EXPECT_TRUE(scene.layers[slSupport].empty());
    EXPECT_EQ(scene.layers[slAxes].size(), 3u);
    EXPECT_TRUE(scene.labels.empty());
}

// ---- The viewpoint ----

TEST(View3D, ResetAndDragFollowTheMouseMode) {
    TView3D view;
    EXPECT_DOUBLE_EQ(view.rotX, -67.0);
    EXPECT_DOUBLE_EQ(view.viewY, -0.44);
    EXPECT_DOUBLE_EQ(view.viewZ, -9.6);
    EXPECT_EQ(view.mouseMode, TView3D::mmTurnZ);
    // The drag factor grows with the distance: at viewZ = -9.6 it is exp(0.15), about 1.16.
    const double k = std::exp((-9.0 + 9.6) * 0.25);
    struct DragCase {
        char mode;
        // A pointer to member lets each row name the field its mode should change.
        double TView3D::*field;
        double expected;
    };
    // The drag is 10 across and 4 down. Turning uses the first number and zooming the second;
    // moving uses both, hence its two rows.
    const DragCase cases[] = {{TView3D::mmTurnX, &TView3D::rotX, -67.0 + 10 * k},
                              {TView3D::mmTurnY, &TView3D::rotY, 10 * k},
                              {TView3D::mmTurnZ, &TView3D::rotZ, 10 * k},
                              {TView3D::mmMove, &TView3D::viewX, -10 * k * 0.01},
                              {TView3D::mmMove, &TView3D::viewY, -0.44 + 4 * k * 0.01},
                              {TView3D::mmZoom, &TView3D::viewZ, -9.6 + 4 * k * 0.05}};
    for (const DragCase& c : cases) {
        // Reset comes first because drags add up and the factor depends on viewZ. It also puts the
        // mouse mode back to mmTurnZ, so the mode must be set after it.
        view.Reset();
        view.mouseMode = c.mode;
        view.ApplyDrag(10, 4);
        EXPECT_NEAR(view.*c.field, c.expected, 1e-9) << int(c.mode);
    }
    // Far away the factor is fixed at 10; rotations keep their sign modulo 360.
    view.Reset();
    view.viewZ = -25;
    view.ApplyDrag(-40, 0);
    // -40 x 10 = -400, which modulo 360 leaves -40.
    EXPECT_NEAR(view.rotZ, -40.0, 1e-9);
    view.mouseMode = TView3D::mmTurnX;
    view.ApplyDrag(-30, 0);
    // -67 - 300 = -367, which leaves -7 rather than 353.
    EXPECT_NEAR(view.rotX, std::fmod(-67.0 - 300.0, 360.0), 1e-9);
}

TEST(View3D, AspectAndModeNames) {
    EXPECT_DOUBLE_EQ(TView3D::Aspect(719, 276), 719.0 / 276.0);
    // A height of 0 counts as 1, which avoids a division by zero.
    EXPECT_DOUBLE_EQ(TView3D::Aspect(300, 0), 300.0);
    EXPECT_EQ(TView3D::MouseModeName(0), "Turn around X axis");
    EXPECT_EQ(TView3D::MouseModeName(4), "Zoom");
    EXPECT_EQ(TView3D::MouseModeName(5), "???");
    // The projection is gluPerspective's: focal length cot(12.5 degrees) over the aspect.
    const QMatrix4x4 m = TView3D::Projection(200, 100);
    // 12.5 degrees is half the vertical opening angle, so the focal length is about 4.51. The 200
    // x 100 window has aspect 2, which halves it for x. QMatrix4x4 stores floats, hence the wider
    // tolerance.
    const double f = 1.0 / std::tan(12.5 * M_PI / 180.0);
    EXPECT_NEAR(m(1, 1), f, 1e-5);
    EXPECT_NEAR(m(0, 0), f / 2.0, 1e-5);
}

} // namespace
