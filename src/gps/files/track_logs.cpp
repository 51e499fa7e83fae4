// Files that are mostly one recorded track: NMEA and Magellan logs, Cetus track
// data, and lines of tab-separated coordinates.
#include "calibration/map_position.h"
#include "calibration/scaler.h"
#include "foundation/date_text.h"
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_last_line.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gps_text_fields.h"

#include <QString>

#include <cmath>

namespace {

TGPSTrack& FirstTrack(TGPSFile& data, const std::string& name) {
    if (data.tracks.empty()) data.tracks.emplace_back().name = name;
    return data.tracks.front();
}

// ddmm.mmm with its hemisphere letter, as NMEA writes angles.
bool NmeaAngle(const std::string& value, const std::string& hemisphere, double& degrees) {
    double v = 0.0;
    if (qorUtil::Trimmed(value).empty() || !ReadDouble(value, v)) return false;
    degrees = DegMinToDegrees(v);
    if (hemisphere == "S" || hemisphere == "W" || hemisphere == "s" || hemisphere == "w") degrees = -degrees;
    return true;
}

// hhmmss(.ss) as a fraction of a day; false when it is no time.
bool NmeaTime(const std::string& text, double& fraction) {
    double v = 0.0;
    // 235959.99 at most: anything larger is no time (and would not fit an int).
    if (text.size() < 6 || !ReadDouble(text, v) || !(v >= 0 && v < 240000)) return false;
    const int whole = static_cast<int>(v);
    const int h = whole / 10000, m = whole / 100 % 100, s = whole % 100;
    if (h > 23 || m > 59 || s > 59) return false;
    fraction = (h * 3600 + m * 60 + s) / 86400.0;
    return true;
}

// ddmmyy as a date; 0 when it is none.
double NmeaDate(const std::string& text) {
    if (text.size() < 6) return 0.0;
    int v = 0;
    if (!ReadInt(text, v)) return 0.0;
    const int d = v / 10000, m = v / 100 % 100, y = v % 100;
    return EncodeDateTime(y < 80 ? 2000 + y : 1900 + y, m, d);
}

// The state a log read keeps from line to line.
struct TNmeaState {
    short datum = DatumWGS84; // local to the read: a PGRMM sentence changes it for this file only
    double utcDay = 0.0;      // the date of the last sentence that carried one
    double lastTime = -1.0;   // the last time of day read on that date, -1 for none
    long lastGga = -1; // the point of the last GPGGA sentence, until a GPGSA sentence gives its fix mode
    TSemicircle point;
    TZoneConverter zone;
    bool offTheEarth = false; // the last sentence's position lies beyond the earth's latitudes or longitudes
};

// The date and time of day of a sentence. A date with its time (a receiver's
// clock, fix or not) starts the count again. A time without date counts only
// where the sentence gives a position: one more than half a day earlier than
// the time before has passed midnight (a receiver without fix may give
// 00:00:00). False when the sentence gives no time.
bool PassTime(TNmeaState& s, const std::string& dateText, const std::string& timeText, bool positioned,
              double& fraction) {
    const double day = NmeaDate(dateText);
    const bool timed = NmeaTime(timeText, fraction);
    if (day != 0.0) {
        s.utcDay = day;
        s.lastTime = timed ? fraction : -1.0;
        return timed;
    }
    if (!timed || !positioned) return timed;
    if (s.utcDay != 0.0 && s.lastTime >= 0.0 && fraction < s.lastTime - 0.5) s.utcDay += 1.0;
    s.lastTime = fraction;
    return timed;
}

// The local date-time of a universal time of day on the date counted; 0 before any date.
double LocalTime(TNmeaState& s, double fraction) {
    return s.utcDay == 0.0 ? 0.0 : s.zone.ToLocal(s.utcDay + fraction);
}

// The GPGGA altitude, "F" for feet; none when the field is empty.
float GgaAltitude(const std::vector<std::string>& f) {
    float alt = 0;
    if (!ReadFloat(FieldAt(f, 8), alt)) return UnknownAltitude;
    const std::string& unit = FieldAt(f, 9);
    return unit == "F" || unit == "f" ? static_cast<float>(FeetToMetres(alt)) : alt;
}

// A GPGLL, GPGGA or GPRMC sentence; false when it holds no valid position.
bool RealTimePosition(const std::string& name, const std::vector<std::string>& f, TNmeaState& s) {
    std::size_t latAt = 0;
    std::string time;
    std::string date;
    bool valid = true;
    if (name == "GPGGA") {
        latAt = 1;
        time = FieldAt(f, 0);
        int quality = 0;
        valid = ReadInt(FieldAt(f, 5), quality) && quality > 0;
        s.point.alt = GgaAltitude(f);
    } else if (name == "GPRMC") {
        latAt = 2;
        time = FieldAt(f, 0);
        valid = FieldAt(f, 1) == "A";
        // Without a fix the date is the receiver's clock, perhaps its default
        // after a restart (1980-01-06): it dates nothing.
        if (valid) date = FieldAt(f, 8);
        s.point.alt = UnknownAltitude; // position only: no altitude of an earlier sentence
    } else {                           // GPGLL
        latAt = 0;
        s.point.alt = UnknownAltitude;
        time = FieldAt(f, 4);
        valid = f.size() <= 5 || FieldAt(f, 5) != "V";
    }
    double lat = 0, lon = 0;
    bool positioned = valid && NmeaAngle(FieldAt(f, latAt), FieldAt(f, latAt + 1), lat) &&
                      NmeaAngle(FieldAt(f, latAt + 2), FieldAt(f, latAt + 3), lon);
    s.offTheEarth = positioned && !OnTheEarth(lat, lon);
    positioned = positioned && !s.offTheEarth;
    double fraction = 0.0;
    const bool timed = PassTime(s, date, time, positioned, fraction);
    if (!positioned) return false;
    LatLonToSemicircle(s.point, lat, lon, s.datum);
    if (timed) s.point.date = LocalTime(s, fraction);
    return true;
}

// Position, altitude and its unit of a Magellan sentence from field first.
bool MagellanPosition(const std::vector<std::string>& f, TSemicircle& point, bool& offTheEarth) {
    double lat = 0, lon = 0;
    offTheEarth = false;
    if (!NmeaAngle(FieldAt(f, 0), FieldAt(f, 1), lat) || !NmeaAngle(FieldAt(f, 2), FieldAt(f, 3), lon))
        return false;
    offTheEarth = !OnTheEarth(lat, lon);
    if (offTheEarth) return false;
    LatLonToSemicircle(point, lat, lon, DatumWGS84);
    double alt = 0;
    if (ReadDouble(FieldAt(f, 4), alt))
        point.alt =
            static_cast<float>(FieldAt(f, 5) == "F" || FieldAt(f, 5) == "f" ? FeetToMetres(alt) : alt);
    else
        point.alt = UnknownAltitude;
    return true;
}

} // namespace

