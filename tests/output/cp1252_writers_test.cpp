// Every writer of a text format, every Windows-1252 character and every pair
// of its non-ASCII characters: the same text back (the GPS formats of short
// names have a table of their own). A file stays in the code
// page, byte for byte as before, where each of its lines reads back as written;
// a file where a line's bytes would read as UTF-8 ("É" then a no-break space,
// "Â°") is written whole in UTF-8 with a byte-order mark. The expectation comes
// from the structure of UTF-8: two bytes at or above 0x80 are valid UTF-8
// exactly when the first is 0xC2 to 0xDF and the second 0x80 to 0xBF.
#include "cp1252_cases.h"
#include "output_test_support.h"

#include "../route/document_test_support.h"
#include "../route/writer_round_trips.h"
#include "foundation/txt_file.h"
#include "output/text_export.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace cp1252Cases;
using namespace writerRoundTrips;

// Writes a file holding each value in a record of its own (its own line), and
// gives back what the program reads of each field, in order, and the file's bytes.
struct TWriter {
    std::string name;
    // How many values one file holds (1: one file each).
    std::size_t perFile = 1000;
    std::function<TValues(const std::string& folder, const TValues& values, std::string& bytes)> roundTrip;
};

// ---- The document: point names and notes, beacon names, releve labels and comments

// A route point a value, named after it and noted with it.
void AddPoints(TRoute& route, const TValues& values) {
    MakeUtmFrame(route.Scaler, 448000, 5411000, 1000);
    for (std::size_t i = 0; i < values.size(); ++i) {
        TWayPoint p = PointAt(448100 + 10.0 * static_cast<double>(i), 5411100, 1250);
        p.Name = values[i];
        p.Notes = values[i];
        route.Points.push_back(p);
    }
}

TValues DocumentRoundTrip(const std::string& folder, const TValues& values, std::string& bytes) {
    TRoute route;
    AddPoints(route, values);
    for (std::size_t i = 0; i < values.size(); ++i) {
        TWayPoint beacon = PointAt(448500, 5411500 + 10.0 * static_cast<double>(i), 900);
        beacon.Name = values[i];
        route.BaliseSets[0].Points.push_back(beacon);
        TReleve releve;
        releve.AddPoint(PointAt(448120, 5411230), route.Scaler);
        releve.AddPoint(PointAt(449120, 5411230), route.Scaler);
        releve.SetLabel(values[i]);
        releve.SetComment(values[i]);
        route.Releves.push_back(releve);
    }
    const std::string path = folder + "doc.vmr";
    EXPECT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));
    bytes = testing_support::ReadBytes(path);
    TRoute read;
    EXPECT_TRUE(read.ReadDocument(path));
    TValues back;
    for (const TWayPoint& p : read.Points)
        back.push_back(p.Name), back.push_back(p.Notes);
    for (const TWayPoint& p : read.BaliseSets[0].Points)
        back.push_back(p.Name);
    for (const TReleve& r : read.Releves)
        back.push_back(r.GetLabel()), back.push_back(r.GetComment());
    return back;
}

TValues DocumentExpected(const TValues& values) {
    TValues expected;
    for (const std::string& v : values)
        expected.push_back(v), expected.push_back(v);
    expected.insert(expected.end(), values.begin(), values.end());
    for (const std::string& v : values)
        expected.push_back(v), expected.push_back(v);
    return expected;
}

// ---- GPS files

TWriter GpsWriter(const char* format, const char* extension, bool waypoints, bool tracks) {
    TWriter writer;
    writer.name = format;
    writer.roundTrip = [=](const std::string& folder, const TValues& values, std::string& bytes) {
        TGPSFile data;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (waypoints)
                data.waypoints.push_back(
                    Waypoint(values[i], values[i], 45.0 + 0.001 * static_cast<double>(i), 6.5));
            if (tracks) AddTrack(data, values[i]);
        }
        const TGPSFile back = GpsRoundTrip(data, format, folder + "trip." + extension, &bytes);
        TValues fields;
        for (const TGPSWayPoint& w : back.waypoints)
            fields.push_back(w.name), fields.push_back(w.comment);
        for (const TGPSTrack& t : back.tracks)
            fields.push_back(t.name);
        return fields;
    };
    return writer;
}

TValues GpsExpected(const TValues& values, bool waypoints, bool tracks) {
    TValues expected;
    if (waypoints)
        for (const std::string& v : values)
            expected.push_back(v), expected.push_back(v);
    if (tracks) expected.insert(expected.end(), values.begin(), values.end());
    return expected;
}

// ---- Settings, the catalogue of maps, the speed profiles, a map's calibration, the text export

TValues SettingsRoundTrip(const std::string& folder, const TValues& values, std::string& bytes) {
    const std::string path = folder + "Tervolen.ini";
    std::remove(path.c_str());
    std::vector<std::pair<std::string, std::string>> keys;
    for (std::size_t i = 0; i < values.size(); ++i)
        keys.emplace_back("File" + std::to_string(i + 1), values[i]);
    EXPECT_TRUE(platform::WriteProfileStrings(path, "Files", keys));
    bytes = testing_support::ReadBytes(path);
    TValues back;
    for (const auto& [key, value] : platform::ReadProfileSection(path, "Files"))
        back.push_back(value);
    return back;
}

