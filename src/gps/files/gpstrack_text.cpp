// The letter-coded text of the GPSTrack program (one record letter per line),
// and the position forms of its lines and of PCX5 and GPS Utility lines.
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "geodesy/national_grids.h"
#include "geodesy/utm.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_last_line.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gps_text_fields.h"

#include <QString>

#include <cmath>
#include <cstdlib>

namespace {

bool SameNoCase(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// An angle word: an optional hemisphere letter, then the number. The letter
// negative (S in a latitude, W in a longitude) makes the value negative.
double AngleWord(const std::string& word, char negative, bool* read = nullptr) {
    // Works on a copy so that the letter can be cut off before the number is read: "S33.5" with
    // negative 'S' gives -33.5, and "N33.5" gives 33.5.
    std::string number = word;
    double sign = 1.0;
    if (!number.empty()) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(number[0])));
        if (c == 'N' || c == 'S' || c == 'E' || c == 'W') {
            // Callers that pass 0 as negative get the number with its own sign only, because c is
            // one of the four letters here and never 0.
            if (c == negative) sign = -1.0;
            number.erase(0, 1);
        }
    }
    double v = 0.0;
    const bool ok = ReadDouble(number, v);
    if (read) *read = ok;
    return sign * v;
}

// "dd-mmm-yy" and a time, as PCX5 and the DEG forms write them.
double DashedDate(const std::string& dateWord, const std::string& time) {
    std::string text = dateWord;
    for (char& c : text)
        if (c == '-') c = ' ';
    const std::vector<std::string> w = SplitWords(text);
    int day = 0, year = 0;
    ReadInt(FieldAt(w, 0), day);
    ReadInt(FieldAt(w, 2), year);
    // Two-digit years turn at 60: 24 becomes 2024, 85 becomes 1985, and a year of four digits such
    // as 1999 is kept.
    if (year < 60)
        year += 2000;
    else if (year < 100)
        year += 1900;
    return BuildDate(FieldAt(w, 1), time, day, year);
}

// Weekday, month name, day, time, year from word k on.
double WordsDate(const std::vector<std::string>& w, std::size_t k) {
    // The weekday at k is not read. Words past the end of the line are asked for through FieldAt,
    // so a short line needs no check here.
    int day = 0, year = 0;
    ReadInt(FieldAt(w, k + 2), day);
    ReadInt(FieldAt(w, k + 4), year);
    return BuildDate(FieldAt(w, k + 1), FieldAt(w, k + 3), day, year);
}

// Reads zone word, easting and northing, as in "31U 0500000.0 05761038.2". It returns false and
// leaves point alone when a number cannot be read or the zone is outside 1 to 60.
bool UtmPosition(const std::vector<std::string>& w, short datum, TSemicircle& point) {
    const std::string& zoneWord = FieldAt(w, 0);
    int zone = 0;
    ReadInt(zoneWord, zone);
    double e = 0, n = 0;
    if (!ReadDouble(FieldAt(w, 1), e) || !ReadDouble(FieldAt(w, 2), n) || zone < 1 || zone > 60) return false;
    // The hemisphere comes from the last character of the zone word, in either case, since the
    // northing alone does not tell it.
    const bool southern =
        !zoneWord.empty() &&
        IsSouthernBand(static_cast<char>(std::toupper(static_cast<unsigned char>(zoneWord.back()))));
    UTMToSemicircle(point, e, n, static_cast<int16_t>(zone), southern, datum);
    return true;
}

// A "dd-mmm-yy" date word holds the month's letters; an altitude has none.
bool HasLetter(const std::string& word) {
    for (char c : word)
        if (std::isalpha(static_cast<unsigned char>(c))) return true;
    return false;
}

// Reads an altitude; a word that is no number and the value -9999 both mean unknown. Floats near
// 9999 lie about 0.001 apart, so the tolerance of 0.0001 lets through -9999 itself and none of its
// neighbours.
float AltitudeOrNone(const std::string& word) {
    float alt = 0;
    if (!ReadFloat(word, alt)) return UnknownAltitude;
    return std::fabs(alt + 9999.0f) < 0.0001f ? UnknownAltitude : alt;
}

// Reads latitude and longitude from the first two words, as plain degrees or, with degMin, as
// degrees and minutes run together. Both must be readable, otherwise point is not touched.
bool DegPosition(const std::vector<std::string>& w, bool degMin, short datum, TSemicircle& point) {
    bool latRead = false, lonRead = false;
    double lat = AngleWord(FieldAt(w, 0), 'S', &latRead);
    double lon = AngleWord(FieldAt(w, 1), 'W', &lonRead);
    if (!latRead || !lonRead) return false;
    if (degMin) {
        lat = DegMinToDegrees(lat);
        lon = DegMinToDegrees(lon);
    }
    LatLonToSemicircle(point, lat, lon, datum);
    return true;
}

} // namespace

