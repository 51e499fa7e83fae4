// Our APRS parser against direwolf's decode_aprs on packets of every form, and
// the reports we build read back by decode_aprs (and the NMEA one by gpsdecode).
#include "aprs_test_support.h"
#include "gps/aprs_symbols.h"
#include "gps/aprs_text.h"
#include "gps/position_sender.h"
#include "peers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using aprs_test::DecodeAprs;
using aprs_test::Degrees;
using aprs_test::Parse;
using aprs_test::Station;
using aprs_test::TTestProvider;

constexpr double kMph = 0.44704; // metres per second
constexpr double kFoot = 0.3048;

// A packet given to both decoders. A reason in the second field skips only the course and speed
// checks; position and altitude are still compared.
struct PacketCase {
    const char* packet;
    // Why the program deliberately reads course and speed otherwise than APRS
    // 1.0.1 (and direwolf); null when it reads them the same.
    const char* courseSpeedDiffer;
};

// Both decoders must find a position in every row, as a failed ASSERT ends the whole test. In the
// compressed rows the last byte before the comment is the type, less 33: '[' gives 58 (0x3A),
// whose 0x18 bits are both set, 'S' gives 50 (0x32), which leaves 0x10, and '!' gives 0.
const PacketCase kPackets[] = {
    {"N0CALL-9>APRS,WIDE1-1:!4852.34N/00220.12E>Test", nullptr},
    {"F4ABC>APRS:=4852.34N/00220.12E>123/045Moving", nullptr},
    {"F4ABC>APRS:/092345z4903.50N/07201.75W>088/036/A=001234", nullptr},
    {"F4ABC>APRS:@092345z3349.43S/15112.95E-Home /A=000350", nullptr},
    {"N0CALL>APRS:!4903.50N/07201.75W#PHG5132/A=000800", nullptr},
    {"N0CALL>APRS:!4850.  N/00220.  E>Ambiguity 2", nullptr},
    {"N0CALL>APRS:!485 .  N/0022 .  E>Ambiguity 3", nullptr},
    {"N0CALL>APRS:!48  .  S/002  .  W>Ambiguity 4", nullptr},
    {"N0CALL>APRS:!/5L!!<*e7>7P[", nullptr},
    {"N0CALL>APRS:=/5L!!<*e7OS]S", nullptr},
    {"N0CALL>APRS:!b5L!!<*e7#7P[Overlay", nullptr},
    {"N0CALL>APRS:!/5L!!<*e7> sTComment", nullptr},
    {"N0CALL>APRS:!/5L!!<*e7>7P!",
     "a compressed type byte whose source is not RMC (0x18) carries no course and speed for the program"},
    {"N0CALL-7>T2SP0W:`c_Vm6hk/`\"49}Testing_%", nullptr},
    {"N0CALL>S32U6T:`(_fn\"Oj/]Comment", nullptr},
    {"N0CALL>APRS:;CAMP     *111111z4852.34N/00220.12E;Tents", nullptr},
    {"N0CALL>APRS:;CAMP     _111111z4852.34N/00220.12E;", nullptr},
    {"N0CALL>APRS:)AID #2!4903.50N/07201.75WA", nullptr},
    {"N0CALL>APRS:$GPRMC,063909,A,3349.4302,N,11700.3721,W,43.022,89.3,291099,13.6,E*52",
     "the program keeps the position of an NMEA sentence, not its course and speed"},
    {"N0CALL>APRS:$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", nullptr},
    {"N0CALL>APRS:@092345z4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900",
     "the program shows a weather station's wind direction and speed as its course and speed"},
};

TEST(AprsPeers, DecodingAgreesWithDecodeAprs) {
    REQUIRE_PEER("decode_aprs");
    for (const PacketCase& c : kPackets) {
        SCOPED_TRACE(c.packet);
        TTestProvider p;
        TGPSWayPoint w;
        ASSERT_TRUE(p.ParsePacket(c.packet, w));
        const auto d = DecodeAprs(c.packet);
        ASSERT_TRUE(d.position) << d.text;
        const auto [lat, lon] = Degrees(w);
        EXPECT_NEAR(lat, d.lat, 1e-5);
        EXPECT_NEAR(lon, d.lon, 1e-5);
        // A hugely negative height is how DecodeAprs says that the packet held no altitude; ours
        // must then be unknown too.
        if (d.feet > -1e8)
            EXPECT_NEAR(w.position.alt / kFoot, d.feet, 1.0);
        else
            EXPECT_EQ(w.position.alt, UnknownAltitude);
        if (c.courseSpeedDiffer) continue;
        // A negative speed or course from DecodeAprs means none was decoded, where our parser
        // leaves 0. The slack grows with speed: 0.5 mph at rest, 0.6 at 100 mph.
        EXPECT_NEAR(w.speed / kMph, d.mph < 0 ? 0.0 : d.mph, 0.5 + 1e-3 * d.mph);
        EXPECT_NEAR(w.course, d.course < 0 ? 0.0 : d.course, 0.5);
    }
}

