// The APRS packet parser: headers, positions of every kind, the comment and its
// extensions, the symbol value, and the bounds on short and odd packets.
#include "aprs_test_support.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/aprs_symbols.h"
#include "platform/string_false_alarms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using aprs_test::Degrees;
using aprs_test::Parse;
using aprs_test::TTestProvider;

constexpr double kLat = 48.0 + 52.34 / 60.0;
constexpr double kLon = 2.0 + 20.12 / 60.0;

void ExpectAt(const TGPSWayPoint& w, double lat, double lon) {
    const auto [la, lo] = Degrees(w);
    EXPECT_NEAR(la, lat, 1e-7);
    EXPECT_NEAR(lo, lon, 1e-7);
}

TEST(AprsParser, Tnc2AndAgwMonitorFormsGiveTheSameRecord) {
    const char* const forms[] = {
        "N0CALL-9>APRS,WIDE1-1:!4852.34N/00220.12E>Test",
        " 1:Fm N0CALL-9 To APRS Via WIDE1-1 <UI pid=F0 Len=35 >[12:00:00]\r!4852.34N/00220.12E>Test",
    };
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        TTestProvider p;
        TGPSWayPoint w;
        ASSERT_TRUE(p.ParsePacket(form, w));
        EXPECT_EQ(w.name, "N0CALL-9");
        ExpectAt(w, kLat, kLon);
        EXPECT_EQ(w.symbol, 29);
        EXPECT_EQ(w.comment, "Test");
        EXPECT_EQ(w.course, 0.0);
        EXPECT_EQ(w.speed, 0.0);
        EXPECT_EQ(w.position.alt, UnknownAltitude);
        EXPECT_GT(w.position.date, 40000.0); // the time of reception
    }
}

TEST(AprsParser, APacketWithoutHeaderTakesTheLastStationName) {
    TTestProvider p;
    TGPSWayPoint first;
    // (A '>' symbol would be taken for the separator of a TNC2 header.)
    ASSERT_TRUE(p.ParsePacket("!4852.34N/00220.12E-", first));
    EXPECT_EQ(first.name, LoadStr(strid::NoName));
    TGPSWayPoint named, after;
    ASSERT_TRUE(p.ParsePacket("F4ABC>APRS:!4852.34N/00220.12E-", named));
    ASSERT_TRUE(p.ParsePacket("!4852.34N/00220.12E-", after));
    EXPECT_EQ(after.name, "F4ABC");
}

TEST(AprsParser, FmAndToInATnc2CommentAreNoAgwHeader) {
    const TGPSWayPoint w = Parse("F4ABC>APRS:!4852.34N/00220.12E>Fm home To camp");
    EXPECT_EQ(w.name, "F4ABC");
    ExpectAt(w, kLat, kLon);
    EXPECT_EQ(w.comment, "Fm home To camp");
}

TEST(AprsParser, CommentExtensions) {
    struct Case {
        const char* packet;
        double course, speed, alt; // alt NaN: none
        const char* comment;
    } cases[] = {
        {"A>B:!4852.34N/00220.12E>Trip /A=001234 on", 0, 0, 1234 * 0.3048, "Trip  on"},
        {"A>B:!4852.34N/00220.12E>123/045", 123, 45 * 1851.852 / 3600, NAN, ""},
        {"A>B:!4852.34N/00220.12E>123/045/A=-00010Low", 123, 45 * 1851.852 / 3600, -3.048, "Low"},
        {"A>B:!4852.34N/00220.12E>PHG5132Club", 0, 0, NAN, "Club"},
        {"A>B:!4852.34N/00220.12E>RNG0050Range", 0, 0, NAN, "Range"},
        {"A>B:!4852.34N/00220.12E>- dash", 0, 0, NAN, "dash"},
        {"A>B:!4852.34N/00220.12E>abc/def", 0, 0, NAN, ""}, // course and speed that do not read: 0
        {"A>B:!4852.34N/00220.12E>nan/inf", 0, 0, NAN, ""},
        {"A>B:!4852.34N\\00220.12El123/045area", 0, 0, NAN, "123/045area"}, // the area object has no speed
        {"A>B:@092345z4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900", 220, 4 * 1851.852 / 3600, NAN,
         "weather report"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packet);
        const TGPSWayPoint w = Parse(c.packet);
        EXPECT_NEAR(w.course, c.course, 1e-9);
        EXPECT_NEAR(w.speed, c.speed, 1e-9);
        if (std::isnan(c.alt))
            EXPECT_EQ(w.position.alt, UnknownAltitude);
        else
            EXPECT_NEAR(w.position.alt, c.alt, 0.01);
        EXPECT_EQ(w.comment, c.comment);
    }
}

