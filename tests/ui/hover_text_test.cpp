// The status texts, tooltips and neighbouring-map band of the map hover.
#include "ui/hover_text.h"

#include "platform/string_false_alarms.h"

#include <gtest/gtest.h>

TEST(HoverText, StatusOfAHoveredPointOrBalise) {
    EXPECT_EQ(HoverPointStatus("x = 1, y = 2", "120", false, "P1"), "x = 1, y = 2, Z = 120 - Point P1");
    EXPECT_EQ(HoverPointStatus("x = 1, y = 2", "0", true, "B"), "x = 1, y = 2, Z = 0 - Beacon B");
}

// No capture target gives no suffix, hovered or not. With a target, hovering an existing item
// changes the text, and AddBalise then shares its wording with OtherMainWindow.
TEST(HoverText, CaptureSuffixes) {
    struct Case {
        TCaptureTarget target;
        bool hovered;
        const char* suffix;
    };
    // The accented text is split into two adjacent literals because a hex escape takes in each hex
    // digit that follows it. Unsplit, the f of "finition" would become part of \xA9.
    const Case cases[] = {
        {TCaptureTarget::None, false, ""},
        {TCaptureTarget::None, true, ""},
        {TCaptureTarget::MovePoint, false, " - Moving point ; use Ctrl key to click an existing point"},
        {TCaptureTarget::MovePoint, true, " - Moving point on existing point"},
        {TCaptureTarget::AddBalise, false, " - Balise creation"},
        {TCaptureTarget::AddBalise, true, " - Creating point on existing point or balise"},
        {TCaptureTarget::OtherMainWindow, false,
         " - Creating point ; use Ctrl key to click an existing point or balise"},
        {TCaptureTarget::OtherMainWindow, true, " - Creating point on existing point or balise"},
        {TCaptureTarget::OtherWindow, false,
         " - D\xC3\xA9"
         "finition point de d\xC3\xA9part Relev\xC3\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureSuffix(c.target, c.hovered), c.suffix) << static_cast<int>(c.target) << c.hovered;
}

TEST(HoverText, ItemHints) {
    EXPECT_EQ(ReleveHint("R001", "d t"), "Relev\xC3\xA9 R001 - d t");
    struct Mobile {
        const char *time, *notes, *altitude, *hint;
    };
    // Notes and altitude bring their own " - " in front and vanish with it when empty. The time
    // has no separator, so an altitude without a time gives " - 250 m", with the leading dash
    // kept.
    const Mobile mobiles[] = {{"", "", "250 m", " - 250 m"},
                              {"10:00", "", "", "10:00"},
                              {"10:00", "car", "3 m", "10:00 - car - 3 m"},
                              {"", "car", "", " - car"}};
    for (const Mobile& m : mobiles)
        EXPECT_EQ(MobileHint(m.time, m.notes, m.altitude), m.hint);
    struct Balise {
        const char *name, *notes, *date, *hint;
    };
    // Notes that repeat the name without regard to case are left out, accented letters included.
    // Empty notes are not such a repeat and still leave the trailing " - ".
    const Balise balises[] = {{"Col", "col", "", "Beacon Col"},
                              {"Col", "", "", "Beacon Col - "},
                              {"Col", "pass", "d", "Beacon Col - pass - d"},
                              {"\xC3\x89tang", "\xC3\xA9TANG", "", "Beacon \xC3\x89tang"}};
    for (const Balise& b : balises)
        EXPECT_EQ(BaliseHint(b.name, b.notes, b.date), b.hint) << b.name << "/" << b.notes;
}

STRING_FALSE_ALARMS_OFF
TEST(HoverText, PointHints) {
    TPointHintInput trip;
    trip.trip = true;
    trip.tripPath = "trips/a.vmr";
    trip.tripLength = "12 km 345";
    // The numeric gain decides whether the elevation line appears. The text "0 m" is filled in
    // here and still must not show.
    trip.tripGain = 0.0;
    trip.tripGainText = "0 m";
    trip.tripNotes = "";
    EXPECT_EQ(PointHint(trip), "trips/a.vmr \r\n12 km 345") << "a gain of 0 has no line";
    trip.tripGain = 250.0;
    trip.tripGainText = "250 m";
    trip.tripNotes = "note";
    trip.dateTime = "d t";
    // Both dateTime and notes are set, but a trip shows its own tripNotes and then the date; these
    // point notes must stay out of the hint.
    trip.notes = "point notes are not shown for trips";
    EXPECT_EQ(PointHint(trip), "trips/a.vmr \r\n12 km 345\r\nPositive elevation : 250 m\r\nnote\r\nd t")
        << "the tab of the elevation text is removed";
    TPointHintInput plain;
    EXPECT_EQ(PointHint(plain), "");
    plain.notes = "n";
    EXPECT_EQ(PointHint(plain), "n");
    // For an ordinary point the date comes before the notes, and the line break appears only when
    // both are there.
    plain.dateTime = "d t";
    EXPECT_EQ(PointHint(plain), "d t\r\nn");
}
STRING_FALSE_ALARMS_ON

TEST(HoverText, NeighbouringMapBand) {
    const int w = 1000, h = 800;
    struct Case {
        int x, y, direction, probeX, probeY;
    };
    // The band is under 60 pixels deep: x = 59 lies in it, x = 60 does not. Directions 0 to 3 are
    // left, top, right and bottom; 4 to 7 are the corners bottom left, top left, top right and
    // bottom right. A mouse outside the window, at -1, w or h, gives -1.
    const Case cases[] = {
        {59, 400, 0, -120, 400},
        {61, 400, -1, 0, 0},
        {60, 400, -1, 0, 0},
        {500, 10, 1, 500, -120},
        {w - 59, 400, 2, w + 120, 400},
        {w - 61, 400, -1, 0, 0},
        {500, h - 1, 3, 500, h + 120},
        {5, h - 5, 4, -120, h + 120},
        {5, 5, 5, -120, -120},
        {w - 5, 5, 6, w + 120, -120},
        {w - 5, h - 5, 7, w + 120, h + 120},
        {-1, 400, -1, 0, 0},
        {w, 400, -1, 0, 0},
        {500, h, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const int d = EdgeDirection(c.x, c.y, w, h);
        // ASSERT leaves the test on a mismatch, so EdgeProbe is not called with a wrong direction.
        ASSERT_EQ(d, c.direction);
        if (d < 0) continue;
        int x = c.x, y = c.y;
        // EdgeProbe changes x and y in place to lie 120 pixels beyond the edge. Along a side the
        // other coordinate keeps the mouse's value, so (500, 10) becomes (500, -120).
        EdgeProbe(d, w, h, x, y);
        EXPECT_EQ(x, c.probeX);
        EXPECT_EQ(y, c.probeY);
    }
    EXPECT_EQ(EdgeMapHint("b.map"), "b.map : Hold 'Ctrl' key and click to load this map");
}