// Flat-earth distance, good for the short gaps measured here: degrees become radians, and the
// longitude difference shrinks with the cosine of the latitude. Both points must lie on the same
// side of the 180 degree meridian, as the difference is not wrapped.
double MetresBetween(double lat1, double lon1, double lat2, double lon2) {
    const double k = M_PI / 180.0;
    const double dy = (lat2 - lat1) * k, dx = (lon2 - lon1) * k * std::cos(lat1 * k);
    return 6371000.0 * std::hypot(dx, dy);
}

// Each station makes a round trip: MakeReport builds the text, decode_aprs reads it and is held
// against the station, then our own parser reads the same packet and is held mostly against
// decode_aprs. An error shared by our builder and parser therefore still shows.
TEST(AprsPeers, ReportsWeBuildDecodeToOurStation) {
    REQUIRE_PEER("decode_aprs");
    // Plain reports hold hundredths of minutes, so their stations stand on that grid.
    struct Case {
        std::uint8_t type;
        TGPSWayPoint w;
        const char* symbolName; // as decode_aprs names the symbol
    } cases[] = {
        {TPositionSender::kAprs,
         Station(48 + 52.34 / 60, 2 + 20.12 / 60, '>' - 33, 0, 0, "Hi", UnknownAltitude), "normal car"},
        {TPositionSender::kAprs,
         Station(-(33 + 49.43 / 60), 151 + 12.95 / 60, '-' - 33, 123, 12.5, "Home", 350.0f), "House"},
        {TPositionSender::kAprs,
         Station(49 + 3.5 / 60, -(72 + 1.75 / 60), 100 + '#' - 33 + 256 * '5', 359, 3, "", 1000.0f),
         "w/overlay 5"},
        {TPositionSender::kAprsCompressed,
         Station(45.1234567, 5.7654321, '>' - 33, 0, 0, "Hi", UnknownAltitude), "normal car"},
        {TPositionSender::kAprsCompressed, Station(-33.8568, 151.2153, 'k' - 33, 0, 0, "Alt", 1000.0f),
         "truck"},
        {TPositionSender::kAprsCompressed, Station(49.5, -72.75, '>' - 33, 88, 18.6, "Moving", 376.0f),
         "normal car"},
        {TPositionSender::kAprsCompressed,
         Station(-0.5, -0.25, 100 + '#' - 33 + 256 * '5', 200, 40, "", UnknownAltitude), "w/overlay 5"},
        {TPositionSender::kAprsCompressed, Station(12.0, 100.0, NoSymbol, 270, 1, "", UnknownAltitude),
         "DIGI"},
    };
    for (const Case& c : cases) {
        TPositionSenderSerial sender("F4ABC-15");
        sender.dataType = c.type;
        const std::string report = sender.MakeReport(c.w);
        // MakeReport gives only the information field; both decoders need a header before it.
        const std::string packet = "F4ABC-15>APRS:" + report;
        SCOPED_TRACE(packet);
        const auto d = DecodeAprs(packet);
        ASSERT_TRUE(d.position) << d.text;
        const auto [lat, lon] = Degrees(c.w);
        // One metre is enough for the compressed grid too: a longitude step is 1/190463 degree,
        // about 0.58 m at the equator.
        EXPECT_LT(MetresBetween(lat, lon, d.lat, d.lon), 1.0);
        EXPECT_NE(d.description.find(c.symbolName), std::string::npos) << d.description;
        const bool compressed = c.type == TPositionSender::kAprsCompressed;
        // For the plain 12.5 m/s station the speed slack is 0.22 + 0.26 = 0.48 m/s; for the
        // compressed 40 m/s one it is 1.8 m/s more.
        if (c.w.speed > 0) {
            // Compressed speeds are steps of 8 %, courses steps of 4 degrees.
            EXPECT_NEAR(d.mph * kMph, c.w.speed, (compressed ? 0.045 : 0.0) * c.w.speed + 0.5 * kMph + 0.26);
            // The remainder takes the short way round the circle: 1 against 359 degrees differs by
            // 2, not 358.
            EXPECT_NEAR(std::remainder(d.course - c.w.course, 360.0), 0.0, compressed ? 2.0 : 0.5);
        } else {
            // A station at rest must be sent without a speed, not with a speed of 0.
            EXPECT_LT(d.mph, 0);
        }
        // Compressed altitudes are powers of 1.002 feet, so neighbouring values lie 0.2 % apart;
        // at 1000 m the slack is 2.5 m.
        if (compressed && IsAltitudeKnown(c.w.position.alt)) // plain reports carry none
            EXPECT_NEAR(d.feet * kFoot, c.w.position.alt, 0.002 * c.w.position.alt + 0.5);
        else
            EXPECT_LT(d.feet, -1e8);
        // And our own parser reads the report back the same.
        TTestProvider p;
        TGPSWayPoint back;
        ASSERT_TRUE(p.ParsePacket(packet, back));
        const auto [blat, blon] = Degrees(back);
        EXPECT_NEAR(blat, d.lat, 1e-5);
        EXPECT_NEAR(blon, d.lon, 1e-5);
        // NoSymbol goes out as '#' of the primary table and comes back as 35 - 33 = 2. An overlay
        // must survive in the high byte: '#' with overlay '5' is 102 + 256 * 53 = 13670.
        EXPECT_EQ(back.symbol, c.w.symbol == NoSymbol ? APRSSymbolValue('#', '/') : c.w.symbol);
        EXPECT_NEAR(back.speed / kMph, d.mph < 0 ? 0.0 : d.mph, 0.5 + 1e-3 * d.mph);
    }
}

