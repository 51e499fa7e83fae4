/*
 * Checks how a value becomes a colour: it may first be mapped from the data's range onto the
 * palette's scale, then it is looked up among the intervals and blended with a neighbour near a
 * bound. The same intervals are followed into the ini file and back, and into the legend's texts
 * and pixels. Slopes and speeds measured between two points are tested with them, as a speed
 * palette colours a segment by its speed. Units and palette mode come from the shared
 * GetOptions(), so a test sets them before the calls that depend on them.
 */
#include "route/range_palette.h"

#include "platform/ini_file.h"
#include "route/segment_measures.h"
#include "route_test_support.h"

#include <QImage>
#include <QPainter>

namespace {

using RangePaletteTest = RouteTest;

struct ColorCase {
    double value;
    TColor expected;
};

TEST_F(RangePaletteTest, BuiltInAltitudeColoursBlendAcrossBounds) {
    TAltitudePalette palette;
    palette.SetDefault();
    // The neighbour's share is nothing at the middle of an interval, a quarter half-way to the
    // bound and a half at the bound. At 25 the first channel is 0.75 * 0x94 + 0.25 * 0xCF =
    // 162.75, cut to 0xA2.
    const ColorCase cases[] = {
        {50, 0x94D2B6},   // middle of 0 .. 100: the interval's own colour
        {100, 0xA6DAC6},  // bound: half of 94D2B6 and B9E3D7, each channel truncated
        {25, 0xA2C9A7},   // towards the previous interval
        {75, 0x9DD6BE},   // towards the next one
        {-20, 0xCFAF7A},  // below every interval: the first colour
        {5000, 0xFFFFFF}, // above: the last colour
        {-10, 0xCFAF7A},  // the first interval's lower half is not mixed
        {4000, 0xFFFFFF}, // nor the last interval's upper half
    };
    for (const ColorCase& c : cases)
        EXPECT_EQ(palette.GetColor(c.value), c.expected) << c.value;
}

TEST_F(RangePaletteTest, RelativeColourSpreadsThePaletteOverTheData) {
    TAltitudePalette palette;
    palette.SetDefault();
    // Value 700 lies at (700 - 200) / 1000 = 0.5 of the data, and -10 + 0.5 * 4010 gives 1995 on
    // the palette's scale.
    palette.SetRange(200, 1200);
    // 700 is the middle of 200 .. 1200, hence of -10 .. 4000.
    EXPECT_EQ(palette.GetRelativeColor(700), palette.GetColor(1995));
    EXPECT_DOUBLE_EQ(*palette.FromPaletteScale(*palette.ToPaletteScale(700)), 700);
    // A range of no width turns the mapping off, and values are looked up as they are.
    palette.SetRange(0, 0);
    for (const double v : {-5.0, 50.0, 2200.0})
        EXPECT_EQ(palette.GetRelativeColor(v), palette.GetColor(v));
}

TEST_F(RangePaletteTest, PaletteScaleHasNoValueOnlyWithoutIntervals) {
    TSlopePalette palette;
    palette.SetDefault();
    // -1 is an ordinary palette value: it maps and colours like any other.
    palette.SetRange(0, 0);
    ASSERT_TRUE(palette.ToPaletteScale(-1.0).has_value());
    EXPECT_EQ(palette.GetRelativeColor(-1.0), palette.GetColor(-1.0));
    // Colour 0 is what a palette without intervals returns, as checked below, so -1 must not be
    // taken for a missing value.
    EXPECT_NE(palette.GetRelativeColor(-1.0), 0u);

    palette.Intervals.clear();
    EXPECT_FALSE(palette.ToPaletteScale(5).has_value());
    EXPECT_FALSE(palette.FromPaletteScale(5).has_value());
    EXPECT_EQ(palette.GetRelativeColor(5), 0u);
    EXPECT_EQ(palette.GetColor(5), 0u);
}

TEST_F(RangePaletteTest, IntervalOfOneValueTakesItsOwnColour) {
    TSlopePalette palette;
    // The blend at 10 takes the interval of no width as its neighbour: half of 0xFF is 127.5 in
    // each of the two channels, cut to 0x7F.
    palette.Intervals = {{0, 10, 0x0000FF}, {10, 10, 0x00FF00}, {10, 20, 0xFF0000}};
    // 10 lies in the first interval (its upper bound): half-way to the next one.
    EXPECT_EQ(palette.GetColor(10), 0x007F7Fu);
    // Here the interval of no width is the first to hold 5. It has no lower or upper half, so its
    // colour comes out unmixed.
    palette.Intervals = {{5, 5, 0x00FF00}, {5, 20, 0xFF0000}};
    EXPECT_EQ(palette.GetColor(5), 0x00FF00u);
}

TEST_F(RangePaletteTest, SavedPaletteReadsBackAndDeletedIntervalsStayDeleted) {
    TSlopePalette palette;
    palette.SetDefault();
    ASSERT_TRUE(palette.Save());
    const std::string ini = palette.GetIniPath();
    EXPECT_EQ(platform::ReadProfileString(ini, "Slopes", "Range1", ""), "-100.0;-50.0");
    EXPECT_EQ(platform::ReadProfileString(ini, "Slopes", "Color1", ""), "FF00FF");
    const std::string bytes = testing_support::ReadBytes(ini);
    // The order in the file matters, because Load pairs keys by position: a range has to stand
    // before its colour.
    EXPECT_LT(bytes.find("Range1=-100.0;-50.0"), bytes.find("Color1=FF00FF"));

    TSlopePalette reread;
    reread.Load();
    EXPECT_EQ(reread.Intervals, palette.Intervals);

    // Saving fewer intervals must also remove the old keys, or the next Load would bring them
    // back. The same object is loaded again, which shows that Load replaces its intervals and does
    // not add to them.
    palette.Intervals.resize(3);
    ASSERT_TRUE(palette.Save());
    reread.Load();
    EXPECT_EQ(reread.Intervals.size(), 3u);
    EXPECT_EQ(reread.Intervals, palette.Intervals);
    EXPECT_EQ(testing_support::ReadBytes(ini).find("Range4"), std::string::npos); // the section is rewritten whole
}

TEST_F(RangePaletteTest, KeysAreTakenTwoByTwoWhateverTheirNames) {
    ASSERT_TRUE(platform::WriteProfileString(Folder().ConfigIni(), "Other", "K", "v")); // creates the folder
    // Names without numbers, in mixed case and with blanks around one "=": what joins a range to
    // its colour is that the colour is the next key.
    testing_support::WriteBytes(Folder().ConfigIni(), "[Slopes]\r\nLow=-5;0\r\nlowColour=FF0000\r\n"
                                                      "high = 0;5\r\nx=00FF00\r\n");
    TSlopePalette palette;
    palette.Load();
    ASSERT_EQ(palette.Intervals.size(), 2u);
    EXPECT_EQ(palette.Intervals[0], (TRangePalette::TInterval{-5, 0, 0xFF0000}));
    EXPECT_EQ(palette.Intervals[1], (TRangePalette::TInterval{0, 5, 0x00FF00}));
}

TEST_F(RangePaletteTest, SavedSectionReadsBackThroughAnotherIniReader) {
    REQUIRE_PEER("crudini");
    TAltitudePalette palette;
    palette.SetDefault();
    palette.Intervals.resize(2);
    ASSERT_TRUE(palette.Save());
    // crudini ends the value it prints with a line end, which the expected texts include. Bounds
    // are written with one decimal, so 0 appears as "0.0".
    auto get = [&](const char* key) {
        const auto r = testing_support::RunPeer("crudini", {"--get", palette.GetIniPath(), "Altitudes", key});
        return r.out;
    };
    EXPECT_EQ(get("Range1"), "-10.0;0.0\n");
    EXPECT_EQ(get("Color2"), "94D2B6\n");
}

TEST_F(RangePaletteTest, SectionReadsCompletePairsOnly) {
    const std::string ini = Folder().ConfigIni();
    platform::WriteProfileString(ini, "Altitudes", "Range1", "0;500");
    platform::WriteProfileString(ini, "Altitudes", "Color1", "00FF00");
    // A third key without a colour after it makes no interval. The one complete pair is kept
    // alone, with no built-in intervals added to it.
    platform::WriteProfileString(ini, "Altitudes", "Range2", "500;900");
    TAltitudePalette palette;
    palette.Load();
    ASSERT_EQ(palette.Intervals.size(), 1u);
    EXPECT_EQ(palette.Intervals[0], (TRangePalette::TInterval{0, 500, 0x00FF00}));
}

TEST_F(RangePaletteTest, MissingFileOrSectionGivesTheBuiltInIntervals) {
    TSpeedPalette palette;
    palette.Load();
    ASSERT_EQ(palette.Intervals.size(), 9u);
    EXPECT_EQ(palette.Intervals.back(), (TRangePalette::TInterval{9.99, 10, 0x000080}));

    // Now the file exists but has no section for altitudes, which has to give the same result as
    // having no file.
    platform::WriteProfileString(Folder().ConfigIni(), "Other", "Key", "1");
    TAltitudePalette altitudes;
    altitudes.Load();
    EXPECT_EQ(altitudes.Intervals.size(), 10u);
}

TEST_F(RangePaletteTest, SlopeAndMeasuredSpeedBetweenPoints) {
    TWayPoint b = PointAt(0, 0, 100);
    TWayPoint a = PointAt(200, 0, 110);
    b.Dist3D = TDistance(1.0, duKilometers);
    a.Dist3D = TDistance(1.2, duKilometers);
    // The later point is passed first. It lies 200 m further along and 10 m higher, which makes 5
    // percent.
    EXPECT_NEAR(SlopeBetween(a, b), 5.0, 1e-9);

    // Altitudes are now read as feet while distances stay metric: 30.48 m over 609.6 m is again 5
    // percent.
    GetOptions().Feet = true; // 100 ft climbed over 609.6 m
    b.Altitude = 0;
    a.Altitude = 100;
    a.Dist3D = TDistance(1.6096, duKilometers);
    EXPECT_NEAR(SlopeBetween(a, b), 5.0, 1e-6);
    GetOptions().Feet = false;

    EXPECT_EQ(SlopePercent(0.0005, 10), 0.0);

    TWayPoint start = PointAt(0, 0);
    TWayPoint end = PointAt(1000, 0);
    start.Dist3D = TDistance(0, duMeters);
    end.Dist3D = TDistance(1000, duMeters);
    start.Date = 45000.0;
    // Dates count in days, so this is six minutes; 1000 m in that time is 10 km/h.
    end.Date = 45000.0 + 6.0 / 1440.0;
    EXPECT_NEAR(MeasuredSpeedBetween(end, start), 10.0, 1e-6);

    TSpeedPalette speeds;
    speeds.SetDefault();
    start.Date = kNoDate;
    EXPECT_EQ(MeasuredSpeedBetween(end, start), kNoMeasuredSpeed);
    EXPECT_EQ(speeds.GetSegmentColor(end, start), 0x808080u);
    // Equal dates leave no time to divide the distance by, and the result is the same mark as for
    // a missing date.
    end.Date = start.Date = 45000.0;
    EXPECT_EQ(MeasuredSpeedBetween(end, start), kNoMeasuredSpeed);
}

// The range is set in both calls, but only the relative mode uses it; the absolute mode looks up
// 700 itself.
TEST_F(RangePaletteTest, AltitudeColourByPaletteMode) {
    TAltitudePalette palette;
    palette.SetDefault();
    palette.SetRange(200, 1200);
    EXPECT_EQ(palette.GetAltitudeColor(700, pmRelativeAltitudes), palette.GetColor(1995));
    EXPECT_EQ(palette.GetAltitudeColor(700, pmAbsoluteAltitudes), palette.GetColor(700));
}

TEST_F(RangePaletteTest, LegendTextsOfEachPalette) {
    TAltitudePalette altitudes;
    altitudes.SetDefault();
    std::string first, second;
    // The first and last intervals are shown as open: a sign takes the place of the outer bound,
    // and the inner bound follows it.
    altitudes.GetIntervalTexts(0, first, second, true);
    EXPECT_EQ(first + "|" + second, "<|0");
    altitudes.GetIntervalTexts(9, first, second, true);
    EXPECT_EQ(first + "|" + second, ">|3500");
    altitudes.GetIntervalTexts(3, first, second, true);
    EXPECT_EQ(first + "|" + second, "400|700");

    GetOptions().CurvePalette = pmRelativeAltitudes;
    // The bound 400 lies 410 above the palette's start at -10, and a tenth of that is 41; 700
    // gives 71 in the same way.
    altitudes.SetRange(0, 401); // span 4010 onto 401: a tenth
    altitudes.GetIntervalTexts(3, first, second, true);
    EXPECT_EQ(first + "|" + second, "41|71");

    TSlopePalette slopes;
    slopes.SetDefault();
    slopes.GetIntervalTexts(5, first, second, true);
    EXPECT_EQ(first + "|" + second, "-2 %|2 %");

    TSpeedPalette speeds;
    speeds.SetDefault();
    speeds.SetRange(0, 20); // 0 .. 10 stands for 0 .. 20 km/h
    speeds.GetIntervalTexts(3, first, second, true);
    EXPECT_EQ(first + "|" + second, "4.0|8.0");
    // With false as last argument the bounds stay on the palette's own scale, 2 to 4, and are not
    // doubled to the data's.
    speeds.GetIntervalTexts(3, first, second, false);
    EXPECT_EQ(first + "|" + second, "2.0|4.0");
}

TEST_F(RangePaletteTest, LegendPaintsOneColumnPerInterval) {
    TAltitudePalette palette;
    palette.SetDefault();
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        palette.DrawLegend(painter, TRect{0, 0, 400, 40});
    }
    // Column i spans 40 pixels; away from the stripe at its left edge and the
    // texts in the middle rows it shows the interval's colour.
    for (int i = 0; i < 10; ++i) {
        const QColor expected = ToQColor(palette.Intervals[static_cast<std::size_t>(i)].Color);
        EXPECT_EQ(image.pixelColor(i * 40 + 36, 1), expected) << i;
    }
    // The stripe at a bound shows the blend at the interval's lower bound.
    EXPECT_EQ(image.pixelColor(40, 1), ToQColor(palette.GetColor(0)));
}

TEST_F(RangePaletteTest, PaletteModeNames) {
    // The old entry has to disappear: the list is replaced, not added to.
    std::vector<std::string> names{"stale"};
    FillPaletteModeList(names);
    EXPECT_EQ(names, (std::vector<std::string>{"No palette", "Slopes", "Rel. altitudes", "Abs. altitudes",
                                               "Rel. speeds"}));
}

} // namespace

namespace {

// The accessor returns the same object each time and fills it again once its intervals are empty.
// That reload must leave Modified as it was, so the flag is set first, then checked and cleared.
TEST_F(RangePaletteTest, AccessorsReloadAnEmptiedPaletteWithoutMarkingIt) {
    TSlopePalette* slopes = GetSlopePalette();
    ASSERT_FALSE(slopes->Intervals.empty());
    EXPECT_EQ(GetSlopePalette(), slopes);
    slopes->Intervals.clear();
    slopes->Modified = true;
    EXPECT_FALSE(GetSlopePalette()->Intervals.empty());
    EXPECT_TRUE(slopes->Modified);
    slopes->Modified = false;
    EXPECT_FALSE(GetAltitudePalette()->Intervals.empty());
    EXPECT_FALSE(GetSpeedPalette()->Intervals.empty());
}

} // namespace