bool IsNMEAFile(const TLines& lines) {
    return !lines.empty() && (LineBegins(lines[0], "$GP") || LineBegins(lines[0], "$PMGN"));
}

bool IsCetusFile(const TLines& lines) {
    if (lines.empty()) return false;
    const std::string lower = QString::fromStdString(lines[0]).toLower().toStdString();
    return lower.find("cetus") != std::string::npos || lower.find("gps trackdata") != std::string::npos ||
           lower.find("gpstrackdata") != std::string::npos;
}

bool LoadNMEA(TGPSFile& data, const TGpsReadContext& context) {
    TNmeaState s;
    s.point = TSemicircle{0.0, 0.0, 0.0, 0.0f, false};
    TWaypointIndex waypointIndex;
    while (context.NextLine()) {
        if (context.Stopped()) return false;
        const std::size_t i = context.LineIndex();
        if (context.DropIfCut(NmeaSentenceWhole(context.Line()))) break;
        const std::string line = qorUtil::Trimmed(context.Line());
        if (line.size() < 2 || line[0] != '$') continue;
        const std::size_t star = line.find('*');
        std::vector<std::string> f = SplitFields(
            std::string_view(line).substr(1, star == std::string::npos ? std::string::npos : star - 1), ',');
        const std::string name = f.front();
        f.erase(f.begin());
        if (name == "PGRMM") {
            const int datum = GetDatumIndex(qorUtil::Trimmed(FieldAt(f, 0)));
            if (datum >= 0) s.datum = static_cast<short>(datum);
        } else if (name == "GPGLL" || name == "GPGGA" || name == "GPRMC") {
            if (name == "GPGGA") s.lastGga = -1;
            if (!RealTimePosition(name, f, s)) {
                if (s.offTheEarth) context.OffTheEarth(i);
                continue;
            }
            std::vector<TSemicircle>& points = FirstTrack(data, context.defaultName).points;
            if (name == "GPGGA") s.lastGga = static_cast<long>(points.size());
            points.push_back(s.point);
        } else if (name == "GPGSA") {
            // The fix mode of the epoch's GPGGA sentence before it: a 2-D fix measures
            // no altitude, whatever that sentence wrote there (gpsbabel writes 0).
            if (FieldAt(f, 1) == "2" && s.lastGga >= 0 && !data.tracks.empty() &&
                static_cast<std::size_t>(s.lastGga) < data.tracks.front().points.size())
                data.tracks.front().points[static_cast<std::size_t>(s.lastGga)].alt = UnknownAltitude;
            s.lastGga = -1;
        } else if (name == "PMGNWPL" && f.size() >= 4) {
            TGPSWayPoint w;
            w.position.date = 0.0;
            bool off = false;
            if (!MagellanPosition(f, w.position, off)) {
                if (off) context.OffTheEarth(i);
                continue;
            }
            w.name = FieldAt(f, 6);
            w.comment = FieldAt(f, 7);
            waypointIndex.AddUnique(w, data.waypoints);
        } else if (name == "PMGNTRK" && f.size() >= 4) {
            TSemicircle point = s.point;
            bool off = false;
            const bool positioned = MagellanPosition(f, point, off);
            if (off) context.OffTheEarth(i);
            double fraction = 0.0;
            const bool timed = PassTime(s, FieldAt(f, 9), FieldAt(f, 6), positioned, fraction);
            if (!positioned) continue;
            s.point = point;
            if (timed) s.point.date = LocalTime(s, fraction);
            FirstTrack(data, context.defaultName).points.push_back(s.point);
        }
    }
    return !data.IsEmpty();
}

