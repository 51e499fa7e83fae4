// How every GPS text format of the format table ends: a whole last line without
// line end, a short but whole last record, a Ctrl-Z end mark, blanks after the
// last line end, and a last line cut inside a record. A line is cut only when
// its own format says so, never by its length against the line before.
#include "geodesy/datums.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_formats.h"
#include "gps/files/gps_readers.h"
#include "gps_test_support.h"
#include "line_ends.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using gps_test::CrOnly;
using gps_test::Fixture;
using gps_test::WriteFile;
using testing_support::WithLineEnds;

struct TEnding {
    const char* format; // the key of the format table
    const char* name;   // the file's name (its extension chooses some formats)
    std::string text;   // whole, every line ended
    // Last lines that read whole, each one more record: written whole, or short
    // where the format lets a record lack fields.
    std::vector<std::string> whole;
    // Last lines cut inside a record: a field the reader needs missing, a
    // number cut inside, a checksum cut.
    std::vector<std::string> cut;
};

std::string Nmea(const std::string& body) {
    unsigned sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

// The text without its last character.
std::string CutLast(std::string text) {
    text.pop_back();
    return text;
}

// The sample data, their waypoints' comments given (the first one longer).
TGPSFile Walk(const std::string& comment) {
    TGPSFile data = gps_test::SampleData(true);
    for (TGPSWayPoint& w : data.waypoints)
        w.comment = comment;
    data.waypoints.front().comment += " and more";
    return data;
}

// GPS Utility waypoints, in the columns its header draws: the comment is the
// rest of the line, as long as each waypoint's is.
const char* const kGpsu =
    "H  SOFTWARE NAME & VERSION\r\n"
    "I  GPSU 4.20 01 FREEWARE VERSION\r\n"
    "M  WGS 84             100  0.000000E+00  0.000000E+00 0 0 0\r\n"
    "U  LAT LON DEG\r\n"
    "H  ID---- Latitude    Longitude     Symbol---- T Alt(m)   Comment\r\n"
    "W  HUT0   N45.5000000 E007.0000000  Waypoint   0    2000  refuge of the long comment\r\n";

std::vector<TEnding> Endings() {
    TGPSFile accented = Walk("refuge à côté");
    TGPSFile plain = Walk("refuge");
    return {
        {"nmea",
         "babel.nmea",
         testing_support::ReadBytes(Fixture("babel.nmea")),
         {Nmea("GPGGA,112010.000,4524.700,N,00659.500,E,1,00,0.0,2650.3,M,0.0,M,,"),
          "$GPGLL,4524.900,N,00659.700,E,112030.000,A"},
         {"$GPGGA,112010.000,4524.7",
          CutLast(Nmea("GPGGA,112010.000,4524.700,N,00659.500,E,1,00,0.0,2650.3,M,0.0,M,,"))}},
        {"nmea",
         "babel.log",
         testing_support::ReadBytes(Fixture("babel.magellan.log")),
         {Nmea("PMGNWPL,4522.000,N,00701.000,E,0001800,M,LAKE,Lake,a")},
         {"$PMGNWPL,4522.000,N,0070"}},
        {"cetus",
         "cetus.txt",
         "Cetus GPS trackdata\r\nTrack date : 2013-07-14\r\nrecord fix hh mm ss lat lon alt\r\n"
         "1 3 10 00 00 45.5 6.5 1200\r\n2 3 10 00 10 45.6 6.6 1300\r\n",
         {"3 3 10 00 20 45.7 6.7 1400", "3 3 10 00 20 45.7 6.7"},
         {"3 3 10 00 20 45.7", "3 3 10 00 20 45.7 6."}},
        {"ozi_wpt",
         "babel.wpt",
         testing_support::ReadBytes(Fixture("babel.wpt")),
         {"4,LAKE,45.300000,7.100000,41469.5,0,1,3,0,65535,Lake,0,0,0,6000,6,0,17",
          "4,LAKE,45.300000,7.100000"},
         {"4,LAKE,45.3000", "4,LAKE,45.300000,7."}},
        {"grid_datum",
         "babel.txt",
         testing_support::ReadBytes(Fixture("babel.garmin.txt")),
         {"Trackpoint\tN45 24.000 E6 59.500\t14/07/2013 11:30:00 \t2600 m",
          "Trackpoint\tN45 24.000 E6 59.500"},
         {"Trackpoint\tN45 24.000", "Trackpoint\tN45 24.000 E6 59.", "Trackpoi"}},
        {"ppc",
         "walk.ppc",
         PPCText(plain),
         {"P;45.900000;6.900000;1500.0;;14/07/2013 10:00:00;;;;;;", "P;45.9;6.9"},
         {"P;45.9", "P;45.9;6."}},
        {"semicolon",
         "walk.txt",
         "T;walk\r\nP;45.5;6.5;1000;;14/07/2013 09:30:00;;\r\nW;ONE;;45.7;6.7;2000;;\r\n",
         {"W;PEAK;;45.9;6.9;2500;;", "W;TWO"},
         {"P;45.9", "W;PEAK;;45.9;6."}},
        {"pcx5",
         "walk.grm",
         PCX5Text(accented),
         {},
         {"W  HUT9   N45.5000000", "T  N45.5000000", "T  N45.5000000 E006."}},
        {"pcx5",
         "gpsu.wpt",
         kGpsu,
         {"W  HUT1   N45.5100000 E007.0000000  Waypoint   0    2100  hut"},
         {"W  HUT1   N45.5100000"}},
        {"ozi_plt",
         "babel.plt",
         testing_support::ReadBytes(Fixture("babel.plt")),
         {"45.420000,6.995000,0,8600.0,41469.48,,", "45.420000,6.995000"},
         {"45.4200", "45.420000,6."}},
        {"gtr",
         "walk.gtr",
         "N;walk\r\nT;45.5;6.5;;1000\r\nT;45.6;6.6;;1100\r\n",
         {"T;45.7;6.7;;1200", "T;45.7;6.7"},
         {"T;45.7", "T;45.7;6."}},
        {"gpstrack",
         "walk.txt",
         GPSTrackText(plain, DatumWGS84),
         {"T  32T 0345678.0 05012345.0"},
         {"T  32T 0345678.0", "T  32T 0345678.0 0501234."}},
        {"tab",
         "walk.txt",
         "6.5\t45.5\t1000\r\n6.6\t45.6\t1100\r\n",
         {"6.7\t45.7\t1200", "6.7\t45.7"},
         {"6.7", "6.7\t45."}},
    };
}

std::string Unended(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// What a load of text under name gives: its outcome and the number of records.
struct TLoad {
    platform::TOutcome outcome;
    std::size_t count = 0;
};

TLoad LoadText(const char* name, const std::string& text) {
    TGPSFile data;
    TLoad load;
    load.outcome = data.Load(WriteFile(name, text), false, nullptr, true);
    load.count = GpsDataCount(data);
    return load;
}

TEST(GpsLastLine, EveryTextFormatEndsByItsOwnRules) {
    for (const TEnding& e : Endings()) {
        SCOPED_TRACE(std::string(e.format) + " " + e.name);
        ASSERT_NE(FindGpsFormat(e.format), nullptr);
        const TLoad whole = LoadText(e.name, e.text);
        ASSERT_TRUE(whole.outcome.Ok()) << whole.outcome.Message();
        ASSERT_GE(whole.count, 1u);
        const std::vector<std::pair<std::string, std::string>> same = {
            {"the last line without its line end", Unended(e.text)},
            {"a Ctrl-Z after the last line end", e.text + "\x1A"},
            {"a Ctrl-Z right after the last line", Unended(e.text) + "\x1A"},
            {"blank lines and blanks after the last line end", e.text + "  \t\r\n\r\n   \r\n  "},
            {"every line end a lone CR", CrOnly(e.text)},
            {"lone CRs and no last line end", Unended(CrOnly(e.text))},
            {"every line end CR CR LF", WithLineEnds(e.text, "\r\r\n")},
            {"every line end LF CR", WithLineEnds(e.text, "\n\r")},
            {"every line end LF", WithLineEnds(e.text, "\n")},
        };
        for (const auto& [what, text] : same) {
            SCOPED_TRACE(what);
            const TLoad load = LoadText(e.name, text);
            EXPECT_TRUE(load.outcome.Ok()) << load.outcome.Message();
            EXPECT_EQ(load.count, whole.count);
        }
        for (const std::string& line : e.whole) {
            SCOPED_TRACE("whole last line " + line);
            const TLoad ended = LoadText(e.name, e.text + line + "\r\n");
            ASSERT_TRUE(ended.outcome.Ok()) << ended.outcome.Message();
            EXPECT_GT(ended.count, whole.count);
            const TLoad load = LoadText(e.name, e.text + line);
            EXPECT_TRUE(load.outcome.Ok()) << load.outcome.Message();
            EXPECT_EQ(load.count, ended.count);
            const TLoad crOnly = LoadText(e.name, CrOnly(e.text) + line);
            EXPECT_TRUE(crOnly.outcome.Ok()) << crOnly.outcome.Message();
            EXPECT_EQ(crOnly.count, ended.count);
        }
        // Cut inside a record, whatever the line ends before it.
        for (const std::string& line : e.cut) {
            for (const char* end : {"\r\n", "\r", "\n\r", "\r\r\n"}) {
                const std::string text = WithLineEnds(e.text, end);
                SCOPED_TRACE("cut last line " + line + ", line ends " +
                             testing::PrintToString(std::string(end)));
                const std::string path = WriteFile(e.name, text + line);
                TGPSFile data;
                const platform::TOutcome read = data.Load(path, false, nullptr, true);
                EXPECT_EQ(read.Message(),
                          "'" + path +
                              "' is damaged: its last line is cut short, and that line is not "
                              "read. What was read before it is kept.");
                EXPECT_EQ(GpsDataCount(data), whole.count);
            }
        }
    }
}

} // namespace
