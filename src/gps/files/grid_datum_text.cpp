// Tab-separated text whose first line names the grid and second the datum;
// each line is one record whose kind is its first field.
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "gps/files/gps_last_line.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gps_text_fields.h"

#include <QString>

#include <cctype>
#include <cmath>

namespace {

bool KindIs(const std::string& kind, const char* name) {
    return QString::fromStdString(qorUtil::Trimmed(kind)).compare(QLatin1String(name), Qt::CaseInsensitive) ==
           0;
}

// Hemisphere letter with degrees, then minutes and seconds words, as the
// degree-and-minute grids write an angle ("N45 21.177").
double SplitAngle(const std::vector<std::string>& words, std::size_t first, std::size_t count) {
    std::string head = words[first];
    double sign = 1.0;
    if (!head.empty() && std::isalpha(static_cast<unsigned char>(head[0]))) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(head[0])));
        if (c == 'S' || c == 'W') sign = -1.0;
        head.erase(0, 1);
    }
    double value = 0, part = 0, scale = 1.0;
    ReadDouble(head, value);
    for (std::size_t i = 1; i < count; ++i) {
        scale *= 60.0;
        if (ReadDouble(words[first + i], part)) value += part / scale;
    }
    return sign * std::fabs(value);
}

// The position text: two angle words, or each angle in degree, minute (and
// second) words.
void ParseLatLonText(const std::string& text, TSemicircle& point, short datum) {
    const std::vector<std::string> w = SplitWords(text);
    if (w.size() == 4 || w.size() == 6) {
        const std::size_t half = w.size() / 2;
        LatLonToSemicircle(point, SplitAngle(w, 0, half), SplitAngle(w, half, half), datum);
        return;
    }
    TextToSemicircle(point, FieldAt(w, 0), FieldAt(w, 1), datum);
}

// The column of a name in the last Header line, or the usual column.
std::size_t ColumnOf(const std::vector<std::string>& header, const char* name, std::size_t usual) {
    for (std::size_t i = 1; i < header.size(); ++i)
        if (KindIs(header[i], name)) return i;
    return usual;
}

} // namespace

float ParseAltitudeText(const std::string& text) {
    const std::string t = qorUtil::Trimmed(text);
    if (t.empty() || t.starts_with("-0 ")) return UnknownAltitude;
    double v = 0;
    if (!ReadDouble(t, v)) return UnknownAltitude;
    // The unit letter follows the number, with or without a blank.
    std::size_t i = 0;
    while (i < t.size() &&
           (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.' || t[i] == '-' || t[i] == '+'))
        ++i;
    while (i < t.size() && t[i] == ' ')
        ++i;
    const char unit = i < t.size() ? t[i] : 'm';
    return static_cast<float>(unit == 'm' || unit == 'M' ? v : FeetToMetres(v));
}

bool IsGridDatumFile(const TLines& lines) {
    // The tab belongs to the test: compare before trimming removes it.
    return lines.size() >= 2 && qorUtil::StartsWith(lines[0], "Grid\t") > 0 &&
           qorUtil::StartsWith(lines[1], "Datum\t") > 0;
}

bool LoadGridDatumText(TGPSFile& data, const TGpsReadContext& context) {
    short datum = DatumWGS84;
    long track = -1;
    // Header lines name the columns of the records after them (MapSource text
    // puts the time before the altitude of track points).
    std::vector<std::string> header;
    TWaypointIndex waypointIndex;
    while (context.NextLine()) {
        if (context.Stopped()) return false;
        const std::vector<std::string> f = SplitFields(context.Line(), '\t');
        if (f.empty() || (f.size() == 1 && f[0].empty())) continue;
        if (context.DropIfCut(GridDatumLineWhole(f))) break;
        const std::string& kind = f[0];
        if (KindIs(kind, "Header")) {
            header = f;
        } else if (KindIs(kind, "Grid")) {
            if (!LineBegins(FieldAt(f, 1), "Lat/Lon")) return false;
        } else if (KindIs(kind, "Datum")) {
            const int d = GetDatumIndex(qorUtil::Trimmed(FieldAt(f, 1)));
            if (d >= 0) datum = static_cast<short>(d);
        } else if (KindIs(kind, "Track")) {
            data.tracks.emplace_back().name = qorUtil::Trimmed(FieldAt(f, 1));
            track = static_cast<long>(data.tracks.size()) - 1;
        } else if (KindIs(kind, "Trackpoint")) {
            TSemicircle p{0.0, 0.0, 0.0, 0.0f, false};
            const std::size_t position = ColumnOf(header, "Position", 1);
            const std::size_t altitude = ColumnOf(header, "Altitude", 2);
            if (f.size() > position) ParseLatLonText(qorUtil::Trimmed(f[position]), p, datum);
            if (f.size() > altitude) p.alt = ParseAltitudeText(f[altitude]);
            if (track < 0) {
                data.tracks.emplace_back().name = context.defaultName;
                track = static_cast<long>(data.tracks.size()) - 1;
            }
            data.tracks[static_cast<std::size_t>(track)].points.push_back(p);
        } else if (KindIs(kind, "Waypoint")) {
            TGPSWayPoint w;
            w.position = TSemicircle{0.0, 0.0, 0.0, 0.0f, false};
            w.name = qorUtil::Trimmed(FieldAt(f, ColumnOf(header, "Name", 1)));
            w.comment = qorUtil::Trimmed(FieldAt(f, ColumnOf(header, "Description", 2)));
            const std::size_t position = ColumnOf(header, "Position", 4);
            const std::size_t altitude = ColumnOf(header, "Altitude", 5);
            if (f.size() > position) ParseLatLonText(qorUtil::Trimmed(f[position]), w.position, datum);
            if (f.size() > altitude) w.position.alt = ParseAltitudeText(f[altitude]);
            waypointIndex.AddUnique(w, data.waypoints);
        }
    }
    return true;
}
