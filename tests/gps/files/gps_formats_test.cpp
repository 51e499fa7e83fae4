// Loading through the format table: detection order, failures as values, and
// a round trip over every writable format.
#include "foundation/string_table.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_formats.h"
#include "gps_test_support.h"

#include <gtest/gtest.h>

namespace {

using gps_test::Lat;
using gps_test::Lon;
using gps_test::WriteFile;

// Each call writes into a fresh temporary folder, so texts loaded under the same name never meet.
// The name still matters: its extension can choose the reader, and its stem can become the name of
// a track or route. With clearFirst false the file is added to what data already holds.
platform::TOutcome LoadText(TGPSFile& data, const std::string& name, const std::string& text,
                            bool clearFirst = true) {
    return data.Load(WriteFile(name, text), false, nullptr, clearFirst);
}

TEST(GpsLoad, AFileNoReaderRecognisesIsAFailureWithAMessage) {
    TGPSFile data;
    const platform::TOutcome empty = LoadText(data, "empty.txt", "");
    EXPECT_FALSE(empty.Ok());
    // Ordinary prose passes by every detector, so the general message is expected here; for the
    // empty text above only the failure itself is checked.
    const platform::TOutcome prose = LoadText(data, "prose.txt", "Just some unrelated words\r\nand more\r\n");
    EXPECT_FALSE(prose.Ok());
    EXPECT_NE(prose.Message().find("This file is not a GPS file"), std::string::npos);
    EXPECT_TRUE(data.IsEmpty());
    // The path goes straight to Load, since WriteFile would create the file. The whole message is
    // compared, so it must hold the path exactly as given.
    const platform::TOutcome missing = data.Load("/nonexistent/x.gpx", false, nullptr, true);
    EXPECT_EQ(missing.Message(), "Can not open '/nonexistent/x.gpx'");
}

// A file chosen for one format that its reader does not take names that format
// in one text for every format, whatever sound its name starts with (no "a IGN
// RANDONNEE file", no "a OziExplorer track file").
TEST(GpsLoad, AFileNotOfItsFormatNamesTheFormat) {
    const struct {
        const char* name;
        const char* text;
        const char* format;
    } cases[] = {
        {"walk.plt", "not a track\r\n", "OziExplorer track"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGPSFile data;
        const std::string path = WriteFile(c.name, c.text);
        const platform::TOutcome read = data.Load(path, false, nullptr, true);
        // The message is the path, a line break, then the format's name. The extension alone ties
        // this text to a format, as nothing in it looks like a track.
        EXPECT_EQ(read.Message(), path + "\nThis file is not in the " + c.format + " format.");
        EXPECT_TRUE(data.IsEmpty());
    }
}

// Bytes that are no GPS data, though a line starts as a track title of GPSTrack
// text: the guessing readers leave nothing, not an empty track named with them.
TEST(GpsLoad, BytesThatAreNoGpsDataLeaveNothing) {
    TGPSFile data;
    static const char kNoise[] =
        "\x8b\x1f\xc3\x07\xfe\r\nN-\xe8\xb1\x9c\xff,\x07\x93\r\n\xde\xad\xbe\xef\x00\x41\r\n";
    // The noise holds a zero byte, so its length is taken from the array, less the literal's own
    // terminator. A string built from the pointer alone would stop at that byte and lose the last
    // three.
    const std::string noise(kNoise, sizeof kNoise - 1);
    const platform::TOutcome read = LoadText(data, "noise.txt", noise);
    EXPECT_FALSE(read.Ok());
    EXPECT_NE(read.Message().find("This file is not a GPS file"), std::string::npos) << read.Message();
    EXPECT_TRUE(data.IsEmpty());
}

// A route file of a format no reader takes (gpsbabel's OziExplorer route): its
// route line must not make an empty route of the guessing readers.
TEST(GpsLoad, ARouteFileOfAnotherFormatIsNoGpsFile) {
    TGPSFile data;
    const platform::TOutcome read = data.Load(gps_test::Fixture("babel.rte"), false, nullptr, true);
    EXPECT_FALSE(read.Ok());
    EXPECT_NE(read.Message().find("This file is not a GPS file"), std::string::npos) << read.Message();
    EXPECT_TRUE(data.IsEmpty());
}

// gpsbabel's default TrainingCenterDatabase output is a course: its points are
// in no lap, so the file holds nothing the reader takes, and says what it holds.
TEST(GpsLoad, AFileThatHoldsNoPointSaysSoAndLeavesTheDataAsTheyWere) {
    TGPSFile data;
    const std::string course = gps_test::Fixture("babel.course.tcx");
    platform::TOutcome read = data.Load(course, false, nullptr, true);
    EXPECT_FALSE(read.Ok());
    EXPECT_EQ(read.Message(), course + "\nThis file holds a course of 6 track points: only the laps of "
                                       "activities are read, and it holds no lap.");
    EXPECT_TRUE(data.IsEmpty());
    // Read into data that hold a track: the track is all there is afterwards.
    data.AddTrack().points.resize(3);
    // The same failing file again, now with clearFirst false: a failed read must neither drop the
    // three points already there nor leave an empty track, route or waypoint beside them.
    read = data.Load(course, false, nullptr, false);
    EXPECT_FALSE(read.Ok());
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.tracks[0].points.size(), 3u);
    EXPECT_TRUE(data.routes.empty());
    EXPECT_TRUE(data.waypoints.empty());
}

TEST(GpsLoad, DetectorsRunInTableOrder) {
    TGPSFile data;
    // A GPX declaration followed by a RANDONNEE root is read as RANDONNEE.
    ASSERT_TRUE(
        LoadText(data, "walk.gpx",
                 "<?xml version=\"1.0\"?>\n<RANDONNEE>\n<ETAPE><POSITION>45.5,6.25</POSITION></ETAPE>\n"
                 "</RANDONNEE>\n")
            .Ok());
    ASSERT_EQ(data.routes.size(), 1u);
    // The document names no route, so the route takes the file's name without its extension.
    EXPECT_EQ(data.routes[0].name, "walk");
    ASSERT_EQ(data.routes[0].waypoints.size(), 1u);
    EXPECT_NEAR(Lat(data.routes[0].waypoints[0].position), 45.5, 1e-9);
    EXPECT_NEAR(Lon(data.routes[0].waypoints[0].position), 6.25, 1e-9);
    // A POSITION of two numbers gives altitude 0, not UnknownAltitude.
    EXPECT_EQ(data.routes[0].waypoints[0].position.alt, 0.0f);
    // Small letters after blanks still make an NMEA log.
    ASSERT_TRUE(LoadText(data, "log.txt",
                         "  $gpgga,x\r\n$GPGGA,101010,4530.00,N,00615.00,E,1,05,1.0,500,M,,,,*00\r\n")
                    .Ok());
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.tracks[0].name, "log");
}

