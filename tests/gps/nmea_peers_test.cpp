// Our sentences read by independent programs (gpsbabel's nmea and magellan
// formats, gpsd's gpsdecode), and the sentences gpsbabel writes read by us.
#include "foundation/c_format.h"
#include "geodesy/datums.h"
#include "gps/files/gps_data.h"
#include "gps/files/gps_dates.h"
#include "gps/mgn_message.h"
#include "gps_link_support.h"
#include "gps_zone_dates.h"
#include "peers.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testing_support::RunPeer;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Takes WGS84 degrees, an altitude in metres and a date counted in days. The conversion to
// semicircles comes first, and altitude and date are then set on the result. Callers that build
// waypoints pass 0 as the date, since only positions and track points are checked for time here.
TSemicircle Point(double lat, double lon, float alt, double date) {
    TSemicircle p;
    LatLonToSemicircle(p, lat, lon, DatumWGS84);
    p.alt = alt;
    p.date = date;
    return p;
}

struct Sample {
    double lat, lon;
    float alt;
};
// The samples cover both signs of latitude and longitude and the edges where text is rounded.
// 45.99999999 degrees is 45 degrees 59.9999994 minutes, which five decimals of minutes round up to
// 60, so a writer has to carry into the degrees. The last longitude does the same right beside the
// 180 degree line. Tests match results to this array by index, so its order matters.
const Sample kSamples[] = {{45.1234567, 5.7654321, 312.0f},
                           {-33.8568, 151.2153, 5.0f},
                           {0.999999, -0.0000005, 0.0f},
                           {45.99999999, -179.99999999, 1200.0f}};

// Six decimals with "." whatever the locale, as gpx text holds them.
std::string Fixed(double x) {
    return qorUtil::FormatC("%.6f", x);
}

// The text keeps its two line-end characters, so sentences can be joined into a file or an input
// stream as they are.
std::string Text(const TMGNMessage& m) {
    std::string out;
    m.BuildSentence(out);
    return out;
}

// Splits at line feeds and drops a carriage return before them, so output compares equal with
// either line ending. Empty lines are left out and don't disturb the matching by index.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// Both differences are in plain degrees, with no wrap at the 180 degree line: a longitude read as
// 180 where -180 is wanted fails.
void ExpectNear(const TSemicircle& p, const Sample& s, double degrees) {
    double lat = 0, lon = 0;
    SemicircleToLatLon(p, lat, lon, DatumWGS84);
    EXPECT_NEAR(lat, s.lat, degrees);
    EXPECT_NEAR(lon, s.lon, degrees);
}

// Sends four sentences for each sample, then a command and an acknowledgement, in one input.
// gpsdecode has to give back the same sentences in the same order, so one it drops or changes
// shows up in the final comparison.
TEST(NmeaPeers, GpsdecodeTakesEverySentenceWeBuild) {
    REQUIRE_PEER("gpsdecode");
    std::string input;
    std::vector<std::string> built;
    const double date = EncodeDateTime(2024, 5, 1, 22, 54, 44);
    for (const Sample& s : kSamples) {
        TMGNMessageRTPosition gll;
        gll.SetRTPosition(Point(s.lat, s.lon, s.alt, date));
        TMGNMessageTrackData trk;
        trk.SetTrackPoint(Point(s.lat, s.lon, s.alt, date));
        TGPSWayPoint w;
        w.name = "POINT";
        // The comma is also the field separator of the sentences, so this comment exercises how
        // the builder deals with it.
        w.comment = "a, comment";
        w.position = Point(s.lat, s.lon, s.alt, 0);
        TMGNMessageWayPointData wpl(true);
        wpl.SetWayPoint(w);
        TMGNMessageRouteData rte(1, 3, true);
        rte.SetLeg(1, w, w);
        // The list type is spelled out because the four pointers have different types, and a bare
        // braced list would not be deduced as pointers to their common base.
        for (const TMGNMessage* m : std::initializer_list<const TMGNMessage*>{&gll, &trk, &wpl, &rte})
            built.push_back(Text(*m));
    }
    built.push_back(Text(TMGNMessageCommand("HANDON")));
    built.push_back(Text(TMGNMessageAck("PMGNCSM", "70")));
    for (const std::string& b : built)
        input += b;
    const auto r = RunPeer("gpsdecode", {"-D", "2"}, input);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A rejected checksum is looked for in the error text as well, so the test does not depend on
    // the exit code alone to notice it.
    EXPECT_EQ(r.err.find("bad checksum"), std::string::npos) << r.err;
    std::vector<std::string> expected;
    for (const std::string& b : built)
        expected.push_back(b.substr(0, b.size() - 2));
    // Lines has removed the line ends from the output, which is why the last two characters of
    // each expected sentence were cut too.
    EXPECT_EQ(Lines(r.out), expected);
}