STRING_FALSE_ALARMS_OFF
TEST(AprsParser, ACommentIsCutTo43CharactersBeforeTheObjectNote) {
    const std::string long50(50, 'x');
    EXPECT_EQ(Parse("A>B:!4852.34N/00220.12E>" + long50).comment, std::string(43, 'x'));
    // Characters, not bytes: an accented letter is never split.
    EXPECT_EQ(Parse("A>B:!4852.34N/00220.12E>" + std::string(42, 'x') + "éé").comment,
              std::string(42, 'x') + "é");
    const TGPSWayPoint object = Parse("F4ABC>APRS:;CAMP     *111111z4852.34N/00220.12E;" + long50);
    EXPECT_EQ(object.comment, std::string(43, 'x') + LoadStr(strid::AprsObject) + LoadStr(strid::AprsLive) +
                                  ")" + LoadStr(strid::AprsSentBy) + "F4ABC");
}
STRING_FALSE_ALARMS_ON

TEST(AprsParser, ObjectsAndItems) {
    struct Case {
        const char* packet;
        const char* name;
        int kind; // the note's number
        bool live;
    } cases[] = {
        {"F4ABC>APRS:;CAMP     *111111z4852.34N/00220.12E;", "CAMP", strid::AprsObject, true},
        {"F4ABC>APRS:;CAMP     _111111z4852.34N/00220.12E;", "CAMP", strid::AprsObject, false},
        {"F4ABC>APRS:)AID #2!4852.34N/00220.12E;", "AID #2", strid::AprsItem, true},
        {"F4ABC>APRS:)AID_4852.34N/00220.12E;", "AID", strid::AprsItem, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packet);
        const TGPSWayPoint w = Parse(c.packet);
        EXPECT_EQ(w.name, c.name);
        ExpectAt(w, kLat, kLon);
        EXPECT_EQ(w.comment, LoadStr(c.kind) + LoadStr(c.live ? strid::AprsLive : strid::AprsKilled) + ")" +
                                 LoadStr(strid::AprsSentBy) + "F4ABC");
    }
}

TEST(AprsParser, CompressedTypeByteChoosesCourseSpeedOrAltitude) {
    // "/5L!!<*e7" is 49°30' N, 72°45' W; "c s" bytes "7P" (course 88, speed
    // 1.08^47 - 1 knots) or "S]" (1.002^4610 ft).
    struct Case {
        const char* packet;
        bool courseSpeed, altitude;
    } cases[] = {
        {"A>B:!/5L!!<*e7>7P[", true, false},  // type 0x18: RMC source
        {"A>B:!/5L!!<*e7>S]S", false, true},  // 0x10: GGA source
        {"A>B:!/5L!!<*e7>7P!", false, false}, // 0x00 (APRS 1.0.1 would read course and speed: we do not)
        {"A>B:!/5L!!<*e7>7P)", false, false}, // 0x08: GLL source, the same
        {"A>B:!/5L!!<*e7> sT", false, false}, // a blank c byte
        {"A>B:!/5L!!<*e7>7P[Trip", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packet);
        const TGPSWayPoint w = Parse(c.packet);
        ExpectAt(w, 49.5, -180.0 + (27 * 753571.0 + 9 * 8281.0 + 68 * 91.0 + 22) / 190463.0);
        EXPECT_NEAR(w.course, c.courseSpeed ? 88.0 : 0.0, 1e-9);
        EXPECT_NEAR(w.speed, c.courseSpeed ? (std::pow(1.08, 47) - 1) * 1851.852 / 3600 : 0.0, 1e-9);
        if (c.altitude)
            EXPECT_NEAR(w.position.alt, std::pow(1.002, 4610) * 0.3048, 0.01);
        else
            EXPECT_EQ(w.position.alt, UnknownAltitude);
        EXPECT_EQ(w.symbol, '>' - 33);
    }
    // A comment after the compressed block keeps the course and speed of its bytes.
    EXPECT_EQ(Parse("A>B:!/5L!!<*e7>7P[Trip").comment, "Trip");
}

