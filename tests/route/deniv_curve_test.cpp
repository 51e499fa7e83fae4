// The elevation profile: its layout on a screen and on a page, graduations that
// end whatever the altitudes, markers, picking, labels and the title block.
#include "drawing_test_support.h"
#include "route_test_support.h"

#include "foundation/print_params.h"
#include "geodesy/semicircle.h"
#include "route/range_palette.h"
#include "route/route.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <iterator>

namespace {

// One point of a test profile: metres serves as its position across the map and as its distance
// along the route, so a test picks the abscissa on the curve directly. An empty name makes an
// unnamed point, which matters to labels and to picking.
struct ProfilePoint {
    double metres;
    float altitude;
    const char* name;
};

// A route whose 2D and 3D distances are given directly, in metres.
TRoute MakeProfile(std::initializer_list<ProfilePoint> points) {
    TRoute route;
    for (const ProfilePoint& p : points) {
        // The distances are written in by hand, not computed from positions. The 2D and 3D values
        // are equal, so a profile looks the same whichever of the two is drawn.
        TWayPoint w = PointAt(p.metres, 0.0, p.altitude);
        w.Name = p.name;
        w.Dist2D = TDistance(p.metres, duMeters);
        w.Dist3D = TDistance(p.metres, duMeters);
        route.Points.push_back(w);
    }
    // end() stands for no current point. A test that needs one calls SetCurrent on the returned
    // route.
    route.Current = route.Points.end();
    return route;
}

class DenivCurveTest : public RouteTest {};

// A 600 pixel window has 45 pixel margins and a 1500 pixel one has 100, the same left and right:
// the last point of the wide case falls on 1500 - 100 = 1400. The vertical margin is a twentieth
// of the height, here 400 / 20 = 20, and y grows downwards, so the highest point has the smaller
// y.
TEST_F(DenivCurveTest, ScreenMarginsFollowTheWindowWidth) {
    struct Case {
        int width;
        int margin;
    } cases[] = {{600, 45}, {1500, 100}};
    for (const Case& c : cases) {
        TRoute route = MakeProfile({{0, 100, ""}, {1000, 300, ""}});
        route.ComputeDenivTransform(TRect{0, 0, c.width, 400}, nullptr);
        int x0, y0, x1, y1;
        route.Curve.CurvePosition(route.Points.front(), x0, y0);
        route.Curve.CurvePosition(route.Points.back(), x1, y1);
        EXPECT_EQ(x0, c.margin) << c.width;
        EXPECT_EQ(x1, c.width - c.margin) << c.width;
        EXPECT_EQ(y1, 20) << "highest point on the top margin (400 / 20)";
        EXPECT_EQ(y0, 380) << "lowest point on the bottom margin";
    }
}

// A flat profile (a route whose altitudes are all 0 when none was given) has a
// range of one major graduation around its altitude: it is drawn across the
// middle of its frame, with graduations above and below it, not along the top
// edge of a frame of no height with the rest of the window blank.
TEST_F(DenivCurveTest, FlatProfileLiesAcrossTheMiddleOfItsFrame) {
    const struct {
        bool feet;
        float altitude;
    } cases[] = {{false, 0.0f}, {false, 500.0f}, {true, 0.0f}};
    for (const auto& c : cases) {
        GetOptions().Feet = c.feet;
        // Half of one major graduation: 300 when the options say feet, 100 otherwise. A route flat
        // at 500 therefore gets the range 450 to 550.
        const double half = c.feet ? 150.0 : 50.0;
        TRoute flat = MakeProfile({{0, c.altitude, ""}, {800, c.altitude, ""}, {1600, c.altitude, ""}});
        flat.ComputeDenivTransform(TRect{0, 0, 400, 300}, nullptr);
        EXPECT_DOUBLE_EQ(flat.Curve.MinAltitude, c.altitude - half) << c.altitude;
        EXPECT_DOUBLE_EQ(flat.Curve.MaxAltitude, c.altitude + half) << c.altitude;
        for (const TWayPoint& p : flat.Points) {
            int x, y;
            flat.Curve.CurvePosition(p, x, y);
            EXPECT_EQ(y, 150) << c.altitude << ": half way between the margins (15 and 285)";
        }
        const Painted painted = Paint([&](TCanvas& canvas) { flat.DrawDeniv(canvas, false); });
        // The scan starts ten rows below the curve, which lies on row 150, and stays inside the
        // frame, so what it counts is graduations and not the curve's own stroke.
        int lower = 0; // drawn in the lower half of the frame: graduations under the curve
        for (int y = 160; y < 285; ++y)
            for (int x = 60; x < 340; ++x)
                lower += painted.Changed(x, y) ? 1 : 0;
        EXPECT_GT(lower, 50) << c.altitude;
    }
    // The unit lives in the shared options, not in the route. The loop uses EXPECT only, which
    // does not leave the test, so this line runs after a failed case too.
    GetOptions().Feet = false;
}

// With a single point the distance range is zero and cannot be divided by. A span of one metre is
// used instead, so the scale equals the whole width between the margins: 600 - 90 = 510 pixels per
// metre.
TEST_F(DenivCurveTest, OnePointSpansOneMetre) {
    TRoute single = MakeProfile({{0, 500, ""}});
    single.ComputeDenivTransform(TRect{0, 0, 600, 300}, nullptr);
    EXPECT_DOUBLE_EQ(single.Curve.XScale, 600.0 - 2 * 45);
}

TEST_F(DenivCurveTest, CurveToValuesInvertsCurvePosition) {
    TRoute route = MakeProfile({{0, 100, ""}, {2000, 700, ""}});
    route.ComputeDenivTransform(TRect{0, 0, 800, 400}, nullptr);
    double metres, altitude;
    // The forward mapping is written out here, scale times value plus offset, and rounded to a
    // pixel. The rounding explains the tolerances: 2000 m across at most 800 pixels makes a pixel
    // at least 2.5 m wide, and 600 m of height over 360 pixels makes it about 1.7 m high.
    route.Curve.CurveToValues(ToPixel(route.Curve.XOffset + 1000 * route.Curve.XScale),
                              ToPixel(route.Curve.YOffset + 400 * route.Curve.YScale), metres, altitude);
    EXPECT_NEAR(metres, 1000, 5);
    EXPECT_NEAR(altitude, 400, 3);
}

TEST_F(DenivCurveTest, PrintedScalesComeFromTheParamsOrAreOne) {
    TRoute route = MakeProfile({{0, 100, ""}, {5000, 600, ""}});
    TPrintParams params;
    params.PaperScale = 2.0; // 2 cm for 1 km
    params.ScaleX = 1.0;
    params.ScaleXUnit = duKilometers;
    params.ScaleY = 100.0f; // 100 m per cm... per 2 cm
    params.CmPerPixelX = params.CmPerPixelY = 0.01;
    route.ComputeDenivTransform(TRect{0, 0, 3000, 2000}, &params);
    // 2 cm of paper for 1000 m at 0.01 cm per pixel gives 0.2 pixels per metre. Vertically, 2 cm
    // for 100 m gives 2 pixels per metre, negative because altitude rises while y falls.
    EXPECT_DOUBLE_EQ(route.Curve.XScale, 2.0 / (1000.0 * 0.01));
    EXPECT_DOUBLE_EQ(route.Curve.YScale, -2.0 / (100.0 * 0.01));
    // 5000 m at 0.2 take 1000 of the 3000 pixels; half of the 2000 left over puts the start at
    // 1000.
    EXPECT_DOUBLE_EQ(route.Curve.XOffset, (3000 - 5000 * 0.2) * 0.5) << "centred across";
    // A zero scale or resolution gives no finite quotient: the scale is 1.0.
    params.ScaleX = 0.0;
    params.ScaleY = 0.0f;
    route.ComputeDenivTransform(TRect{0, 0, 3000, 2000}, &params);
    EXPECT_DOUBLE_EQ(route.Curve.XScale, 1.0);
    EXPECT_DOUBLE_EQ(route.Curve.YScale, 1.0);
}

TEST_F(DenivCurveTest, UnknownAltitudeStillEndsTheDrawing) {
    TRoute route = MakeProfile({{0, 100, "a"}, {1000, UnknownAltitude, ""}, {2000, 300, "b"}});
    route.ComputeDenivTransform(TRect{0, 0, 400, 300}, nullptr);
    // The main check is that this call returns. Graduations that never reached their end would
    // hang the test here, and the pixel count below only shows that something was drawn.
    const Painted painted = Paint([&](TCanvas& canvas) { route.DrawDeniv(canvas, false); });
    EXPECT_GT(painted.ChangedPixels(), 0);
}

TEST_F(DenivCurveTest, PreviewDrawsMarkersButNoLabels) {
    TRoute route = MakeProfile({{0, 100, "Start of the walk"}, {1000, 400, ""}, {2000, 200, "Summit hut"}});
    route.ComputeDenivTransform(TRect{0, 0, 400, 300}, nullptr);
    const Painted full = Paint([&](TCanvas& canvas) { route.DrawDeniv(canvas, false); });
    const Painted preview = Paint([&](TCanvas& canvas) { route.DrawDeniv(canvas, true); });
    // Both images use the same route and transform, so the extra pixels of the full drawing come
    // from what preview leaves out.
    EXPECT_GT(full.ChangedPixels(), preview.ChangedPixels());
    int x, y;
    route.Curve.CurvePosition(route.Points.front(), x, y);
    EXPECT_EQ(preview.At(x, y), ToQColor(GetOptions().PointColor)) << "the marker stays in preview";
}

TEST_F(DenivCurveTest, MarkerRectsFollowTheCurrentPoint) {
    TRoute route = MakeProfile({{0, 100, ""}, {1000, 400, ""}, {2000, 200, ""}});
    route.ComputeDenivTransform(TRect{0, 0, 400, 300}, nullptr);
    const int s = GetOptions().CurrentPointSize;
    route.SetCurrent(route.Points.begin());
    // Drawn while the first point is current, so that its marker is the old one once SetCurrent
    // moves on to the second point.
    Paint([&](TCanvas& canvas) { route.DrawDeniv(canvas, false); });
    route.SetCurrent(std::next(route.Points.begin()));
    TRect now, before;
    route.GetDenivMarkerRects(now, before);
    int x, y;
    route.Curve.CurvePosition(*route.Current, x, y);
    // A marker's rectangle reaches the current point size to each side of its centre, so it is
    // twice that size across.
    EXPECT_EQ(now, (TRect{x - s, y - s, x + s, y + s}));
    route.Curve.CurvePosition(route.Points.front(), x, y);
    EXPECT_EQ(before, (TRect{x - s, y - s, x + s, y + s}));
    // The marked point removed: no old rectangle, nothing read from a freed point.
    route.Points.erase(std::next(route.Points.begin()));
    // Erasing the point left Current referring to an element that no longer exists, so it has to
    // be reset before the route uses it again. The first point is still in the route, yet its old
    // rectangle is not given a second time.
    route.Current = route.Points.end();
    route.GetDenivMarkerRects(now, before);
    EXPECT_TRUE(now.IsEmpty());
    EXPECT_TRUE(before.IsEmpty());
}

TEST_F(DenivCurveTest, PickingPrefersNamedPointsNearestTheEnd) {
    // Named points at 1000 and 1080 m, an unnamed one at 1010 m, all near 500 m altitude.
    TRoute route = MakeProfile(
        {{0, 100, ""}, {1000, 500, "first"}, {1010, 500, ""}, {1080, 505, "second"}, {3000, 900, ""}});
    route.ComputeDenivTransform(TRect{0, 0, 1200, 600}, nullptr);
    // Maps a place given in metres and altitude to a pixel with the curve's own scale and offset,
    // so a test can click where no route point lies.
    auto pixel = [&](double metres, double altitude) {
        return std::pair{ToPixel(metres * route.Curve.XScale + route.Curve.XOffset),
                         ToPixel(altitude * route.Curve.YScale + route.Curve.YOffset)};
    };
    // The click is exactly on the unnamed point, 10 m from "first" and 70 m from "second". The
    // later named point still wins.
    auto [x, y] = pixel(1010, 500);
    auto picked = route.NearestProfilePoint(x, y);
    ASSERT_NE(picked, route.Points.end());
    EXPECT_EQ(picked->Name, "second") << "the named point nearest the end, not the nearer unnamed one";
    // 10 m and 5 units of altitude away from the last point, with no named point near, so the
    // unnamed one is taken.
    std::tie(x, y) = pixel(2990, 895);
    picked = route.NearestProfilePoint(x, y);
    ASSERT_NE(picked, route.Points.end());
    EXPECT_DOUBLE_EQ(picked->Dist2D.Value, 3000) << "an unnamed point within 50 m and 10 units";
    // The closest points along the route are 920 m and 1000 m away, so nothing is picked and the
    // result is end().
    std::tie(x, y) = pixel(2000, 100);
    EXPECT_EQ(route.NearestProfilePoint(x, y), route.Points.end()) << "far from the curve";
}

TEST_F(DenivCurveTest, LabelCrossingTheCurveOnTheRightGoesLeft) {
    // The curve drops steeply into the labelled point and runs on flat to its right.
    TRoute route = MakeProfile({{0, 900, ""}, {990, 900, ""}, {1000, 100, "Col"}, {2000, 100, ""}});
    route.ComputeDenivTransform(TRect{0, 0, 400, 300}, nullptr);
    GetOptions().PointColor = 0x00FF00;
    const Painted labelled = Paint([&](TCanvas& canvas) { route.DrawDeniv(canvas, false); });
    const Painted preview = Paint([&](TCanvas& canvas) { route.DrawDeniv(canvas, true); });
    int x, y;
    // The point named "Col", the third of the route. The drop of 800 m before it happens within 10
    // m, at most 2 pixels here, so the curve is almost a vertical line just left of the label's
    // place.
    route.Curve.CurvePosition(*std::next(route.Points.begin(), 2), x, y);
    // Counts the pixels that differ between the full drawing and the preview in a band 16 rows
    // high around the point. Curve and marker are in both images and cancel out, which leaves the
    // label.
    auto changedIn = [&](int x0, int x1) {
        int n = 0;
        for (int yy = y - 8; yy < y + 8; ++yy)
            for (int xx = x0; xx < x1; ++xx)
                n += labelled.image.pixel(xx, yy) != preview.image.pixel(xx, yy);
        return n;
    };
    EXPECT_GT(changedIn(x - 60, x - 3), 0) << "the label left of its point";
    EXPECT_EQ(changedIn(x + 3, x + 60), 0) << "nothing written over the curve on the right";
}

TEST_F(DenivCurveTest, TitleBlockShowsDistanceAndElevation) {
    TRoute route = MakeProfile({{0, 100, ""}, {1500, 250, ""}, {2500, 200, ""}});
    route.Name = "Ridge walk";
    QImage image(900, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(painter, nullptr);
    route.DrawTitle(&canvas, 10, 150, nullptr);
    // Painting is ended before the pixels of the image are read.
    painter.end();
    // Both start outside the image, so the first pixel that is not white sets them and later ones
    // only widen the span.
    int top = image.height(), bottom = -1;
    for (int yy = 0; yy < image.height(); ++yy)
        for (int xx = 0; xx < image.width(); ++xx)
            if (image.pixel(xx, yy) != qRgb(255, 255, 255)) {
                top = std::min(top, yy);
                bottom = std::max(bottom, yy);
            }
    // Rebuilds the title's font, bold and five points above the option's size, to measure a line
    // with the metrics of the machine running the test. The limit then holds whatever font is
    // installed.
    QFont title(QString::fromStdString(GetOptions().FontName));
    title.setPointSize(GetOptions().FontSize + 5);
    title.setBold(true);
    const int titleHeight = QFontMetrics(title).height();
    EXPECT_GE(top, 150 - 3 * titleHeight) << "the top line three title heights above y";
    EXPECT_LT(bottom, 150) << "the block stays above y";
}

} // namespace

namespace {

// A flat route is coloured alike on the map and on its profile: the range widened
// to draw the profile in is not the range of the altitude palette.
TEST_F(DenivCurveTest, AFlatRouteHasTheMapsPaletteColourOnItsProfile) {
    for (const int mode : {pmRelativeAltitudes, pmAbsoluteAltitudes}) {
        GetOptions().RoutePalette = static_cast<std::int16_t>(mode);
        GetOptions().CurvePalette = static_cast<std::int16_t>(mode);
        // A stroke wider than one pixel, so that the pixel read at the curve's position lies well
        // inside it.
        GetOptions().CurveWidth = 3;
        TRoute flat = MakeProfile({{0, 1000, ""}, {800, 1000, ""}, {1600, 1000, ""}});
        TAltitude low, high;
        flat.ZExtent(low, high);
        GetAltitudePalette()->SetRange(low, high); // as the map's drawing sets it
        // Taken before the profile is drawn, so the expected colour depends only on the range set
        // just above, 1000 to 1000. The frame's range is widened to 950 to 1050, and a colour
        // looked up in that range could differ.
        const QColor onTheMap =
            ToQColor(GetAltitudePalette()->GetAltitudeColor(1000.0, static_cast<char>(mode)));
        flat.ComputeDenivTransform(TRect{0, 0, 400, 300}, nullptr);
        const Painted painted = Paint([&](TCanvas& canvas) { flat.DrawDeniv(canvas, false); });
        int x, y;
        // The middle point is unnamed and lies away from the frame's edges, so the pixel there is
        // expected to show the curve's own colour.
        flat.Curve.CurvePosition(*std::next(flat.Points.begin()), x, y);
        EXPECT_EQ(painted.At(x, y).name().toStdString(), onTheMap.name().toStdString()) << mode;
    }
    // The palette modes are shared options as well, so both go back to no palette for whatever is
    // drawn next.
    GetOptions().RoutePalette = pmNone;
    GetOptions().CurvePalette = pmNone;
}

} // namespace
