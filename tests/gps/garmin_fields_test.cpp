// Garmin field codecs: integers, floats, positions and texts with a cursor,
// bounded readers, and the conversion of Garmin time stamps at the zone rules
// of the converted instant.
#include "gps/files/gps_dates.h"
#include "gps/garmin_fields.h"
#include "gps/garmin_time.h"

#include "garmin_test_support.h"
#include "gps_zone_dates.h"
#include "time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

using garmin::TBytes;
using garmin::TFieldReader;
using garmin::TFieldWriter;
using garmin_test::Hex;
using garmin_test::Text;

// The process's time zone for the scope; the one the program runs under comes back.
using Zone = testing_support::ScopedTimeZone;

TEST(GarminFields, WritesLittleEndianFieldsInOrder) {
    TBytes data;
    TFieldWriter w(data);
    w.PutByte(0xAB);
    w.PutWord(0x1234);
    w.PutLong(0x89ABCDEFu);
    w.PutFloat(1.0f);
    TSemicircle p;
    p.lat = -1.7;
    p.lon = 2147483647.9;
    w.PutPosition(p);
    w.PutFill(0xFF, 2);
    EXPECT_EQ(data, Hex("AB 3412 EFCDAB89 0000803F FFFFFFFF FFFFFF7F FFFF"));
    EXPECT_EQ(w.Position(), data.size());

    TFieldReader r(data);
    EXPECT_EQ(r.GetByte(), 0xAB);
    EXPECT_EQ(r.GetWord(), 0x1234);
    EXPECT_EQ(r.GetLong(), 0x89ABCDEFu);
    EXPECT_EQ(r.GetFloat(), 1.0f);
    TSemicircle q;
    r.GetPosition(q);
    EXPECT_EQ(q.lat, -1.0); // truncated toward zero
    EXPECT_EQ(q.lon, 2147483647.0);
    EXPECT_EQ(r.WordAt(1), 0x1234);
    EXPECT_FALSE(r.Overrun());
}

TEST(GarminFields, WriterOverwritesInPlaceAndNeverShrinks) {
    TBytes data = Hex("01 02 03 04 05");
    TFieldWriter w(data, 1);
    w.PutWord(0xAAAA);
    EXPECT_EQ(data, Hex("01 AAAA 04 05"));
    TFieldWriter far(data, 7);
    far.PutByte(9);
    EXPECT_EQ(data, Hex("01 AAAA 04 05 00 00 09"));
}

TEST(GarminFields, DoubleIsReadLittleEndian) {
    const TBytes data = Hex("000000000000F03F 182D4454FB210940");
    TFieldReader r(data);
    EXPECT_EQ(r.GetDouble(), 1.0);
    EXPECT_DOUBLE_EQ(r.GetDouble(), 3.141592653589793);
}