bool LoadCetus(TGPSFile& data, const TGpsReadContext& context) {
    // The data take the file's one track only once it is read: a file that gives
    // no point leaves the tracks as they were.
    TGPSTrack track;
    if (!data.tracks.empty()) track.name = data.tracks.front().name;
    short datum = DatumWGS84;
    double trackDate = 0.0;
    std::string receiver;
    bool pendingSegment = false;
    bool millis = false;
    auto value = [](const std::string& line, std::size_t keyLength, std::size_t skip) {
        return qorUtil::Trimmed(Columns(line, keyLength + skip - 1));
    };
    while (context.NextLine()) {
        if (context.Stopped()) return false;
        const std::string& line = context.Line();
        pendingSegment = true;
        if (LineBegins(line, "record")) {
            const std::string lower = QString::fromStdString(line).toLower().toStdString();
            millis =
                lower.find("msec") != std::string::npos || lower.find("milliseconds") != std::string::npos;
            break;
        }
        if (LineBegins(line, "Description")) {
            track.name = value(line, 11, 3);
        } else if (LineBegins(line, "Datum")) {
            const int d = GetDatumIndex(value(line, 5, 3));
            if (d >= 0) datum = static_cast<short>(d);
        } else if (LineBegins(line, "GPS receiver")) {
            receiver = value(line, 12, 3) + " ";
        } else if (LineBegins(line, "Track date")) {
            std::string v = value(line, 10, 4);
            int y = 0, m = 0, d = 0;
            if (v.find('-') != std::string::npos) {
                for (char& c : v)
                    if (c == '-') c = ' ';
                const std::vector<std::string> w = SplitWords(v);
                ReadInt(FieldAt(w, 0), y);
                ReadInt(FieldAt(w, 1), m);
                ReadInt(FieldAt(w, 2), d);
            } else {
                // Without dashes: day, month and year separated by any other sign.
                for (char& c : v)
                    if (c == '/' || c == '.') c = ' ';
                const std::vector<std::string> w = SplitWords(v);
                ReadInt(FieldAt(w, 0), d);
                ReadInt(FieldAt(w, 1), m);
                ReadInt(FieldAt(w, 2), y);
            }
            if (y < 60)
                y += 2000;
            else if (y < 100)
                y += 1900;
            const double date = EncodeDateTime(y, m, d);
            if (date != 0.0) trackDate = date;
        }
    }
    int record = 0, quality = 0, h = 0, mi = 0, sec = 0, ms = 0;
    double lat = 0, lon = 0;
    double lastTime = -1.0; // the time of day of the point before
    int midnights = 0;      // passed since the track date
    while (context.NextLine()) {
        if (context.Stopped()) return false;
        const std::size_t i = context.LineIndex();
        const std::vector<std::string> w = SplitWords(context.Line());
        if (context.DropIfCut(CetusDataLineWhole(w, millis))) break;
        std::size_t k = 0;
        quality = 0;
        ReadInt(FieldAt(w, k++), record);
        ReadInt(FieldAt(w, k++), quality);
        ReadInt(FieldAt(w, k++), h);
        ReadInt(FieldAt(w, k++), mi);
        ReadInt(FieldAt(w, k++), sec);
        if (millis) ReadInt(FieldAt(w, k++), ms);
        const bool placed = ReadPlace(w, k, k + 1, lat, lon);
        k += 2;
        double alt = 0;
        const bool haveAlt = ReadDouble(FieldAt(w, k), alt);
        if (quality <= 1) {
            pendingSegment = true;
            continue;
        }
        if (!placed) {
            context.OffTheEarth(i);
            pendingSegment = true;
            continue;
        }
        // A time of day more than half a day earlier than the point before has
        // passed midnight (a line without fix may give no true time).
        const double time = (h * 3600.0 + mi * 60.0 + sec) / 86400.0;
        if (lastTime >= 0.0 && time < lastTime - 0.5) ++midnights;
        lastTime = time;
        TSemicircle p;
        LatLonToSemicircle(p, lat, lon, datum);
        p.alt = quality >= 3 && haveAlt ? static_cast<float>(alt) : UnknownAltitude;
        p.date = 0.0;
        if (trackDate != 0.0) {
            const TDateParts d = DecodeDateTime(trackDate);
            p.date = EncodeDateTime(d.year, d.month, d.day, h, mi, sec);
            if (p.date != 0.0) p.date += midnights;
        }
        p.newSegment = pendingSegment;
        pendingSegment = false;
        track.points.push_back(p);
    }
    if (trackDate != 0.0 && QString::fromStdString(track.name).compare("None", Qt::CaseInsensitive) == 0) {
        track.name = "Cetus " + receiver + ShortDateText(trackDate);
    }
    (void)record;
    (void)ms;
    if (!track.points.empty() || data.tracks.size() <= 1) {
        data.ResizeTracks(1);
        TGPSTrack& first = data.tracks.front();
        first.name = std::move(track.name);
        first.points.insert(first.points.end(), track.points.begin(), track.points.end());
    }
    return true;
}

