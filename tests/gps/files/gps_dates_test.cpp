// Dates of the GPS formats, element texts of the XML readers, and angles.
#include "gps/files/gps_dates.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gps_xml.h"
#include "gps_test_support.h"

#include <gtest/gtest.h>

namespace {

// Leaving out the time gives midnight, a whole number of days. The order is year, month, day,
// while BuildDate takes month name, time, day, year.
double Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return EncodeDateTime(y, m, d, h, mi, s);
}

// The whole part counts days and the fraction is the time of day: noon on 14 July 2013 is 41469.5.
// Day 0 is 30 December 1899, so the 0.0 that 30 February gives is also the number of that
// midnight.
TEST(GpsDates, DaysCountFrom1899AndDecodeBack) {
    EXPECT_EQ(Day(1899, 12, 30), 0.0);
    EXPECT_EQ(Day(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(Day(2013, 7, 14, 12, 0, 0), 41469.5);
    const TDateParts p = DecodeDateTime(Day(2013, 7, 14, 10, 20, 30));
    EXPECT_EQ(p.year, 2013);
    EXPECT_EQ(p.month, 7);
    EXPECT_EQ(p.day, 14);
    EXPECT_EQ(p.hour, 10);
    EXPECT_EQ(p.minute, 20);
    EXPECT_EQ(p.second, 30);
    EXPECT_EQ(p.dayOfWeek, 0); // a Sunday
    EXPECT_EQ(Day(2013, 2, 30), 0.0);
}

TEST(GpsDates, MonthNamesAreEnglishAndAnUnknownOneIsNoMonth) {
    EXPECT_EQ(MonthFromName("JUN"), 6);
    EXPECT_EQ(MonthFromName("Jun"), 6);
    EXPECT_EQ(MonthFromName("jun"), 6);
    EXPECT_EQ(MonthFromName("Juin"), 0);
    EXPECT_EQ(MonthFromName(""), 0);
    // An unknown month is a failure of that date, not January.
    EXPECT_EQ(BuildDate("Juin", "10:00:00", 5, 2005), 0.0);
}

TEST(GpsDates, BuildDateCases) {
    // 31 December 1989 is a real day, unlike 31 February below, yet it must give 0 too.
    EXPECT_EQ(BuildDate("Dec", "10:00:00", 31, 1989), 0.0);
    EXPECT_EQ(BuildDate("Feb", "10:00:00", 31, 2005), 0.0);
    // An unreadable time costs only the time: the date stays, at midnight.
    EXPECT_DOUBLE_EQ(BuildDate("Jul", "garbage", 14, 2013), Day(2013, 7, 14));
    EXPECT_DOUBLE_EQ(BuildDate("jul", "10:20:30", 14, 2013), Day(2013, 7, 14, 10, 20, 30));
}

TEST(GpsDates, GpsuDateAndTime) {
    EXPECT_DOUBLE_EQ(ParseGpsuDateTime("2005/06/21", "08:09:10"), Day(2005, 6, 21, 8, 9, 10));
    EXPECT_EQ(ParseGpsuDateTime("2005/02/30", "08:09:10"), 0.0);
    // Here an hour out of range voids the whole result, the valid date included.
    EXPECT_EQ(ParseGpsuDateTime("2005/06/21", "25:00:00"), 0.0);
}

struct XmlTimeCase {
    const char* zone;
    const char* text;
    // Expected day number on the clock of that zone, 0 where the text gives no date.
    double local;
};

class XmlTimes : public ::testing::TestWithParam<XmlTimeCase> {};

TEST_P(XmlTimes, ReadWithTheRulesOfTheStampedInstant) {
    const XmlTimeCase& c = GetParam();
    gps_test::TimeZone zone(c.zone);
    // The tolerance is in days: 1e-9 is under a tenth of a millisecond, so an error of one second
    // (about 1.2e-5) fails.
    EXPECT_NEAR(ParseXmlTime(c.text), c.local, 1e-9) << c.zone << " " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlTimes,
    ::testing::Values(
        // Summer and winter dates get the offset of their own date, whatever today's is.
        XmlTimeCase{"Europe/Paris", "2013-07-14T10:20:30Z", Day(2013, 7, 14, 12, 20, 30)},
        XmlTimeCase{"Europe/Paris", "2013-01-14T10:20:30Z", Day(2013, 1, 14, 11, 20, 30)},
        // The zone suffix is honoured; fractions are dropped.
        XmlTimeCase{"Europe/Paris", "2013-07-14T10:20:30.5+02:00", Day(2013, 7, 14, 10, 20, 30)},
        XmlTimeCase{"UTC", "2013-07-14T10:20:30-0130", Day(2013, 7, 14, 11, 50, 30)},
        XmlTimeCase{"UTC", "2013-07-14T10:20:30", Day(2013, 7, 14, 10, 20, 30)},
        // India is 5:30 ahead: not a whole number of hours.
        XmlTimeCase{"Asia/Kolkata", "2013-07-14T10:20:30Z", Day(2013, 7, 14, 15, 50, 30)},
        XmlTimeCase{"Europe/Paris", "2013-02-30T10:00:00Z", 0.0},
        XmlTimeCase{"Europe/Paris", "no digits", 0.0}));

TEST(GpsDates, WrittenTimesAreUniversalWithTheRulesOfTheirDate) {
    gps_test::TimeZone zone("Europe/Paris");
    EXPECT_EQ(FormatXmlTime(Day(2013, 7, 14, 12, 20, 30)), "2013-07-14T10:20:30Z");
    EXPECT_EQ(FormatXmlTime(Day(2013, 1, 14, 12, 20, 30)), "2013-01-14T11:20:30Z");
    // Round trip across a whole year, one converter as the readers use it.
    TZoneConverter converter;
    for (int day = 0; day < 365; day += 3) {
        // In Paris the clocks skip or repeat the hour from 02:00 to 03:00, so 01:30 exists exactly
        // once on each day and the round trip has one answer.
        const double local = Day(2013, 1, 1, 1, 30, 0) + day;
        // The expected text comes from the call without a converter, so reusing one across winter
        // and summer dates must not change a result.
        EXPECT_EQ(FormatXmlTime(ParseXmlTime(FormatXmlTime(local, converter), converter), converter),
                  FormatXmlTime(local));
    }
}

TEST(GpsXml, ElementTextIsTrimmedAndEntitiesAreDecodedOnce) {
    TXmlScan scan;
    // One decoding turns &amp;quot; into &quot; and must stop there. The backslash and n are two
    // characters in the XML and come back as a CR LF pair, which stays although the blanks around
    // the text go.
    scan.OpenText("<a><b>  x &amp;quot; y &amp;lt; z\\n  </b><c/><d>&#233;t&#233;</d></a>");
    std::vector<std::string> texts;
    while (scan.Next())
        if (scan.IsStart() && !scan.NameIs("a")) texts.push_back(scan.ReadText());
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "x &quot; y &lt; z\r\n");
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(texts[2], "\xC3\xA9t\xC3\xA9");
}

TEST(GpsXml, ReadTextGivesBackAStartTagThatFollows) {
    TXmlScan scan;
    // ReadText on the first name meets the start of x instead of text. The next call of Next must
    // still deliver x, or xs would stay 0.
    scan.OpenText("<trk><name><x/></name><name>N</name></trk>");
    int names = 0, xs = 0;
    std::string last;
    while (scan.Next()) {
        if (!scan.IsStart()) continue;
        if (scan.NameIs("name")) {
            ++names;
            last = scan.ReadText();
        } else if (scan.NameIs("x")) {
            ++xs;
        }
    }
    EXPECT_EQ(names, 2);
    EXPECT_EQ(xs, 1);
    EXPECT_EQ(last, "N");
}

TEST(GpsAngles, DegreesAndMinutesPacked) {
    // Degrees are the hundreds, minutes the rest: 45 degrees and 12.345 / 60 = 0.20575. The sign
    // covers both parts, so the negative value mirrors the positive one.
    EXPECT_NEAR(DegMinToDegrees(4512.345), 45.20575, 1e-12);
    EXPECT_NEAR(DegMinToDegrees(-4512.345), -45.20575, 1e-12);
}

} // namespace
