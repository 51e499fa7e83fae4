/*
 * Draws single points in their different roles (route point, beacon, mobile, position, end of a
 * releve leg) and compares pixels and rectangles with sizes worked out by hand. The same routines
 * paint and, when given a list, report the rectangles they touch; the tests hold these rectangles
 * against the pixels painted. The results depend on the global options and on the scaler handed to
 * Paint, both prepared by the first fixture. The second fixture also installs symbol pictures and
 * a GPS service in global places and takes them out again when a test ends.
 */
#include "route/waypoint.h"

#include "drawing_test_support.h"
#include "foundation/services/gps_services.h"
#include "route/gps_symbols.h"
#include "route/symbol_images.h"

namespace {

class WayPointDrawingTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        TOptions& o = GetOptions();
        o.PointSize = 3;
        o.CurrentPointSize = 5;
        o.PointColor = 0x0000FF;
        o.TextColor = 0x00FF00;
        o.BackTextColor = 0xFFFFFF;
        o.NoteSquareColor = 0x808080;
        o.RouteTransparent = false;
        // At a scale of 1 to 1 a label's offset is the same in pixels as it was given to
        // MoveLabel.
        o.LabelScaleNum = o.LabelScaleDen = 1;
        MakeUtmFrame(scaler, 499000, 5001000, 2000);
    }
    TScaler scaler;
};

// Far screen positions (far coordinates, a huge zoom) are drawn off the picture,
// without a pixel of it changed and without overflowing the pixel arithmetic.
TEST_F(WayPointDrawingTest, FarPointsAreDrawnOffThePicture) {
    // 1e300 fits no integer type, and the last two values are the ends of the 32-bit range, where
    // adding or subtracting a marker's half-size would overflow. Name, symbol and note are set so
    // that their drawing meets these positions too.
    for (const double far : {1e300, -1e300, 2147483647.0, -2147483648.0}) {
        TWayPoint p = ScreenAt(far, far, "far away");
        p.Symbol = 18;
        p.Notes = "noted";
        std::vector<TRect> rects;
        const Painted painted = Paint([&](TCanvas& c) {
            p.DrawPoint(c, true);
            p.DrawPoint(c, true, &rects);
            p.DrawBalise(c, true);
        });
        EXPECT_EQ(painted.ChangedPixels(), 0) << far;
    }
}

TEST_F(WayPointDrawingTest, RoutePointIsAFilledSquareWithItsLabel) {
    const TWayPoint p = ScreenAt(100.6, 80.2, "Hut");
    const Painted painted = Paint([&](TCanvas& c) {
        c.SetBrushColor(GetOptions().PointColor);
        p.DrawPoint(c, false);
    });
    // The position is cut to whole pixels, not rounded: 100.6 becomes 100. With a half-size of 3
    // the square covers x 97 to 102, so 96 and 103 stay untouched. Rounded to 101, it would have
    // missed 97.
    EXPECT_EQ(painted.At(100, 80), QColor(Qt::red));
    EXPECT_EQ(painted.At(97, 77), QColor(Qt::red));
    EXPECT_FALSE(painted.Changed(96, 80));
    EXPECT_FALSE(painted.Changed(103, 80));

    TRect label;
    Paint([&](TCanvas& c) { p.GetLabelRect(c, false, false, label); });
    // The label's text at (x + s/2, y + s/2) = (101, 81); its rectangle reaches the
    // shadow's offset (1) further up and left, and one pixel more to the left.
    EXPECT_EQ(label.left, 101 - 1 - 1);
    EXPECT_EQ(label.top, 81 - 1);
}

