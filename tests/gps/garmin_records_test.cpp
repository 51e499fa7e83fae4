// Garmin records other than waypoints: names and acknowledgement rule of the
// packets, product data, records count, protocol array, route and track
// headers, track points in D300-D304 and the D800 position record.
#include "geodesy/semicircle.h"
#include "gps/files/gps_dates.h"
#include "gps/garmin_pvt.h"
#include "gps/garmin_records.h"
#include "gps/garmin_time.h"

#include "garmin_test_support.h"
#include "platform/string_false_alarms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using garmin::TBytes;
using garmin_test::Hex;
using garmin_test::ScopedProtocols;
using garmin_test::Text;

// PacketDescription looks at the data word only for packet 10, where it names the command. The
// word 4 given with packet 12 leaves no trace in its text.
TEST(GarminRecords, PacketNamesAndDescriptions) {
    EXPECT_EQ(garmin::PacketName(6), "Acknowledegment (6)");
    EXPECT_EQ(garmin::PacketName(255), "Product Data (255)");
    EXPECT_EQ(garmin::PacketName(7), " (7)"); // an id without a name
    EXPECT_EQ(garmin::PacketDescription(10, garmin::WordData(6)), "Command (10) Transfert Track (6)");
    EXPECT_EQ(garmin::PacketDescription(10, garmin::WordData(49)), "Command (10) PVT Data start (49)");
    EXPECT_EQ(garmin::PacketDescription(12, garmin::WordData(4)), "Transfert Complete (12)");
}

// The rule depends on the id and, for packet 10, on the command word too: command 8 goes
// unacknowledged while 6, 7, 49 and 50 are acknowledged. The row {27, 8} shows that the word 8
// exempts packet 10 only.
TEST(GarminRecords, AcknowledgementRule) {
    const struct {
        std::uint8_t id;
        std::uint16_t word;
        bool needsAck;
    } cases[] = {
        {6, 0, false},  {21, 0, false}, {255, 0, false}, {10, 8, false}, {10, 6, true},
        {10, 7, true},  {10, 49, true}, {10, 50, true},  {12, 6, true},  {27, 8, true},
        {254, 0, true}, {35, 0, true},  {253, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(garmin::PacketDescription(c.id, garmin::WordData(c.word)));
        EXPECT_EQ(garmin::PacketNeedsAck(c.id, garmin::WordData(c.word)), c.needsAck);
    }
    // Words travel low byte first, so 254 becomes FE 00, and AcknowledgedId-style reading has to
    // use the same order.
    EXPECT_EQ(garmin::WordData(254), Hex("FE 00")); // the ACK of a product request
    EXPECT_EQ(garmin::AckedId(Hex("FE 00")), 254);
    // An acknowledgement without data yields id 0 instead of a read past the end.
    EXPECT_EQ(garmin::AckedId({}), 0);
}

TEST(GarminRecords, ProductData) {
    // Two little-endian words come first: 6F 00 is 111, the product id, and 2D 01 is 0x012D = 301,
    // which SoftwareVersion turns into 3.01.
    TBytes product = Hex("6F00 2D01");
    for (char c : std::string("eTrex Legend"))
        product.push_back(static_cast<std::uint8_t>(c));
    // This zero ends the description. The text appended after it must not show up in the value
    // read.
    product.push_back(0);
    for (char c : std::string("more"))
        product.push_back(static_cast<std::uint8_t>(c));
    auto read = garmin::ReadProductData(255, product);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read.Value().productId, 111);
    EXPECT_EQ(read.Value().version, 301);
    EXPECT_DOUBLE_EQ(read.Value().SoftwareVersion(), 3.01);
    EXPECT_EQ(read.Value().description, "eTrex Legend");
    const TBytes written = garmin::WriteProductData({111, 301, "eTrex Legend"});
    // The writer gives the 4 bytes of the two words, then 12 characters and their zero, so the
    // comparison stops before "more".
    EXPECT_EQ(written, TBytes(product.begin(), product.begin() + 4 + 13));

    // The first record has the right id but ends after the two words, with no description at all.
    // The second has sound data under the wrong packet id. Both give code 6, and the message names
    // the id that was passed in.
    const struct {
        std::uint8_t id;
        TBytes data;
        const char* message;
    } failures[] = {
        {255, Hex("6F00 2D01"), "GPS-Message Error : Invalid Product Data, message: Product Data (255)"},
        {254, product, "GPS-Message Error : Invalid Product Data, message: Product Request (254)"},
    };
    for (const auto& f : failures) {
        const auto bad = garmin::ReadProductData(f.id, f.data);
        ASSERT_FALSE(bad.Ok());
        EXPECT_EQ(bad.Code(), 6);
        EXPECT_EQ(bad.Message(), f.message);
    }
}