double DegMinToDegrees(double x) {
    const double a = std::fabs(x);
    const double d = std::floor(a / 100.0);
    const double r = d + (a - 100.0 * d) / 60.0;
    return x < 0 ? -r : r;
}

// Reads a position and the date after it. The form decides how many words the coordinates take and
// so where the date starts: word 3 for UTM, 6 for DMS, 2 for DDD and 4 for DMM, counted from 0. An
// unknown form or an unreadable coordinate returns false before date and altitude are set.
bool ParseGpsTrackPosition(const std::string& form, const std::string& text, short datum,
                           TSemicircle& point) {
    const std::vector<std::string> w = SplitWords(text);
    if (SameNoCase(form, "UTM")) {
        if (!UtmPosition(w, datum, point)) return false;
        point.date = WordsDate(w, 3);
        point.alt = 0.0f;
    } else if (SameNoCase(form, "DMS")) {
        double parts[6] = {};
        for (std::size_t i = 0; i < 6; ++i) {
            bool read = false;
            // The three parts are added without signs, and the sign of the degrees is put on the
            // sum: S33 30 0 gives -(33 + 0.5) = -33.5. Adding minutes to -33 would give -32.5.
            parts[i] = std::fabs(AngleWord(FieldAt(w, i), 0, &read));
            if (!read) return false;
        }
        // The letter is looked at as well as the sign, because "S0" comes back as -0.0, which is
        // not below zero. S0 30 0 thus gives -0.5 and not 0.5.
        const double latSign = AngleWord(FieldAt(w, 0), 'S') < 0 || FieldAt(w, 0).starts_with("S") ? -1 : 1;
        const double lonSign = AngleWord(FieldAt(w, 3), 'W') < 0 || FieldAt(w, 3).starts_with("W") ? -1 : 1;
        LatLonToSemicircle(point, latSign * (parts[0] + parts[1] / 60 + parts[2] / 3600),
                           lonSign * (parts[3] + parts[4] / 60 + parts[5] / 3600), datum);
        point.date = WordsDate(w, 6);
        point.alt = 0.0f;
    } else if (SameNoCase(form, "DDD")) {
        if (!DegPosition(w, false, datum, point)) return false;
        point.date = WordsDate(w, 2);
        point.alt = 0.0f;
    } else if (SameNoCase(form, "DEG") || SameNoCase(form, "DM")) {
        // The two forms share one word order, latitude, longitude, date, time and altitude, and
        // differ only in how the coordinates are read.
        if (!DegPosition(w, SameNoCase(form, "DM"), datum, point)) return false;
        point.date = DashedDate(FieldAt(w, 2), FieldAt(w, 3));
        point.alt = AltitudeOrNone(FieldAt(w, 4));
    } else if (SameNoCase(form, "DMM")) {
        // The hemisphere is kept apart from the degrees, so that it can be applied once the
        // minutes are added, also when the degrees are 0. The test for an empty field comes first
        // and guards the direct access to w[0][0].
        const bool latSouth =
            !FieldAt(w, 0).empty() && std::toupper(static_cast<unsigned char>(w[0][0])) == 'S';
        const bool lonWest =
            !FieldAt(w, 2).empty() && std::toupper(static_cast<unsigned char>(w[2][0])) == 'W';
        double latMin = 0, lonMin = 0;
        bool latRead = false, lonRead = false;
        const double latDeg = std::fabs(AngleWord(FieldAt(w, 0), 0, &latRead));
        const double lonDeg = std::fabs(AngleWord(FieldAt(w, 2), 0, &lonRead));
        if (!latRead || !lonRead || !ReadDouble(FieldAt(w, 1), latMin) || !ReadDouble(FieldAt(w, 3), lonMin))
            return false;
        // For example, "S33 30.5" gives 33 + 30.5 / 60 = 33.508333, negated below.
        const double lat = latDeg + latMin / 60.0;
        const double lon = lonDeg + lonMin / 60.0;
        LatLonToSemicircle(point, latSouth ? -lat : lat, lonWest ? -lon : lon, datum);
        point.date = WordsDate(w, 4);
        point.alt = UnknownAltitude;
    } else {
        return false;
    }
    return true;
}