TEST_F(WayPointDrawingTest, MarkerSizeOfSelectedAndCurrentPoints) {
    struct Case {
        int pointSize;
        bool selected;
        bool current;
        int half;
    };
    // Size 0 stays 0 even when the point is selected, while size 1 becomes 2. The current point
    // takes CurrentPointSize, 5, from the fixture. The rectangle adds one pixel on each side, so
    // the last case gives 44 to 56.
    const Case cases[] = {
        {0, true, false, 0}, {1, true, false, 2}, {1, false, false, 1}, {1, false, true, 5}};
    for (const Case& c : cases) {
        GetOptions().PointSize = static_cast<std::int16_t>(c.pointSize);
        TWayPoint p = ScreenAt(50, 50);
        p.Selected = c.selected;
        const std::vector<TRect> rects =
            Collect([&](TCanvas& canvas, std::vector<TRect>* r) { p.DrawPoint(canvas, c.current, r); });
        // This has to be an ASSERT, as the next check reads the first element, which an empty list
        // does not have.
        ASSERT_EQ(rects.size(), 1u); // no label
        EXPECT_EQ(rects[0], (TRect{50 - c.half - 1, 50 - c.half - 1, 50 + c.half + 1, 50 + c.half + 1}))
            << c.pointSize << c.selected << c.current;
    }
}

TEST_F(WayPointDrawingTest, PointWithAPictureGetsAFrame) {
    TWayPoint p = ScreenAt(100, 100);
    p.Picture = "photo.jpg";
    const Painted painted = Paint([&](TCanvas& c) {
        c.SetBrushColor(0x0000FF);
        p.DrawPoint(c, false);
    });
    // Marker half-size 3, frame s + 2 = 5 beyond it: at 92 .. 107.
    EXPECT_EQ(painted.At(92, 100), QColor(0x80, 0x80, 0x80));
    // Column 95 lies in the gap between the grey frame at 92 and the marker, which starts at 97.
    EXPECT_FALSE(painted.Changed(95, 100));
}

TEST_F(WayPointDrawingTest, AltitudeLabelsAndLabelOffsets) {
    GetOptions().ShowAlt = true;
    TWayPoint measured = ScreenAt(100, 100);
    measured.Altitude = 1234;
    TWayPoint interpolated = measured;
    interpolated.Interp = true;
    TRect a, b;
    Paint([&](TCanvas& c) {
        measured.GetLabelRect(c, false, false, a);
        interpolated.GetLabelRect(c, false, false, b);
    });
    EXPECT_GT(a.Width(), 4);
    // An interpolated altitude gets no label, so its rectangle is the same as an empty one.
    EXPECT_EQ(b, TRect{});

    GetOptions().ShowAlt = false;
    TWayPoint named = ScreenAt(100, 100, "A");
    TRect before, after;
    Paint([&](TCanvas& c) { named.GetLabelRect(c, false, false, before); });
    // The label is moved at a scale of 1 to 1 and measured again at 2 to 1, so the offset of (10,
    // -5) shows up as 10 * 2 = 20 and -5 * 2 = -10 pixels.
    named.MoveLabel(10, -5);
    GetOptions().LabelScaleNum = 2;
    Paint([&](TCanvas& c) { named.GetLabelRect(c, false, false, after); });
    EXPECT_EQ(after.left - before.left, 20);
    EXPECT_EQ(after.top - before.top, -10);
}

