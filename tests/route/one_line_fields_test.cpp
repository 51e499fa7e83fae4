// Every writer of a line-oriented file, each text field it writes, each
// character that could end or cut the field's line: the file reads back with the
// same records and every other field unchanged, and the field changes only as
// far as its format cannot hold it (a line end in a one-line field becomes a
// blank).
#include "document_test_support.h"
#include "foundation/txt_file.h"
#include "platform/ini_file.h"
#include "writer_round_trips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace writerRoundTrips;

// What a round trip gave: the field under test, and all else that was read,
// in a form that compares whole.
struct TReadBack {
    // Stays empty when the record that held the field does not come back, which then fails the
    // comparison, as no expected text is empty.
    std::string field;
    // Described only after the field's own value has been replaced by a fixed mark or left out, so
    // a run with "ab" and a run with an awkward value have to give equal vectors.
    std::vector<std::string> rest;
};

// One field of one format: the rules from which AsRead works out the text to expect, and the
// closure that writes and reads a file. The defaults suit a one-line field whose reader trims both
// ends; a format that differs overrides them.
struct TTarget {
    std::string name;
    // How the format stores the field: every character as written (an escaped
    // form), as lines of a multi-line text, or as one line.
    enum { Exact, Lines, OneLine } kind = OneLine;
    // The reader drops the blanks before the field, after it.
    bool dropsLeadingBlanks = true;
    bool dropsTrailingBlanks = true;
    std::string separators; // characters the reader cuts the field at
    // A value that would read back as other text is refused: the field keeps
    // what the file held ("ab", written before).
    bool refusesChanged = false;
    // Writes a file with value in the field (and records around it), reads it back.
    std::function<TReadBack(const std::string& folder, const std::string& value)> roundTrip;
};

// The name is more than a label: AsRead chooses its rule by comparing it with "leading blanks",
// "trailing blanks", "NUL" and the prefix "separator". Renaming an entry in Characters without
// changing AsRead changes what the test expects.
struct TCharacter {
    std::string name;
    std::string value; // the field's text
};

// A fixed number of decimals makes values comparable as text: 45.25 gives "45.2500", and
// differences well below the fourth decimal mostly vanish in the rounding.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// ---- GPS files

std::string Describe(const TGPSWayPoint& w) {
    double lat = 0, lon = 0;
    SemicircleToLatLon(w.position, lat, lon, DatumWGS84);
    return "waypoint " + w.name + "|" + w.comment + "|" + Number(lat) + "|" + Number(lon) + "|" +
           Number(w.position.alt) + "|" + std::to_string(w.symbol);
}

// One line per record in the order read, the track's line also giving its number of points. A
// record that is lost, added or cut in two therefore changes the vector's length or one of its
// lines.
std::vector<std::string> Describe(const TGPSFile& data) {
    std::vector<std::string> lines;
    for (const TGPSWayPoint& w : data.waypoints)
        lines.push_back(Describe(w));
    for (const TGPSTrack& t : data.tracks) {
        lines.push_back("track " + t.name + "|" + std::to_string(t.points.size()));
        for (const TSemicircle& p : t.points) {
            double lat = 0, lon = 0;
            SemicircleToLatLon(p, lat, lon, DatumWGS84);
            lines.push_back(" point " + Number(lat) + "|" + Number(lon) + "|" + Number(p.alt));
        }
    }
    for (const TGpsRoute& r : data.routes) {
        lines.push_back("route " + r.name + "|" + r.comment);
        for (const TGPSWayPoint& w : r.waypoints)
            lines.push_back(" " + Describe(w));
    }
    return lines;
}

// Each value is handled twice, in GpsData where the field is set and in GpsTarget where it is
// taken back out; a new one needs a case in both switches.
enum class TGpsField { WaypointName, WaypointComment, TrackName, RouteName };

