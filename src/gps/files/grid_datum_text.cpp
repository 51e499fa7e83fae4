// Tab-separated text whose first line names the grid and second the datum;
// each line is one record whose kind is its first field.
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gps_text_fields.h"

#include <QString>

namespace {

bool KindIs(const std::string& kind, const char* name) {
    return QString::fromStdString(qorUtil::Trimmed(kind)).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

void ParseLatLonText(const std::string& text, TSemicircle& point, short datum) {
    const std::vector<std::string> w = SplitWords(text);
    TextToSemicircle(point, FieldAt(w, 0), FieldAt(w, 1), datum);
}

} // namespace

float ParseAltitudeText(const std::string& text) {
    const std::string t = qorUtil::Trimmed(text);
    if (t.empty() || t.starts_with("-0 ")) return UnknownAltitude;
    double v = 0;
    if (!ReadDouble(t, v)) return UnknownAltitude;
    // The unit letter follows the number, with or without a blank.
    std::size_t i = 0;
    while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.' || t[i] == '-' || t[i] == '+'))
        ++i;
    while (i < t.size() && t[i] == ' ') ++i;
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
    for (const std::string& line : context.lines) {
        const std::vector<std::string> f = SplitFields(line, '\t');
        if (f.empty() || (f.size() == 1 && f[0].empty())) continue;
        const std::string& kind = f[0];
        if (KindIs(kind, "Grid")) {
            if (!LineBegins(FieldAt(f, 1), "Lat/Lon")) return false;
        } else if (KindIs(kind, "Datum")) {
            const int d = GetDatumIndex(qorUtil::Trimmed(FieldAt(f, 1)));
            if (d >= 0) datum = static_cast<short>(d);
        } else if (KindIs(kind, "Track")) {
            data.tracks.emplace_back().name = qorUtil::Trimmed(FieldAt(f, 1));
            track = static_cast<long>(data.tracks.size()) - 1;
        } else if (KindIs(kind, "Trackpoint")) {
            TSemicircle p{0.0, 0.0, 0.0, 0.0f, false};
            if (f.size() > 1) ParseLatLonText(qorUtil::Trimmed(f[1]), p, datum);
            if (f.size() > 2) p.alt = ParseAltitudeText(f[2]);
            if (track < 0) {
                data.tracks.emplace_back().name = context.defaultName;
                track = static_cast<long>(data.tracks.size()) - 1;
            }
            data.tracks[static_cast<std::size_t>(track)].points.push_back(p);
        } else if (KindIs(kind, "Waypoint")) {
            TGPSWayPoint w;
            w.position = TSemicircle{0.0, 0.0, 0.0, 0.0f, false};
            w.name = qorUtil::Trimmed(FieldAt(f, 1));
            w.comment = qorUtil::Trimmed(FieldAt(f, 2));
            if (f.size() > 4) ParseLatLonText(qorUtil::Trimmed(f[4]), w.position, datum);
            if (f.size() > 5) w.position.alt = ParseAltitudeText(f[5]);
            TGPSFile::AddWaypointUnique(w, data.waypoints);
        }
    }
    return true;
}
