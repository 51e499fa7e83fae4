// The sentence codec: building, checksums, parsing, field codecs and layouts.
#include "geodesy/datums.h"
#include "gps/files/gps_data.h"
#include "gps/files/gps_dates.h"
#include "gps/mgn_message.h"
#include "gps/nmea_fields.h"
#include "route/date_now.h"

#include "gps_link_support.h"
#include "gps_zone_dates.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gps_link_test::Point;

// A sentence is `$`, the name, a comma before each field, `*`, two hex digits and CRLF. No fields
// means no comma, while one empty field leaves a bare one: the name GPGGA alone sums to 56, and
// the comma (2C) turns that into 7A.
TEST(MgnSentence, BuildsWithChecksum) {
    struct Case {
        TMGNMessage message;
        const char* text;
    } cases[] = {
        {TMGNMessageCommand("HANDON"), "$PMGNCMD,HANDON*70\r\n"},
        {TMGNMessage("PMGNCMD"), "$PMGNCMD*5E\r\n"},
        {TMGNMessageAck("PMGNCSM", "70"), "$PMGNCSM,70*62\r\n"},
        {TMGNMessage("GPGGA", ""), "$GPGGA,*7A\r\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        // BuildSentence returns the same sum it prints, so a caller can match a later
        // acknowledgement such as `PMGNCSM,70` without parsing its own output.
        const std::uint8_t sum = c.message.BuildSentence(out);
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(TMGNMessage::FormatChecksum(sum), out.substr(out.find('*') + 1, 2));
    }
    std::string out;
    // The prefix goes in front of the `$`, separated by `>`. The comparison is with the start of
    // the string because the checksum follows.
    const std::string prefix = "F4XYZ";
    TMGNMessage("GPGLL", "x").BuildSentence(out, &prefix);
    EXPECT_EQ(out.rfind("F4XYZ>$GPGLL,x*", 0), 0u);
    // The sum skips `$` wherever it stands and stops at `*`. Characters ahead of a later `$` still
    // count, as the next line shows with A and B, so a prefix is part of the checksum.
    EXPECT_EQ(TMGNMessage::ComputeChecksum("F4XYZ>$GPGLL,x*"), TMGNMessage::ComputeChecksum("F4XYZ>GPGLL,x"));
    EXPECT_EQ(TMGNMessage::ComputeChecksum("$A$B*junk"), 'A' ^ 'B');
}

TEST(MgnSentence, Parses) {
    struct Case {
        const char* text;
        const char* word;
        std::vector<std::string> fields;
    } cases[] = {
        {"$PMGNCMD,HANDON*70\r\n", "PMGNCMD", {"HANDON"}},
        {"$PMGNCMD*5E\r\n", "PMGNCMD", {}},
        {"$GPGGA,,,,*56", "GPGGA", {"", "", "", ""}},
        {"noise\x01$PMGNCSM,70*62", "PMGNCSM", {"70"}},
        {"$PMGNWPL,a,b,c", "PMGNWPL", {"a", "b"}}, // a last field without "*" is dropped
        {"", "", {}},
        {"$", "", {}},
        {"$X,", "X", {}},
    };
    for (const Case& c : cases) {
        TMGNMessage m;
        // The message starts with a leftover field, so SetSentence has to clear the old contents
        // even when the text is empty or holds only `$`.
        m.fields = {"stale"};
        m.SetSentence(c.text);
        EXPECT_EQ(m.name, c.word) << c.text;
        EXPECT_EQ(m.fields, c.fields) << c.text;
    }
}

// SetSentence fills in the name and fields without comparing checksums: several sentences here end
// in `*00` although their sum differs. A caller that cares must verify the sum itself.
TEST(MgnSentence, Queries) {
    TMGNMessage m;
    m.SetSentence("$PMGNCMD,END*3D");
    EXPECT_TRUE(m.IsEnd());
    m.SetSentence("$PMGNCMD,UNABLE*00");
    EXPECT_TRUE(m.IsUnable());
    m.SetSentence("$PMGNCSM,7A*00");
    // The acknowledged checksum is read as hexadecimal, so `7A` gives 122.
    EXPECT_EQ(m.GetAckChecksum(), 0x7A);
    m.SetSentence("$PMGNVER,19,1.23,MERIDIAN*00");
    // Three fields are enough for product data and two are not. The version number is taken from
    // the second field.
    EXPECT_NO_THROW(m.CheckProductData());
    EXPECT_FLOAT_EQ(m.GetSoftwareVersion(), 1.23f);
    m.SetSentence("$PMGNVER,19,1.23*00");
    try {
        m.CheckProductData();
        // Without this line, a call that throws nothing would let the test pass.
        ADD_FAILURE() << "two fields accepted";
    } catch (const TGPSMessage::EGPSMessageError& e) {
        EXPECT_EQ(e.code, 6);
        EXPECT_EQ(e.GetMessage(), "GPS-Message Error : Invalid Product Data, message: PMGNVER");
    }
    EXPECT_EQ(TGPSMessage::EGPSMessageError(0).GetMessage(), "GPS-Message Error : Time Out");
    // Code 14 yields its bare text, without the common prefix and without the extra string passed
    // in. Code 6 above appends the name of the offending message.
    EXPECT_EQ(TGPSMessage::EGPSMessageError(14, "x").GetMessage(), "User cancel");
    EXPECT_FALSE(TMGNMessageCommand("HANDOFF").NeedsAck());
    EXPECT_FALSE(TMGNMessageCommand("TOFF").NeedsAck());
    EXPECT_TRUE(TMGNMessageCommand("VERSION").NeedsAck());
    EXPECT_EQ(TMGNMessageCommand("TRACK").GetDescription(), "PMGNCMD TRACK");
    // IsAck looks at the current name, not at the class: a default TMGNMessageAck stops being an
    // acknowledgement once it is renamed.
    TMGNMessageAck ack;
    EXPECT_TRUE(ack.IsAck());
    ack.name = "PMGNTRK";
    EXPECT_FALSE(ack.IsAck());
}

// Latitude degrees take two digits and longitude degrees three, followed by two-digit minutes:
// 48.1173 has 0.1173 * 60 = 7.038 minutes, hence 4807.038. The sign moves to the hemisphere
// letter, and zero counts as N or E.
TEST(NmeaFields, CoordinatesOut) {
    struct Case {
        double degrees;
        bool longitude;
        int decimals;
        const char* text;
        const char* hemisphere;
    } cases[] = {
        {48.1173, false, 3, "4807.038", "N"},
        {-11.516666666, true, 3, "01131.000", "W"},
        {0.999999, false, 5, "0059.99994", "N"},
        {45.99999999, false, 5, "4600.00000", "N"}, // minutes rounding to 60 carry into the degrees
        {-179.999999999, true, 5, "18000.00000", "W"},
        {0.0, true, 5, "00000.00000", "E"},
    };
    for (const Case& c : cases) {
        std::string text, hemisphere;
        FormatNMEACoord(c.degrees, c.longitude, c.decimals, text, hemisphere);
        EXPECT_EQ(text, c.text) << c.degrees;
        EXPECT_EQ(hemisphere, c.hemisphere) << c.degrees;
    }
}

TEST(NmeaFields, CoordinatesIn) {
    EXPECT_EQ(NMEACoordToAngleText("4807.038", "N"), "48°07'2.28");
    EXPECT_EQ(NMEACoordToAngleText("01131.000", "W"), "-011°31'0.00");
    EXPECT_EQ(NMEACoordToAngleText("4807", "N"), "48°07'0.00");
    EXPECT_EQ(NMEACoordToAngleText("", "N"), "");
    TSemicircle p;
    EXPECT_TRUE(ReadNMEAPosition(DatumWGS84, p, {"4807.038", "N", "01131.000", "W"}, 0, true));
    double lat = 0, lon = 0;
    SemicircleToLatLon(p, lat, lon, DatumWGS84);
    EXPECT_NEAR(lat, 48.1173, 1e-9);
    EXPECT_NEAR(lon, -11.5166666667, 1e-9);
    // Each list fails in its own way: empty fields, a letter among the digits, a missing last
    // hemisphere, and numbers too short to hold degrees and minutes. The caller must test the
    // result before using the position.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"", "", "", ""},
                                               {"48x7.0", "N", "01131.0", "E"},
                                               {"4807.0", "N", "01131.0"},
                                               {"9", "N", "1", "E"}})
        EXPECT_FALSE(ReadNMEAPosition(DatumWGS84, p, bad, 0, true));
}