// Two waypoints, two tracks and a route of two waypoints; the field under test is
// the first of its kind, so that what follows it shows a record that it cut.
TGPSFile GpsData(TGpsField field, const std::string& value) {
    TGPSFile data;
    data.waypoints.push_back(Waypoint("FIRST", "first one", 45.25, 6.5));
    data.waypoints.push_back(Waypoint("NEXT", "next one", 45.5, 6.75));
    for (const char* name : {"trk", "second"})
        AddTrack(data, name);
    TGpsRoute& r = data.AddRoute();
    r.name = "rte";
    r.waypoints = {Waypoint("RA", "route a", 45.75, 6.25), Waypoint("RB", "route b", 46.0, 6.0)};
    switch (field) {
    case TGpsField::WaypointName:
        data.waypoints[0].name = value;
        break;
    case TGpsField::WaypointComment:
        data.waypoints[0].comment = value;
        break;
    case TGpsField::TrackName:
        data.tracks[0].name = value;
        break;
    case TGpsField::RouteName:
        r.name = value;
        break;
    }
    return data;
}

// The closure copies the pointers format and extension, not their text, so both must outlive the
// target; the callers pass string literals. fieldName is used only here, for the name.
TTarget GpsTarget(const char* format, const char* extension, TGpsField field, const char* fieldName,
                  std::string separators) {
    TTarget target;
    target.name = std::string(format) + " " + fieldName;
    target.separators = std::move(separators);
    target.roundTrip = [=](const std::string& folder, const std::string& value) {
        // The folder is joined to the file name as it stands, so it has to end with a separator.
        // The data is built anew on each call, and nothing of an earlier value can remain in it.
        TGPSFile back = GpsRoundTrip(GpsData(field, value), format, folder + "trip." + extension);
        TReadBack result;
        // Stays null when the reader found no record of the kind. The field is then left empty and
        // the test reports a mismatch instead of reading past an empty vector.
        std::string* at = nullptr;
        switch (field) {
        case TGpsField::WaypointName:
            if (!back.waypoints.empty()) at = &back.waypoints[0].name;
            break;
        case TGpsField::WaypointComment:
            if (!back.waypoints.empty()) at = &back.waypoints[0].comment;
            break;
        case TGpsField::TrackName:
            if (!back.tracks.empty()) at = &back.tracks[0].name;
            break;
        case TGpsField::RouteName:
            if (!back.routes.empty()) at = &back.routes[0].name;
            break;
        }
        // Taking the value out and leaving the mark is one step, and it has to come before
        // Describe below; otherwise the tested text would also show up in the rest and make it
        // differ from the plain run.
        if (at) result.field = std::exchange(*at, "<field>");
        // A route waypoint is a copy of its waypoint: its name goes with it.
        if (field == TGpsField::WaypointName)
            for (TGpsRoute& r : back.routes)
                for (TGPSWayPoint& w : r.waypoints)
                    if (w.name == result.field) w.name = "<field>";
        result.rest = Describe(back);
        return result;
    };
    return target;
}

// ---- The document

class TDocumentContent {
public:
    explicit TDocumentContent(std::string folder) : folder_(std::move(folder)) {}
    TRoute route;

    // Gives each kind of record at least two entries. The tests change the first one, so the
    // second shows whether reading went on correctly after it.
    void Fill() {
        // The frame comes first because the points of the releves below are added through
        // route.Scaler.
        MakeUtmFrame(route.Scaler, 448000, 5411000, 1000);
        route.Notes = "first line\r\nsecond line";
        for (int i = 0; i < 2; ++i) {
            TWayPoint p = PointAt(448100 + 100.0 * i, 5411100, 1250);
            p.Name = "point " + std::to_string(i);
            p.Notes = "note " + std::to_string(i);
            p.Date = TtxtFile::ParseDateTime("2013 05 12 09:30:00");
            p.Symbol = 18;
            route.Points.push_back(p);
        }
        TWayPoint beacon = PointAt(448500, 5411500, 900);
        beacon.Name = "hut";
        // Set 0 is used without being added, so a new TRoute must already hold at least one set.
        // After reading, DocumentTarget checks for it before using it.
        route.BaliseSets[0].Points.push_back(beacon);
        route.BaliseSets[0].Points.push_back(PointAt(448600, 5411600, 950));
        for (const char* label : {"R001", "R002"}) {
            TReleve releve;
            releve.AddPoint(PointAt(448120, 5411230), route.Scaler);
            releve.AddPoint(PointAt(449120, 5411230), route.Scaler);
            releve.SetLabel(label);
            releve.SetComment(std::string("comment of ") + label);
            releve.SetDate(TtxtFile::ParseDateTime("2013 05 12 10:00:00"));
            route.Releves.push_back(releve);
        }
    }

