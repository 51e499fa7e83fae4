// Garmin waypoint records in the sixteen layouts: the size of each layout, round
// trips, the bytes of a known record, and the layout, name length and symbol set
// chosen from the capability list.
#include "gps/garmin_records.h"
#include "gps/garmin_waypoints.h"

#include "garmin_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using garmin::TBytes;
using garmin_test::Hex;
using garmin_test::ScopedProtocols;
using garmin_test::Text;

// Drives the Garmin waypoint writer and reader against a table of expected sizes and surviving
// fields. A test builds a point with WayPoint, puts a capability list in force through a local
// ScopedProtocols, then calls WriteWayPoint and ReadWayPoint, which take their layout from that
// list, so the guard has to exist before those calls. WriteWayPointAs is handed the layout number
// instead, and byte checks can use it without a list. Results carry either a value or an error
// code with a message.
TGPSWayPoint WayPoint(const std::string& name, const std::string& comment = "SUMMIT CAIRN",
                      float alt = 1234.0f, std::uint16_t symbol = 8) {
    TGPSWayPoint w;
    w.name = name;
    w.comment = comment;
    w.position.lat = DegreesToSemicircles(45.831);
    w.position.lon = DegreesToSemicircles(-6.865);
    w.position.alt = alt;
    w.symbol = symbol;
    return w;
}

// The list names a single waypoint layout, which leaves the library no choice: 108 gives
// "L001,A010,A100,D108".
std::string Protocols(std::uint16_t layout) {
    return "L001,A010,A100,D" + std::to_string(layout);
}

// Bytes of a layout: fixed bytes, and whether the name and the comment (with
// four empty texts after them in D108-D110) follow as zero-terminated texts.
struct Layout {
    std::uint16_t number;
    // Also the offset where the name starts in layouts that store it as text; in those without
    // texts it is the size of the whole record.
    std::size_t fixed;
    bool nameText, commentText, fourTexts;
    bool symbol;     // carries the symbol
    // Has meaning only when symbol is set: the round trip looks at symbol first.
    bool byteSymbol; // only its low byte
    // Where this is false, a record reads back with UnknownAltitude.
    bool altitude;   // carries the altitude
};

// Rows must stay in the order of garmin::kWaypointLayouts, since the two tables are compared index
// by index.
constexpr Layout kLayouts[] = {
    {100, 58, false, false, false, false, false, false}, {101, 63, false, false, false, true, true, false},
    {102, 64, false, false, false, true, false, false},  {103, 60, false, false, false, true, true, false},
    {104, 65, false, false, false, true, false, false},  {105, 10, true, false, false, true, false, false},
    {106, 24, true, true, false, true, false, false},    {107, 65, false, false, false, true, true, false},
    {108, 48, true, true, true, true, false, true},      {109, 52, true, true, true, true, false, true},
    {110, 62, true, true, true, true, false, true},      {150, 115, false, false, false, false, false, true},
    {151, 124, false, false, false, false, false, true}, {152, 124, false, false, false, false, false, true},
    {154, 126, false, false, false, true, false, true},  {155, 127, false, false, false, true, false, true},
};

TEST(GarminWayPoints, EveryLayoutIsInTheTable) {
    // Fatal on purpose: the loop uses one index for both tables and would run past the end of the
    // shorter one.
    ASSERT_EQ(std::size(kLayouts), garmin::kWaypointLayouts.size());
    for (std::size_t i = 0; i < std::size(kLayouts); ++i)
        EXPECT_EQ(kLayouts[i].number, garmin::kWaypointLayouts[i]);
}

TEST(GarminWayPoints, RecordSizesMatchTheLayouts) {
    const TGPSWayPoint w = WayPoint("TOP1", "AB");
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.number);
        const ScopedProtocols list(Protocols(l.number));
        const auto data = garmin::WriteWayPoint(w);
        ASSERT_TRUE(data.Ok());
        // Each text counts with its closing zero: "TOP1" takes 5 bytes, "AB" 3, and the four empty
        // texts one each. D108 gives 48 + 5 + 3 + 4 = 60, D105 only 10 + 5 = 15.
        std::size_t size = l.fixed + (l.nameText ? 5 : 0) + (l.commentText ? 3 : 0) + (l.fourTexts ? 4 : 0);
        EXPECT_EQ(data.Value().size(), size);
        if (l.nameText) {
            // The zero is appended as a character because a std::string built from a literal would
            // stop at it.
            EXPECT_EQ(Text(data.Value()).substr(l.fixed, 5), std::string("TOP1") + '\0');
        }
    }
}

