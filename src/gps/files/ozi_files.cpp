// OziExplorer waypoint files (known by their first line) and track files
// (known by the extension plt): the datum by name on line 2, altitudes in feet,
// dates as day counts from 1899-12-30.
#include "foundation/number_format.h"
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "gps/files/gps_last_line.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gps_text_fields.h"

namespace {

short DatumOfLine(const std::string& line) {
    const int datum = GetDatumIndex(qorUtil::Trimmed(line));
    return datum >= 0 ? static_cast<short>(datum) : DatumWGS84;
}

// -777 feet is OziExplorer's missing altitude.
float OziAltitude(double feet) {
    return qorUtil::IsZero(feet + 777.0) ? UnknownAltitude : static_cast<float>(FeetToMetres(feet));
}

} // namespace

bool IsOziWaypointFile(const TLines& lines) {
    return !lines.empty() && LineBegins(lines[0], "OziExplorer Waypoint File");
}

bool LoadOziWaypoints(TGPSFile& data, const TGpsReadContext& context) {
    data.routes.emplace_back();
    const std::size_t route = data.routes.size() - 1;
    short datum = DatumWGS84;
    for (std::size_t header = 0; header < 4; ++header) {
        if (!context.NextLine()) return false;
        if (header == 1) datum = DatumOfLine(context.Line());
    }
    TGPSWayPoint w;
    double lat = 0, lon = 0, date = 0;
    TWaypointIndex waypointIndex, routeIndex;
    while (context.NextLine()) {
        if (context.Stopped()) return false;
        // A line of blanks is no record (not the point before once more).
        if (qorUtil::TrimmedView(context.Line()).empty()) continue;
        const std::size_t i = context.LineIndex();
        const std::vector<std::string> f = SplitFields(context.Line(), ',');
        if (context.DropIfCut(OziWaypointLineWhole(f))) break;
        double feet = -777;
        if (!ReadPlace(f, 2, 3, lat, lon)) {
            context.OffTheEarth(i);
            continue;
        }
        if (f.size() > 1) w.name = f[1];
        ReadDouble(FieldAt(f, 4), date);
        if (f.size() > 10) w.comment = f[10];
        ReadDouble(FieldAt(f, 14), feet);
        LatLonToSemicircle(w.position, lat, lon, datum);
        w.position.date = date;
        w.position.alt = OziAltitude(feet);
        waypointIndex.AddUnique(w, data.waypoints);
        routeIndex.AddUnique(w, data.routes[route].waypoints);
    }
    return true;
}

bool LoadOziTrack(TGPSFile& data, const TGpsReadContext& context) {
    // A new track after those the data holds (they are kept whole).
    std::vector<std::string> header;
    while (header.size() < 6 && context.NextLine())
        header.push_back(context.Line());
    if (header.size() < 6) return false;
    TGPSTrack& track = data.tracks.emplace_back();
    const short datum = DatumOfLine(header[1]);
    // Line 5: the name is the fourth comma-separated field.
    std::string rest = header[4];
    bool named = true;
    for (int k = 0; k < 3 && named; ++k) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string::npos)
            named = false;
        else
            rest.erase(0, comma + 1);
    }
    const std::size_t comma = rest.find(',');
    track.name =
        named && comma != std::string::npos ? qorUtil::Trimmed(rest.substr(0, comma)) : std::string();
    double lat = 0, lon = 0;
    int brk = 0;
    while (context.NextLine()) {
        if (context.Stopped()) return false;
        // A line of blanks is no record (not the point before once more).
        if (qorUtil::TrimmedView(context.Line()).empty()) continue;
        const std::size_t i = context.LineIndex();
        const std::vector<std::string> f = SplitFields(context.Line(), ',');
        if (context.DropIfCut(OziTrackLineWhole(f))) break;
        double feet = -777, date = 0;
        if (!ReadPlace(f, 0, 1, lat, lon)) {
            context.OffTheEarth(i);
            continue;
        }
        ReadInt(FieldAt(f, 2), brk);
        ReadDouble(FieldAt(f, 3), feet);
        ReadDouble(FieldAt(f, 4), date);
        TSemicircle p;
        LatLonToSemicircle(p, lat, lon, datum);
        p.alt = OziAltitude(feet);
        p.date = date;
        p.newSegment = brk == 1;
        track.points.push_back(p);
    }
    return true;
}