// Writes the samples as three files, has gpsbabel turn each into gpx, and loads that with our own
// reader. A failure can therefore also come from the gpx loading.
TEST(NmeaPeers, GpsbabelReadsOurPositionsAndMagellanFiles) {
    REQUIRE_PEER("gpsbabel");
    const std::string folder = TempFolder();
    std::string nmea, log, upt;
    const double date = EncodeDateTime(2024, 5, 1, 10, 20, 30);
    int i = 0;
    for (const Sample& s : kSamples) {
        TMGNMessageRTPosition gll;
        // One day is 86400 seconds, so the samples lie one second apart, from 10:20:30 to
        // 10:20:33.
        gll.SetRTPosition(Point(s.lat, s.lon, s.alt, date + i / 86400.0));
        nmea += Text(gll);
        TMGNMessageTrackData trk;
        trk.SetTrackPoint(Point(s.lat, s.lon, s.alt, date + i / 86400.0));
        log += Text(trk);
        TGPSWayPoint w;
        w.name = "WP" + std::to_string(i);
        w.position = Point(s.lat, s.lon, s.alt, 0);
        TMGNMessageWayPointData wpl(true);
        wpl.SetWayPoint(w);
        upt += Text(wpl);
        ++i;
    }
    WriteBytes(folder + "our.nmea", nmea);
    WriteBytes(folder + "our.log", log);
    WriteBytes(folder + "our.upt", upt);
    // The two flags say what a format can give back. GPGLL has no altitude, so that check is off
    // for the first run, and it has a time but no date, so the day is handed to gpsbabel as an
    // option. Waypoints come back without a time to compare.
    struct Read {
        std::vector<std::string> args;
        bool waypoints;
        bool altitude;
    } reads[] = {
        {{"-t", "-i", "nmea,date=20240501", "-f", folder + "our.nmea"}, false, false},
        {{"-t", "-i", "magellan", "-f", folder + "our.log"}, false, true},
        {{"-w", "-i", "magellan", "-f", folder + "our.upt"}, true, true},
    };
    for (const Read& read : reads) {
        std::vector<std::string> args = read.args;
        args.insert(args.end(), {"-o", "gpx", "-F", folder + "back.gpx"});
        const auto r = RunPeer("gpsbabel", args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        TGPSFile data;
        ASSERT_TRUE(data.Load(folder + "back.gpx", true, nullptr, true).Ok());
        // Track points and waypoints go into one list, so the same loop checks all three runs.
        std::vector<TSemicircle> points;
        for (const TGPSTrack& t : data.tracks)
            points.insert(points.end(), t.points.begin(), t.points.end());
        for (const TGPSWayPoint& w : data.waypoints)
            points.push_back(w.position);
        // Stops here on a wrong count, because the loop below uses the same index for points and
        // samples.
        ASSERT_EQ(points.size(), std::size(kSamples)) << read.args[2];
        for (std::size_t k = 0; k < points.size(); ++k) {
            ExpectNear(points[k], kSamples[k], 1e-6); // 5 decimals of minutes: 1.7e-7 degree
            if (read.altitude) {
                EXPECT_NEAR(points[k].alt, kSamples[k].alt, 0.5);
            }
            if (!read.waypoints) {
                // The tolerance of 1e-6 day is about 0.09 second, so a time that is one second off
                // fails.
                EXPECT_NEAR(points[k].date, date + k / 86400.0, 1e-6);
            }
        }
        if (read.waypoints) {
            EXPECT_EQ(data.waypoints[3].name, "WP3");
        }
    }
}

// The opposite direction: a gpx text made by hand goes through gpsbabel, and our parser reads the
// sentences that come out.
TEST(NmeaPeers, WeReadTheSentencesGpsbabelWrites) {
    REQUIRE_PEER("gpsbabel");
    const std::string folder = TempFolder();
    std::string gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\">";
    for (std::size_t k = 0; k < std::size(kSamples); ++k)
        gpx += "<wpt lat=\"" + Fixed(kSamples[k].lat) + "\" lon=\"" + Fixed(kSamples[k].lon) + "\"><ele>" +
               Fixed(kSamples[k].alt) + "</ele><name>W" + std::to_string(k) + "</name></wpt>";
    gpx += "<trk><trkseg>";
    // The index is the last digit of the seconds, which holds for up to ten samples.
    for (std::size_t k = 0; k < std::size(kSamples); ++k)
        gpx += "<trkpt lat=\"" + Fixed(kSamples[k].lat) + "\" lon=\"" + Fixed(kSamples[k].lon) + "\"><ele>" +
               Fixed(kSamples[k].alt) + "</ele><time>2024-05-01T10:20:3" + std::to_string(k) +
               "Z</time></trkpt>";
    gpx += "</trkseg></trk></gpx>\n";
    // The values as gpx text holds them (six decimals).
    std::vector<Sample> expected;
    // Comparing with the rounded values keeps the loss in the gpx text out of the tolerances:
    // 45.99999999 was written as 46.000000, so 46 is expected.
    for (const Sample& s : kSamples)
        expected.push_back(
            {testing_support::ParseNumber(Fixed(s.lat)), testing_support::ParseNumber(Fixed(s.lon)), s.alt});
    WriteBytes(folder + "in.gpx", gpx);
    // Holds the number of sentences wanted of each sort. Lines of other kinds are skipped without
    // an error, so these counts are what makes a run fail when nothing is recognised.
    struct Run {
        const char* format;
        const char* kinds;
        std::size_t positions;
        std::size_t waypoints;
    } runs[] = {{"nmea", "-t", 2 * expected.size(), 0}, // a GPRMC and a GPGGA per point
                {"magellan", "-t", expected.size(), 0},
                {"magellan", "-w", 0, expected.size()}};
    for (const Run& run : runs) {
        const auto r = RunPeer(
            "gpsbabel", {run.kinds, "-i", "gpx", "-f", folder + "in.gpx", "-o", run.format, "-F", "-"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::size_t waypoints = 0, positions = 0;
        for (const std::string& line : Lines(r.out)) {
            TMGNMessage m;
            m.SetSentence(line);
            const std::size_t star = line.find('*');
            ASSERT_NE(star, std::string::npos) << line;
            // Our checksum is computed again from gpsbabel's line and compared, as text, with
            // everything after the star.
            EXPECT_EQ(line.substr(star + 1), TMGNMessage::FormatChecksum(TMGNMessage::ComputeChecksum(line)));
            TSemicircle p;
            if (m.IsWayPointData()) {
                TGPSWayPoint w;
                ASSERT_TRUE(m.GetWayPoint(w)) << line;
                ASSERT_LT(waypoints, expected.size());
                EXPECT_EQ(w.name, "W" + std::to_string(waypoints));
                // 1e-5 degree is 0.0006 minute, ten times the tolerance used for our own
                // sentences.
                ExpectNear(w.position, expected[waypoints], 1e-5);
                EXPECT_NEAR(w.position.alt, expected[waypoints].alt, 0.5);
                ++waypoints;
            } else if (m.IsTrackData()) {
                ASSERT_TRUE(m.GetTrackPoint(p)) << line;
                ASSERT_LT(positions, expected.size());
                ExpectNear(p, expected[positions], 1e-5);
                // The sentence holds UTC while the parsed date is local, so the expected value is
                // converted as well.
                EXPECT_NEAR(p.date,
                            gps_test::LocalDateOfUtc(2024, 5, 1, 10, 20, 30 + static_cast<int>(positions)),
                            1e-6);
                ++positions;
            } else if (m.IsRTPosition()) {
                bool valid = false, b3D = false;
                double course = 0, speed = 0;
                m.GetRTPosition(p, valid, b3D, course, speed);
                // Two sentences share one point, so sentences 0 and 1 belong to sample 0, and 2
                // and 3 to sample 1.
                ASSERT_LT(positions / 2, expected.size());
                ExpectNear(p, expected[positions / 2], 1e-5);
                // GPRMC has no altitude field, so only the GPGGA of each pair is compared.
                if (m.name == "GPGGA") {
                    EXPECT_NEAR(p.alt, expected[positions / 2].alt, 0.5);
                }
                ++positions;
            }
        }
        EXPECT_EQ(positions, run.positions) << run.format << run.kinds;
        EXPECT_EQ(waypoints, run.waypoints) << run.format << run.kinds;
    }
}

} // namespace
