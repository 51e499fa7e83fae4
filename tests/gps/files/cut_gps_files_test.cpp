// GPS text files of every text format of the format table, each from a file
// the program or gpsbabel wrote: the reading loops hear Stop; points off the
// earth are left out and said.
#include "geodesy/datums.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_formats.h"
#include "gps/files/gps_readers.h"
#include "gps_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using gps_test::Fixture;
using gps_test::SampleData;
using gps_test::WriteFile;

struct TSample {
    const char* format; // the key of the format table
    const char* name;   // the file's name (its extension chooses some formats)
    std::string text;   // the whole file, its last line ended
    const char* writer; // who wrote it
    // What separates its fields; empty where a line has a mark of its end (a
    // checksum, columns, empty fields after the last).
    const char* separators;
};

std::vector<TSample> Samples() {
    TGPSFile track = SampleData(false), both = SampleData(true);
    return {
        {"nmea", "babel.nmea", testing_support::ReadBytes(Fixture("babel.nmea")), "gpsbabel", ""},
        {"nmea", "babel.log", testing_support::ReadBytes(Fixture("babel.magellan.log")), "gpsbabel", ""},
        {"nmea", "track.log", testing_support::ReadBytes(Fixture("babel.magellan_track.log")), "gpsbabel",
         ""},
        {"cetus", "cetus.txt",
         "Cetus GPS trackdata\r\nTrack date : 2013-07-14\r\nrecord fix hh mm ss lat lon alt\r\n"
         "1 3 10 00 00 45.5 6.5 1200\r\n2 3 10 00 10 45.6 6.6 1300\r\n3 3 10 00 20 45.7 6.7 1400\r\n",
         "by hand", " "},
        {"ozi_wpt", "babel.wpt", testing_support::ReadBytes(Fixture("babel.wpt")), "gpsbabel", ","},
        {"grid_datum", "babel.txt", testing_support::ReadBytes(Fixture("babel.garmin.txt")), "gpsbabel",
         "\t"},
        {"ppc", "walk.ppc", PPCText(track), "the program", ""},
        {"pcx5", "walk.grm", PCX5Text(track), "the program", ""},
        {"pcx5", "both.grm", PCX5Text(both), "the program", ""},
        {"ozi_plt", "babel.plt", testing_support::ReadBytes(Fixture("babel.plt")), "gpsbabel", ","},
        {"gtr", "walk.gtr", "N;walk\r\nT;45.5;6.5;;1000\r\nT;45.6;6.6;;1100\r\nT;45.7;6.7;;1200\r\n",
         "by hand", ";"},
        {"semicolon", "walk.txt",
         "T;walk\r\nP;45.5;6.5;1000;;14/07/2013 09:30:00;;\r\nP;45.6;6.6;1100;;;;\r\n"
         "W;HUT;;45.7;6.7;2000;;\r\nW;LAKE;;45.8;6.8;2100;;\r\n",
         "by hand", ""},
        {"gpstrack", "walk.txt", GPSTrackText(both, DatumWGS84), "the program", ""},
        {"gpstrack", "track.txt", GPSTrackText(track, DatumWGS84), "the program", ""},
        {"tab", "walk.txt", "6.5\t45.5\t1000\r\n6.6\t45.6\t1100\r\n6.7\t45.7\t1200\r\n", "by hand", "\t"},
    };
}

// Stop pressed before a reader starts ends it at its first line, whatever the
// file's length: no reader runs to the end of a file that it was told to leave.
TEST(CutGpsFiles, EveryTextReaderHearsStop) {
    for (const TSample& s : Samples()) {
        SCOPED_TRACE(std::string(s.format) + " " + s.name);
        const TGpsFormat* format = FindGpsFormat(s.format);
        ASSERT_NE(format, nullptr);
        TGpsLineSource lines;
        platform::TCallbackProgress stopped;
        stopped.Stop();
        ASSERT_TRUE(lines.Open(WriteFile(s.name, s.text), platform::NoProgress()).Ok());
        TGpsReadContext context;
        context.fileName = testing_support::TempFolder() + s.name;
        context.lines = &lines;
        context.defaultName = "walk";
        context.progress = &stopped;
        TGPSFile data;
        EXPECT_FALSE(format->read(data, context));
        EXPECT_EQ(GpsDataCount(data), 0u);
        // Through the loader: stopped, and the data as they were.
        TGPSFile held = SampleData(true);
        const std::size_t before = GpsDataCount(held);
        const platform::TOutcome read = held.Load(WriteFile(s.name, s.text), false, nullptr, false, stopped);
        EXPECT_TRUE(read.WasCancelled());
        EXPECT_EQ(GpsDataCount(held), before);
    }
}

