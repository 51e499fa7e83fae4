// Files of the GPSTrack program: its letter-coded text in UTM coordinates
// (written here, read by gpstrack_text.cpp) and its semicolon ".gtr" files.
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "geodesy/utm.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_last_line.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gps_text_fields.h"
#include "gps/files/gps_text_out.h"
#include "platform/one_line_field.h"
#include "platform/string_false_alarms.h"

#include <QDateTime>
#include <QString>

#include <cmath>

namespace {

// "ddd mmm d hh:nn:ss yyyy" with English names; a fixed 24-hour time.
std::string GpsTrackDate(double date) {
    const TDateParts d = DecodeDateTime(date);
    return qorUtil::FormatC("%s %s %d %02d:%02d:%02d %04d", EnglishDayName(d.dayOfWeek),
                            EnglishMonthName(d.month), d.day, d.hour, d.minute, d.second, d.year);
}

// One position as the text lines print it: zone and band are written joined, as in 31U, followed
// by easting and northing.
struct TUtm {
    int zone;
    char band;
    double easting, northing;
};

// Projects a point onto UTM in the given datum. The southern flag that SemicircleToUTM fills in is
// dropped, because the band letter carries the hemisphere in the text: UtmPosition asks
// IsSouthernBand about that letter when it reads the line.
TUtm ToUtm(const TSemicircle& point, short datum) {
    TUtm u{};
    int16_t zone = 0;
    bool southern = false;
    // A position that is no number is written at 0, as the readers take an unreadable one.
    TSemicircle p = point;
    // One bad coordinate sets both to 0, in the copy only, so the caller's point keeps its values.
    if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) p.lat = p.lon = 0.0;
    SemicircleToUTM(p, u.easting, u.northing, zone, southern, datum);
    u.zone = zone;
    u.band = GetUTMBandLetter(p, datum);
    return u;
}

// Writes a W line for each waypoint and, right below it, a c5 line when the altitude is known.
// That order matters: LoadGpsTrackText gives a c line to the W line just before it. It serves both
// the file's own list and the waypoints of each route.
void WriteWaypoints(std::string& out, const std::vector<TGPSWayPoint>& list, short datum) {
    for (const TGPSWayPoint& w : list) {
        const TUtm u = ToUtm(w.position, datum);
        // "^" ends the comment: the first one in the line is taken for it.
        const std::string comment = FixedColumns(platform::OneLineField(w.comment, "^"), 20);
        // The layout is tied to the columns LoadGpsTrackText cuts: three characters, a 15-column
        // name and a space put the position at offset 19. Easting and northing are padded with
        // zeros, so 500000.0 is written 0500000.0. The symbol goes out as a signed 16-bit number:
        // 65535 is written as -1, and the reader's cast to uint16_t makes it 65535 again.
        out += qorUtil::FormatC("W  %s %d%c %09.1f %010.1f %s %s^%5d^Default Color^S+N^0\n",
                                FixedColumns(platform::OneLineField(w.name, "^"), 15).c_str(), u.zone, u.band,
                                u.easting, u.northing, GpsTrackDate(w.position.date).c_str(), comment.c_str(),
                                static_cast<int>(static_cast<std::int16_t>(w.symbol)));
        // Without this line the reader leaves the waypoint's altitude at UnknownAltitude.
        if (IsAltitudeKnown(w.position.alt)) out += qorUtil::FormatC("c5   %03.1f\n", w.position.alt);
    }
}

} // namespace

// Builds the whole text in memory. The D and M lines have to stand before the first position,
// since LoadGpsTrackText reads each position with the datum and form in force at that line.
STRING_FALSE_ALARMS_OFF
std::string GPSTrackText(TGPSFile& data, short datum) {
    // Works on the caller's own data, which is why the parameter is not const, and runs before the
    // waypoint lines are built, so they carry the names it leaves.
    data.MakeWaypointNamesUnique(6);
    const QDateTime now = QDateTime::currentDateTime();
    std::string out = "Version 2\n";
    // A line starting with # matches no record letter in LoadGpsTrackText and is passed over
    // there.
    out += "#" + now.toString(QStringLiteral("dddd d MMMM yyyy HH:mm:ss")).toStdString() + "\n";
    out += "D " + (datum == DatumWGS84 ? std::string("WGS-84") : GetDatumName(datum, true)) + "\n";
    // Must agree with ToUtm, which supplies the coordinates of the W and T lines below.
    out += "M UTM\n";
    WriteWaypoints(out, data.waypoints, datum);
    for (const TGPSTrack& track : data.tracks) {
        // The name ends at a comma.
        out += qorUtil::FormatC("N  New Track Log Start - %s,Black,0\n",
                                platform::OneLineField(track.name, ",").c_str());
        for (std::size_t i = 0; i < track.points.size(); ++i) {
            const TSemicircle& p = track.points[i];
            // The first point needs no segment line, because the N line that opens the track
            // already makes the reader start a segment.
            if (i != 0 && p.newSegment) out += "N  New Track Segment Start\n";
            const TUtm u = ToUtm(p, datum);
            // The text for an unknown altitude is nine characters wide, like the %9.1f of a known
            // one, so the columns stay aligned.
            const std::string alt =
                IsAltitudeKnown(p.alt) ? qorUtil::FormatC("%9.1f", p.alt) : std::string("     1e25");
            // Zone, easting and northing are the first three words and the date follows as words
            // four to eight, where the UTM form expects it. The altitude has to come after the
            // first semicolon, since the reader takes it from there.
            out += qorUtil::FormatC("T  %d%c %09.1f %010.1f %s ; %s;      %s;\n", u.zone, u.band, u.easting,
                                    u.northing, GpsTrackDate(p.date).c_str(), alt.c_str(), "1e25");
        }
    }
    // Routes are numbered from 1 in the text, and the reader subtracts 1 again to get the index.
    // The W lines between R and E belong to the route.
    for (std::size_t r = 0; r < data.routes.size(); ++r) {
        out += qorUtil::FormatC("R  %02d %s\n", static_cast<int>(r + 1),
                                platform::OneLineField(data.routes[r].name).c_str());
        WriteWaypoints(out, data.routes[r].waypoints, datum);
        out += qorUtil::FormatC("E  %02d\n", static_cast<int>(r + 1));
    }
    return out;
}
STRING_FALSE_ALARMS_ON