TEST(GpsLoad, OziTrackIsChosenByItsExtensionInAnyCase) {
    // The sixth line is the number of points, and the points follow it. In a point line the third
    // field is 1 where a segment starts, the fourth is the altitude in feet and the fifth a day
    // count.
    const std::string plt = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
                            "Reserved 3\r\n0,2,255,My walk ,0,0,2,8421376\r\n2\r\n"
                            "45.5,6.5,1,1000,41469.5,,\r\n45.6,6.6,0,-777,41469.6,,\r\n";
    TGPSFile data;
    ASSERT_TRUE(LoadText(data, "walk.PLT", plt).Ok());
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.tracks[0].name, "My walk");
    ASSERT_EQ(data.tracks[0].points.size(), 2u);
    EXPECT_TRUE(data.tracks[0].points[0].newSegment);
    // 1000 feet times 0.3048 is 304.8 metres.
    EXPECT_NEAR(data.tracks[0].points[0].alt, 304.8, 1e-3);
    // -777 in the altitude field stands for no altitude, so it must not be converted from feet
    // like the others.
    EXPECT_FALSE(IsAltitudeKnown(data.tracks[0].points[1].alt));
    // Read into data holding tracks, the file's track is appended: nothing is lost.
    data.AddTrack().points.resize(3);
    ASSERT_TRUE(data.Load(WriteFile("again.plt", plt), false, nullptr, false).Ok());
    // The track of the first load, the one of three points added by hand, then the file's. The
    // sizes 3 and 2 below show that the new one went to the end.
    ASSERT_EQ(data.tracks.size(), 3u);
    EXPECT_EQ(data.tracks[1].points.size(), 3u);
    EXPECT_EQ(data.tracks[2].points.size(), 2u);
    // Five lines are too short.
    const platform::TOutcome shortFile =
        LoadText(data, "short.plt", "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\na\r\nb\r\nc\r\n");
    EXPECT_FALSE(shortFile.Ok());
}