    // Reads into a new TRoute, so nothing of the written one can pass for something read. The
    // checks are EXPECT because a GoogleTest ASSERT cannot be used in a function that returns a
    // value; after a failure the caller still gets whatever was read and has to allow for absent
    // records.
    TRoute RoundTrip() {
        const std::string path = folder_ + "doc.vmr";
        EXPECT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));
        TRoute read;
        EXPECT_TRUE(read.ReadDocument(path));
        return read;
    }

private:
    std::string folder_;
};

std::string Describe(const TWayPoint& p) {
    return "point " + p.Name + "|" + p.Notes + "|" + Number(p.Pos.x) + "|" + Number(p.Pos.y) + "|" +
           p.Altitude.Text() + "|" + Number(p.Date) + "|" + std::to_string(p.Symbol);
}

// Beacons of all sets go into one run of lines, told from the route's own points by their prefix:
// the first one starts "beacon point hut|".
std::vector<std::string> Describe(const TRoute& route) {
    std::vector<std::string> lines{"notes " + route.Notes};
    for (const TWayPoint& p : route.Points)
        lines.push_back(Describe(p));
    for (const TBaliseSet& set : route.BaliseSets)
        for (const TWayPoint& p : set.Points)
            lines.push_back("beacon " + Describe(p));
    for (const TReleve& r : route.Releves) {
        lines.push_back("releve " + r.GetLabel() + "|" + r.GetComment() + "|" + Number(r.GetDate()));
        for (const TWayPoint& p : r.Points)
            lines.push_back(" " + Number(p.Pos.x) + "|" + Number(p.Pos.y));
    }
    return lines;
}

enum class TDocumentField { Notes, PointName, PointNotes, BeaconName, ReleveLabel, ReleveComment };

// The type of kind is an unnamed enum inside TTarget, hence the decltype to name it in the
// parameter list.
TTarget DocumentTarget(TDocumentField field, const char* fieldName, decltype(TTarget::kind) kind) {
    TTarget target;
    target.name = std::string("document ") + fieldName;
    target.kind = kind;
    // The document's notes keep their first line's indent.
    target.dropsLeadingBlanks = field != TDocumentField::Notes;
    target.roundTrip = [=](const std::string& folder, const std::string& value) {
        // A new document is filled on each call, so the run with "ab" and the run with the awkward
        // value differ in the one field set below.
        TDocumentContent content(folder);
        content.Fill();
        // A reference, not a copy: the change made in the switch has to reach the route that
        // content.RoundTrip() writes.
        TRoute& route = content.route;
        switch (field) {
        case TDocumentField::Notes:
            route.Notes = value;
            break;
        case TDocumentField::PointName:
            route.Points.front().Name = value;
            break;
        case TDocumentField::PointNotes:
            route.Points.front().Notes = value;
            break;
        case TDocumentField::BeaconName:
            route.BaliseSets[0].Points.front().Name = value;
            break;
        case TDocumentField::ReleveLabel:
            route.Releves.front().SetLabel(value);
            break;
        case TDocumentField::ReleveComment:
            route.Releves.front().SetComment(value);
            break;
        }
        TRoute read = content.RoundTrip();
        TReadBack result;
        // Mirrors the switch above on the route read back. Each case but the notes first checks
        // that its record exists, since a badly cut file may give fewer records than were written.
        switch (field) {
        case TDocumentField::Notes:
            result.field = std::exchange(read.Notes, "<field>");
            break;
        case TDocumentField::PointName:
            if (!read.Points.empty()) result.field = std::exchange(read.Points.front().Name, "<field>");
            break;
        case TDocumentField::PointNotes:
            if (!read.Points.empty()) result.field = std::exchange(read.Points.front().Notes, "<field>");
            break;
        case TDocumentField::BeaconName:
            if (!read.BaliseSets.empty() && !read.BaliseSets[0].Points.empty())
                result.field = std::exchange(read.BaliseSets[0].Points.front().Name, "<field>");
            break;
        case TDocumentField::ReleveLabel:
            if (!read.Releves.empty()) {
                // The label is reached through accessors, so it is read and then overwritten in
                // two steps where the other fields use std::exchange. The comment below is handled
                // the same way.
                result.field = read.Releves.front().GetLabel();
                read.Releves.front().SetLabel("<field>");
            }
            break;
        case TDocumentField::ReleveComment:
            if (!read.Releves.empty()) {
                result.field = read.Releves.front().GetComment();
                read.Releves.front().SetComment("<field>");
            }
            break;
        }
        result.rest = Describe(read);
        return result;
    };
    return target;
}