TEST(NmeaFields, AltitudeTimeAndDate) {
    // The index names the altitude and the next field its unit: 100 feet * 0.3048 = 30.48 metres.
    EXPECT_FLOAT_EQ(ParseNMEAAltitude({"0", "1", "2", "3", "100", "F"}, 4), 30.48f);
    EXPECT_FLOAT_EQ(ParseNMEAAltitude({"0", "1", "2", "3", "100", "M"}, 4), 100.0f);
    // The unit field past the end is not read: metres.
    EXPECT_FLOAT_EQ(ParseNMEAAltitude({"0", "1", "2", "3", "100"}, 4), 100.0f);
    // When the altitude field itself is past the end, the result is the unknown marker, not zero.
    EXPECT_EQ(ParseNMEAAltitude({"0"}, 4), UnknownAltitude);
    // Times are fractions of a day, so 123519.25 times 86400 gives 45319.25 seconds.
    EXPECT_NEAR(ParseNMEATime("123519.25") * 86400.0, 12 * 3600 + 35 * 60 + 19.25, 1e-6);
    // Text too short for seconds yields 0.0, the same value as midnight.
    EXPECT_EQ(ParseNMEATime("1235"), 0.0);
    // The order is day, month, year, and a two-digit year is placed in the 2000s, so 94 reads as
    // 2094.
    EXPECT_EQ(ParseNMEADate("230394"), EncodeDateTime(2094, 3, 23));
    EXPECT_EQ(ParseNMEADate("2303"), 0.0);
    TSemicircle p;
    EXPECT_EQ(FormatNMEATime(p), "000000.00");
    EXPECT_EQ(FormatNMEADate(p), "000000");
    // The helper takes whole seconds, so the half second is added as a fraction of a day to
    // exercise the two decimals.
    p.date = gps_test::LocalDateOfUtc(2024, 5, 1, 10, 20, 30) + 0.5 / 86400.0; // written in UTC
    EXPECT_EQ(FormatNMEATime(p), "102030.50");
    EXPECT_EQ(FormatNMEADate(p), "010524");
}