TEST(GarminRecords, RecordsCountIsUnsigned) {
    EXPECT_EQ(garmin::ReadRecordsCount(27, Hex("0C00")).Value(), 12);
    // 40 9C is 0x9C40 = 40000; read as a signed 16-bit word it would come out negative.
    EXPECT_EQ(garmin::ReadRecordsCount(27, Hex("409C")).Value(), 40000); // above 32767
    // A count needs both of its bytes, and the next check shows that a full word under another
    // packet id is refused with the same code.
    EXPECT_EQ(garmin::ReadRecordsCount(27, Hex("0C")).Code(), 7);
    EXPECT_EQ(garmin::ReadRecordsCount(12, Hex("0700")).Code(), 7);
    EXPECT_EQ(garmin::ReadRecordsCount(12, Hex("0700")).Message(),
              "GPS-Message Error : Invalid Records Count, message: Transfert Complete (12)");
}

TEST(GarminRecords, ProtocolArray) {
    // Each entry takes three bytes, a letter and a little-endian number: 44 6C 00 is 'D' and
    // 0x006C = 108. The last 41 has no number behind it.
    const TBytes data = Hex("4C0100 410A00 446C00 41");
    const auto list = garmin::ReadProtocolArray(data);
    EXPECT_EQ(garmin::ProtocolListText(list), "L001,A010,D108"); // the incomplete entry is not read
    EXPECT_EQ(garmin::WriteProtocolArray(list), Hex("4C0100 410A00 446C00"));
    EXPECT_TRUE(garmin::ReadProtocolArray(Hex("4C01")).empty());
}

STRING_FALSE_ALARMS_OFF
TEST(GarminRecords, RouteHeader) {
    {
        // The capability list is process-wide and decides the header layout, so each case sits in
        // its own block and the previous list is back before the next one starts.
        const ScopedProtocols d201("A200,D201,D200,D202");
        const auto header = garmin::WriteRouteHeader(3, "ALPES");
        ASSERT_TRUE(header.Ok());
        // D201 holds the route number as a byte, then a 20-character text padded with blanks: "3"
        // + "ALPES" + 14 blanks. The literal is split after \x03 because a hex escape would
        // otherwise swallow the digit that follows.
        EXPECT_EQ(Text(header.Value()), std::string("\x03") + "3ALPES" + std::string(14, ' '));
        EXPECT_EQ(Text(garmin::WriteRouteHeader(1, "Col du Lac").Value()).substr(1), "1COL DU LAC         ");
    }
    {
        const ScopedProtocols d200("A200,D200,D202");
        // D200 has room for the number only, so the name is dropped without an error.
        EXPECT_EQ(garmin::WriteRouteHeader(3, "ALPES").Value(), Hex("03"));
    }
    {
        const ScopedProtocols d202("A201,D202");
        // D202 has no number byte. The number survives only as the digit in front of the name, and
        // a zero ends the text.
        EXPECT_EQ(Text(garmin::WriteRouteHeader(3, "ALPES").Value()), std::string("3ALPES") + '\0');
    }
    {
        // A name longer than a packet holds is cut: 254 bytes and the zero.
        const ScopedProtocols d202("A201,D202");
        const auto header = garmin::WriteRouteHeader(3, std::string(300, 'R'));
        ASSERT_TRUE(header.Ok());
        // The digit counts towards the limit: 1 + 253 letters + the zero = 255 bytes.
        EXPECT_EQ(Text(header.Value()), "3" + std::string(253, 'R') + '\0');
    }
    // With no route layout in the list the header is refused with code 10, whereas the route link
    // below is still written, as 20 zero bytes.
    const ScopedProtocols none("A100,D108");
    const auto refused = garmin::WriteRouteHeader(3, "ALPES");
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Code(), 10);
    EXPECT_EQ(refused.Message(), "GPS-Message Error : Unsupported protocol, message: Route Header (29)");
    EXPECT_EQ(garmin::WriteRouteLink(), TBytes(20, 0));
}
STRING_FALSE_ALARMS_ON