TEST_F(WayPointDrawingTest, CollectedRectanglesCoverEveryRoutine) {
    TWayPoint named = ScreenAt(120.7, 90.3, "Refuge");
    named.Notes = "water";
    TWayPoint beacon = ScreenAt(200, 150, "Spring");
    TWayPoint selectedBeacon = beacon;
    selectedBeacon.Selected = true;
    TWayPoint mobile = ScreenAt(150, 150, "F4ABC-9");
    TWayPoint framedMobile = mobile;
    framedMobile.Selected = true;
    TWayPoint leg = ScreenAt(300, 200);
    const TPixelPos from{150, 120};
    GetOptions().MobileLabel = true;
    // Each entry wraps one routine so that it can be run both for painting and for collecting,
    // depending on r. The name tells in a failure message which routine left pixels outside its
    // rectangles.
    const std::vector<std::pair<const char*, std::function<void(TCanvas&, std::vector<TRect>*)>>> routines = {
        {"point", [&](TCanvas& c, std::vector<TRect>* r) { named.DrawPoint(c, false, r); }},
        {"current point", [&](TCanvas& c, std::vector<TRect>* r) { named.DrawPoint(c, true, r); }},
        {"beacon", [&](TCanvas& c, std::vector<TRect>* r) { beacon.DrawBalise(c, true, r); }},
        {"selected beacon",
         [&](TCanvas& c, std::vector<TRect>* r) { selectedBeacon.DrawBalise(c, true, r); }},
        {"mobile", [&](TCanvas& c, std::vector<TRect>* r) { mobile.DrawMobile(c, r); }},
        {"mobile with label box", [&](TCanvas& c, std::vector<TRect>* r) { framedMobile.DrawMobile(c, r); }},
        {"position", [&](TCanvas& c, std::vector<TRect>* r) { beacon.DrawPosition(c, r); }},
        {"releve leg",
         [&](TCanvas& c, std::vector<TRect>* r) {
             // The leg takes its width from the canvas's pen, so a width above 1 has to widen the
             // collected rectangles as well.
             c.SetPenWidth(3);
             leg.DrawReleveLeg(c, &from, 0x0000FF, r);
         }},
        {"arrow",
         [&](TCanvas& c, std::vector<TRect>* r) { DrawArrow(c, 20, 250, 90, 280, 0.8, 0xFF, 9, 4, 4, r); }},
    };
    for (const auto& [name, routine] : routines)
        EXPECT_TRUE(CollectedRectsCoverPainting(routine, &scaler)) << name;

    // Mobiles are tried again without the label option, since the rectangles must fit that shape
    // of drawing too.
    GetOptions().MobileLabel = false;
    EXPECT_TRUE(
        CollectedRectsCoverPainting([&](TCanvas& c, std::vector<TRect>* r) { mobile.DrawMobile(c, r); }));
}

TEST_F(WayPointDrawingTest, SpeedVectorNeedsACalibratedMapAndASpeed) {
    TWayPoint p = ScreenAt(150, 150);
    // The point was placed by its screen position; the vector also needs its place on the map.
    p.RecalcMap(scaler);
    p.SetCourseSpeed(90, 20);
    const Painted drawn = Paint([&](TCanvas& c) { p.DrawSpeedVector(c); }, &scaler);
    EXPECT_GT(drawn.ChangedPixels(), 0);
    EXPECT_TRUE(CollectedRectsCoverPainting(
        [&](TCanvas& c, std::vector<TRect>* r) { p.DrawSpeedVector(c, r); }, &scaler));
    // Due east: the vector runs right of the point.
    EXPECT_TRUE(drawn.Changed(int(p.Screen.x) + 5, int(p.Screen.y)));

    // The Picture text carries the course and speed here: still 90 degrees, but a speed of 0.0005,
    // too small to give a vector.
    p.Picture = "*90.0/0.0005";
    EXPECT_EQ(Paint([&](TCanvas& c) { p.DrawSpeedVector(c); }, &scaler).ChangedPixels(), 0);
    // A real speed is set again, so that in the next two checks the missing calibration or scaler,
    // not the speed, is what leaves the picture unchanged.
    p.SetCourseSpeed(90, 20);
    TScaler uncalibrated;
    uncalibrated.Reset();
    EXPECT_EQ(Paint([&](TCanvas& c) { p.DrawSpeedVector(c); }, &uncalibrated).ChangedPixels(), 0);
    EXPECT_EQ(Paint([&](TCanvas& c) { p.DrawSpeedVector(c); }, nullptr).ChangedPixels(), 0);
}

TEST_F(WayPointDrawingTest, ReleveLegHeadFollowsTheZoom) {
    scaler.zoom = 0.5;
    const TWayPoint end = ScreenAt(200, 100);
    const TPixelPos start{100, 100};
    const std::vector<TRect> rects = Collect(
        [&](TCanvas& c, std::vector<TRect>* r) {
            c.SetPenWidth(2);
            end.DrawReleveLeg(c, &start, 0x0000FF, r);
        },
        &scaler);
    ASSERT_EQ(rects.size(), 2u);
    // The head's box, grown by the pen's reach of 2: 8 long (7 raised to 8) and 3 either side.
    EXPECT_EQ(rects[1], (TRect{200 - 8 - 2, 100 - 3 - 2, 200 + 1 + 2, 100 + 3 + 1 + 2}));
}