TEST(AprsParser, MicE) {
    // The example of the APRS 1.0.1 Mic-E chapter: 33°25.64' N 112°07.74' W,
    // 20 knots, course 251; its destination letters 'K', 'L', 'Z' read as 0.
    TGPSWayPoint w = Parse("N0CALL>S32U6T:`(_fn\"Oj/]Comment");
    ExpectAt(w, 33 + 25.64 / 60, -(12 + 7.74 / 60));
    EXPECT_NEAR(w.course, 251.0, 1e-9);
    EXPECT_NEAR(w.speed, 20 * 1851.852 / 3600, 1e-9);
    EXPECT_EQ(w.symbol, 'j' - 33);
    EXPECT_EQ(w.comment, "]Comment (Mic-E)"); // the comment starts after the symbol table
    w = Parse("N0CALL>T2SP0W:`c_Vm6hk/`\"49}Testing_%");
    ExpectAt(w, 42 + 30.07 / 60, -(71 + 7.58 / 60));
    EXPECT_NEAR(w.position.alt, 34.0, 1e-6);
    EXPECT_EQ(w.symbol, 'k' - 33);
    EXPECT_EQ(w.comment, "Testing_% (Mic-E)");
    EXPECT_NEAR(w.course, 276.0, 1e-9);
    EXPECT_NEAR(w.speed, 12 * 1851.852 / 3600, 1e-9);
    w = Parse("N0CALL>KLZ0PP:`(_fn\"Oj/]");
    ExpectAt(w, 0.0, -(112 + 7.74 / 60));
    // Symbol code and table given the wrong way round are swapped.
    EXPECT_EQ(Parse("N0CALL>S32U6T:`(_fn\"O/j]").symbol, 'j' - 33);
}

TEST(AprsParser, NmeaSentences) {
    TGPSWayPoint w = Parse("A>B:$GPRMC,063909,A,3349.4302,N,11700.3721,W,43.022,89.3,291099,13.6,E*52");
    ExpectAt(w, 33 + 49.4302 / 60, -(117 + 0.3721 / 60));
    EXPECT_EQ(w.comment, "NMEA position");
    // Without its checksum the sentence keeps its last field.
    w = Parse("A>B:$GPGLL,4852.34,N,00220.12,E,120000,A");
    ExpectAt(w, kLat, kLon);
    TTestProvider p;
    TGPSWayPoint other;
    EXPECT_FALSE(p.ParsePacket("A>B:$GPGSV,3,1,11*70", other)); // no position, and no Mic-E attempt
}

