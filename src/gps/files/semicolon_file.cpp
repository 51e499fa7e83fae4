// Semicolon-separated lines whose kind is the first character: T a track, P a
// track point, R a route, W a waypoint; the handheld's track file ("F;T;PPC")
// is written in this form.
#include "foundation/c_format.h"
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_last_line.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gps_text_fields.h"
#include "gps/files/gps_text_out.h"
#include "platform/one_line_field.h"

#include <cmath>

namespace {

// -9999 is the file's missing altitude; the handheld's track file writes the
// container's own unknown altitude (1e25), which reads back as it.
float SemicolonAltitude(double alt) {
    return std::fabs(alt + 9999.0) < 0.0001 || std::fabs(alt) > 1e30 ? UnknownAltitude
                                                                     : static_cast<float>(alt);
}

} // namespace

bool IsPPCFile(const TLines& lines) {
    return !lines.empty() && LineBegins(lines[0], "F;T;PPC");
}

bool IsSemicolonFile(const TLines& lines) {
    return lines.size() >= 2 && (LineBegins(lines[0], "R;") || LineBegins(lines[0], "T;")) &&
           (LineBegins(lines[1], "W;") || LineBegins(lines[1], "P;"));
}

bool LoadSemicolon(TGPSFile& data, const TGpsReadContext& context) {
    long track = -1, route = -1;
    bool gave = false;
    TGPSWayPoint w;
    TSemicircle p{0.0, 0.0, 0.0, 0.0f, false};
    double lat = 0, lon = 0, alt = 0;
    while (context.NextLine()) {
        if (context.Stopped()) return false;
        const std::size_t i = context.LineIndex();
        const std::string& line = context.Line();
        if (line.empty()) continue;
        const std::vector<std::string> f = SplitFields(line, ';');
        if (context.DropIfCut(SemicolonLineWhole(f))) break;
        switch (line[0]) {
        case 'P': {
            // A missing field keeps the value before; one that is no number, or
            // a place off the earth, drops the point.
            if (!ReadPlace(f, 1, 2, lat, lon)) {
                context.OffTheEarth(i);
                break;
            }
            if (track < 0) {
                data.AddTrack();
                track = static_cast<long>(data.tracks.size()) - 1;
            }
            p.date = 0.0;
            ReadDouble(FieldAt(f, 3), alt);
            const std::string when = qorUtil::Trimmed(FieldAt(f, 5));
            if (!when.empty()) {
                std::string text = when;
                for (char& c : text)
                    if (c == ':' || c == ' ' || c == '/') c = ' ';
                const std::vector<std::string> v = SplitWords(text);
                int n[6] = {};
                for (std::size_t k = 0; k < 6; ++k)
                    ReadInt(FieldAt(v, k), n[k]);
                p.date = EncodeDateTime(n[2], n[1], n[0], n[3], n[4], n[5]);
            }
            LatLonToSemicircle(p, lat, lon, DatumWGS84);
            p.alt = SemicolonAltitude(alt);
            data.tracks[static_cast<std::size_t>(track)].points.push_back(p);
            gave = true;
            break;
        }
        case 'T':
            data.AddTrack();
            track = static_cast<long>(data.tracks.size()) - 1;
            if (f.size() > 1) data.tracks.back().name = f[1];
            gave = true;
            break;
        case 'R':
            data.AddRoute();
            route = static_cast<long>(data.routes.size()) - 1;
            if (f.size() > 1) data.routes.back().name = f[1];
            gave = true;
            break;
        case 'W':
            if (!ReadPlace(f, 3, 4, lat, lon)) {
                context.OffTheEarth(i);
                break;
            }
            if (f.size() > 1) w.name = f[1];
            ReadDouble(FieldAt(f, 5), alt);
            LatLonToSemicircle(w.position, lat, lon, DatumWGS84);
            w.position.date = 0.0;
            w.position.alt = SemicolonAltitude(alt);
            data.waypoints.push_back(w);
            if (route >= 0) data.routes[static_cast<std::size_t>(route)].waypoints.push_back(w);
            gave = true;
            break;
        default:
            break;
        }
    }
    return gave;
}

std::string PPCText(const TGPSFile& data) {
    std::string out = "F;T;PPC\n";
    for (const TGPSTrack& track : data.tracks) {
        out += qorUtil::FormatC("T;%s;1;0;58880;65535;4\n", platform::OneLineField(track.name, ";").c_str());
        for (const TSemicircle& p : track.points) {
            double lat = 0, lon = 0;
            SemicircleToLatLon(p, lat, lon, DatumWGS84);
            std::string when;
            if (p.date != 0.0) {
                const TDateParts d = DecodeDateTime(p.date);
                when = qorUtil::FormatC("%02d/%02d/%04d %02d:%02d:%02d", d.day, d.month, d.year, d.hour,
                                        d.minute, d.second);
            }
            // The altitude as held, an unknown one too (1e25): the handheld reads
            // that value, and it reads back here as unknown.
            out += qorUtil::FormatC("P;%.6f;%.6f;%.1f;;%s;;;;;;\n", lat, lon, static_cast<double>(p.alt),
                                    when.c_str());
        }
    }
    return out;
}

platform::TOutcome SavePPC(TGPSFile& data, const std::string& fileName, platform::TNameOrigin origin) {
    return SaveGpsText(fileName, PPCText(data), origin);
}