TEST(GarminRecords, TrackHeader) {
    {
        // D311 carries a number and no text, so the name given is lost and reading builds "Track
        // n". The word is signed (FFFF gives -1), and a record too short for it reads as 0.
        const ScopedProtocols d311("A301,D311");
        EXPECT_EQ(garmin::WriteTrackHeader("ignored", 2), Hex("0200"));
        EXPECT_EQ(garmin::ReadTrackName(Hex("0200")), "Track 2");
        EXPECT_EQ(garmin::ReadTrackName(Hex("FFFF")), "Track -1");
        EXPECT_EQ(garmin::ReadTrackName(Hex("02")), "Track 0");
    }
    const ScopedProtocols d310("A301,D310");
    // D310 puts two bytes before the upper-cased, zero-terminated name. The zeros are added as
    // characters because a zero inside a literal would end the string there.
    EXPECT_EQ(Text(garmin::WriteTrackHeader("Day 1", 1)), std::string("\x01") + '\0' + "DAY 1" + '\0');
    EXPECT_EQ(garmin::ReadTrackName(Hex("0100 4143 00")), "AC");
    EXPECT_EQ(garmin::ReadTrackName(Hex("01")), "");
    const TBytes longName = garmin::WriteTrackHeader(std::string(300, 'T'), 1);
    // 2 leading bytes + 252 letters + the zero = 255, so only 252 of the 300 letters come back.
    EXPECT_EQ(longName.size(), 255u);
    EXPECT_EQ(garmin::ReadTrackName(longName), std::string(252, 'T'));
}

// Neither coordinate is a whole number of semicircles, and the longitude is negative, so a reader
// can tell cutting towards zero from rounding down.
TSemicircle TrackPoint(float alt, bool newSegment) {
    TSemicircle p;
    p.lat = DegreesToSemicircles(45.25);
    p.lon = DegreesToSemicircles(-6.5);
    p.date = EncodeDateTime(2024, 7, 15, 12, 30, 5);
    p.alt = alt;
    p.newSegment = newSegment;
    return p;
}

TEST(GarminRecords, TrackPointLayouts) {
    // Position and time take 12 bytes in each layout, which is all that remains when the list
    // names no track point layout, as in the last row.
    const struct {
        const char* protocols;
        std::size_t size;
        bool keepsAltitude, keepsSegment;
    } cases[] = {
        {"A301,D310,D300", 13, false, true}, {"A301,D310,D301", 21, true, true},
        {"A301,D310,D302", 25, true, true},  {"A301,D310,D303", 20, true, false},
        {"A301,D310,D304", 21, true, false}, {"A301,D310", 12, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocols);
        const ScopedProtocols list(c.protocols);
        // Altitude and segment flag are both set to non-default values, so a layout that cannot
        // hold them visibly loses them.
        const TSemicircle p = TrackPoint(1234.5f, true);
        const TBytes data = garmin::WriteTrackPoint(p);
        ASSERT_EQ(data.size(), c.size);
        const auto back = garmin::ReadTrackPoint(34, data);
        ASSERT_TRUE(back.Ok());
        EXPECT_EQ(back.Value().lat, std::trunc(p.lat));
        EXPECT_EQ(back.Value().lon, std::trunc(p.lon));
        // Records hold whole seconds while the date is counted in days, hence half a second as a
        // fraction of 86400.
        EXPECT_NEAR(back.Value().date, p.date, 0.5 / 86400.0);
        // A layout without altitude must read as UnknownAltitude, not as 0, which would pass for a
        // real height.
        EXPECT_EQ(back.Value().alt, c.keepsAltitude ? 1234.5f : UnknownAltitude);
        EXPECT_EQ(back.Value().newSegment, c.keepsSegment);
        // One byte short of the layout is refused.
        const TBytes shorter(data.begin(), data.end() - 1);
        EXPECT_EQ(garmin::ReadTrackPoint(34, shorter).Code(), 8);
    }
}

TEST(GarminRecords, TrackPointBytes) {
    const ScopedProtocols d301("A301,D310,D301");
    TSemicircle p = TrackPoint(UnknownAltitude, false);
    p.lat = 1;
    p.lon = -2;
    p.date = garmin::GarminTimeToDateTime(0x01020304u);
    // All numbers are little-endian: -2 is FE FF FF FF and the time 0x01020304 is 04 03 02 01. The
    // unknown altitude is written as 51 59 04 69, the same bytes as in the four-byte field after
    // it, and the segment flag comes last.
    EXPECT_EQ(garmin::WriteTrackPoint(p), Hex("01000000 FEFFFFFF 04030201 51590469 51590469 00"));
    // This list replaces the D301 one while that object is still alive. Destruction in reverse
    // order puts D301 back first and then the list from before the test.
    const ScopedProtocols d300("A301,D310,D300");
    const auto point = garmin::ReadTrackPoint(34, Hex("01000000 FEFFFFFF 04030201 01"));
    ASSERT_TRUE(point.Ok());
    EXPECT_EQ(point.Value().alt, UnknownAltitude);
    EXPECT_TRUE(point.Value().newSegment);
    EXPECT_EQ(garmin::ReadTrackPoint(35, Hex("01000000 FEFFFFFF 04030201 01")).Message(),
              "GPS-Message Error : Invalid Track Data, message: WayPoint Data (35)");
}