TEST(AprsParser, ShortAndOddPacketsAreRefused) {
    const char* const refused[] = {
        "",
        "A>B:",
        "A>B:!",
        "A>B:!4852.34N/0022",     // 18 characters are read, not 9
        "A>B:!4852.34N/00220.12", // no longitude hemisphere
        "A>B:;CAMP",
        "A>B:;CAMP     *1111",
        "A>B:)A",
        "A>B:)ABCDEFGHIJKL!4852.34N/00220.12E>", // item name too long
        "A>B:!/5L!!<*e7>7P",                     // 12 compressed characters
        "A>B:!#5L!!<*e7>7P[",                    // bad table
        "A>B:!/5L!!<*e7D7P[",                    // undefined symbol
        "A>B:!/5L!!<*e7>7P\xff",                 // type byte over 63
        "A>B:!/\xff\xff\xff\xff<*e7>7P[",        // latitude out of range
        "N0CALL>S32:`(_f",                       // destination too short for Mic-E
        "N0CALL>S32U6T:`(_",                     // Mic-E field too short
        "N0CALL>S32AAA:`(_fn\"Oj/]",             // 'A' cannot carry a flag
        "N0CALL>S32U6T:`\xff\x40\x40n\"Oj/]",    // a longitude past 180 degrees
        "Fm To ",
        "To Fm ",
        " 1:Fm",
        "]",
        ">",
    };
    for (const char* packet : refused) {
        SCOPED_TRACE(packet);
        TTestProvider p;
        TGPSWayPoint w;
        EXPECT_FALSE(p.ParsePacket(packet, w));
    }
}

// Position ambiguity: blanks in place of minute digits read as zeros, as
// decode_aprs reads them (the peer test checks the same packets).
TEST(AprsParser, AmbiguousPositionsReadBlanksAsZeros) {
    const struct {
        const char* packet;
        double lat, lon;
    } cases[] = {
        {"A>B:!4852.3 N/00220.1 E>", 48.0 + 52.3 / 60, 2.0 + 20.1 / 60},
        {"A>B:!4852.  N/00220.  E>", 48.0 + 52.0 / 60, 2.0 + 20.0 / 60},
        {"A>B:!485 .  N/0022 .  E>", 48.0 + 50.0 / 60, 2.0 + 20.0 / 60},
        {"A>B:!48  .  S/002  .  W>", -48.0, -2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packet);
        TTestProvider p;
        TGPSWayPoint w;
        ASSERT_TRUE(p.ParsePacket(c.packet, w));
        ExpectAt(w, c.lat, c.lon);
        EXPECT_EQ(w.symbol, '>' - 33);
    }
    TTestProvider p;
    TGPSWayPoint w;
    EXPECT_FALSE(p.ParsePacket("A>B:!  52.34N/00220.12E>", w)) << "blank degrees are no position";
}

TEST(AprsParser, EighteenCharactersMakeAPositionWithoutSymbol) {
    TTestProvider p;
    TGPSWayPoint w;
    ASSERT_TRUE(p.ParsePacket("A>B:!4852.34N/00220.12E", w));
    ExpectAt(w, kLat, kLon);
    EXPECT_EQ(w.symbol, kAPRSUndefinedSymbol);
}

TEST(AprsParser, EveryShortenedPacketIsReadWithinItsBounds) {
    // Each prefix of each form: the parser never reads past the text (the
    // sanitizer build runs this too), whatever it accepts.
    const std::string forms[] = {
        "N0CALL-9>APRS,WIDE1-1:!4852.34N/00220.12E>123/045Test/A=001234",
        " 1:Fm N0CALL-9 To APRS Via WIDE1-1 <UI pid=F0 Len=35 >[12:00:00]\r!4852.34N/00220.12E>Test",
        "F4ABC>APRS:;CAMP     *111111z4852.34N/00220.12E;",
        "F4ABC>APRS:)AID #2!4852.34N/00220.12E;",
        "A>B:!/5L!!<*e7>7P[Trip",
        "N0CALL>T2SP0W:`c_Vm6hk/`\"49}Testing_%",
        "A>B:@092345z4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900",
    };
    int accepted = 0;
    for (const std::string& form : forms)
        for (std::size_t n = 0; n <= form.size(); ++n) {
            TTestProvider p;
            TGPSWayPoint w;
            accepted += p.ParsePacket(form.substr(0, n), w);
        }
    EXPECT_GT(accepted, 0);
}