platform::TOutcome SaveGPSTrack(TGPSFile& data, const std::string& fileName, short datum,
                                platform::TNameOrigin origin) {
    return SaveGpsText(fileName, GPSTrackText(data, datum), origin);
}

// Reads a ".gtr" file, one record per line with the kind in its first letter, and adds to what
// data already holds. The result is false only when the read was stopped; a file without any
// usable record still gives true.
bool LoadGtr(TGPSFile& data, const TGpsReadContext& context) {
    long fileTracks = 0; // tracks this file started (appended after those held before)
    // Both are -1 until a line opens a track or route. No record closes a route here, so waypoints
    // go with the last R line until the next one.
    long track = -1, route = -1;
    // Lives across lines: an empty name or comment field in a W line leaves the text w already
    // holds, while altitude and symbol are set anew on each one.
    TGPSWayPoint w;
    TWaypointIndex waypointIndex;
    while (context.NextLine()) {
        if (context.Stopped()) return false;
        const std::size_t i = context.LineIndex();
        const std::string& line = context.Line();
        if (line.empty()) continue;
        // When the last line is dropped as cut off, reading ends but the records before it stay
        // and the load still counts as done.
        if (context.DropIfCut(GtrLineWhole(SplitFields(line, ';')))) break;
        switch (line[0]) {
        case 'N': {
            const std::size_t semi = line.find(';');
            std::string title =
                semi == std::string::npos ? std::string() : qorUtil::Trimmed(line.substr(semi + 1));
            if (title.empty()) {
                title = LoadStr(strid::Untitled);
                // With concatUntitled set, an untitled start after the file's first track opens
                // nothing, and the points that follow go on in the current track.
                if (context.concatUntitled && fileTracks > 0) break;
            }
            ++fileTracks;
            data.tracks.emplace_back().name = title;
            track = static_cast<long>(data.tracks.size()) - 1;
            break;
        }
        case 'R': {
            const std::vector<std::string> f = SplitFields(line, ';');
            int number = 0;
            ReadInt(FieldAt(f, 1), number);
            // A number of 0 or below is taken as the first route; number 3 gives index 2.
            const long index = number - 1 > 0 ? number - 1 : 0;
            // Keeps one line with a huge number from making the resize below create that many
            // routes. The route open before stays open.
            if (index > 100000) break;
            if (static_cast<long>(data.routes.size()) <= index)
                data.routes.resize(static_cast<std::size_t>(index) + 1);
            const std::string name = f.size() >= 3 ? qorUtil::Trimmed(f[2]) : std::string();
            data.routes[static_cast<std::size_t>(index)].name =
                name.empty() ? "ROUTE_" + std::to_string(index + 1) : name;
            route = index;
            break;
        }
        case 'T': {
            // Empty fields keep their place, so the columns do not shift.
            const std::vector<std::string> f = SplitFields(line, ';');
            double lat = 0, lon = 0;
            if (!ReadDouble(FieldAt(f, 1), lat) || !ReadDouble(FieldAt(f, 2), lon)) break;
            if (!OnTheEarth(lat, lon)) {
                context.OffTheEarth(i);
                break;
            }
            TSemicircle p{0.0, 0.0, 0.0, UnknownAltitude, false};
            LatLonToSemicircle(p, lat, lon, DatumWGS84);
            float alt = 0;
            if (ReadFloat(FieldAt(f, 4), alt)) p.alt = alt;
            // Points that come before any N line get a track under the default name. It counts in
            // fileTracks, so an untitled N line after it can join it.
            if (track < 0) {
                ++fileTracks;
                data.tracks.emplace_back().name = context.defaultName;
                track = static_cast<long>(data.tracks.size()) - 1;
            }
            data.tracks[static_cast<std::size_t>(track)].points.push_back(p);
            break;
        }
        case 'W': {
            const std::vector<std::string> f = SplitFields(line, ';');
            if (f.size() > 1 && !f[1].empty()) w.name = qorUtil::Trimmed(f[1]);
            double lat = 0, lon = 0;
            const bool haveLat = ReadDouble(FieldAt(f, 2), lat);
            const bool haveLon = ReadDouble(FieldAt(f, 3), lon);
            if (f.size() > 4 && !f[4].empty()) w.comment = qorUtil::Trimmed(f[4]);
            float alt = 0;
            w.position.alt = ReadFloat(FieldAt(f, 5), alt) ? alt : UnknownAltitude;
            int symbol = 0;
            w.symbol = ReadInt(FieldAt(f, 6), symbol) ? static_cast<std::uint16_t>(symbol) : NoSymbol;
            // Checked only after the other fields are stored in w, so a line without coordinates
            // adds no waypoint but still changes the texts that a later line with empty fields
            // takes over.
            if (!haveLat || !haveLon) break;
            if (!OnTheEarth(lat, lon)) {
                context.OffTheEarth(i);
                break;
            }
            LatLonToSemicircle(w.position, lat, lon, DatumWGS84);
            w.position.date = 0.0;
            data.AddReadWaypoint(w, route, waypointIndex);
            break;
        }
        default:
            break;
        }
    }
    return true;
}