// Reads the position, altitude and date of a PCX5 line, or of a GPS Utility line when gpsu is set.
// There is no result to check: coordinates that UtmPosition or DegPosition cannot read stay as the
// caller set them, while date and altitude are still filled in. An unknown form changes nothing.
void ParsePcx5Position(const std::string& form, const std::string& text, short datum, bool gpsu,
                       TSemicircle& point) {
    const std::vector<std::string> w = SplitWords(text);
    int segment = 0;
    if (SameNoCase(form, "UTM")) {
        UtmPosition(w, datum, point);
        if (gpsu) {
            // GPS Utility lines put the altitude before date and time, with a segment number last.
            // newSegment is changed only when that number is there.
            point.alt = AltitudeOrNone(FieldAt(w, 3));
            point.date = ParseGpsuDateTime(FieldAt(w, 4), FieldAt(w, 5));
            if (ReadInt(FieldAt(w, 6), segment)) point.newSegment = segment != 0;
        } else if (!HasLetter(FieldAt(w, 3))) { // written without date
            // With the date and time left out, the altitude moves up from word 5 to word 3.
            point.date = 0.0;
            point.alt = AltitudeOrNone(FieldAt(w, 3));
        } else {
            point.date = DashedDate(FieldAt(w, 3), FieldAt(w, 4));
            point.alt = AltitudeOrNone(FieldAt(w, 5));
        }
    } else if (SameNoCase(form, "RD")) {
        // This form has neither zone nor datum. An unreadable altitude leaves the one the caller
        // set.
        double x = 0, y = 0;
        float alt = 0;
        ReadDouble(FieldAt(w, 0), x);
        ReadDouble(FieldAt(w, 1), y);
        RDToSemicircle(point, x, y);
        if (ReadFloat(FieldAt(w, 2), alt)) point.alt = alt;
        point.date = ParseGpsuDateTime(FieldAt(w, 3), FieldAt(w, 4));
        if (ReadInt(FieldAt(w, 5), segment)) point.newSegment = segment != 0;
    } else if (SameNoCase(form, "DEG") || SameNoCase(form, "DM")) {
        DegPosition(w, SameNoCase(form, "DM"), datum, point);
        if (gpsu) {
            point.alt = AltitudeOrNone(FieldAt(w, 2));
            point.date = ParseGpsuDateTime(FieldAt(w, 3), FieldAt(w, 4));
            if (ReadInt(FieldAt(w, 5), segment)) point.newSegment = segment != 0;
        } else if (!HasLetter(FieldAt(w, 2))) { // written without date
            // As in the UTM form, but one word earlier, because the coordinates take two words and
            // not three.
            point.date = 0.0;
            point.alt = AltitudeOrNone(FieldAt(w, 2));
        } else {
            point.date = DashedDate(FieldAt(w, 2), FieldAt(w, 3));
            point.alt = AltitudeOrNone(FieldAt(w, 4));
        }
    }
}