TEST(AprsParser, CountersCountFramesPositionsAndMicE) {
    const auto before = APRSMobileProvider::Counters();
    Parse("A>B:!4852.34N/00220.12E>");
    Parse("N0CALL>T2SP0W:`c_Vm6hk/`\"49}");
    TTestProvider p;
    TGPSWayPoint w;
    p.ParsePacket("A>B:nothing", w);
    const auto after = APRSMobileProvider::Counters();
    EXPECT_EQ(after.frames - before.frames, 3u);
    EXPECT_EQ(after.accepted - before.accepted, 2u);
    EXPECT_EQ(after.micE - before.micE, 1u);
}

TEST(AprsSymbols, Values) {
    struct Case {
        char code, table;
        std::uint16_t value;
    } cases[] = {
        {'>', '/', 29},
        {'!', '/', 0},
        {'~', '/', 93},
        {'l', '\\', 100 + 'l' - 33},
        {'#', '5', 100 + 2 + 256 * '5'},
        {'#', 'Z', 100 + 2 + 256 * 'Z'},
        {' ', '/', 1},
        {'>', 'a', 1},
        {'>', '#', 1},
        {'\x7f', '/', 1},
        {'\x01', '/', 1},
        {'\xe9', '\\', 1}, // codes that would index past the images
    };
    TTestProvider p;
    for (const Case& c : cases) {
        EXPECT_EQ(APRSSymbolValue(c.code, c.table), c.value) << c.code << c.table;
        EXPECT_EQ(p.SymbolToImageIndex(c.code, c.table), c.value);
    }
    EXPECT_EQ(GetAPRSSecondaryBase(), 100);
}

TEST(AprsSymbols, ValidCodesAndTheirTextsGoRound) {
    int primary = 0, secondary = 0;
    for (int c = '!'; c <= '~'; ++c) {
        primary += !IsValidAPRSSymbol('/', static_cast<char>(c));
        secondary += !IsValidAPRSSymbol('\\', static_cast<char>(c));
        EXPECT_EQ(IsValidAPRSSymbol('\\', static_cast<char>(c)),
                  IsValidAPRSSymbol('A', static_cast<char>(c)));
    }
    EXPECT_EQ(primary, 14);
    EXPECT_EQ(secondary, 27);
    EXPECT_FALSE(IsValidAPRSSymbol('/', ' '));
    EXPECT_FALSE(IsValidAPRSSymbol('/', '\x7f'));
    for (char table : {'/', '\\', '0', '9', 'A', 'Z'})
        for (int c = '!'; c <= '~'; ++c) {
            const std::uint16_t value = APRSSymbolValue(static_cast<char>(c), table);
            const std::string text = GetAPRSSymbolCode(value);
            if (IsValidAPRSSymbol(table, static_cast<char>(c)))
                EXPECT_EQ(text, std::string({table, static_cast<char>(c)}));
            else
                EXPECT_EQ(text, "");
        }
    EXPECT_TRUE(IsAPRSAreaSymbol(APRSSymbolValue('l', '\\')));
    EXPECT_FALSE(IsAPRSAreaSymbol(APRSSymbolValue('l', '/')));
    EXPECT_EQ(GetAPRSSymbolCode(0x0103), ""); // a high byte that is no overlay character
}

TEST(AprsParser, MicEDigits) {
    const std::string from = "0123456789ABCDEFGHIJKLPQRSTUVWXYZ";
    const std::string to = "012345678901234567890001234567890";
    for (std::size_t i = 0; i < from.size(); ++i)
        EXPECT_EQ(MicEDigit(from[i]), to[i]) << from[i];
    for (char c : {'M', 'N', 'O', 'a', ' ', '\0', '\xff'})
        EXPECT_EQ(MicEDigit(c), 0) << c;
}

} // namespace