garmin::TPvtFields Pvt(std::uint16_t fix, float east, float north) {
    garmin::TPvtFields f;
    f.alt = 100.0f;
    f.mslHeight = -48.5f;
    f.fix = fix;
    f.tow = 302400.75; // Wednesday noon of the week
    f.leapSeconds = 18;
    f.weekNumberDays = 12614; // 2024-07-14, a Sunday
    f.latRad = 45.0 * M_PI / 180.0;
    f.lonRad = -6.0 * M_PI / 180.0;
    f.east = east;
    f.north = north;
    f.up = 0;
    return f;
}

TEST(GarminRecords, PvtRecord) {
    const TBytes data = garmin::WritePvt(Pvt(3, 3.0f, 4.0f));
    ASSERT_EQ(data.size(), 64u);
    // The fix is a little-endian word at offset 16.
    EXPECT_EQ(TBytes(data.begin() + 16, data.begin() + 18), Hex("0300"));
    const auto live = garmin::ReadPvt(51, data);
    ASSERT_TRUE(live.Ok());
    EXPECT_TRUE(live.Value().valid);
    EXPECT_TRUE(live.Value().b3D);
    EXPECT_NEAR(SemicirclesToDegrees(live.Value().point.lat), 45.0, 1e-7);
    EXPECT_NEAR(SemicirclesToDegrees(live.Value().point.lon), -6.0, 1e-7);
    // The altitude of the point is the sum of alt and mslHeight: 100 + (-48.5) = 51.5.
    EXPECT_FLOAT_EQ(live.Value().point.alt, 51.5f);
    EXPECT_DOUBLE_EQ(live.Value().speed, 5.0);
    EXPECT_NEAR(live.Value().course, std::atan2(3.0, 4.0) * 180.0 / M_PI, 1e-9);
    // 2024-07-17 12:00:00 GPS time less 18 leap seconds is 11:59:42 UTC.
    EXPECT_EQ(garmin::DateTimeToGarminTime(live.Value().point.date), 12614u * 86400u + 302400u - 18u);

    // Fixes 2 to 5 are valid, and of these 3 and 5 are 3D; 0xFFFF must not pass as a high fix.
    // Course runs clockwise from north within 0 to 360, so east = -1 gives 270, not -90. Speed
    // includes the vertical part: north 1 and up 2 give sqrt(5). In the last row the movement is
    // so small that the course is 0 instead of the 45 its components would give, while the speed
    // is kept.
    const struct {
        std::uint16_t fix;
        float east, north, up;
        bool valid, b3D;
        double course, speed;
    } cases[] = {
        {2, 0, 0, 0, true, false, 0, 0},
        {1, 1, 0, 0, false, false, 90, 1},
        {0, -1, 0, 0, false, false, 270, 1},
        {5, 0, -1, 0, true, true, 180, 1},
        {4, 0, 1, 2, true, false, 0, std::sqrt(5.0)},
        {0xFFFF, 0.00001f, 0.00001f, 0, false, false, 0, std::sqrt(2e-10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fix);
        garmin::TPvtFields f = Pvt(c.fix, c.east, c.north);
        f.up = c.up;
        const auto r = garmin::ReadPvt(51, garmin::WritePvt(f));
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(r.Value().valid, c.valid);
        EXPECT_EQ(r.Value().b3D, c.b3D);
        EXPECT_NEAR(r.Value().course, c.course, 1e-9);
        EXPECT_NEAR(r.Value().speed, c.speed, 1e-6);
    }
}

TEST(GarminRecords, PvtNeedsItsSixtyFourBytes) {
    const TBytes data = garmin::WritePvt(Pvt(3, 0, 0));
    EXPECT_EQ(garmin::ReadPvt(51, TBytes(data.begin(), data.end() - 1)).Code(), 12);
    // Five bytes end long before most fields, yet give the same code as a record that is one byte
    // short.
    EXPECT_EQ(garmin::ReadPvt(51, TBytes(data.begin(), data.begin() + 5)).Code(), 12);
    EXPECT_EQ(garmin::ReadPvt(34, data).Message(),
              "GPS-Message Error : Invalid PVT Data, message: Track Data (34)");
}

} // namespace
