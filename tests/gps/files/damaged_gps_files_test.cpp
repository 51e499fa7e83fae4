// Damaged and hostile GPS files: a cut GPX file, control characters and
// backslashes through a save and a reload, numbers no file may hold, dates far
// out of range, and lines without end.
#include "foundation/txt_file.h"
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "geodesy/semicircle.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_formats.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gpx_file.h"
#include "gps_test_support.h"
#include "platform/string_false_alarms.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <limits>
#include <regex>
#include <utility>
#include <vector>

namespace {

using gps_test::Fixture;
using gps_test::Lat;

// No "inf", "-inf", "nan" or "-nan" as a word of its own (a number's place).
bool HoldsNoInfiniteNumber(const std::string& text) {
    static const std::regex number("(^|[^a-z])-?(inf|nan)([^a-z]|$)", std::regex::icase);
    return !std::regex_search(text, number);
}

// A file cut in a point: the load fails with the line of the fault, and the
// points read before it stay in the data.
STRING_FALSE_ALARMS_OFF
TEST(DamagedGpsFiles, ACutGpxFileIsReportedAndKeepsWhatCameBefore) {
    for (const bool byTable : {false, true}) {
        TGPSFile data;
        platform::TOutcome read;
        if (byTable) {
            read = data.Load(Fixture("cut_track.gpx"), false, nullptr, true);
        } else {
            TGpsReadContext context;
            context.fileName = Fixture("cut_track.gpx");
            read = LoadGPX(data, context);
        }
        ASSERT_FALSE(read.Ok()) << byTable;
        EXPECT_FALSE(read.WasCancelled());
        EXPECT_NE(read.Message().find("'" + Fixture("cut_track.gpx") + "' is damaged at line 8: "),
                  std::string::npos)
            << read.Message();
        EXPECT_NE(read.Message().find("What was read up to that place is kept."), std::string::npos);
        ASSERT_EQ(data.tracks.size(), 1u);
        EXPECT_EQ(data.tracks[0].name, "Cut");
        ASSERT_EQ(data.tracks[0].points.size(), 3u);
        EXPECT_NEAR(data.tracks[0].points[2].alt, 1200.0f, 0.01);
    }
}
STRING_FALSE_ALARMS_ON

// The data saved as GPX in a file that xmllint accepts, then loaded into after.
void SaveLintAndLoad(const TGPSFile& data, const std::string& name, TGPSFile& after) {
    const std::string path = gps_test::WriteFile(name, "");
    ASSERT_TRUE(SaveGPX(data, path, TGpxMetadata{}, platform::TNameOrigin::User).Ok());
    const auto lint = testing_support::RunPeer("xmllint", {"--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    ASSERT_TRUE(after.Load(path, false, nullptr, true).Ok());
}

// Names and notes with control characters and backslashes come back as they
// were, from a file xmllint accepts; a file written before these escapes (raw
// control bytes) reads whole, its texts as they always read.
TEST(DamagedGpsFiles, ControlCharactersAndBackslashesSurviveSaveAndReload) {
    REQUIRE_PEER("xmllint");
    TGPSFile before;
    const std::vector<std::pair<std::string, std::string>> texts = {{"D:\\nature\\photo.jpg", "page\fbreak"},
                                                                    {"\x01"
                                                                     "B",
                                                                     "a\\\r\nb"},
                                                                    {"tab\there", "\\u000C and \\\\n"}};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        TGPSWayPoint w;
        LatLonToSemicircle(w.position, 45.0 + 0.1 * static_cast<double>(i), 6.0, DatumWGS84);
        w.name = texts[i].first;
        w.comment = texts[i].second;
        before.waypoints.push_back(w);
    }
    TGPSFile after;
    SaveLintAndLoad(before, "escapes.gpx", after);
    ASSERT_EQ(after.waypoints.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(after.waypoints[i].name, texts[i].first) << i;
        EXPECT_EQ(after.waypoints[i].comment, texts[i].second) << i;
    }

    TGPSFile old;
    ASSERT_TRUE(old.Load(Fixture("old_control_characters.gpx"), false, nullptr, true).Ok());
    ASSERT_EQ(old.waypoints.size(), 3u);
    EXPECT_EQ(old.waypoints[0].comment, "page\fbreak");
    EXPECT_EQ(old.waypoints[1].name, "\x01"
                                     "B");
    EXPECT_EQ(old.waypoints[2].name, "D:\r\nature\\photo.jpg");
}

// Every control character, in every text of the file that the reader takes
// (waypoint names and comments, track names): XML 1.0 holds none but the tab
// and the line ends, so each is written as the program's own escape, the file
// passes xmllint, and each text reads back as it was.
TEST(DamagedGpsFiles, EveryControlCharacterInEveryFieldReadsBack) {
    REQUIRE_PEER("xmllint");
    TGPSFile before;
    const auto text = [](const char* field, int code) {
        return std::string(field) + " " + static_cast<char>(code) + " end";
    };
    for (int code = 0; code < 0x20; ++code) {
        TGPSWayPoint w;
        LatLonToSemicircle(w.position, 45.0 + 0.001 * code, 6.0, DatumWGS84);
        w.name = text("name", code);
        w.comment = text("comment", code);
        before.waypoints.push_back(w);
        TGPSTrack& t = before.AddTrack();
        t.name = text("track", code);
        for (int i = 0; i < 2; ++i) {
            TSemicircle p;
            LatLonToSemicircle(p, 45.0 + 0.01 * i, 6.0 + 0.001 * code, DatumWGS84);
            t.points.push_back(p);
        }
    }
    TGPSFile after;
    SaveLintAndLoad(before, "controls.gpx", after);
    ASSERT_EQ(after.waypoints.size(), before.waypoints.size());
    ASSERT_EQ(after.tracks.size(), before.tracks.size());
    for (std::size_t i = 0; i < before.waypoints.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after.waypoints[i].name, before.waypoints[i].name);
        EXPECT_EQ(after.waypoints[i].comment, before.waypoints[i].comment);
        EXPECT_EQ(after.tracks[i].name, before.tracks[i].name);
    }
}

// Coordinates beyond the GPX range and elevations no float holds are no
// numbers of a position: no file written from them holds "inf" or "nan".
TEST(DamagedGpsFiles, NumbersOutOfRangeNeverReachAWrittenFile) {
    TGPSFile data;
    LoadGPXText(data, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>"
                      "<trkpt lat=\"1e308\" lon=\"-1e308\"><ele>1e300</ele></trkpt>"
                      "<trkpt lat=\"45.5\" lon=\"200\"><ele>-1e39</ele></trkpt>"
                      "<trkpt lat=\"-90\" lon=\"180\"><ele>12.5</ele></trkpt>"
                      "</trkseg></trk></gpx>");
    ASSERT_EQ(data.tracks.size(), 1u);
    const auto& points = data.tracks[0].points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(Lat(points[0]), 0.0);
    EXPECT_FALSE(IsAltitudeKnown(points[0].alt));
    EXPECT_NEAR(Lat(points[1]), 45.5, 1e-9);
    EXPECT_EQ(gps_test::Lon(points[1]), 0.0);
    EXPECT_FALSE(IsAltitudeKnown(points[1].alt));
    EXPECT_NEAR(Lat(points[2]), -90.0, 1e-9);
    const std::string gpx = GPXText(data, "", TGpxMetadata{}, true, true);
    EXPECT_TRUE(HoldsNoInfiniteNumber(gpx)) << gpx;
    EXPECT_NE(gpx.find("<trkpt lat=\"45.500000\" lon=\"0.000000\""), std::string::npos) << gpx;
    EXPECT_TRUE(HoldsNoInfiniteNumber(GPSTrackText(data, DatumWGS84)));

    // A point that is no number (a broken calibration's) is written at 0 too.
    data.tracks[0].points[2].lat = std::numeric_limits<double>::infinity();
    data.tracks[0].points[2].alt = -std::numeric_limits<float>::infinity();
    EXPECT_TRUE(HoldsNoInfiniteNumber(GPXText(data, "", TGpxMetadata{}, true, true)));
    EXPECT_TRUE(HoldsNoInfiniteNumber(GPSTrackText(data, DatumWGS84)));
}

// An OziExplorer waypoint dated some 6.5e11 days on is no date: written to GPX
// it has no time, and no conversion overflows.
TEST(DamagedGpsFiles, ADateFarOutOfRangeIsWrittenWithoutTime) {
    const std::string path = gps_test::WriteFile(
        "far.wpt", "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
                   "1,FAR,45.416670,6.983330,654321098765.25,0,1,3,0,65535,Far,0,0,0,0,6,0,17\r\n"
                   "2,NEAR,45.448210,6.980080,41469.3958333,0,1,3,0,65535,Near,0,0,0,0,6,0,17\r\n");
    TGPSFile data;
    ASSERT_TRUE(data.Load(path, false, nullptr, true).Ok());
    ASSERT_EQ(data.waypoints.size(), 2u);
    EXPECT_FALSE(IsDateInRange(data.waypoints[0].position.date));
    const std::string gpx = GPXText(data, "", TGpxMetadata{}, true, true);
    const std::size_t far = gpx.find("<name>FAR</name>");
    ASSERT_NE(far, std::string::npos);
    EXPECT_EQ(gpx.rfind("<time>", far), gpx.find("<time>")) << "only the metadata time before FAR";
    EXPECT_NE(gpx.find("<time>2013-07-14T"), std::string::npos) << gpx;
    TZoneConverter zone;
    EXPECT_EQ(zone.ToUtc(6.5e11), 6.5e11);
    EXPECT_EQ(zone.ToLocal(-6.5e11), -6.5e11);
}

// A file with a line beyond the bound (no line ends at all) is a damaged file,
// with its message, whatever its extension; one long line of XML is still
// recognised by its head.
TEST(DamagedGpsFiles, ALineWithoutEndIsADamagedFile) {
    const std::string path = gps_test::WriteFile("endless.txt", "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(TtxtFile::kMaxLineLength) + 10), 0);
    TGPSFile data;
    const platform::TOutcome read = data.Load(path, false, nullptr, true);
    ASSERT_FALSE(read.Ok());
    EXPECT_NE(read.Message().find("is damaged: it holds a line longer than"), std::string::npos)
        << read.Message();
}

} // namespace