TEST(GarminFields, ReadersStopAtTheEndOfTheData) {
    // Every reader, one byte short of its field: zero or empty, cursor at the end, overrun.
    const struct Case {
        const char* name;
        std::size_t size;
        std::function<bool(TFieldReader&)> readsNothing;
    } cases[] = {
        {"byte", 0, [](TFieldReader& r) { return r.GetByte() == 0; }},
        {"word", 1, [](TFieldReader& r) { return r.GetWord() == 0; }},
        {"long", 3, [](TFieldReader& r) { return r.GetLong() == 0; }},
        {"float", 3, [](TFieldReader& r) { return r.GetFloat() == 0.0f; }},
        {"double", 7, [](TFieldReader& r) { return r.GetDouble() == 0.0; }},
        {"position", 7,
         [](TFieldReader& r) {
             TSemicircle p;
             p.lat = 5;
             r.GetPosition(p);
             return p.lat != 5 && p.lon == 0;
         }},
        {"fixed text", 5, [](TFieldReader& r) { return r.GetFixedString(6).empty(); }},
        {"skip", 5,
         [](TFieldReader& r) {
             r.Skip(6);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TBytes data(c.size, 0x41);
        TFieldReader r(data);
        EXPECT_TRUE(c.readsNothing(r));
        EXPECT_TRUE(r.Overrun());
        EXPECT_EQ(r.Position(), data.size());
    }
    const TBytes one = Hex("41");
    EXPECT_EQ(TFieldReader(one).WordAt(0), 0);
    EXPECT_EQ(TFieldReader(one).WordAt(5), 0);
}

TEST(GarminFields, TextsWithoutTheirZeroTakeTheRest) {
    const TBytes data = Hex("41 42 00 43 44");
    TFieldReader r(data);
    EXPECT_EQ(r.GetString(), "AB");
    EXPECT_EQ(r.Position(), 3u);
    EXPECT_FALSE(r.Overrun());
    EXPECT_EQ(r.GetString(), "CD");
    EXPECT_TRUE(r.Overrun());
    EXPECT_EQ(r.GetString(), "");
    EXPECT_EQ(r.Position(), data.size());
}

TEST(GarminFields, FixedTexts) {
    TBytes data;
    TFieldWriter w(data);
    w.PutFixedString("AB", 6, true);
    EXPECT_EQ(Text(data), "AB    ");
    w.PutFixedString("a long name", 6, true); // transliterated, blanks dropped, cut to 6
    EXPECT_EQ(Text(data), "AB    ALONGN");
    w.PutFixedString("é b", 4, false); // blanks kept
    EXPECT_EQ(Text(data), "AB    ALONGNE B ");

    const TBytes blanks = Hex("20 20 20 20 20 20");
    EXPECT_EQ(TFieldReader(blanks).GetFixedString(6), "");
    const TBytes padded = Hex("00 20 41 E9 20 42 1F 00");
    EXPECT_EQ(TFieldReader(padded).GetFixedString(8), "A\xC3\xA9 B"); // Windows-1252 é as UTF-8
}

TEST(GarminFields, ZeroTerminatedTexts) {
    TBytes data;
    TFieldWriter w(data);
    w.PutString("A B", true);
    EXPECT_EQ(w.Position(), 3u);
    w.PutByte(7); // the next field starts right after the zero
    EXPECT_EQ(data, Hex("41 42 00 07"));
    TBytes kept;
    TFieldWriter(kept).PutString("a b", false);
    EXPECT_EQ(kept, Hex("41 20 42 00"));
    TBytes empty;
    TFieldWriter(empty).PutString("", true);
    EXPECT_EQ(empty, Hex("00"));
}

TEST(GarminTime, ConvertsAtTheOffsetOfTheInstant) {
    const Zone paris("Europe/Paris");
    // The epoch's midnight in a UTC+1 zone is one hour before the epoch.
    EXPECT_EQ(garmin::DateTimeToGarminTime(EncodeDateTime(1989, 12, 31)), 4294967296u - 3600u);
    // Winter and summer times convert with the offset of their own date, whenever the program runs.
    const struct {
        double local;
        std::uint32_t seconds;
    } cases[] = {
        {EncodeDateTime(2024, 1, 15, 13, 0, 0), 1074254400u}, // 12:00 UTC
        {EncodeDateTime(2024, 7, 15, 14, 0, 0), 1089979200u}, // 12:00 UTC
        {EncodeDateTime(1989, 12, 31, 1, 0, 1), 1u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(garmin::DateTimeToGarminTime(c.local), c.seconds);
        EXPECT_NEAR(garmin::GarminTimeToDateTime(c.seconds), c.local, 0.5 / 86400.0);
    }
    // Milliseconds are dropped.
    EXPECT_EQ(garmin::DateTimeToGarminTime(EncodeDateTime(2024, 1, 15, 13, 0, 0) + 0.999 / 86400.0),
              1074254400u);
}

TEST(GarminTime, ValuesWithoutTimeGiveNoDate) {
    for (std::uint32_t none : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(garmin::GarminTimeToDateTime(none), 0.0);
    EXPECT_NEAR(garmin::GarminTimeToDateTime(86400u + 3661u), gps_test::LocalDateOfUtc(1990, 1, 1, 1, 1, 1),
                1e-3 / 86400);
}

} // namespace