TEST(GarminWayPoints, RoundTripInEveryLayout) {
    // Values chosen to show what a layout loses: small letters in the comment, a fraction in the
    // altitude, and a symbol too large for one byte.
    const TGPSWayPoint w = WayPoint("TOP1", "Summit cairn", 1234.9f, 300);
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.number);
        const ScopedProtocols list(Protocols(l.number));
        const auto data = garmin::WriteWayPoint(w);
        ASSERT_TRUE(data.Ok());
        for (std::uint8_t id : {garmin::Pid_Wpt_Data, garmin::Pid_Rte_Wpt_Data}) {
            const auto back = garmin::ReadWayPoint(id, data.Value());
            ASSERT_TRUE(back.Ok()) << back.Message();
            const TGPSWayPoint& r = back.Value();
            EXPECT_EQ(r.name, "TOP1");
            // Records hold whole semicircles, cut towards zero. The western longitude is negative,
            // so rounding down would give a different number and fail here.
            EXPECT_EQ(r.position.lat, std::trunc(w.position.lat));
            EXPECT_EQ(r.position.lon, std::trunc(w.position.lon));
            EXPECT_EQ(r.comment, l.number == 105 ? "" : "SUMMIT CAIRN");
            // A layout with a one-byte symbol keeps 300 % 256 = 44; one without the field yields
            // NoSymbol.
            const std::uint16_t symbol = !l.symbol ? NoSymbol : l.byteSymbol ? 300 % 256 : 300;
            EXPECT_EQ(r.symbol, symbol);
            // D108 to D110 keep the fraction of the altitude; the other layouts that carry one
            // store whole metres, so 1234.9 returns as 1234.
            const bool floatAltitude = l.number >= 108 && l.number <= 110;
            const float alt = !l.altitude ? UnknownAltitude : floatAltitude ? 1234.9f : 1234.0f;
            EXPECT_EQ(r.position.alt, alt);
        }
        // A record one byte short of its fields, or a packet of another kind, is refused.
        std::size_t used = data.Value().size() - ((l.number >= 108 && l.number <= 110) ? 4 : 0);
        // The four closing texts are optional on reading, so they are taken off before the one
        // byte that matters. For D108 the record has 48 + 5 + 13 + 4 = 70 bytes; 66 are required
        // and 65 are passed, which cuts the zero of the comment.
        const TBytes shorter(data.Value().begin(), data.Value().begin() + static_cast<long>(used) - 1);
        EXPECT_EQ(garmin::ReadWayPoint(35, shorter).Code(), 9);
        // The data is complete here, so the refusal can come only from the packet id, which is
        // neither of the two waypoint ids.
        EXPECT_EQ(garmin::ReadWayPoint(12, data.Value()).Code(), 9);
    }
}

// A 300-character name and comment: each text is cut to what its layout holds
// (51 bytes with the zero in D106 and D108 to D110, the rest of the packet in
// D105) so that the record fits the one-byte size of a packet.
TEST(GarminWayPoints, LongTextsAreCutToWhatTheRecordHolds) {
    const std::string name(300, 'N');
    const std::string comment(300, 'C');
    struct Case {
        std::uint16_t layout;
        std::size_t nameLength, commentLength;
    };
    // In D105 the name gets what is left of 255 bytes after 10 fixed ones and its zero: 244. D110,
    // the longest of the text layouts here, comes to 62 + 51 + 51 + 4 = 168. D103 and D155 have
    // fields of fixed width, 6 and 40.
    for (const Case& c : {Case{105, 244, 0}, Case{106, 50, 50}, Case{108, 50, 50}, Case{109, 50, 50},
                          Case{110, 50, 50}, Case{103, 6, 40}, Case{155, 6, 40}}) {
        SCOPED_TRACE(c.layout);
        const ScopedProtocols list(Protocols(c.layout));
        const auto data = garmin::WriteWayPoint(WayPoint(name, comment));
        ASSERT_TRUE(data.Ok());
        EXPECT_LE(data.Value().size(), 255u);
        const auto back = garmin::ReadWayPoint(garmin::Pid_Wpt_Data, data.Value());
        ASSERT_TRUE(back.Ok()) << back.Message();
        EXPECT_EQ(back.Value().name, std::string(c.nameLength, 'N'));
        EXPECT_EQ(back.Value().comment, std::string(c.commentLength, 'C'));
    }
}

