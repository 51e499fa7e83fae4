// What a line of blanks inside the data is to each GPS text reader: a Cetus
// data line without numbers breaks the track; to the readers of records (Ozi
// waypoints and track points, tab-separated coordinates) it is no record; a
// GPSTrack text line of blanks parts a waypoint from its altitude line; a
// counted header counts it as a line; elsewhere it is passed over. Files typed
// by hand from the formats' descriptions, or written by the program's writers.
#include "gps/files/gps_formats.h"
#include "gps/files/gps_readers.h"
#include "gps_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gps_test::WriteFile;

// Tracks with their points and the indexes of the points that start a segment,
// waypoints with their altitudes, routes with their lengths.
std::string Summary(const TGPSFile& data) {
    std::string s;
    for (const TGPSTrack& t : data.tracks) {
        s += "T " + t.name + " " + std::to_string(t.points.size());
        for (std::size_t i = 0; i < t.points.size(); ++i)
            if (t.points[i].newSegment) s += " |" + std::to_string(i);
        s += "; ";
    }
    for (const TGPSWayPoint& w : data.waypoints)
        s += "W " + w.name + (IsAltitudeKnown(w.position.alt) ? " alt" : " ?") + "; ";
    for (const TGpsRoute& r : data.routes)
        s += "R " + std::to_string(r.waypoints.size()) + "; ";
    return s;
}

std::string Replaced(std::string text, const std::string& line) {
    const std::size_t at = text.find("{}");
    return text.replace(at, 2, line);
}

// The text of GPSTrack text: one waypoint with its altitude line after it.
std::string GpsTrackWaypoint() {
    TGPSFile data;
    TGPSWayPoint w;
    w.name = "HUT";
    LatLonToSemicircle(w.position, 45.5, 7.0, DatumWGS84);
    w.position.alt = 234.5f;
    data.waypoints.push_back(w);
    std::string text = GPSTrackText(data, DatumWGS84);
    const std::size_t c = text.find("\nc");
    EXPECT_NE(c, std::string::npos) << "the writer's altitude line";
    return text.insert(c + 1, "{}");
}

TEST(GpsLinesOfBlanks, EachReaderKeepsWhatItsFormatSaysOfThem) {
    const struct {
        const char* name;
        std::string text;    // "{}" where the line goes
        const char* without; // the file without the line
        const char* with;    // with a line of blanks there
        // With an empty line there, when it differs: the readers of
        // letter-coded lines pass over an empty line as over none.
        const char* withEmpty = nullptr;
    } cases[] = {
        {"cetus.txt",
         "Cetus GPS trackdata\r\nrecord fix hh mm ss lat lon alt\r\n"
         "1 3 10 00 00 45.5 6.5 1200\r\n{}2 3 10 00 10 45.6 6.6 1300\r\n",
         "T  2 |0; ", "T  2 |0 |1; "},
        {"babel.plt",
         "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
         "0,2,255,ASCENT,0,0,2,8421376\r\n0\r\n"
         "45.448210,6.980080,1,6071.2,41469.3958333,,\r\n{}45.440120,6.981230,0,6529.5,41469.4063657,,\r\n",
         "T ASCENT 2 |0; ", "T ASCENT 2 |0; "},
        {"header.plt",
         "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\n{}Reserved 3\r\n"
         "0,2,255,ASCENT,0,0,2,8421376\r\n0\r\n"
         "45.448210,6.980080,1,6071.2,41469.3958333,,\r\n45.440120,6.981230,0,6529.5,41469.4063657,,\r\n",
         "T  1; ", "T ASCENT 2 |0; "},
        {"babel.wpt",
         "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
         "1,ONE,45.100000,7.100000,41469.5,0,1,3,0,65535,One,0,0,0,3000,6,0,17\r\n{}"
         "2,TWO,45.200000,7.200000,41469.5,0,1,3,0,65535,Two,0,0,0,-777,6,0,17\r\n",
         "W ONE alt; W TWO ?; R 2; ", "W ONE alt; W TWO ?; R 2; "},
        {"walk.txt", "6.5\t45.5\t1000\r\n{}6.6\t45.6\t1100\r\n", "T walk 2; ", "T walk 2; "},
        {"walk.txt", GpsTrackWaypoint(), "W HUT alt; ", "W HUT ?; ", "W HUT alt; "},
        {"walk.nmea",
         "$GPGGA,112000.000,4524.600,N,00659.400,E,1,00,0.0,2650.3,M,0.0,M,,*53\r\n{}"
         "$GPGGA,112010.000,4524.700,N,00659.500,E,1,00,0.0,2655.3,M,0.0,M,,*57\r\n",
         "T walk 2; ", "T walk 2; "},
        {"walk.txt", "T;walk\r\nP;45.5;6.5;1000;;;;\r\n{}P;45.6;6.6;1100;;;;\r\n", "T walk 2; ",
         "T walk 2; "},
        {"walk.gtr", "N;walk\r\nT;45.5;6.5;;1000\r\n{}T;45.6;6.6;;1100\r\n", "T walk 2; ", "T walk 2; "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (" " + c.text));
        TGPSFile without;
        ASSERT_TRUE(without.Load(WriteFile(c.name, Replaced(c.text, "")), false, nullptr, true));
        EXPECT_EQ(Summary(without), c.without);
        for (const char* blanks : {"\r\n", "   \r\n", " \t \r\n"}) {
            SCOPED_TRACE(std::to_string(std::string(blanks).size()) + " bytes of blanks");
            const bool empty = std::string(blanks) == "\r\n";
            TGPSFile with;
            const platform::TOutcome read =
                with.Load(WriteFile(c.name, Replaced(c.text, blanks)), false, nullptr, true);
            ASSERT_TRUE(read) << read.Message();
            EXPECT_EQ(Summary(with), empty && c.withEmpty ? c.withEmpty : c.with);
        }
    }
}

// A line that lacks fields keeps those of the line before (the altitude and the
// date excepted): it is a record, unlike a line of blanks.
TEST(GpsLinesOfBlanks, AnOziLineLackingFieldsKeepsThoseBefore) {
    TGPSFile data;
    ASSERT_TRUE(
        data.Load(WriteFile("lacking.plt", "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\n"
                                           "Altitude is in Feet\r\nReserved 3\r\n0,2,255,ASCENT,0,0,2,0\r\n"
                                           "0\r\n45.448210,6.980080,1,6071.2,41469.3958333,,\r\n"
                                           "45.5\r\n45.440120,6.981230,0,6529.5,41469.4063657,,\r\n"),
                  false, nullptr, true));
    ASSERT_EQ(data.tracks.size(), 1u);
    const std::vector<TSemicircle>& points = data.tracks[0].points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(gps_test::Lat(points[1]), 45.5, 1e-6);
    EXPECT_NEAR(gps_test::Lon(points[1]), 6.98008, 1e-6);
    EXPECT_FALSE(IsAltitudeKnown(points[1].alt));
    EXPECT_TRUE(points[1].newSegment) << "the break flag of the line before";
}

} // namespace