bool LoadTabText(TGPSFile& data, const TGpsReadContext& context) {
    bool any = false;
    while (context.NextLine()) {
        if (context.Stopped()) return false;
        std::string line = context.Line();
        for (char& c : line)
            if (c == ',') c = '.';
        const std::vector<std::string> w = SplitWords(line);
        if (context.DropIfCut(TabLineWhole(w))) break;
        double x = 0, y = 0, alt = -9999;
        // A line that does not start with two numbers is no coordinate line.
        if (!ReadDouble(FieldAt(w, 0), x) || !ReadDouble(FieldAt(w, 1), y)) continue;
        ReadDouble(FieldAt(w, 2), alt);
        TSemicircle p;
        p.date = 0.0;
        const short datum = context.scaler ? context.scaler->datum : DatumWGS84;
        if (x < 180 && y < 90) {
            TextToSemicircle(p, w[1], w[0], datum);
        } else if (context.scaler) {
            TPos pos;
            pos.x = x;
            pos.y = y;
            if (!pos.GetSemicircle(p, *context.scaler)) continue;
        } else {
            continue;
        }
        p.alt = alt > -9999 ? static_cast<float>(alt) : UnknownAltitude;
        p.newSegment = false;
        FirstTrack(data, context.defaultName).points.push_back(p);
        any = true;
    }
    return any;
}