// A point whose latitude or longitude is beyond the earth's, or no number, is
// left out and the file said damaged; the rest is read. A missing field still
// takes the value of the line before, as these formats say.
TEST(CutGpsFiles, PointsOffTheEarthAreLeftOutAndSaid) {
    const struct {
        const char* name;
        std::string text;
        std::size_t kept;
        int line; // of the first point left out
    } cases[] = {
        {"wren.ppc",
         "F;T;PPC\r\nT;walk;1;0;58880;65535;4\r\nP;45.5;6.5;1000.0;;;;;;;;\r\n"
         "P;95.0;6.6;1000.0;;;;;;;;\r\nP;45.6;abc;1000.0;;;;;;;;\r\nP;45.7;6.7;1000.0;;;;;;;;\r\n"
         "P;;;1000.0;;;;;;;;\r\n",
         3, 4},
        {"walk.txt", "T;walk\r\nP;45.5;6.5;1000\r\nW;HUT;;45.7;190;2000\r\nW;LAKE;;45.8;6.8;2100\r\n", 2, 3},
        {"walk.plt",
         "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
         "0,2,255,walk,0,0,2,8421376\r\n3\r\n45.5,6.5,0,1000,41469.4,,\r\n-91,6.6,0,1000,41469.4,,\r\n"
         "45.7,6.7,0,1000,41469.4,,\r\n",
         2, 8},
        {"walk.wpt",
         "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
         "1,ONE,45.1,6.1,41469.5,0,1,3,0,65535,first,0,0,0,1000,6,0,17\r\n"
         "2,TWO,x45.2,6.2,41469.5,0,1,3,0,65535,second,0,0,0,1000,6,0,17\r\n",
         2, 6}, // one waypoint, and the file's route of it
        {"walk.nmea",
         "$GPGGA,101010,4530.000,N,00615.000,E,1,05,1.0,500,M,,,,*00\r\n"
         "$GPGGA,101011,9530.000,N,00615.000,E,1,05,1.0,500,M,,,,*00\r\n"
         "$PMGNWPL,4525.000,N,18159.000,E,0002770,M,ISERAN,Col,a*15\r\n"
         "$GPGGA,101012,4530.010,N,00615.000,E,1,05,1.0,500,M,,,,*00\r\n",
         2, 2},
        {"cetus.txt",
         "Cetus GPS trackdata\r\nTrack date : 2013-07-14\r\nrecord fix hh mm ss lat lon alt\r\n"
         "1 3 10 00 00 45.5 6.5 1200\r\n2 3 10 00 10 45.6 600 1300\r\n3 3 10 00 20 45.7 6.7 1400\r\n",
         2, 5},
        {"walk.gtr", "N;walk\r\nT;45.5;6.5;;1000\r\nT;-95.6;6.6;;1100\r\nT;45.7;6.7;;1200\r\n", 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile(c.name, c.text);
        TGPSFile data;
        const platform::TOutcome read = data.Load(path, false, nullptr, true);
        ASSERT_FALSE(read.Ok());
        EXPECT_NE(read.Message().find("'" + path + "' is damaged: "), std::string::npos) << read.Message();
        EXPECT_NE(read.Message().find("the first on line " + std::to_string(c.line) + ")"), std::string::npos)
            << read.Message();
        EXPECT_EQ(GpsDataCount(data), c.kept);
        for (const TGPSTrack& t : data.tracks)
            for (const TSemicircle& p : t.points) {
                EXPECT_LE(std::fabs(gps_test::Lat(p)), 90.0);
                EXPECT_LE(std::fabs(gps_test::Lon(p)), 180.0);
                EXPECT_GT(std::fabs(gps_test::Lat(p)), 1.0);
            }
    }
}

} // namespace