// Runs through the lines with a small state: datum and form hold for the positions after them, N
// and R choose the track and route that later points join. Returns true once a point, waypoint or
// route line was read; N lines alone do not count. A stopped read returns false, though records
// read so far stay in data.
bool LoadGpsTrackText(TGPSFile& data, const TGpsReadContext& context) {
    // Until an M or D line says otherwise, positions are UTM on WGS 84.
    std::string form = "UTM";
    short datum = DatumWGS84;
    long track = -1; // index into data.tracks
    long route = -1; // open route, -1 when none
    // Starts out true so that the first point begins a segment even without an N line.
    bool pendingSegment = true;
    long lastWaypoint = -1; // index into data.waypoints
    bool gave = false;      // a track point, waypoint or route line was read
    TWaypointIndex waypointIndex;
    while (context.NextLine()) {
        if (context.Stopped()) return false;
        const std::string& line = context.Line();
        if (line.empty()) continue;
        if (context.DropIfCut(GpsTrackTextLineWhole(line))) break;
        const char letter = line[0];
        // Each other letter ends the link to the last waypoint, so a c line counts only in the run
        // of c lines right after its W line.
        if (letter != 'c') lastWaypoint = -1;
        switch (letter) {
        case 'D': {
            // A datum name that is not found keeps the datum in force.
            const int d = GetDatumIndex(qorUtil::Trimmed(line.substr(1)));
            if (d >= 0) datum = static_cast<short>(d);
            break;
        }
        case 'E':
            route = -1;
            break;
        case 'M': {
            const std::vector<std::string> w = SplitWords(line);
            if (w.size() > 1) form = w[1];
            break;
        }
        case 'N': {
            // Set before the name is looked at, so that an N line which opens no track still
            // starts a new segment.
            pendingSegment = true;
            std::string name;
            const std::size_t dash = line.find('-');
            if (dash != std::string::npos) {
                // The name lies between the first dash and the next comma: "Log Start -
                // Home,Black,0" gives "Home", and " - ,Black,0" gives an empty name.
                const std::size_t comma = line.find(',', dash + 2);
                name =
                    qorUtil::Trimmed(dash + 1 < line.size() ? line.substr(dash + 1, comma == std::string::npos
                                                                                        ? std::string::npos
                                                                                        : comma - dash - 1)
                                                            : std::string());
            }
            if (name.empty()) {
                name = LoadStr(strid::Untitled);
                // A segment line has no dash and so no name. With concatUntitled set it continues
                // the open track as a new segment; otherwise it opens an untitled track.
                if (context.concatUntitled && track >= 0) break;
            }
            data.tracks.emplace_back().name = name;
            track = static_cast<long>(data.tracks.size()) - 1;
            break;
        }
        case 'T': {
            TSemicircle p;
            p.date = 0.0;
            if (!ParseGpsTrackPosition(form, line.substr(1), datum, p)) break;
            // Cleared only after a position was read, so a broken T line passes the segment start
            // on to the next readable point.
            p.newSegment = pendingSegment;
            pendingSegment = false;
            const std::size_t semi = line.find(';');
            float alt = 0;
            // The number after the first semicolon replaces the altitude that the position form
            // has set.
            if (semi != std::string::npos && ReadFloat(line.substr(semi + 1), alt)) p.alt = alt;
            if (track < 0) {
                data.tracks.emplace_back().name = context.defaultName;
                track = static_cast<long>(data.tracks.size()) - 1;
            }
            data.tracks[static_cast<std::size_t>(track)].points.push_back(p);
            gave = true;
            break;
        }
        case 'W': {
            TGPSWayPoint w;
            w.name = qorUtil::Trimmed(Columns(line, 3, 16));
            w.position.date = 0.0;
            // A W line without a readable position leaves lastWaypoint at -1, so a c line after it
            // is ignored too.
            if (!ParseGpsTrackPosition(form, Columns(line, 19), datum, w.position)) break;
            // The position form may have set 0, which would pass for a real height. The altitude
            // of a waypoint comes from its c line.
            w.position.alt = UnknownAltitude;
            const std::size_t caret = line.find('^');
            // The first caret splits the line: the comment is what stands just before it and the
            // symbol number what follows.
            if (caret != std::string::npos) {
                // Twenty characters of the file's text, not bytes of its UTF-8 form.
                w.comment =
                    qorUtil::Trimmed(QString::fromStdString(line.substr(0, caret)).right(20).toStdString());
                if (SameNoCase(w.comment, "gpstrack")) w.comment.clear();
                int symbol = 0;
                w.symbol =
                    ReadInt(line.substr(caret + 1), symbol) ? static_cast<std::uint16_t>(symbol) : NoSymbol;
            }
            // A pointer comes back when the list already holds a matching waypoint, otherwise the
            // new one is the last. It is turned into an index at once, because a later addition
            // may move the vector's elements.
            const TGPSWayPoint* found = waypointIndex.AddUnique(w, data.waypoints);
            lastWaypoint =
                found ? found - data.waypoints.data() : static_cast<long>(data.waypoints.size()) - 1;
            if (route >= 0) data.routes[static_cast<std::size_t>(route)].waypoints.push_back(w);
            gave = true;
            break;
        }
        case 'c': {
            const std::vector<std::string> words = SplitWords(line);
            float alt = 0;
            // The altitude is the second word, so "c5   12.0" sets 12.0.
            if (lastWaypoint >= 0 && ReadFloat(FieldAt(words, 1), alt))
                data.waypoints[static_cast<std::size_t>(lastWaypoint)].position.alt = alt;
            break;
        }
        case 'R': {
            const std::vector<std::string> words = SplitWords(line);
            int number = 0;
            ReadInt(FieldAt(words, 1), number);
            const long index = number - 1 > 0 ? number - 1 : 0;
            if (index > 100000) break;
            if (static_cast<long>(data.routes.size()) <= index)
                data.routes.resize(static_cast<std::size_t>(index) + 1);
            std::string name;
            if (words.size() > 2) {
                // The name is the rest of the line after the number.
                const std::size_t at = line.find(words[1]) + words[1].size();
                // Taken from the line itself and not from the split words, so that spaces inside
                // the name stay as written.
                name = qorUtil::Trimmed(line.substr(at));
            }
            data.routes[static_cast<std::size_t>(index)].name =
                name.empty() ? "ROUTE_" + std::to_string(index + 1) : name;
            // Stays open for the W lines that follow, until an E line or another R line.
            route = index;
            gave = true;
            break;
        }
        default:
            break;
        }
    }
    return gave;
}