// ---- Settings, the catalogue of maps, the speed profiles

TTarget SettingsTarget() {
    TTarget target;
    target.name = "settings value";
    // The refusal can be seen only if the file already holds "ab". The test provides for that by
    // making its plain run first, in the same folder.
    target.refusesChanged = true;
    target.roundTrip = [](const std::string& folder, const std::string& value) {
        const std::string path = folder + "Tervolen.ini";
        // The result is left unchecked because a refusal is a proper outcome here; the two writes
        // after it have to succeed whatever happened to this one.
        platform::WriteProfileString(path, "Options", "Title", value); // refused when it would not read back
        EXPECT_TRUE(platform::WriteProfileString(path, "Options", "After", "after"));
        EXPECT_TRUE(platform::WriteProfileString(path, "Print", "Copies", "2"));
        TReadBack result;
        result.field = platform::ReadProfileString(path, "Options", "Title", "<none>");
        // Lists all keys of both sections, so a stray key made from a piece of the value would
        // show. Title keeps its key but not its value, which is compared as the field.
        for (const char* section : {"Options", "Print"})
            for (const auto& [key, read] : platform::ReadProfileSection(path, section))
                result.rest.push_back(std::string(section) + "|" + key + "|" + (key == "Title" ? "" : read));
        return result;
    };
    return target;
}

TTarget CatalogueTarget() {
    TTarget target;
    target.name = "catalogue map name";
    target.dropsLeadingBlanks = target.dropsTrailingBlanks = false;
    target.roundTrip = [](const std::string& folder, const std::string& value) {
        const std::string path = folder + "maps.lst";
        SaveCatalogue(path, {value, "b.map"});
        TMapArchive read(path);
        EXPECT_TRUE(read.loaded.Ok());
        TReadBack result;
        for (const TMapInfo& map : read.maps) {
            std::string file = map.file;
            // The first map is recognised by its address, which works because the loop variable is
            // a reference to the element itself. Only the copy in file is masked.
            if (&map == &read.maps.front()) result.field = std::exchange(file, "<field>");
            std::string line = "map " + file + "|" + Number(map.precision);
            for (const auto& [lat, lon] : map.outline)
                line += "|" + Number(lat) + " " + Number(lon);
            result.rest.push_back(line);
        }
        // Entries of unreadLines count as part of the rest, so a name that spilled over into a
        // line the plain run does not have fails the comparison.
        for (const std::string& line : read.unreadLines)
            result.rest.push_back("unread " + line);
        return result;
    };
    return target;
}

// The folder goes unused, as SpeedProfilesRoundTrip takes just the names. The second profile,
// "after", shows whether the first name disturbed what follows it.
TTarget SpeedProfileTarget() {
    TTarget target;
    target.name = "speed profile name";
    target.roundTrip = [](const std::string&, const std::string& value) {
        const std::vector<TSlopeSpeeds> profiles = SpeedProfilesRoundTrip({value, "after"});
        TReadBack result;
        for (std::size_t i = 0; i < profiles.size(); ++i) {
            std::string name = profiles[i].Name;
            if (i == 0) result.field = std::exchange(name, "<field>");
            std::string line = "profile " + name;
            for (const TSlopeSpeeds::TSSpeed& p : profiles[i].Points)
                line += "|" + Number(p.Slope) + " " + Number(p.Speed);
            result.rest.push_back(line);
        }
        return result;
    };
    return target;
}