// A comment whose Windows-1252 bytes would read as UTF-8 goes on the air in
// UTF-8: decode_aprs shows it as the user typed it, and so does our parser.
TEST(AprsPeers, ACommentSentInUtf8DecodesAsTyped) {
    REQUIRE_PEER("decode_aprs");
    // In Windows-1252 each of these holds a pair that is also valid UTF-8: É and the no-break
    // space are C9 A0, Â and the degree sign C2 B0, É and the en dash C9 96. Sent that way, a
    // receiver trying UTF-8 first would show one wrong character for the two.
    for (const char* comment : {"FERM\u00C9\u00A0!", "N\u00C2\u00B05", "GU\u00C9\u2013PONT"}) {
        SCOPED_TRACE(comment);
        TPositionSenderSerial sender("F4ABC-15");
        sender.dataType = TPositionSender::kAprs;
        const std::string bytes = aprs::OnAirBytes(
            sender.MakeReport(Station(48.5, 2.25, '>' - 33, 0, 0, comment, UnknownAltitude)));
        EXPECT_TRUE(bytes.ends_with(comment)); // UTF-8
        const auto d = DecodeAprs("F4ABC-15>APRS:" + bytes);
        ASSERT_TRUE(d.position) << d.text;
        // The line breaks on both sides require the comment to stand alone on its line, with
        // nothing added before or after.
        EXPECT_NE(d.text.find(std::string("\n") + comment + "\n"), std::string::npos) << d.text;
        TTestProvider p;
        TGPSWayPoint back;
        // ReceivedText turns the bytes into program text first, as ParsePacket is given text and
        // not raw bytes.
        ASSERT_TRUE(p.ParsePacket(aprs::ReceivedText("F4ABC-15>APRS:" + bytes), back));
        EXPECT_EQ(back.comment, comment);
    }
}

TEST(AprsPeers, GpsdecodeTakesTheNmeaReport) {
    REQUIRE_PEER("gpsdecode");
    TPositionSenderSerial sender("F4ABC");
    sender.dataType = TPositionSender::kNmea;
    std::string input;
    // The factor -3 puts the longitude in the opposite sign to the latitude and within 180
    // degrees: 45.1234567 gives about -135.37 and -33.8568 gives 101.57. The last station has a
    // latitude of 0 and a longitude of negative zero. The sentences are joined into one input.
    for (double lat : {45.1234567, -33.8568, 0.0})
        input += sender.MakeReport(Station(lat, -lat * 3, 1, 0, 0, "", 100.0f));
    ASSERT_EQ(input.substr(0, 7), "$GPGLL,");
    const auto r = testing_support::RunPeer("gpsdecode", {"-D", "2"}, input);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("bad checksum"), std::string::npos) << r.err;
    std::string echoed;
    // Carriage returns are dropped from both sides, so that a difference in line endings alone
    // does not fail the comparison.
    for (char ch : r.out)
        if (ch != '\r') echoed += ch;
    std::string sent;
    for (char ch : input)
        if (ch != '\r') sent += ch;
    // Equality covers all three sentences in order: one that gpsdecode left out or altered would
    // show here.
    EXPECT_EQ(echoed, sent);
}

} // namespace