// A live fix gives only its UTC time of day (GPGGA, GPGLL) or its time and date
// (GPRMC): the day is the sentence's own, else the one nearest the clock.
TEST(NmeaFields, LiveFixDayAroundMidnight) {
    // The clock is an argument, so no case depends on when the test runs. With the clock at 23:00,
    // 10:00 today is 13 hours back but 10:00 tomorrow only 11 hours ahead, so tomorrow wins. The
    // base day is 31 December, so going forward also crosses the year.
    const double d = EncodeDateTime(2026, 12, 31);
    const auto at = [](int h, int m, int s) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; };
    const struct {
        const char* what;
        double timeOfDay;
        // Zero means the sentence carried no date; any other value here fixes the day and the
        // clock is ignored.
        double sentenceDate;
        double nowUtc;
        double expected;
    } cases[] = {
        {"sent before midnight, read after it", at(23, 59, 59), 0.0, d + 1 + at(0, 0, 2), d + at(23, 59, 59)},
        {"sent after midnight, our clock a little behind", at(0, 0, 1), 0.0, d + at(23, 59, 58),
         d + 1 + at(0, 0, 1)},
        {"same moment", at(12, 0, 0), 0.0, d + at(12, 0, 0), d + at(12, 0, 0)},
        {"11 hours behind the clock: today", at(1, 0, 0), 0.0, d + at(12, 0, 0), d + at(1, 0, 0)},
        {"13 hours behind the clock: tomorrow, 11 hours ahead", at(10, 0, 0), 0.0, d + at(23, 0, 0),
         d + 1 + at(10, 0, 0)},
        {"13 hours ahead of the clock: yesterday", at(23, 0, 0), 0.0, d + at(10, 0, 0), d - 1 + at(23, 0, 0)},
        {"the sentence's date before midnight", at(23, 59, 59), d, d + 1 + at(0, 0, 2), d + at(23, 59, 59)},
        {"the sentence's date after midnight", at(0, 0, 1), d + 1, d + at(23, 59, 58), d + 1 + at(0, 0, 1)},
        {"the sentence's date however far from the clock", at(8, 0, 0), d - 400, d + at(20, 0, 0),
         d - 400 + at(8, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(NMEAFixUtc(c.timeOfDay, c.sentenceDate, c.nowUtc), c.expected, 1e-9) << c.what;
}

// The 26 single letters come first, then the 676 pairs, which makes 701 the last code. A pair is
// 26 + first * 26 + second, with a = 0: `az` is 26 + 0 + 25 = 51 and `ba` is 26 + 26 + 0 = 52.
TEST(NmeaFields, IconLetters) {
    struct Case {
        int code;
        const char* letters;
    } cases[] = {{0, "a"}, {25, "z"}, {26, "aa"}, {51, "az"}, {52, "ba"}, {701, "zz"}};
    for (const Case& c : cases) {
        EXPECT_EQ(IconToLetters(c.code), c.letters);
        EXPECT_EQ(LettersToIcon(c.letters), c.code);
    }
    EXPECT_EQ(IconToLetters(-1), "a");
    EXPECT_EQ(IconToLetters(702), "zz"); // clamped: never a character outside the letters
    EXPECT_EQ(IconToLetters(32767), "zz");
    // Reading does not clamp as writing does: empty or upper-case text gives -1.
    EXPECT_EQ(LettersToIcon(""), -1);
    EXPECT_EQ(LettersToIcon("A"), -1);
}

TEST(MgnLayouts, TrackPointRoundTrip) {
    TSemicircle p = Point(45.1234567, -3.7654321);
    p.alt = 312.0f;
    p.date = gps_test::LocalDateOfUtc(2024, 5, 1, 10, 20, 30);
    TMGNMessageTrackData m;
    m.SetTrackPoint(p);
    std::string text;
    m.BuildSentence(text);
    // The text is cut at `*` to compare the layout alone. The empty field after A is the track
    // name, which must stay in place so that the date remains the tenth field.
    EXPECT_EQ(text.substr(0, text.find('*')),
              "$PMGNTRK,4507.40740,N,00345.92593,W,312,M,102030.00,A,,010524");
    TMGNMessage back;
    back.SetSentence(text);
    TSemicircle q;
    ASSERT_TRUE(back.IsTrackData());
    ASSERT_TRUE(back.GetTrackPoint(q));
    // Five decimals of a minute round by up to 0.000005 minutes, about 8.3e-8 degrees or one
    // semicircle unit, so exact equality cannot be expected.
    EXPECT_NEAR(q.lat, p.lat, 2.0);
    EXPECT_NEAR(q.lon, p.lon, 2.0);
    EXPECT_FLOAT_EQ(q.alt, 312.0f);
    EXPECT_NEAR(q.date, p.date, 1e-7);
    EXPECT_EQ(back.GetTrackName(), "");
    back.SetSentence("$PMGNTRK,4507.40740,N,00345.92593,W,312,M,102030.00,A,MyTrack*00");
    EXPECT_EQ(back.GetTrackName(), "MyTrack");
    ASSERT_TRUE(back.GetTrackPoint(q));
    EXPECT_NEAR(q.date - std::floor(q.date), (10 * 3600 + 20 * 60 + 30) / 86400.0, 1e-7); // no date, no zone
}

TEST(MgnLayouts, WaypointForms) {
    TGPSWayPoint w;
    w.position = Point(48.5, 2.25);
    w.name = " Café,Ré*$ ";
    w.comment = "a comment longer than twenty characters, surely";
    w.symbol = 3;
    TMGNMessageWayPointData serial(false);
    serial.SetWayPoint(w);
    ASSERT_EQ(serial.fields.size(), 9u);
    EXPECT_EQ(serial.fields[4], "0");
    EXPECT_EQ(serial.fields[5], "M");
    // A comma, `*` or `$` inside a name would split or end the sentence when it is read back, so
    // these characters must never reach a field.
    EXPECT_EQ(serial.fields[6].find_first_of(",*$"), std::string::npos);
    // size() counts bytes, so an accented UTF-8 letter uses up two of the twenty.
    EXPECT_LE(serial.fields[7].size(), 20u);
    EXPECT_EQ(serial.fields[8], "d");
    TMGNMessageWayPointData drive(true);
    w.comment = w.name;
    w.symbol = NoSymbol;
    drive.SetWayPoint(w);
    EXPECT_EQ(drive.fields[6], "CaféRé");
    EXPECT_EQ(drive.fields[7], ""); // the comment equals the name
    // A waypoint without a symbol is written as `a`, the letter that also stands for icon 0, so
    // the difference is lost in the sentence.
    EXPECT_EQ(drive.fields[8], "a");
    TMGNMessage back;
    back.SetSentence("$PMGNWPL,4830.00000,N,00215.00000,E,12,M,NAME,CMT,ab*00");
    TGPSWayPoint r;
    ASSERT_TRUE(back.GetWayPoint(r));
    EXPECT_EQ(r.name, "NAME");
    EXPECT_EQ(r.comment, "CMT");
    EXPECT_EQ(r.symbol, 27);
    EXPECT_FLOAT_EQ(r.position.alt, 12.0f);
    // The name, comment and icon may be missing. Since r still holds the values of the previous
    // read, GetWayPoint must reset the name and symbol instead of leaving them alone.
    back.SetSentence("$PMGNWPL,4830.00000,N,00215.00000,E,12,M*00");
    ASSERT_TRUE(back.GetWayPoint(r));
    EXPECT_EQ(r.name, "");
    EXPECT_EQ(r.symbol, NoSymbol);
}

TEST(MgnLayouts, RouteLeg) {
    TGPSWayPoint a, b;
    a.name = "A";
    a.symbol = 1;
    TMGNMessageRouteData serial(2, 7, false);
    serial.SetLeg(1, a, b);
    // The first field repeats the constructor's first number and the second is the leg passed to
    // SetLeg; 7 is the route number. Each waypoint adds a name and icon letters, and `<<>>` takes
    // the place of an empty name so the field is not blank.
    EXPECT_EQ(serial.fields, (std::vector<std::string>{"2", "1", "c", "7", "A", "b", "<<>>", "a"}));
    TMGNMessageRouteData drive(2, 7, true);
    drive.SetLeg(2, a, a);
    // The drive form inserts a route name, built from the number, ahead of the waypoints, which
    // shifts their fields by one.
    EXPECT_EQ(drive.fields, (std::vector<std::string>{"2", "2", "c", "7", "ROUTE7", "A", "b", "A", "b"}));
}

// Validity comes from the A or V letter, or from the quality digit in GPGGA, where 0 means no fix.
// It is separate from b3D: a GPGGA with an altitude stays 3D even when its fix is invalid.
TEST(MgnLayouts, RealTimePositions) {
    struct Case {
        const char* text;
        bool valid;
        bool b3D;
        double speed;
        double course;
    } cases[] = {
        {"$GPGLL,4916.45,N,12311.12,W,225444,A*00", true, false, 0, 0},
        {"$GPGLL,4916.45,N,12311.12,W,225444,V*00", false, false, 0, 0},
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*00", true, true, 0, 0},
        {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,*00", false, true, 0, 0},
        {"$GPGGA,,,,*00", false, false, 0, 0},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,10.0,84.4,230394,003.1,W*00", true, false, 5.14403, 84.4},
        {"$GPRMC,123519,V,4807.038,N,01131.000,E,10.0,84.4,230394,003.1,W*00", false, false, 5.14403, 84.4},
    };
    for (const Case& c : cases) {
        TMGNMessageRTPosition m;
        m.SetSentence(c.text);
        ASSERT_TRUE(m.IsRTPosition());
        TSemicircle p;
        // The outputs start at values most cases do not expect, so a GetRTPosition that left
        // speed, course or a false flag unset would fail.
        bool valid = true, b3D = true;
        double course = -1, speed = -1;
        m.GetRTPosition(p, valid, b3D, course, speed);
        EXPECT_EQ(valid, c.valid) << c.text;
        EXPECT_EQ(b3D, c.b3D) << c.text;
        EXPECT_NEAR(speed, c.speed, 1e-5) << c.text;
        EXPECT_NEAR(course, c.course, 1e-9) << c.text;
    }
    TMGNMessageRTPosition out;
    TSemicircle p = Point(49.274166666, -123.185333333);
    out.SetRTPosition(p);
    EXPECT_EQ(out.name, "GPGLL");
    EXPECT_EQ(out.fields.size(), 6u);
    // The minutes are 0.274166666 * 60 = 16.44999996, which round to 16.45000 at five decimals.
    EXPECT_EQ(out.fields[0], "4916.45000");
    EXPECT_EQ(out.fields[5], "A");
    EXPECT_FALSE(out.NeedsAck());
}

// A fix's date is held in local time, whatever zone the test runs in.
TEST(MgnLayouts, RealTimePositionDates) {
    const auto read = [](const char* text) {
        TMGNMessageRTPosition m;
        m.SetSentence(text);
        TSemicircle p;
        bool valid = false, b3D = false;
        double course = 0, speed = 0;
        m.GetRTPosition(p, valid, b3D, course, speed);
        return p.date;
    };
    // GPRMC dates itself, whatever our clock says.
    EXPECT_NEAR(read("$GPRMC,235959.50,A,4807.038,N,01131.000,E,10.0,84.4,311226,003.1,W*00"),
                gps_test::LocalDateOfUtc(2026, 12, 31, 23, 59, 59) + 0.5 / 86400.0, 1e-7);
    EXPECT_NEAR(read("$GPRMC,000001,A,4807.038,N,01131.000,E,10.0,84.4,140713,003.1,W*00"),
                gps_test::LocalDateOfUtc(2013, 7, 14, 0, 0, 1), 1e-7);
    // Without a date (or with an empty one) the fix lies within half a day of our clock.
    for (const char* text : {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*00",
                             "$GPRMC,123519,A,4807.038,N,01131.000,E,10.0,84.4,,003.1,W*00",
                             "$GPGLL,4916.45,N,12311.12,W,123519,A*00"}) {
        // The day depends on when the test runs, so the local date is taken back to UTC and only
        // its time of day is compared exactly.
        const double utc = gps_test::UtcDateOfLocal(read(text));
        EXPECT_NEAR(utc - std::floor(utc), (12 * 3600 + 35 * 60 + 19) / 86400.0, 1e-7) << text;
        // The clock moves on between the read and this line. The extra 1e-6 day, about 0.09
        // seconds, covers a fix that sits right at the half-day limit.
        EXPECT_LE(std::fabs(utc - NowUtcDateTime()), 0.5 + 1e-6) << text;
    }
}

} // namespace