TEST(GarminWayPoints, EmptyListWritesD108) {
    // With nothing reported by the receiver, the library falls back on D108.
    const ScopedProtocols none("");
    TGPSWayPoint w = WayPoint("TOP", "C", UnknownAltitude, 18);
    w.position.lat = 1;
    w.position.lon = 2;
    const auto data = garmin::WriteWayPoint(w);
    ASSERT_TRUE(data.Ok());
    // Numbers are stored low byte first: symbol 18 is 1200, latitude 1 is 01000000. The texts
    // begin after 48 bytes, "TOP" as 544F5000 and "C" as 4300, followed by one zero for each of
    // the four empty texts.
    EXPECT_EQ(data.Value(), Hex("00 FF 00 60 1200 000000000000 FFFFFFFFFFFFFFFFFFFFFFFF 01000000 02000000"
                                "51590469 51590469 00000000 2020 2020 544F5000 4300 00 00 00 00"));
    // The same record without the four trailing texts still reads.
    const TBytes cut(data.Value().begin(), data.Value().end() - 4);
    const auto back = garmin::ReadWayPoint(35, cut);
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.Value().name, "TOP");
    EXPECT_EQ(back.Value().comment, "C");
    EXPECT_EQ(back.Value().symbol, 18);
    EXPECT_EQ(back.Value().position.alt, UnknownAltitude);
}

// The byte at an offset of a record written in a layout.
std::uint8_t ByteAt(std::uint16_t layout, const TGPSWayPoint& w, std::size_t offset) {
    // Goes past the capability list by naming the layout; at() throws for an offset beyond the
    // record instead of reading outside it.
    return garmin::WriteWayPointAs(layout, w).at(offset);
}

TEST(GarminWayPoints, DisplayAndColourBytes) {
    // Names beginning with 99Z count as generated, whatever the case of the letter, so lower is
    // held to the same bytes as generated.
    const TGPSWayPoint named = WayPoint("TOP"), generated = WayPoint("99Z001"), lower = WayPoint("99z002");
    const struct {
        std::uint16_t layout;
        std::size_t offset;
        // Rows with equal values check bytes that do not depend on the name. Elsewhere the name
        // decides: in D109 and D110 0x1F becomes 0x3F, a difference of the single bit 0x20.
        std::uint8_t named, generated;
    } cases[] = {
        {103, 59, 0, 1},      {104, 64, 3, 1},      {107, 59, 0, 1},      {107, 64, 0, 1},
        {108, 2, 0, 1},       {109, 2, 0x1F, 0x3F}, {110, 2, 0x1F, 0x3F}, {155, 126, 3, 1},
        {108, 0, 0, 0},       {108, 1, 0xFF, 0xFF}, {108, 3, 0x60, 0x60}, {109, 3, 0x70, 0x70},
        {110, 3, 0x80, 0x80}, {109, 0, 1, 1},       {151, 123, 2, 2},     {152, 123, 4, 4},
        {150, 8, 4, 4},       {106, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + " at " + std::to_string(c.offset));
        EXPECT_EQ(ByteAt(c.layout, named, c.offset), c.named);
        EXPECT_EQ(ByteAt(c.layout, generated, c.offset), c.generated);
        EXPECT_EQ(ByteAt(c.layout, lower, c.offset), c.generated);
    }
    // A name field of fixed width is filled up with blanks and has no closing zero.
    EXPECT_EQ(Text(garmin::WriteWayPointAs(103, named)).substr(0, 6), "TOP   ");
}

TEST(GarminWayPoints, SixteenBitAltitude) {
    const ScopedProtocols d150("A100,D150");
    const auto missing = garmin::WriteWayPoint(WayPoint("TOP", "", UnknownAltitude));
    // Offsets 17 and 18 hold the altitude. Unknown is written as 0x7FFF, the largest signed 16-bit
    // number, and is turned back into UnknownAltitude on reading.
    EXPECT_EQ(TBytes(missing.Value().begin() + 17, missing.Value().begin() + 19), Hex("FF7F"));
    EXPECT_EQ(garmin::ReadWayPoint(35, missing.Value()).Value().position.alt, UnknownAltitude);
    // Fractions are dropped towards zero: 1234 is 0x04D2 and -12 is 0xFFF4. Out of range values
    // are clamped, at the bottom to -32768 and at the top to 32766 (0x7FFE), one below the mark
    // for unknown, so a very high point is not read as having no altitude.
    const struct {
        float alt;
        const char* bytes;
    } cases[] = {{1234.9f, "D204"}, {-12.7f, "F4FF"}, {40000.0f, "FE7F"}, {-40000.0f, "0080"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alt);
        const TBytes data = garmin::WriteWayPoint(WayPoint("TOP", "", c.alt)).Value();
        EXPECT_EQ(TBytes(data.begin() + 17, data.begin() + 19), Hex(c.bytes));
    }
    EXPECT_EQ(garmin::ReadWayPoint(35, garmin::WriteWayPoint(WayPoint("TOP", "", -12.7f)).Value())
                  .Value()
                  .position.alt,
              -12.0f);
}