// The calibration file of a map names its picture twice: a title line made of the
// picture's name, then its path. Its lines as our text reader gives them.
TTarget OziMapTarget() {
    TTarget target;
    target.name = "calibration map name";
    target.dropsLeadingBlanks = target.dropsTrailingBlanks = false;
    target.roundTrip = [](const std::string& folder, const std::string& value) {
        TReadBack result;
        result.rest = OziMapLines(folder, value);
        if (result.rest.size() > 2 && result.rest[1].ends_with(" MAP")) {
            result.field = result.rest[1].substr(0, result.rest[1].size() - 4);
            result.rest[1] = "<field> MAP";
            // The path is masked only when it carries the same name as the title. For "a\nb" both
            // have to read "a b" and "a b.jpg"; a path that differs stays in the rest and fails
            // the comparison with the plain run.
            result.rest[2] = result.rest[2] == result.field + ".jpg" ? "<field>.jpg" : result.rest[2];
        }
        return result;
    };
    return target;
}

// Called again for the case list, for each test and for each test name, which find their target by
// its position. The order must therefore be the same on every call, and building the list must not
// touch any file.
std::vector<TTarget> Targets() {
    return {
        DocumentTarget(TDocumentField::Notes, "notes", TTarget::Lines),
        DocumentTarget(TDocumentField::PointName, "point name", TTarget::Exact),
        DocumentTarget(TDocumentField::PointNotes, "point notes", TTarget::Lines),
        DocumentTarget(TDocumentField::BeaconName, "beacon name", TTarget::Exact),
        DocumentTarget(TDocumentField::ReleveLabel, "releve label", TTarget::Exact),
        DocumentTarget(TDocumentField::ReleveComment, "releve comment", TTarget::OneLine),
        GpsTarget("pcx5", "grm", TGpsField::WaypointName, "waypoint name", ""),
        GpsTarget("pcx5", "grm", TGpsField::WaypointComment, "waypoint comment", ""),
        GpsTarget("pcx5", "grm", TGpsField::RouteName, "route name", ""),
        GpsTarget("gpstrack", "txt", TGpsField::WaypointName, "waypoint name", "^"),
        GpsTarget("gpstrack", "txt", TGpsField::WaypointComment, "waypoint comment", "^"),
        GpsTarget("gpstrack", "txt", TGpsField::TrackName, "track name", ","),
        GpsTarget("gpstrack", "txt", TGpsField::RouteName, "route name", ""),
        [] {
            // Starts from the common GPS target and changes the rule for blanks; the lambda is
            // called on the spot so that the result can stand in the initialiser list.
            TTarget ppc = GpsTarget("ppc", "ppc", TGpsField::TrackName, "track name", ";");
            ppc.dropsLeadingBlanks = ppc.dropsTrailingBlanks = false;
            return ppc;
        }(),
        SettingsTarget(),
        CatalogueTarget(),
        OziMapTarget(),
        SpeedProfileTarget(),
    };
}

std::vector<TCharacter> Characters(const TTarget& target) {
    // The text with NUL is given its length, since a string made from the bare literal would end
    // at the NUL. The Ctrl-Z literal is split because "b" is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    std::vector<TCharacter> list = {
        {"CR", "a\rb"},
        {"LF", "a\nb"},
        {"CR LF", "a\r\nb"},
        {"CR CR LF", "a\r\r\nb"},
        {"LF CR", "a\n\rb"},
        {"tab", "a\tb"},
        {"NUL", std::string("a\0b", 3)},
        {"Ctrl-Z", "a\x1A"
                   "b"},
        {"leading blanks", "  ab"},
        {"trailing blanks", "ab  "},
    };
    // Adds one case for each separator: for "^" the text is "a^b", which AsRead expects back as "a
    // b".
    for (const char c : target.separators)
        list.push_back({std::string("separator ") + c, std::string("a") + c + "b"});
    return list;
}