// A line between two equal points has no direction to turn the head to, so both painting and
// collecting have to give nothing.
TEST_F(WayPointDrawingTest, ArrowBetweenOnePointDrawsNothing) {
    EXPECT_EQ(
        Paint([&](TCanvas& c) { DrawArrow(c, 10, 10, 10, 10, 1.0, 0xFF, 6, 3, 2, nullptr); }).ChangedPixels(),
        0);
    EXPECT_TRUE(Collect([&](TCanvas& c, std::vector<TRect>* r) {
                    DrawArrow(c, 10, 10, 10, 10, 1.0, 0xFF, 6, 3, 2, r);
                }).empty());
}

TEST_F(WayPointDrawingTest, TriangleAndItsRectangle) {
    TRect rect;
    EXPECT_EQ(DrawTriangle(nullptr, 50, 50, 10, &rect), 5);
    // The numbers are those of an equilateral triangle with its corners 10 from the centre: 10 up
    // to the tip, 5 down to the base, which is also the value returned, and 8.66 to either side,
    // cut to 8. With the margin of 1 the rectangle is 41, 39, 59, 56. The canvas may be null when
    // just the rectangle is wanted.
    EXPECT_EQ(rect, (TRect{50 - 8 - 1, 50 - 10 - 1, 50 + 8 + 1, 50 + 5 + 1}));
}

class SymbolDrawingTest : public WayPointDrawingTest {
protected:
    void SetUp() override {
        WayPointDrawingTest::SetUp();
        GetGPSSymbols().SetSymbolSet(ssAll);
        garmin.Width = garmin.Height = 16;
        for (int i = 0; i < 148; ++i) {
            QImage image(16, 16, QImage::Format_ARGB32);
            // The colour encodes the index of the picture, so one pixel tells which of the 148 was
            // drawn: picture 38 is (38, 217, 100).
            image.fill(QColor(i, 255 - i, 100));
            garmin.Images.push_back(image);
        }
        aprs.Width = aprs.Height = 16;
        for (int i = 0; i < 192; ++i) {
            QImage image(16, 16, QImage::Format_ARGB32);
            // These pictures are plain white, so that dark pixels in a test come from text written
            // over them.
            image.fill(QColor(255, 255, 255));
            aprs.Images.push_back(image);
        }
        // What is installed are addresses of this fixture's members, so they must not stay
        // installed after the test.
        GarminSymbolImages().Install(&garmin);
        AprsSymbolImages().Install(&aprs);
        GpsServices().Install(&gps);
    }
    // Takes out what SetUp put into the global places while the members still exist, then lets the
    // base class finish, in the reverse order of the setup.
    void TearDown() override {
        GarminSymbolImages().Install(nullptr);
        AprsSymbolImages().Install(nullptr);
        GpsServices().Install(nullptr);
        GetGPSSymbols().SetSymbolSet(ssGarmin12);
        WayPointDrawingTest::TearDown();
    }
    // Stands in for the GPS services with fixed answers. A symbol's low byte is its number: 64 is
    // an area object, 77 has the code \m and other numbers have /x. Reading a GPX document fails,
    // as no test here needs it.
    struct FakeAprs : TGpsServices {
        platform::TOutcome ReadGPXDocument(TRoute&, const std::string&, bool, platform::TProgress&) override {
            return platform::TOutcome::Failure("");
        }
        bool IsAPRSAreaSymbol(int symbol) const override { return (symbol & 0xFF) == 64; }
        std::string GetAPRSSymbolCode(int symbol) const override {
            return (symbol & 0xFF) == 77 ? "\\m" : "/x";
        }
    } gps;
    TImageList garmin, aprs;
};