TEST(GarminWayPoints, SymbolFields) {
    const TBytes d101 = garmin::WriteWayPointAs(101, WayPoint("TOP"));
    EXPECT_EQ(d101.at(62), 8);
    // Writing above needed no list, but reading finds the layout through it.
    const ScopedProtocols list("D101");
    EXPECT_EQ(garmin::ReadWayPoint(35, d101).Value().symbol, 8);
    // D110: the symbol of offset 4 comes back; the category word at 60 changes nothing.
    TBytes d110 = garmin::WriteWayPointAs(110, WayPoint("TOP", "", 100.0f, 0x1234));
    EXPECT_EQ(TBytes(d110.begin() + 4, d110.begin() + 6), Hex("3412"));
    d110[60] = 0xAA;
    d110[61] = 0x55;
    // The D101 guard is still alive, so the later list has to take precedence; the guards are then
    // destroyed in reverse order.
    const ScopedProtocols d110list("D110");
    EXPECT_EQ(garmin::ReadWayPoint(35, d110).Value().symbol, 0x1234);
}

TEST(GarminWayPoints, NamesLoseBlanksAndTextsFollowEachOther) {
    const ScopedProtocols d108("A100,D108");
    const TBytes data = garmin::WriteWayPoint(WayPoint("Col du Lac", "Refuge ouvert")).Value();
    // Blanks vanish from the name but stay in the comment, and both are put in capitals. The first
    // zero after the comment closes it, the other four are the empty texts.
    EXPECT_EQ(Text(data).substr(48),
              std::string("COLDULAC") + '\0' + "REFUGE OUVERT" + '\0' + '\0' + '\0' + '\0' + '\0');
    // Two waypoints of 9 and 3 characters give records of their own lengths.
    EXPECT_EQ(garmin::WriteWayPoint(WayPoint("ABCDEFGHI", "")).Value().size(), 48u + 10 + 1 + 4);
    EXPECT_EQ(garmin::WriteWayPoint(WayPoint("ABC", "")).Value().size(), 48u + 4 + 1 + 4);
}

TEST(GarminWayPoints, ReceiverWithoutWaypointLayoutRefuses) {
    // D200 is not among the waypoint layouts, and a list that is not empty gets no D108 fallback:
    // the layout is 0.
    const ScopedProtocols routesOnly("D200,A100");
    EXPECT_EQ(garmin::WaypointLayout(), 0);
    const auto written = garmin::WriteWayPoint(WayPoint("TOP"), garmin::Pid_Rte_Wpt_Data);
    ASSERT_FALSE(written.Ok());
    EXPECT_EQ(written.Code(), 10);
    EXPECT_EQ(written.Message(),
              "GPS-Message Error : Unsupported protocol, message: Route Waypoint Data (30)");
    // Code 10 stands for the missing layout. A packet that is too short or of the wrong kind would
    // give 9, as in the round trip test.
    EXPECT_EQ(garmin::ReadWayPoint(35, TBytes(80, 0)).Code(), 10);
}

TEST(GarminWayPoints, FirstLayoutNameLengthAndSymbolSet) {
    const struct {
        const char* protocols;
        std::uint16_t layout;
        // A name length of 0 goes with names stored as text (D105, D108, D110) and also with no
        // layout at all, so it must not be taken as "no room for a name".
        int nameLength, symbolSet;
    } cases[] = {
        {"", 108, 0, 1},
        {"A100,D103,D403", 103, 6, 2},
        {"A100,D108,D103", 103, 6, 2}, // the first of the sixteen, not the first reported
        {"A100,D105", 105, 0, 1},
        {"A100,D107", 107, 6, 2},
        {"A100,D110", 110, 0, 1},
        {"A100,D150", 150, 6, 0},
        {"A100,D151", 151, 6, 0},
        {"A100,D152", 152, 6, 0},
        {"A100,D155", 155, 6, 1},
        {"A100,D100", 100, 6, 1},
        {"A100,D200", 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocols);
        // Made anew in each pass, so a case does not see the list of the one before.
        const ScopedProtocols list(c.protocols);
        EXPECT_EQ(garmin::WaypointLayout(), c.layout);
        EXPECT_EQ(garmin::GetWaypointNameLength(), c.nameLength);
        EXPECT_EQ(garmin::GetWaypointSymbolSet(), c.symbolSet);
    }
}

} // namespace