// Unlike an OziExplorer track, which is appended as a track of its own, a second NMEA log
// continues the existing one: two loads of one point each give one track of two points.
TEST(GpsLoad, SecondNmeaLogAddsToTheFirstTrackWithoutClearing) {
    const std::string log = "$GPGGA,101010,4530.00,N,00615.00,E,1,05,1.0,500,M,,,,*00\r\n";
    TGPSFile data;
    ASSERT_TRUE(LoadText(data, "a.nmea", log).Ok());
    ASSERT_TRUE(LoadText(data, "b.nmea", log, false).Ok());
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.tracks[0].points.size(), 2u);
}

TEST(GpsLoad, Pcx5SiblingsAreReadOnceEach) {
    // The three files must lie side by side to be found as siblings. WriteFile would not do here,
    // as it makes a new folder at each call.
    const std::string folder = testing_support::TempFolder();
    const std::string head = "I  PCX5 2.09\r\nU  LAT LON DEG\r\n"
                             "H  IDNT   LATITUDE    LONGITUDE    DATE      TIME     ALT   DESCRIPTION\r\n";
    testing_support::WriteBytes(
        folder + "trip.GRM", head + "W  AAAAAA N45.0000000 E006.0000000 14-JUL-13 10:00:00 00100 first\r\n");
    testing_support::WriteBytes(
        folder + "trip.wpt", head + "W  BBBBBB N45.1000000 E006.1000000 14-JUL-13 10:00:00 00200 second\r\n");
    testing_support::WriteBytes(folder + "trip.rte",
                                head + "R  01  WAY\r\n" + head +
                                    "W  CCCCCC N45.2000000 E006.2000000 14-JUL-13 10:00:00 00300 third\r\n");
    TGPSFile data;
    ASSERT_TRUE(data.Load(folder + "trip.GRM", false, nullptr, true).Ok());
    // Loading the .GRM also reads the .wpt and .rte of the same stem. Each file holds one W line,
    // so a file read twice would give more than three waypoints; the one under the R line also
    // belongs to the route.
    ASSERT_EQ(data.waypoints.size(), 3u);
    EXPECT_EQ(data.waypoints[0].name, "AAAAAA");
    EXPECT_EQ(data.waypoints[0].comment, "first");
    EXPECT_FLOAT_EQ(data.waypoints[0].position.alt, 100.0f);
    ASSERT_EQ(data.routes.size(), 1u);
    EXPECT_EQ(data.routes[0].name, "WAY");
    EXPECT_EQ(data.routes[0].waypoints.size(), 1u);
}

TEST(GpsFormats, TableDrivesTheFiltersAndTheWritableExtensions) {
    const std::string read = GpsFileFilter(false);
    // Finding the text backwards from position 0 can only match at the start, so this checks the
    // prefix.
    EXPECT_EQ(read.rfind("GPS files (", 0), 0u);
    EXPECT_NE(read.find("*.gpx"), std::string::npos);
    EXPECT_NE(read.find("*.plt"), std::string::npos);
    const std::string written = GpsFileFilter(true);
    // OziExplorer tracks are read but not written, so the filter for saving must leave them out.
    EXPECT_EQ(written.find("*.plt"), std::string::npos);
    for (const TGpsFormat& f : GpsFormats())
        if (f.write) {
            EXPECT_NE(written.find(f.description), std::string::npos) << f.key;
            const std::string ext(f.extensions);
            // The first of the extensions separated by semicolons must lead back to this very
            // table entry, as addresses are compared. Two writable formats with the same first
            // extension would fail here.
            EXPECT_EQ(GpsFormatOfExtension("x." + ext.substr(0, ext.find(';')), true), &f) << f.key;
        }
    EXPECT_EQ(GpsFormatOfExtension("x.GPX", true), FindGpsFormat("gpx"));
}

