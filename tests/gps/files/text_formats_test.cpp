// The GPS text formats, each through the loader: the cases of each format and
// the faults mended in them.
#include "foundation/date_text.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_formats.h"
#include "gps/files/gps_readers.h"
#include "gps_test_support.h"
#include "peers.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>

namespace {

using gps_test::Lat;
using gps_test::Lon;
using gps_test::WriteFile;

// Writes the text under the given name and loads that file with the last argument true, so the
// result holds what this file gave and nothing from before. The name matters as much as the text:
// readers name untitled tracks after it ("g.txt" gives "g"). A failed load is reported but the
// data still come back, because gtest's ASSERT macros cannot be used in a function that returns a
// value; callers therefore check sizes with ASSERT before they index. Tests that expect a failure
// call TGPSFile::Load themselves.
TGPSFile Load(const std::string& name, const std::string& text, bool concat = false) {
    TGPSFile data;
    // The third argument decides whether the file's tracks are joined into one; the Gtr test below
    // passes it as true and gets one track where the same text otherwise gives two.
    const platform::TOutcome outcome = data.Load(WriteFile(name, text), concat, nullptr, true);
    EXPECT_TRUE(outcome.Ok()) << name << ": " << outcome.Message();
    return data;
}

// NMEA packs degrees and minutes together: 4530.000 is 45 + 30/60 = 45.5 and 00615.000 is 6 +
// 15/60 = 6.25, the position used through most of these logs.
TEST(Nmea, DatumSentenceHoldsForThatFileOnly) {
    // ED50 shifts positions by about a hundred metres against WGS 84.
    const std::string gga = "$GPGGA,101010,4530.000,N,00615.000,E,1,05,1.0,500,M,,,,*00\r\n";
    // The order of the two loads is the test: the file with the datum sentence goes first, so a
    // datum left behind in shared state would shift the plain file read after it.
    const TGPSFile ed50 = Load("ed50.nmea", "$GPGSV,1,1,00*79\r\n$PGRMM,European 1950*00\r\n" + gga);
    const TGPSFile plain = Load("plain.nmea", gga);
    // at(0) throws when the load gave no track, so the test fails there; the plain [0] further
    // down relies on this check having passed.
    ASSERT_EQ(ed50.tracks.at(0).points.size(), 1u);
    ASSERT_EQ(plain.tracks.at(0).points.size(), 1u);
    // 1e-4 degree of latitude is about 11 m on the ground: far more than rounding can give, and
    // far less than the datum shift.
    EXPECT_GT(std::fabs(Lat(ed50.tracks[0].points[0]) - 45.5), 1e-4);
    EXPECT_NEAR(Lat(plain.tracks[0].points[0]), 45.5, 1e-9);
    EXPECT_NEAR(Lon(plain.tracks[0].points[0]), 6.25, 1e-9);
    EXPECT_FLOAT_EQ(plain.tracks[0].points[0].alt, 500.0f);
}

// Each pair of sentences differs in one telling detail: the void fix lies east and the valid one
// west, and the two waypoints share position and altitude but not their name. The values checked
// below thus show which sentence of each pair was kept.
TEST(Nmea, InvalidFixesAddNoPointAndMagellanWaypointsAreUnique) {
    // The sentences' universal time is read as local time, summer time in Paris.
    const gps_test::TimeZone zone("Europe/Paris");
    // The zone object has to be alive before this load, as the reader turns universal time into
    // local time while it reads.
    const TGPSFile data = Load("m.log", "$GPRMC,101010,V,4530.000,N,00615.000,E,0,0,140713,,*00\r\n"
                                        "$GPRMC,101011,A,4530.000,N,00615.000,W,0,0,140713,,*00\r\n"
                                        "$PMGNWPL,4525.000,N,00659.000,E,0002770,M,ISERAN,Col,a*15\r\n"
                                        "$PMGNWPL,4525.000,N,00659.000,E,0002770,M,AGAIN,Col,a*15\r\n");
    ASSERT_EQ(data.tracks.size(), 1u);
    ASSERT_EQ(data.tracks[0].points.size(), 1u);
    // West is negative, so -6.25 can come from the second GPRMC alone; the void one would have
    // given +6.25.
    EXPECT_NEAR(Lon(data.tracks[0].points[0]), -6.25, 1e-9);
    // 10:10:11 universal time plus the two hours of Paris summer time gives 12:10:11. The date
    // field 140713 reads day, month, year.
    EXPECT_DOUBLE_EQ(data.tracks[0].points[0].date, EncodeDateTime(2013, 7, 14, 12, 10, 11));
    // Waypoints are compared by where they are, not by name: AGAIN stands at the place of ISERAN
    // and is dropped, the first one read being kept.
    ASSERT_EQ(data.waypoints.size(), 1u);
    EXPECT_EQ(data.waypoints[0].name, "ISERAN");
    EXPECT_FLOAT_EQ(data.waypoints[0].position.alt, 2770.0f);
}

// A time field is read as hhmmss. 9300040000 exceeds 2147483647, the largest 32-bit int, and
// 246000 would be hour 24, minute 60: one overflows, the other is just past the valid range.
TEST(Nmea, TimeBeyondADayIsNoTime) {
    // Found by fuzzing: a time field too large for the clock (and for an int).
    const TGPSFile data = Load("t.log", "$GPRMC,9300040000,A,4530.000,N,00615.000,E,0,0,140713,,*00\r\n"
                                        "$GPRMC,246000,A,4530.000,N,00615.000,E,0,0,140713,,*00\r\n");
    ASSERT_EQ(data.tracks.size(), 1u);
    ASSERT_EQ(data.tracks[0].points.size(), 2u) << "the fixes stay, without a time";
    // The date field 140713 is valid in both sentences, yet the point gets 0.0, the value for no
    // date, and not midnight of that day.
    for (const auto& point : data.tracks[0].points)
        EXPECT_DOUBLE_EQ(point.date, 0.0);
}

// Every position sentence in these logs makes its own point, even at the same time and place, so
// an altitude must not be carried from one sentence to the next. GPRMC and GPGLL have no altitude
// field, and their points stay at UnknownAltitude.
TEST(Nmea, EachPointTakesTheAltitudeOfItsOwnSentence) {
    const std::string gga = "$GPGGA,101010,4530.000,N,00615.000,E,1,05,1.0,500,M,,,,*00\r\n";
    const std::string rmc = "$GPRMC,101010,A,4530.000,N,00615.000,E,0,0,140713,,*00\r\n";
    const float none = UnknownAltitude;
    // Each case gives the log and the altitude expected of every point in file order; the length
    // of metres is also the number of points expected. The case in feet is 7067.9 x 0.3048 =
    // 2154.296 m. In the 2-D case the GPGSA comes after the sentence it judges: it takes the
    // altitude away from the point already stored, while the GPGGA that follows it keeps its 500
    // m.
    const struct {
        const char* what;
        std::string log;
        std::vector<float> metres;
    } cases[] = {
        {"the first GPRMC", rmc + gga, {none, 500.0f}},
        {"GPRMC after GPGGA", gga + rmc, {500.0f, none}},
        {"GPGLL after GPGGA", gga + "$GPGLL,4530.000,N,00615.000,E,101010,A*00\r\n", {500.0f, none}},
        {"GPGGA in feet", "$GPGGA,101010,4530.000,N,00615.000,E,1,05,1.0,7067.9,F,,,,*00\r\n", {2154.296f}},
        {"GPGGA without altitude", "$GPGGA,101010,4530.000,N,00615.000,E,1,03,1.0,,,,,,*00\r\n", {none}},
        {"GPGGA of a 2-D fix", gga + "$GPGSA,A,2,,,,,,,,,,,,,1.0,1.0,1.0*00\r\n" + gga, {none, 500.0f}},
        {"GPGGA of a 3-D fix", gga + "$GPGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0*00\r\n", {500.0f}},
    };
    // The file name is the same for all cases, so c.what in each message is what tells which log
    // failed. The size check must come before the inner loop, which indexes the points by the
    // length of metres.
    for (const auto& c : cases) {
        const TGPSFile data = Load("alt.nmea", c.log);
        ASSERT_EQ(data.tracks.size(), 1u) << c.what;
        ASSERT_EQ(data.tracks[0].points.size(), c.metres.size()) << c.what;
        for (std::size_t i = 0; i < c.metres.size(); ++i)
            EXPECT_NEAR(data.tracks[0].points[i].alt, c.metres[i], 0.01) << c.what << ", point " << i;
    }
}

// gpsbabel's log of a track across midnight, without GPRMC after midnight: the
// points after it are on the next day, as gpsdecode dates them.
TEST(Nmea, PointsAfterMidnightTakeTheNextDay) {
    // Loaded straight from the fixture and not through the helper, because the file exists already
    // and its bytes are given to gpsdecode as well further down.
    TGPSFile data;
    ASSERT_TRUE(data.Load(gps_test::Fixture("babel.midnight.nmea"), false, nullptr, true).Ok());
    ASSERT_EQ(data.tracks.size(), 1u);
    const std::vector<TSemicircle>& p = data.tracks[0].points;
    ASSERT_EQ(p.size(), 4u); // GPRMC and GPGGA at 23:59:58, GPGGA at 00:00:01 and 00:00:04
    // The points hold local time. Converting them back to universal time lets the test pass in
    // whatever zone the machine is set to, without fixing one.
    TZoneConverter zone;
    EXPECT_DOUBLE_EQ(zone.ToUtc(p[1].date), EncodeDateTime(2024, 6, 30, 23, 59, 58));
    // Only the time of day goes back here, from 23:59:58 to 00:00:01; the last date read was 30
    // June, so the reader itself has to step to 1 July, over the end of a month.
    EXPECT_DOUBLE_EQ(zone.ToUtc(p[2].date), EncodeDateTime(2024, 7, 1, 0, 0, 1));
    EXPECT_DOUBLE_EQ(zone.ToUtc(p[3].date), EncodeDateTime(2024, 7, 1, 0, 0, 4));
    EXPECT_FALSE(IsAltitudeKnown(p[0].alt)); // GPRMC
    EXPECT_NEAR(p[1].alt, 2154.3, 0.01);     // GPGGA of a 3-D fix
    EXPECT_FALSE(IsAltitudeKnown(p[2].alt)); // a 2-D fix: gpsbabel wrote 0.000
    EXPECT_NEAR(p[3].alt, 2155.0, 0.01);

    // The outside program is asked for after the reader's own checks, so those have run whether or
    // not it is installed.
    REQUIRE_PEER("gpsdecode");
    const testing_support::ProcessResult r = testing_support::RunPeer(
        "gpsdecode", {"-j"}, testing_support::ReadBytes(gps_test::Fixture("babel.midnight.nmea")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int matched = 0;
    // gpsdecode writes one JSON object per report; a plain search for the time key finds the dated
    // ones without a JSON parser. Searching on from at + 1 passes the match just handled.
    for (std::size_t at = r.out.find("\"time\":\""); at != std::string::npos;
         at = r.out.find("\"time\":\"", at + 1)) {
        // The key with its quotes and colon, "time":", is 8 characters long, so the value starts
        // at at + 8. Its first 19 characters end with the seconds; fractions and the zone letter
        // are left out.
        const std::string t = r.out.substr(at + 8, 19); // yyyy-mm-ddThh:mm:ss
        const double peer = EncodeDateTime(std::stoi(t.substr(0, 4)), std::stoi(t.substr(5, 2)),
                                           std::stoi(t.substr(8, 2)), std::stoi(t.substr(11, 2)),
                                           std::stoi(t.substr(14, 2)), std::stoi(t.substr(17, 2)));
        // Dates count in days, so half a second is 0.5 / 86400. Comparing with a tolerance is
        // needed because a time of day is seldom an exact fraction in a double.
        for (const TSemicircle& point : p)
            if (std::fabs(zone.ToUtc(point.date) - peer) < 0.5 / 86400) ++matched;
    }
    EXPECT_GE(matched, 2) << r.out; // gpsdecode reports the epochs after the first
}

// The date of the last dated sentence holds for the sentences after it until a
// time of day goes back: midnight has passed, the date moves to the next day.
// The last dated sentence may hold no fix; its date and time count all the same.
TEST(Nmea, TimeGoingBackMovesToTheNextDay) {
    // With the zone at UTC local and universal time agree, and the expected dates below can be
    // written as the log has them.
    const gps_test::TimeZone zone("UTC");
    // Neither sentence carries a date, so both depend on the one held. 00:00:30 is earlier than
    // 23:59:33 and moves 21 July to 22 July; 00:01:26 is later than 00:00:30 and must not move it
    // again.
    const std::string after = "$GPGLL,4530.010,N,00615.000,E,000030,A*00\r\n"
                              "$GPGGA,000126,4530.020,N,00615.000,E,1,05,1.0,500,M,,,,*00\r\n";
    // One second before the sentence under test, with a fix, so that the track has a point of the
    // evening even where the next sentence gives none.
    const std::string fixBefore = "$GPRMC,235932,A,4530.000,N,00615.000,E,0,0,210724,,*00\r\n";
    // The four logs differ in the last dated sentence before midnight: with a fix, void, with
    // empty position fields, and of Magellan's own kind. All must lead to the same two dates after
    // it.
    const struct {
        const char* what;
        std::string log;
    } cases[] = {
        {"a GPRMC with a fix", "$GPRMC,235933,A,4530.000,N,00615.000,E,0,0,210724,,*00\r\n" + after},
        {"a void GPRMC", fixBefore + "$GPRMC,235933,V,4530.000,N,00615.000,E,0,0,210724,,*00\r\n" + after},
        {"a GPRMC without position", fixBefore + "$GPRMC,235933,A,,,,,,,210724,,*00\r\n" + after},
        {"a Magellan track point without position",
         fixBefore + "$PMGNTRK,,,,,0,M,235933.00,A,,210724*00\r\n" + after},
    };
    for (const auto& c : cases) {
        const TGPSFile data = Load("night.nmea", c.log);
        ASSERT_EQ(data.tracks.size(), 1u) << c.what;
        // The points are taken from the end, since the two after midnight are the last ones
        // however many came before them.
        const std::vector<TSemicircle>& p = data.tracks[0].points;
        ASSERT_GE(p.size(), 2u) << c.what;
        EXPECT_DOUBLE_EQ(p[p.size() - 2].date, EncodeDateTime(2024, 7, 22, 0, 0, 30)) << c.what;
        EXPECT_DOUBLE_EQ(p.back().date, EncodeDateTime(2024, 7, 22, 0, 1, 26)) << c.what;
    }
}

// A receiver without fix may give 00:00:00: a sentence without position in the
// afternoon moves no later point to the next day; in a GGA-first log the point
// after it keeps its day.
TEST(Nmea, ASentenceWithoutFixAtMidnightMovesNoDay) {
    // The counterpart of the test above. There the sentence without position carried a date and
    // counted; here the four sentences at 00:00:00 have neither position nor date and must leave
    // the held time alone.
    const gps_test::TimeZone zone("UTC");
    // If the 00:00:00 sentences counted, the clock would seem to fall from 14:00:01 to midnight,
    // and the points at 14:00:03 and 14:00:04 would be dated 16 March instead of 15 March.
    const std::string log = "$GPRMC,140000,A,4530.000,N,00615.000,E,0,0,150326,,*00\r\n"
                            "$GPGGA,140001,4530.000,N,00615.000,E,1,05,1.0,500,M,,,,*00\r\n"
                            "$GPGGA,000000,,,,,0,00,,,M,,,,*00\r\n"
                            "$GPRMC,000000,V,,,,,,,,,*00\r\n"
                            "$GPGLL,,,,,000000,V*00\r\n"
                            "$PMGNTRK,,,,,0,M,000000.00,A,,*00\r\n"
                            "$GPGGA,140003,4530.010,N,00615.000,E,1,05,1.0,500,M,,,,*00\r\n"
                            "$PMGNTRK,4530.020,N,00615.000,E,00500,M,140004.00,A,,*00\r\n";
    const TGPSFile data = Load("afternoon.nmea", log);
    ASSERT_EQ(data.tracks.size(), 1u);
    const std::vector<TSemicircle>& p = data.tracks[0].points;
    // Four points: the two before the empty sentences and the two after. The four without position
    // add nothing to the track.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_DOUBLE_EQ(p[2].date, EncodeDateTime(2026, 3, 15, 14, 0, 3));
    EXPECT_DOUBLE_EQ(p[3].date, EncodeDateTime(2026, 3, 15, 14, 0, 4));
}

// The columns are those of the heading line: record, fix, hh, mm, ss, lat, lon, alt. A fix of 3
// gives a point with altitude, 2 a point without, and 0 no point but a break in the track.
TEST(Cetus, HeaderDatesSegmentsAndFixQuality) {
    const TGPSFile data =
        Load("c.txt", "Cetus GPS trackdata\r\nDescription : None\r\nGPS receiver : eTrex\r\n"
                      "Track date : 05-06-21\r\nrecord fix hh mm ss lat lon alt\r\n"
                      "1 3 10 00 00 45.5 6.5 1200\r\n2 2 10 00 10 45.6 6.6 1300\r\n"
                      "3 0 10 00 20 0 0 0\r\n4 3 10 00 30 45.7 6.7 1400\r\n");
    ASSERT_EQ(data.tracks.size(), 1u);
    const TGPSTrack& t = data.tracks[0];
    ASSERT_EQ(t.points.size(), 3u);
    // A description of "None" counts as no title, so the name is put together from the receiver
    // and the date. The date goes through ShortDateText here too, so the test does not depend on
    // the form in which it is shown.
    EXPECT_EQ(t.name, "Cetus eTrex " + ShortDateText(EncodeDateTime(2005, 6, 21)));
    // 05-06-21 is read year first: 21 June 2005. The times of the lines are kept as they stand,
    // with no shift from universal to local time as in the NMEA files.
    EXPECT_DOUBLE_EQ(t.points[0].date, EncodeDateTime(2005, 6, 21, 10, 0, 0));
    EXPECT_TRUE(t.points[0].newSegment);
    EXPECT_FLOAT_EQ(t.points[0].alt, 1200.0f);
    EXPECT_FALSE(IsAltitudeKnown(t.points[1].alt)); // fix quality 2: no altitude
    EXPECT_FALSE(t.points[1].newSegment);
    // points[2] comes from record 4: record 3 has fix 0 and is not stored, and its zeros must not
    // become a point at latitude 0, longitude 0.
    EXPECT_TRUE(t.points[2].newSegment); // after the line without fix
}

// A Cetus track dated on its first day goes on after midnight: the points after
// it, a line without fix included in the count, are on the next day.
TEST(Cetus, PointsAfterMidnightTakeTheNextDay) {
    // The track date also comes with a four-digit year. The clock goes back once, between 23:59:50
    // and 00:00:10; record 4 at 00:00:30 then follows in order, so the date moves by one day and
    // not by two.
    const TGPSFile data = Load("night.txt", "Cetus GPS trackdata\r\nTrack date : 2024-07-21\r\n"
                                            "record fix hh mm ss lat lon alt\r\n"
                                            "1 3 23 59 30 45.5 6.5 1200\r\n2 3 23 59 50 45.6 6.6 1300\r\n"
                                            "3 0 0 0 10 0 0 0\r\n4 3 0 0 30 45.7 6.7 1400\r\n");
    ASSERT_EQ(data.tracks.size(), 1u);
    const std::vector<TSemicircle>& p = data.tracks[0].points;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_DOUBLE_EQ(p[0].date, EncodeDateTime(2024, 7, 21, 23, 59, 30));
    EXPECT_DOUBLE_EQ(p[1].date, EncodeDateTime(2024, 7, 21, 23, 59, 50));
    EXPECT_DOUBLE_EQ(p[2].date, EncodeDateTime(2024, 7, 22, 0, 0, 30));
}

// A line without fix at 00 00 00 in the afternoon moves no later point.
TEST(Cetus, ALineWithoutFixAtMidnightMovesNoDay) {
    // Here the clock is back at 14:00:10 after the line without fix. Counting that line as
    // midnight would date the last point 16 March. Together with the test above this bounds the
    // rule: such a line may lie past midnight, but must not bring midnight about by itself.
    const TGPSFile data = Load("noon.txt", "Cetus GPS trackdata\r\nTrack date : 2026-03-15\r\n"
                                           "record fix hh mm ss lat lon alt\r\n"
                                           "1 3 14 00 00 45.5 6.5 1200\r\n2 0 0 0 0 0 0 0\r\n"
                                           "3 3 14 00 10 45.6 6.6 1300\r\n");
    ASSERT_EQ(data.tracks.size(), 1u);
    const std::vector<TSemicircle>& p = data.tracks[0].points;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_DOUBLE_EQ(p[1].date, EncodeDateTime(2026, 3, 15, 14, 0, 10));
}

// A file without any heading: longitude comes first, then latitude, then an altitude that may be
// left out. The first line has tabs and decimal commas, the second a blank and decimal points, and
// both must be read. The Cetus, grid and GPSTrack texts in this file are named .txt too, so the
// extension alone does not choose the reader.
TEST(TabText, CommasLatLonAndUnreadableLines) {
    const TGPSFile data = Load("t.txt", "6,5\t45,2\t310\r\n7.5 44.5\r\n");
    ASSERT_EQ(data.tracks.size(), 1u);
    ASSERT_EQ(data.tracks[0].points.size(), 2u);
    EXPECT_NEAR(Lon(data.tracks[0].points[0]), 6.5, 1e-9);
    EXPECT_NEAR(Lat(data.tracks[0].points[0]), 45.2, 1e-9);
    EXPECT_FLOAT_EQ(data.tracks[0].points[0].alt, 310.0f);
    EXPECT_FALSE(IsAltitudeKnown(data.tracks[0].points[1].alt));
}

// Four heading lines come first, the second naming the datum. Altitudes are in feet, in the
// fifteenth column, where -777 stands for unknown.
TEST(OziWaypoints, RouteOfTheFileFeetAndUnknownAltitude) {
    const TGPSFile data =
        Load("w.wpt", "OziExplorer Waypoint File Version 1.1\r\nUnknown Datum\r\nReserved 2\r\nReserved 3\r\n"
                      "1,ONE  ,45.1,6.1,41469.5,0,1,3,0,65535,first,0,0,0,1000,6,0,17\r\n"
                      "2,TWO,45.2,6.2,41469.5,0,1,3,0,65535,second,0,0,0,-777,6,0,17\r\n"
                      "3,AGAIN,45.1,6.1,41469.5,0,1,3,0,65535,again,0,0,0,1000,6,0,17\r\n");
    // AGAIN has the position and altitude of ONE and is dropped although its name differs, as with
    // the Magellan waypoints above.
    ASSERT_EQ(data.waypoints.size(), 2u);
    EXPECT_EQ(data.waypoints[0].name, "ONE  "); // trailing blanks kept
    // 1000 ft x 0.3048 = 304.8 m. The tolerance is wider than for positions because altitudes are
    // held as float.
    EXPECT_NEAR(data.waypoints[0].position.alt, 304.8, 1e-3);
    EXPECT_FALSE(IsAltitudeKnown(data.waypoints[1].position.alt));
    EXPECT_NEAR(Lat(data.waypoints[0].position), 45.1, 1e-9); // unknown datum: WGS 84
    // The waypoints also come back as one route in file order, without the repeated one.
    ASSERT_EQ(data.routes.size(), 1u);
    EXPECT_EQ(data.routes[0].waypoints.size(), 2u);
}

// Writes a track whose points have no date, checks the text, then reads it back into data that
// already hold a track. The first point has an altitude and the second none, so both forms are
// written.
TEST(Pcx5, UndatedPointsKeepNoDateAndTracksAreAppended) {
    TGPSFile data;
    TGPSTrack& t = data.AddTrack();
    t.name = "trip";
    for (int i = 0; i < 2; ++i) {
        TSemicircle p;
        LatLonToSemicircle(p, -1.5, 6.0 + i, DatumWGS84);
        p.alt = i == 0 ? 12.0f : UnknownAltitude;
        p.date = 0.0;
        t.points.push_back(p);
    }
    const std::string text = PCX5Text(data);
    // The columns have a fixed width: an undated point leaves blanks where date and time would
    // stand, so the altitude, padded to five digits, keeps its place.
    EXPECT_NE(text.find("T  S01.5000000 E006.0000000                    00012"), std::string::npos) << text;
    EXPECT_NE(text.find("-9999"), std::string::npos);
    // Day 0 lies at the end of December 1899. Written with a two-digit year, a date of 0.0 would
    // show as DEC-99 and be read back as a real date.
    EXPECT_EQ(text.find("DEC-99"), std::string::npos); // no day-0 date
    EXPECT_EQ(text.find("IDNT"), std::string::npos);   // no waypoints, no waypoint header
    // WriteFile is used here to get a path in the test's folder; SavePCX5 then writes over the
    // empty file.
    const std::string path = WriteFile("trip.grm", "");
    ASSERT_TRUE(SavePCX5(data, path, platform::TNameOrigin::User).Ok());
    TGPSFile back;
    // Four points held against two in the file, so the sizes checked below tell the held track
    // from the one read. The load must have its last argument false, or the held track would be
    // emptied first.
    back.AddTrack().points.resize(4);
    ASSERT_TRUE(back.Load(path, false, nullptr, false).Ok());
    ASSERT_EQ(back.tracks.size(), 2u); // the track held before is kept whole
    EXPECT_EQ(back.tracks[0].points.size(), 4u);
    ASSERT_EQ(back.tracks[1].points.size(), 2u);
    EXPECT_EQ(back.tracks[1].name, "trip");
    EXPECT_EQ(back.tracks[1].points[0].date, 0.0);
    EXPECT_FLOAT_EQ(back.tracks[1].points[0].alt, 12.0f);
}

// Each H LATITUDE heading opens another track, even though the points carry the same date and
// time. Tracks after the first take the file's base name and their number.
TEST(Pcx5, SecondAndThirdTracksAreNumberedAndGpstrackCommentsDropped) {
    const TGPSFile data =
        Load("trip.trk", "I  PCX5 2.09\r\nU  LAT LON DEG\r\nH  LATITUDE\r\n"
                         "T  N45.0000000 E006.0000000 14-JUL-13 10:00:00 00100\r\nH  LATITUDE\r\n"
                         "T  N45.1000000 E006.0000000 14-JUL-13 10:00:00 00100\r\nH  LATITUDE\r\n"
                         "T  N45.2000000 E006.0000000 14-JUL-13 10:00:00 00100\r\n"
                         "H  IDNT   LATITUDE    LONGITUDE    DATE      TIME     ALT   DESCRIPTION\r\n"
                         "W  AAAAAA N45.0000000 E006.0000000 14-JUL-13 10:00:00 00100 gpstrack\r\n");
    ASSERT_EQ(data.tracks.size(), 3u);
    EXPECT_EQ(data.tracks[1].name, "trip 2");
    EXPECT_EQ(data.tracks[2].name, "trip 3");
    EXPECT_DOUBLE_EQ(data.tracks[0].points[0].date, EncodeDateTime(2013, 7, 14, 10, 0, 0));
    // The H IDNT heading switches from track points to waypoints. "gpstrack" in the description
    // column is treated as a filler and not as a comment, so the waypoint ends up with an empty
    // one.
    ASSERT_EQ(data.waypoints.size(), 1u);
    EXPECT_EQ(data.waypoints[0].comment, "");
}

// The files of the same name beside a PCX5 file are this system's files: one
// whose extension differs only in case is another file, read too, and a "\\"
// in the name is a character of it (the tracks are named after the whole name).
TEST(Pcx5, SiblingsAndNamesAreThoseOfThisSystem) {
    // One and the same track goes into both files below, so the number of tracks read tells how
    // many files were opened.
    const std::string track = "I  PCX5 2.09\r\nU  LAT LON DEG\r\nH  LATITUDE\r\n"
                              "T  N45.0000000 E006.0000000 14-JUL-13 10:00:00 00100\r\n";
    const std::string upper = WriteFile("my\\walk.TRK", track);
    // Cutting the name off the full path leaves the folder with its separator. The length is that
    // of the name as stored, where the doubled backslash of the source is a single character.
    const std::string folder = upper.substr(0, upper.size() - std::string("my\\walk.TRK").size());
    // The pair needs a file system that tells case apart: on one that does not, this write would
    // replace the first file and leave a single track.
    testing_support::WriteBytes(folder + "my\\walk.trk", track);
    TGPSFile data;
    ASSERT_TRUE(data.Load(upper, false, nullptr, true).Ok());
    ASSERT_EQ(data.tracks.size(), 2u) << "my\\walk.trk beside my\\walk.TRK was taken for it";
    // Had the backslash been taken for a folder separator, the name would be "walk".
    EXPECT_EQ(data.tracks[0].name, "my\\walk");

    // Extensions in capitals, as DOS programs named them: the waypoints beside
    // the track are read with it, a file of another name is not
    const std::string wpt = "I  PCX5 2.09\r\nU  LAT LON DEG\r\n"
                            "H  IDNT   LATITUDE    LONGITUDE    DATE      TIME     ALT   DESCRIPTION\r\n"
                            "W  HOME   N45.0000000 E006.0000000 14-JUL-13 10:00:00 00100 home\r\n";
    const std::string dos = WriteFile("WALK.TRK", track);
    const std::string dosFolder = dos.substr(0, dos.size() - std::string("WALK.TRK").size());
    testing_support::WriteBytes(dosFolder + "WALK.WPT", wpt);
    testing_support::WriteBytes(dosFolder + "WALKS.WPT", wpt);
    TGPSFile family;
    ASSERT_TRUE(family.Load(dos, false, nullptr, true).Ok());
    EXPECT_EQ(family.tracks.size(), 1u);
    EXPECT_EQ(family.waypoints.size(), 1u) << "WALK.WPT beside WALK.TRK";
}

// Altitudes carry their own unit: 1200 ft is 365.76 m, 350 m stays as it is. Waypoints C and D
// look alike but differ by a tab: C has an altitude field that is empty, D has no such field.
TEST(GridDatum, AltitudesUnitsAndTracks) {
    const TGPSFile data = Load("g.txt", "Grid\tLat/Lon hddd.ddddd\r\nDatum\tWGS 84\r\n"
                                        "Waypoint\tA\tfirst\t\tN45.5 E6.5\t1200 ft\r\n"
                                        "Waypoint\tB\tsecond\t\tN45.6 E6.6\t350 m\r\n"
                                        "Waypoint\tC\tthird\t\tN45.7 E6.7\t\r\n"
                                        "Waypoint\tD\tfourth\t\tN45.8 E6.8\r\n"
                                        "Trackpoint\tN45.5 E6.5\t100 m\r\n"
                                        "Track\tSecond\r\nTrackpoint\tN45 30.000 W6 30.000\t200 m\r\n");
    ASSERT_EQ(data.waypoints.size(), 4u);
    EXPECT_NEAR(data.waypoints[0].position.alt, 365.76, 1e-3);
    EXPECT_FLOAT_EQ(data.waypoints[1].position.alt, 350.0f);
    // An empty altitude field means unknown; a line that ends before the field gives 0, as the
    // next check shows.
    EXPECT_FALSE(IsAltitudeKnown(data.waypoints[2].position.alt));
    EXPECT_FLOAT_EQ(data.waypoints[3].position.alt, 0.0f);
    ASSERT_EQ(data.tracks.size(), 2u);
    // The first Trackpoint comes before any Track line, so it opens a track of its own, named
    // after the file. The Track line then starts the second.
    EXPECT_EQ(data.tracks[0].name, "g");
    // Degrees and minutes are accepted even though the heading announces decimal degrees: W6
    // 30.000 is -(6 + 30/60) = -6.5.
    EXPECT_NEAR(Lon(data.tracks[1].points[0]), -6.5, 1e-9);
    TGPSFile utm;
    EXPECT_FALSE(utm.Load(WriteFile("u.txt", "Grid\tUTM\r\nDatum\tWGS 84\r\n"), false, nullptr, true).Ok());
}

// The handheld reads the altitude as the container holds it, an unknown one
// too (the float 1e25 widened to double); our reader takes that number back as unknown.
TEST(Semicolon, HandheldTrackWritesTheUnknownAltitudeAsHeldAndReadsItBack) {
    // The two points are the same but for the altitude: p is changed and pushed a second time, so
    // the lines written differ in that one column.
    TGPSFile data;
    TGPSTrack& t = data.AddTrack();
    t.name = "walk";
    TSemicircle p;
    LatLonToSemicircle(p, 45.5, 6.25, DatumWGS84);
    p.alt = UnknownAltitude;
    p.date = EncodeDateTime(2013, 7, 14, 10, 20, 30);
    t.points.push_back(p);
    p.alt = 1234.5f;
    t.points.push_back(p);
    const std::string text = PPCText(data);
    EXPECT_EQ(text, "F;T;PPC\nT;walk;1;0;58880;65535;4\n"
                    "P;45.500000;6.250000;9999999562023526247432192.0;;14/07/2013 10:20:30;;;;;;\n"
                    "P;45.500000;6.250000;1234.5;;14/07/2013 10:20:30;;;;;;\n");
    const TGPSFile back = Load("back.ppc", text);
    ASSERT_EQ(back.tracks.size(), 1u);
    ASSERT_EQ(back.tracks[0].points.size(), 2u);
    // Compared exactly, not within a tolerance: the written digits must narrow back to the very
    // float that stands for unknown, or IsAltitudeKnown would take it for a height.
    EXPECT_EQ(back.tracks[0].points[0].alt, UnknownAltitude);
    EXPECT_FALSE(IsAltitudeKnown(back.tracks[0].points[0].alt));
    EXPECT_FLOAT_EQ(back.tracks[0].points[1].alt, 1234.5f);
    // The text holds whole seconds, and so does this date, so nothing is lost on the way and an
    // exact comparison can hold.
    EXPECT_EQ(back.tracks[0].points[1].date, p.date);
}

// Each W line goes into the open route and into the list of waypoints. The P line has no T line
// before it, so the reader opens a track by itself and calls it Track1.
TEST(Semicolon, RoutesWaypointsAndInvalidDates) {
    const TGPSFile data = Load("s.txt", "R;Way\r\nW;A;;45.1;6.1;100\r\nW;B;;45.1;6.1;100\r\nW;C\r\n"
                                        "P;45.2;6.2;-9999;;31/02/2012 10:00:00\r\n");
    ASSERT_EQ(data.routes.size(), 1u);
    EXPECT_EQ(data.routes[0].waypoints.size(), 3u);
    ASSERT_EQ(data.waypoints.size(), 3u); // no uniqueness test here
    // "W;C" gives no coordinates and takes those of the line before it, 45.1.
    EXPECT_NEAR(Lat(data.waypoints[2].position), 45.1, 1e-9);
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.tracks[0].name, "Track1");
    // 31 February does not exist: the point loses its date but stays in the track. Its altitude
    // -9999 is read as unknown.
    EXPECT_EQ(data.tracks[0].points[0].date, 0.0);
    EXPECT_FALSE(IsAltitudeKnown(data.tracks[0].points[0].alt));
}

// Each Lap becomes a track, and each Track element inside it starts a new segment of that track.
TEST(Tcx, PointsWithoutPositionAreSkippedAndAltitudesStayUnknown) {
    // Lap start and point times are universal, read as local time in Paris.
    const gps_test::TimeZone zone("Europe/Paris");
    const TGPSFile data = Load(
        "a.tcx",
        "<?xml version=\"1.0\"?>\n<TrainingCenterDatabase><Activities><Activity Sport=\"Biking\">"
        "<Lap StartTime=\"2013-07-14T10:00:00Z\"><Track>"
        "<Trackpoint><Time>2013-07-14T10:00:00Z</Time><Position><LatitudeDegrees>45.5</LatitudeDegrees>"
        "<LongitudeDegrees>6.5</LongitudeDegrees></Position><AltitudeMeters>1000</AltitudeMeters></"
        "Trackpoint>"
        "<Trackpoint><Time>2013-07-14T10:00:10Z</Time><HeartRateBpm>80</HeartRateBpm></Trackpoint>"
        "<Trackpoint><Time>2013-07-14T10:00:20Z</Time><Position><LatitudeDegrees>45.6</LatitudeDegrees>"
        "<LongitudeDegrees>6.6</LongitudeDegrees></Position></Trackpoint>"
        "</Track><Track><Trackpoint><Position><LatitudeDegrees>45.7</LatitudeDegrees>"
        "<LongitudeDegrees>6.7</LongitudeDegrees></Position></Trackpoint></Track></Lap>"
        "<Lap StartTime=\"2013-07-14T11:00:00Z\"></Lap></Activity></Activities></TrainingCenterDatabase>\n");
    // The second Lap holds no Track at all and still gives a track of its own, hence two.
    ASSERT_EQ(data.tracks.size(), 2u);
    // The name is made from the sport and the lap's start, 10:00 universal time being 12:00 in
    // Paris in July.
    EXPECT_EQ(data.tracks[0].name,
              "Sport-Biking (" + DateTimeText(EncodeDateTime(2013, 7, 14, 12, 0, 0)) + ")");
    const TGPSTrack& t = data.tracks[0];
    // Four track points are in the lap; the one with a heart rate and no position is passed over.
    // points[1] is therefore the one at 10:00:20, which has no altitude, and points[2] the first
    // of the second Track element.
    ASSERT_EQ(t.points.size(), 3u);
    EXPECT_TRUE(t.points[0].newSegment);
    EXPECT_FALSE(IsAltitudeKnown(t.points[1].alt));
    EXPECT_NEAR(Lat(t.points[1]), 45.6, 1e-9);
    EXPECT_TRUE(t.points[2].newSegment);
}

// Not well-formed: a failure that names the line of the fault, keeping what came before it.
TEST(XmlActivity, UnparsableFilesAreDamaged) {
    TGPSFile data;
    const platform::TOutcome tcx = data.Load(
        WriteFile("b.tcx",
                  "<?xml version=\"1.0\"?>\n<TrainingCenterDatabase><Activities><Activity><Lap><Track>"
                  "<Trackpoint><Position><LatitudeDegrees>45.5</LatitudeDegrees><LongitudeDegrees>"
                  "6.5</LongitudeDegrees></Position></Trackpoint>\n</Lap></Activity>\n"),
        false, nullptr, true);
    EXPECT_FALSE(tcx.Ok());
    EXPECT_NE(tcx.Message().find("is damaged at line 3"), std::string::npos) << tcx.Message();
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.tracks[0].points.size(), 1u);
    // This file stops with its elements open and gives no point. The message must still speak of
    // damage and not of a file without points. The number of the line is left open here.
    const platform::TOutcome rdn =
        data.Load(WriteFile("b.rdn", "<?xml version=\"1.0\"?>\n<RANDONNEE><ETAPE>\n"), false, nullptr, true);
    EXPECT_FALSE(rdn.Ok());
    EXPECT_NE(rdn.Message().find("is damaged at line"), std::string::npos) << rdn.Message();
}

// The columns of a T line are latitude, longitude, date and altitude; those of a W line name,
// latitude, longitude, comment, altitude and symbol. An N line opens a track, whether or not a
// semicolon and a title follow.
TEST(Gtr, EmptyFieldsKeepTheirPlaceAndUntitledTracks) {
    const std::string gtr = "N;\r\nT;45.5;6.5;;1000\r\nT;45.6;;6.6;1100\r\nN\r\nT;45.7;6.7;;\r\n"
                            "R;3\r\nW;WP;45.8;6.8;comment;1200;12\r\n";
    const TGPSFile data = Load("a.gtr", gtr);
    ASSERT_EQ(data.tracks.size(), 2u);
    EXPECT_EQ(data.tracks[0].name, LoadStr(strid::Untitled));
    // The empty longitude of the second point is not filled from the next field.
    ASSERT_EQ(data.tracks[0].points.size(), 1u);
    EXPECT_FLOAT_EQ(data.tracks[0].points[0].alt, 1000.0f);
    EXPECT_FALSE(IsAltitudeKnown(data.tracks[1].points[0].alt));
    // R gives the number of a route, not its name: R;3 makes routes up to the third, and the W
    // line after it goes into that third one.
    ASSERT_EQ(data.routes.size(), 3u);
    EXPECT_EQ(data.routes[2].name, "ROUTE_3");
    ASSERT_EQ(data.routes[2].waypoints.size(), 1u);
    EXPECT_EQ(data.waypoints[0].comment, "comment");
    EXPECT_EQ(data.waypoints[0].symbol, 12);
    // The same text loaded with concat set: the two N lines no longer separate tracks, and their
    // points end up in one.
    EXPECT_EQ(Load("b.gtr", gtr, true).tracks.size(), 1u);
}

// The fields of a .gtr line are columns: an empty one (a waypoint without
// comment, a point without date) leaves the altitude and the symbol in their
// own columns. Passing over empty fields would read this waypoint's altitude as
// its comment and its symbol as its altitude.
TEST(Gtr, AnEmptyFieldShiftsNoColumn) {
    // Both lines have one empty field in the middle, the comment of the waypoint and the date of
    // the point, with filled fields after it that would show a shift.
    const TGPSFile data = Load("c.gtr", "W;WP;45.8;6.8;;1200;12\r\nN;t\r\nT;45.5;6.5;;1000\r\n");
    ASSERT_EQ(data.waypoints.size(), 1u);
    EXPECT_EQ(data.waypoints[0].comment, "");
    EXPECT_FLOAT_EQ(data.waypoints[0].position.alt, 1200.0f);
    EXPECT_EQ(data.waypoints[0].symbol, 12);
    ASSERT_EQ(data.tracks.size(), 1u);
    ASSERT_EQ(data.tracks[0].points.size(), 1u);
    EXPECT_FLOAT_EQ(data.tracks[0].points[0].alt, 1000.0f);
}

// The columns of a W line count characters: accented names and comments keep
// their places in the Windows-1252 file and in a UTF-8 one.
TEST(GpsTrackText, ColumnsCountCharacters) {
    const std::string comment = "Crête à côté du gîte"; // 20 characters, 25 bytes in UTF-8
    // Typed by hand in Windows-1252, as the writer writes such a file.
    const std::string line1252 = QString::fromStdString("W  Gîte            N45 12.345 E005 30.0 Sun Jul 14 "
                                                        "10:00:00 2013 " +
                                                        comment + "^7\r\n")
                                     .toLatin1()
                                     .toStdString();
    TGPSFile data;
    TGPSWayPoint w;
    w.name = "Gîte";
    w.comment = comment;
    LatLonToSemicircle(w.position, 45.6, 6.6, DatumWGS84);
    data.waypoints.push_back(w);
    const std::string written = GPSTrackText(data, DatumWGS84);
    // As a QString the line is indexed by characters; in the UTF-8 string each accented letter
    // takes two bytes and would push the columns behind it to the right.
    const QString line = QString::fromStdString(written.substr(written.find("\nW  ") + 1));
    // The writer gives the position in UTM: longitude 6.6 lies in zone 32 (6 to 12 degrees east)
    // and latitude 45.6 in band T (40 to 48 degrees north).
    EXPECT_EQ(line.mid(19, 3), "32T") << line.toStdString(); // the position from character 20
    // The comment is exactly 20 characters long and fills its column, so the 20 characters before
    // the caret must be the whole of it. A width counted in bytes would cut it short.
    EXPECT_EQ(line.mid(line.indexOf('^') - 20, 20).toStdString(), comment);

    const struct {
        const char* what;
        std::string text;
    } files[] = {{"Windows-1252", "M DMM\r\n" + line1252}, {"our writer's UTF-8 text", written}};
    for (const auto& f : files) {
        const TGPSFile read = Load("w.txt", f.text);
        ASSERT_EQ(read.waypoints.size(), 1u) << f.what;
        EXPECT_EQ(read.waypoints[0].name, "Gîte") << f.what;
        EXPECT_EQ(read.waypoints[0].comment, comment) << f.what;
        // The two files hold different places: 45.6 went into the written one, and N45 12.345 is
        // 45 + 12.345/60 = 45.20575. The tolerance of 1e-5 degree, about a metre, leaves room for
        // the passage through UTM.
        EXPECT_NEAR(Lat(read.waypoints[0].position), f.text == written ? 45.6 : 45.20575, 1e-5) << f.what;
    }
}

// The first half checks the lines written for a track with a gap and an unknown altitude; the
// second reads a text written by hand, with forms that the writer's own output does not show.
TEST(GpsTrackText, WriterLinesAndReaderRecords) {
    TGPSFile data;
    TGPSTrack& t = data.AddTrack();
    t.name = "Morning walk";
    for (int i = 0; i < 3; ++i) {
        TSemicircle p;
        LatLonToSemicircle(p, 45.5 + 0.01 * i, 6.5, DatumWGS84);
        // The middle point has both the unknown altitude and the segment start, so each of these
        // forms turns up once among the three points.
        p.alt = i == 1 ? UnknownAltitude : 500.0f;
        p.date = EncodeDateTime(2013, 7, 14, 15, 20, i);
        p.newSegment = i == 1;
        t.points.push_back(p);
    }
    TGPSWayPoint w;
    w.name = "SUMMIT";
    LatLonToSemicircle(w.position, 45.6, 6.6, DatumWGS84);
    w.position.alt = 234.5f;
    data.waypoints.push_back(w);
    const std::string text = GPSTrackText(data, DatumWGS84);
    EXPECT_NE(text.find("N  New Track Log Start - Morning walk,Black,0\n"), std::string::npos);
    EXPECT_NE(text.find("N  New Track Segment Start\n"), std::string::npos);
    // The hour is after noon on purpose of the check: a 12-hour clock would write 03:20:00.
    EXPECT_NE(text.find("Sun Jul 14 15:20:00 2013"), std::string::npos); // 24-hour time
    EXPECT_NE(text.find(";      1e25;\n"), std::string::npos);
    EXPECT_NE(text.find("^   -1^"), std::string::npos);
    EXPECT_NE(text.find("c5   234.5\n"), std::string::npos);
    EXPECT_NE(text.find("D WGS-84\n"), std::string::npos);

    // An M line sets the form of the positions after it and may change within the file: degrees
    // and minutes stand apart after M DMM and are run together after M DM. The second M line does
    // not start a new track.
    const TGPSFile read =
        Load("g.txt",
             "M DMM\r\nT  S45 12.345 W005 30.0 Sun Jul 14 10:00:00 2013\r\n"
             "M DM\r\nT  S4512.345 4530.0 14-JUL-13 10:00:00 -9999\r\n"
             "W  PEAK            N45 12.345 E005 30.0 Sun Jul 14 10:00:00 2013 gpstrack            ^12\r\n"
             "c5   234.5\r\n");
    ASSERT_EQ(read.tracks.size(), 1u);
    EXPECT_EQ(read.tracks[0].name, "g");
    ASSERT_EQ(read.tracks[0].points.size(), 2u);
    // South and west are negative: -(45 + 12.345/60) = -45.20575 and -(5 + 30/60) = -5.5.
    EXPECT_NEAR(Lat(read.tracks[0].points[0]), -45.20575, 1e-9);
    EXPECT_NEAR(Lon(read.tracks[0].points[0]), -5.5, 1e-9);
    // A word without hemisphere letter keeps its first digit.
    EXPECT_NEAR(Lon(read.tracks[0].points[1]), 45.5, 1e-9);
    EXPECT_FALSE(IsAltitudeKnown(read.tracks[0].points[1].alt));
    ASSERT_EQ(read.waypoints.size(), 1u);
    EXPECT_EQ(read.waypoints[0].name, "PEAK");
    EXPECT_EQ(read.waypoints[0].comment, "");
    EXPECT_EQ(read.waypoints[0].symbol, 12);
    // The altitude of a waypoint stands on a c5 line of its own after the W line, and the reader
    // adds it to the waypoint just read.
    EXPECT_FLOAT_EQ(read.waypoints[0].position.alt, 234.5f);
}

} // namespace