TEST_F(SymbolDrawingTest, GarminSymbolDrawsItsPicture) {
    TWayPoint p = ScreenAt(100, 100);
    p.Symbol = 150; // index 38 of the set of all symbols
    const Painted painted = Paint([&](TCanvas& c) { p.DrawPoint(c, false); });
    EXPECT_EQ(painted.At(100, 100), QColor(38, 255 - 38, 100));
    // The picture of 16 pixels is centred on the point and so covers 92 to 107, which leaves 91
    // untouched.
    EXPECT_EQ(painted.At(92, 92), QColor(38, 255 - 38, 100));
    EXPECT_FALSE(painted.Changed(91, 100));
    p.Selected = true;
    EXPECT_TRUE(
        CollectedRectsCoverPainting([&](TCanvas& c, std::vector<TRect>* r) { p.DrawPoint(c, false, r); }));
    EXPECT_TRUE(
        CollectedRectsCoverPainting([&](TCanvas& c, std::vector<TRect>* r) { p.DrawBalise(c, true, r); }));

    QImage bitmap;
    EXPECT_TRUE(p.GetSymbolBitmap(bitmap));
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(38, 255 - 38, 100));
    // With no pictures installed there is nothing to copy, and the call has to say so by returning
    // false.
    GarminSymbolImages().Install(nullptr);
    EXPECT_FALSE(p.GetSymbolBitmap(bitmap));
}

TEST_F(SymbolDrawingTest, AprsOverlayTexts) {
    TWayPoint digit = ScreenAt(100, 100);
    // The high byte holds the overlay character and the low byte the symbol number; a high byte of
    // 0, as in the plain case further down, means no overlay.
    digit.Symbol = ('3' << 8) | 20;
    const Painted withOverlay = Paint([&](TCanvas& c) { digit.DrawMobile(c); });
    digit.Symbol = 20;
    const Painted plain = Paint([&](TCanvas& c) { digit.DrawMobile(c); });
    // Dark pixels are counted over the 16 by 16 picture, since the exact shape of the digit
    // depends on the font.
    int dark = 0;
    for (int y = 92; y < 108; ++y)
        for (int x = 92; x < 108; ++x)
            if (withOverlay.At(x, y).lightness() < 128) ++dark;
    EXPECT_GT(dark, 3); // the digit, in black on the white picture
    EXPECT_EQ(plain.At(100, 100), QColor(Qt::white));

    TWayPoint milePost = ScreenAt(100, 100);
    // Without a high byte there is no overlay character, so the dark pixels counted here have to
    // come from the notes of a symbol with the code \m.
    milePost.Symbol = 77;
    milePost.Notes = "km {12}";
    const Painted post = Paint([&](TCanvas& c) { milePost.DrawMobile(c); });
    int text = 0;
    for (int y = 92; y < 108; ++y)
        for (int x = 92; x < 108; ++x)
            if (post.At(x, y).lightness() < 128) ++text;
    EXPECT_GT(text, 3);
}

TEST_F(SymbolDrawingTest, AprsAreaObjectsDrawTheirShape) {
    TWayPoint object = ScreenAt(120, 100);
    // The shape's size is given in degrees, so the object needs its map position and the canvas a
    // calibrated scaler.
    object.RecalcMap(scaler);
    object.Symbol = 64;
    // The digits are read as 4, 01, 02 and 01. In the filled case below, 9/10201 splits the same
    // way into 9, /1, 02 and 01.
    object.Notes = "4010201"; // box, 0.01 degree south, colour 2 (green), 0.01 degree east
    const Painted outline = Paint([&](TCanvas& c) { object.DrawMobile(c); }, &scaler);
    // Cut to whole pixels like the positions of other points. The object is the box's top left
    // corner, so the checks go down and to the right from it.
    const int x = int(object.Screen.x), y = int(object.Screen.y);
    EXPECT_EQ(outline.At(x, y + 2), QColor(Qt::green)); // the box's left edge
    EXPECT_FALSE(outline.Changed(x + 3, y + 3));        // hollow inside
    object.Notes = "9/10201";                           // filled box; a leading "/" counts as 0
    const Painted filled = Paint([&](TCanvas& c) { object.DrawMobile(c); }, &scaler);
    EXPECT_EQ(filled.At(x + 3, y + 3), QColor(Qt::green));
    EXPECT_TRUE(CollectedRectsCoverPainting(
        [&](TCanvas& c, std::vector<TRect>* r) { object.DrawMobile(c, r); }, &scaler));
}

} // namespace