// Data every writable format can carry in part: two tracks (one of two segments,
// with an undated point and an unknown altitude), waypoints and a route.
TGPSFile RoundTripData() {
    TGPSFile data;
    for (int t = 0; t < 2; ++t) {
        TGPSTrack& track = data.AddTrack();
        track.name = t == 0 ? "Morning" : "Evening";
        for (int i = 0; i < 5; ++i) {
            TSemicircle p;
            // The second track lies one degree of latitude north of the first (45.1 and 46.1 at
            // their starts), so points of one cannot pass for points of the other.
            LatLonToSemicircle(p, 45.1 + 0.01 * i + t, 6.2 + 0.02 * i, DatumWGS84);
            p.alt = i == 2 ? UnknownAltitude : 1000.0f + 10.0f * static_cast<float>(i);
            // A date of 0.0 means undated. The other points are a minute apart, from 08:10:30 in
            // the first track and from 09:10:30 in the second.
            p.date = i == 4 ? 0.0 : EncodeDateTime(2013, 7, 14, 8 + t, 10 + i, 30);
            // The first track is split into segments of three and two points; the second is one
            // segment.
            p.newSegment = i == 0 || (t == 0 && i == 3);
            track.points.push_back(p);
        }
    }
    for (int i = 0; i < 3; ++i) {
        TGPSWayPoint w;
        w.name = std::string("WPT") + static_cast<char>('A' + i);
        w.comment = "point " + std::to_string(i);
        LatLonToSemicircle(w.position, 45.5 + 0.1 * i, 6.5 - 0.1 * i, DatumWGS84);
        w.position.alt = i == 1 ? UnknownAltitude : 1500.0f + static_cast<float>(i);
        w.position.date = 0.0;
        w.symbol = i == 0 ? 163 : NoSymbol;
        data.waypoints.push_back(w);
    }
    TGpsRoute& route = data.AddRoute();
    route.name = "CROSS";
    // The route takes WPTC and then WPTA, so its order differs from the waypoint list and WPTB is
    // in no route.
    route.waypoints = {data.waypoints[2], data.waypoints[0]};
    return data;
}

// The parameter points into the format table, so the table must outlive the tests.
class WritableFormat : public ::testing::TestWithParam<const TGpsFormat*> {};

TEST_P(WritableFormat, ReadsBackWhatItWrites) {
    const TGpsFormat& format = *GetParam();
    TGPSFile before = RoundTripData();
    const std::string ext =
        std::string(format.extensions).substr(0, std::string(format.extensions).find(';'));
    // WriteFile is called for the path; the writer then replaces the empty file. A format whose
    // first extension is txt gets its key in the name as well, as in round.key.txt.
    const std::string path =
        WriteFile(std::string("round.") + (ext == "txt" ? std::string(format.key) + ".txt" : ext), "");
    ASSERT_TRUE(format.write(before, path, platform::TNameOrigin::User).Ok());
    TGPSFile after;
    // Load is not told the format, so the written file must also be recognised by detection as
    // something that reads back the same.
    ASSERT_TRUE(after.Load(path, false, nullptr, true).Ok()) << format.key;
    // Every point of every written track comes back, in order, whatever tracks they land in.
    if (format.writes & GpsTracks) {
        std::vector<TSemicircle> a, b;
        for (const TGPSTrack& t : before.tracks)
            a.insert(a.end(), t.points.begin(), t.points.end());
        for (const TGPSTrack& t : after.tracks)
            b.insert(b.end(), t.points.begin(), t.points.end());
        // This has to stop the test on a mismatch, because the loop below indexes both lists by
        // the size of the first.
        ASSERT_EQ(a.size(), b.size()) << format.key;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Wide enough for formats that keep thousandths of a minute: 0.001 / 60 is about
            // 1.7e-5 degrees.
            EXPECT_NEAR(Lat(a[i]), Lat(b[i]), 2e-5) << format.key << " point " << i;
            EXPECT_NEAR(Lon(a[i]), Lon(b[i]), 2e-5) << format.key << " point " << i;
            EXPECT_EQ(IsAltitudeKnown(a[i].alt), IsAltitudeKnown(b[i].alt)) << format.key << " point " << i;
            if (IsAltitudeKnown(a[i].alt)) {
                // Rounding to whole metres moves an altitude by up to 0.5.
                EXPECT_NEAR(a[i].alt, b[i].alt, 0.51) << format.key;
            }
            // Dates count days, so this is half a second. An undated point must come back as 0.0
            // too.
            EXPECT_NEAR(a[i].date, b[i].date, 1.0 / 86400 / 2) << format.key << " point " << i;
            // The very first point is left out. Point 5, where the second track starts, is still
            // compared, so that break must survive even if both tracks come back as one.
            if (i > 0 && (format.writes & GpsSegments)) {
                EXPECT_EQ(a[i].newSegment, b[i].newSegment) << format.key << " point " << i;
            }
        }
    }
    if (format.writes & GpsWaypoints) {
        ASSERT_EQ(after.waypoints.size(), before.waypoints.size()) << format.key;
        for (std::size_t i = 0; i < before.waypoints.size(); ++i) {
            EXPECT_EQ(after.waypoints[i].name, before.waypoints[i].name) << format.key;
            EXPECT_NEAR(Lat(after.waypoints[i].position), Lat(before.waypoints[i].position), 2e-5)
                << format.key;
            EXPECT_EQ(IsAltitudeKnown(after.waypoints[i].position.alt),
                      IsAltitudeKnown(before.waypoints[i].position.alt))
                << format.key;
        }
    }
    if (format.writes & GpsRoutes) {
        ASSERT_EQ(after.routes.size(), 1u) << format.key;
        EXPECT_EQ(after.routes[0].name, "CROSS") << format.key;
        // Only the number of route points is checked, not their order or positions.
        EXPECT_EQ(after.routes[0].waypoints.size(), 2u) << format.key;
    }
}