// What the field reads back as: all it holds, a line end as the line break of a
// multi-line text, as a blank in a one-line field.
std::string AsRead(const TTarget& target, const TCharacter& character) {
    const std::string& v = character.value;
    // Comes before the other rules: a field stored exactly returns even its line ends, NUL and
    // outer blanks unchanged.
    if (target.kind == TTarget::Exact) return v;
    if (character.name == "leading blanks") return target.dropsLeadingBlanks ? std::string("ab") : v;
    if (character.name == "trailing blanks") return target.dropsTrailingBlanks ? std::string("ab") : v;
    const bool lineEnd = v.find_first_of("\r\n") != std::string::npos;
    // All five line end cases give one break or one blank, however many characters they hold:
    // "a\r\r\nb" becomes "a\r\nb" in a text of several lines and "a b" in a one-line field.
    if (lineEnd) return target.kind == TTarget::Lines ? "a\r\nb" : "a b";
    if (character.name.starts_with("separator")) return "a b";
    // A text of several lines keeps its NUL. Tab and Ctrl-Z match none of these rules and are
    // expected back unchanged in every kind of field.
    if (character.name == "NUL" && target.kind == TTarget::OneLine) return "a b";
    return v;
}

// With refusesChanged, "a\nb" would read back as "a b", so it must be refused and the earlier "ab"
// remain. "a\tb" reads back unchanged, so it must be stored.
std::string Expected(const TTarget& target, const TCharacter& character) {
    const std::string read = AsRead(target, character);
    return target.refusesChanged && read != character.value ? std::string("ab") : read;
}

// Holds the position of the target in Targets() rather than the target itself; the test builds the
// list again and takes the same entry.
struct TCase {
    std::size_t target;
    TCharacter character;
};

// Eighteen targets with ten common texts each, and four separator cases, make 184 cases.
std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    const std::vector<TTarget> targets = Targets();
    for (std::size_t t = 0; t < targets.size(); ++t)
        for (const TCharacter& c : Characters(targets[t]))
            cases.push_back({t, c});
    return cases;
}

class OneLineFieldsTest : public DocumentTest, public testing::WithParamInterface<TCase> {};

TEST_P(OneLineFieldsTest, ReadBackAsWrittenOrAsLittleChangedAsTheFormatAllows) {
    // A copy, because the vector Targets() returns is gone at the end of this statement and a
    // reference into it would dangle.
    const TTarget target = Targets()[GetParam().target];
    const TCharacter& character = GetParam().character;
    SCOPED_TRACE(target.name + " / " + character.name);
    // The plain run has to come first: it gives the rest to compare with, and it leaves the "ab"
    // that a refused settings value must not replace. If even "ab" does not come back, the
    // comparison means nothing, hence the ASSERT below.
    const TReadBack plain = target.roundTrip(Folder().root, "ab");
    ASSERT_EQ(plain.field, "ab");
    const TReadBack got = target.roundTrip(Folder().root, character.value);
    // A message shown to the user in either run counts as a failure, even when the field and the
    // rest are right.
    for (const testing_support::ShownMessage& shown : ui->messages)
        ADD_FAILURE() << shown.text;
    EXPECT_EQ(got.field, Expected(target, character));
    EXPECT_EQ(got.rest, plain.rest);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
// Replacing the other characters could make two names equal, so the index is added: the first case
// is "document_notes_CR_0". The cast is there because std::isalnum is undefined for negative
// values.
std::string CaseName(const testing::TestParamInfo<TCase>& info) {
    std::string name = Targets()[info.param.target].name + "_" + info.param.character.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(info.index);
}

// Cases() runs while the tests are being registered, before any fixture exists; files are written
// only when a test calls roundTrip.
INSTANTIATE_TEST_SUITE_P(Writers, OneLineFieldsTest, testing::ValuesIn(Cases()), CaseName);

} // namespace