TValues CatalogueRoundTrip(const std::string& folder, const TValues& values, std::string& bytes) {
    const std::string path = folder + "maps.lst";
    TValues files;
    for (const std::string& value : values)
        files.push_back("/maps/" + value + ".map");
    SaveCatalogue(path, files);
    bytes = testing_support::ReadBytes(path);
    TMapArchive read(path);
    EXPECT_TRUE(read.loaded.Ok());
    TValues back;
    for (const TMapInfo& map : read.maps) {
        const std::string& f = map.file;
        back.push_back(f.starts_with("/maps/") && f.ends_with(".map") ? f.substr(6, f.size() - 10) : f);
    }
    return back;
}

TValues SpeedProfilesRoundTrip(const std::string&, const TValues& values, std::string& bytes) {
    TValues back;
    for (const TSlopeSpeeds& profile : writerRoundTrips::SpeedProfilesRoundTrip(values, &bytes))
        back.push_back(profile.Name);
    back.resize(std::min(back.size(), values.size())); // the built-in profiles follow
    return back;
}

// A map's calibration names its picture: a title line made of the picture's
// name, then its path. One value a file.
TValues OziMapRoundTrip(const std::string& folder, const TValues& values, std::string& bytes) {
    const TValues lines = OziMapLines(folder, values.at(0), &bytes);
    TValues back;
    if (lines.size() > 2 && lines[1].ends_with(" MAP"))
        back.push_back(lines[1].substr(0, lines[1].size() - 4));
    if (lines.size() > 2 && lines[2].ends_with(".jpg"))
        back.push_back(lines[2].substr(0, lines[2].size() - 4));
    return back;
}

// The text export is read by other programs: its lines as the text reader gives them.
TValues TextExportRoundTrip(const std::string& folder, const TValues& values, std::string& bytes) {
    TRoute route;
    AddPoints(route, values);
    route.ComputeDistances();
    const std::string path = folder + "route.txt";
    EXPECT_TRUE(ExportText(route, path).Ok());
    bytes = testing_support::ReadBytes(path);
    TtxtFile file;
    EXPECT_TRUE(file.OpenToRead(path).Ok());
    TValues back;
    for (int line = 0; file.ReadLine(); ++line) {
        if (line < 3 || file.Line.empty()) continue;
        const std::string& text = file.Line;
        back.push_back(text.substr(0, text.find('\t')));
        const std::size_t notesEnd = text.rfind('\t');
        const std::size_t notesStart = text.rfind('\t', notesEnd - 1) + 1;
        back.push_back(text.substr(notesStart, notesEnd - notesStart));
    }
    return back;
}

TValues Twice(const TValues& values) {
    TValues expected;
    for (const std::string& v : values)
        expected.push_back(v), expected.push_back(v);
    return expected;
}

struct TTable {
    TWriter writer;
    std::function<TValues(const TValues&)> expected;
};

std::vector<TTable> Writers() {
    const auto same = [](const TValues& v) { return v; };
    return {
        {{"document", 1000, DocumentRoundTrip}, DocumentExpected},
        {GpsWriter("ppc", "ppc", false, true), [](const TValues& v) { return GpsExpected(v, false, true); }},
        {{"settings", 1000, SettingsRoundTrip}, same},
        {{"catalogue", 1000, CatalogueRoundTrip}, same},
        {{"speed profiles", 1000, SpeedProfilesRoundTrip}, same},
        {{"text export", 1000, TextExportRoundTrip}, Twice},
        {{"map calibration", 1, OziMapRoundTrip}, Twice},
    };
}

class Cp1252WritersTest : public TInMemoryFilesTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(Cp1252WritersTest, EveryCharacterAndEveryPairReadsBackAsWritten) {
    const TTable table = Writers()[GetParam()];
    SCOPED_TRACE(table.writer.name);
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (std::size_t first = 0; first < c.values.size(); first += table.writer.perFile) {
            const TValues values(c.values.begin() + static_cast<std::ptrdiff_t>(first),
                                 c.values.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                        c.values.size(), first + table.writer.perFile)));
            bool utf8 = c.utf8;
            for (const std::string& v : values)
                utf8 = utf8 || HoldsUtf8Pair(v);
            std::string bytes;
            const TValues back = table.writer.roundTrip(Folder().root, values, bytes);
            ASSERT_EQ(back, table.expected(values)) << values.front();
            EXPECT_EQ(bytes.starts_with("\xEF\xBB\xBF"), utf8) << values.front();
            if (!utf8) {
                // In the code page: every value is there as its Windows-1252 bytes.
                for (const std::string& v : values)
                    EXPECT_NE(bytes.find(platform::Utf8ToCp1252(v)), std::string::npos) << v;
            }
        }
        for (const testing_support::ShownMessage& shown : ui->messages)
            ADD_FAILURE() << shown.text;
        ui->messages.clear();
    }
}

std::string WriterName(const testing::TestParamInfo<std::size_t>& info) {
    std::string name = Writers()[info.param].writer.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Writers, Cp1252WritersTest, testing::Range<std::size_t>(0, 7), WriterName);

} // namespace