// The loop must take references: the addresses kept are those of the table's own entries, and a
// copy's would dangle.
std::vector<const TGpsFormat*> Writable() {
    std::vector<const TGpsFormat*> list;
    for (const TGpsFormat& f : GpsFormats())
        if (f.write) list.push_back(&f);
    return list;
}

INSTANTIATE_TEST_SUITE_P(Table, WritableFormat, ::testing::ValuesIn(Writable()),
                         [](const ::testing::TestParamInfo<const TGpsFormat*>& info) {
                             // The key becomes part of the test's name, and GoogleTest accepts
                             // only letters, digits and underscores there, with no name used
                             // twice. A new writable format needs a key that fits.
                             return std::string(info.param->key);
                         });

} // namespace

namespace {

TEST(GpsLoad, StopEndsALongReadAsCancelled) {
    std::string tab, gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>\n";
    // Both texts hold the same 20000 points, one for a reader of plain lines and one for the GPX
    // reader, so each kind is shown to heed a stop.
    for (int i = 0; i < 20000; ++i) {
        tab += "6.5\t45.2\t310\r\n";
        gpx += "<trkpt lat=\"45.2\" lon=\"6.5\"/>\n";
    }
    gpx += "</trkseg></trk></gpx>\n";
    for (const auto& [name, text] :
         {std::pair<std::string, std::string>{"long.txt", tab}, {"long.gpx", gpx}}) {
        platform::TCallbackProgress progress;
        // Stopping before the load starts keeps the result independent of timing.
        progress.Stop();
        TGPSFile data;
        const platform::TOutcome outcome = data.Load(WriteFile(name, text), false, nullptr, true, progress);
        EXPECT_FALSE(outcome.Ok()) << name;
        EXPECT_TRUE(outcome.WasCancelled()) << name;
        // Without Stop the same file reads whole, with progress reported.
        std::int64_t reported = 0;
        // Keeps the last value reported, which is enough to show that progress was reported at
        // all.
        platform::TCallbackProgress watching([&](std::int64_t done, std::int64_t) { reported = done; });
        ASSERT_TRUE(data.Load(WriteFile(name, text), false, nullptr, true, watching).Ok()) << name;
        EXPECT_GT(reported, 0) << name;
        // Read into the same object with clearFirst true, so points left by the cancelled read
        // would not be counted here.
        EXPECT_EQ(data.tracks.at(0).points.size(), 20000u) << name;
    }
}

} // namespace
