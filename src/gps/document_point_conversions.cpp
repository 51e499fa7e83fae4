// The point conversions between the document and the GPS data, and the
// attributes a GPS waypoint gives a document point.
#include "calibration/scaler.h"
#include "foundation/altitude.h"
#include "foundation/distance_units.h"
#include "foundation/util_text.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_dates.h"
#include "route/gps_symbols.h"
#include "route/waypoint.h"

#include <cstdio>
#include <string_view>

bool HasGeneratedName(const TGPSWayPoint& w) {
    return w.name.starts_with(kGeneratedNamePrefix);
}

bool WayPointToSemicircle(const TWayPoint& point, TSemicircle& out, const TScaler& scaler) {
    out.alt = point.Interp
                  ? UnknownAltitude
                  : static_cast<float>(UnitToMeters(point.Altitude, TAltitude::IsFeet() ? duFeet : duMeters));
    out.date = point.Date;
    out.newSegment = point.SectionStart;
    TSemicircle position;
    if (!point.Pos.GetSemicircle(position, scaler)) return false;
    out.lat = position.lat;
    out.lon = position.lon;
    return true;
}

void SemicircleToWayPoint(const TSemicircle& in, TWayPoint& point, const TScaler& scaler) {
    point.Pos.SetSemicircle(in, scaler);
    if (IsAltitudeKnown(in.alt)) {
        point.Interp = false;
        point.Altitude.Set(in.alt, false);
    } else {
        point.Interp = true;
        point.Altitude = 0.0f;
    }
    point.Date = in.date;
    point.SectionStart = in.newSegment;
}

namespace {

// A receiver's comment date "12-MAR-05 14:33:22" (universal time) as a local
// date; 0 when the text holds none.
double CommentDate(const std::string& notes) {
    char dateWord[20] = {};
    char timeWord[20] = {};
    if (std::sscanf(notes.c_str(), "%19s %19s", dateWord, timeWord) != 2) return 0.0;
    std::string date(dateWord);
    for (char& c : date)
        if (c == '-') c = ' ';
    date = qorUtil::Trimmed(date);
    int day = 0;
    int year = 0;
    char month[12] = {};
    if (std::sscanf(date.c_str(), "%d %11s %d", &day, month, &year) != 3) return 0.0;
    if (year < 60)
        year += 2000;
    else if (year < 100)
        year += 1900;
    const double utc = BuildDate(month, timeWord, day, year);
    if (utc == 0.0) return 0.0;
    TZoneConverter zone;
    return zone.ToLocal(utc);
}

} // namespace

void GPSWayPointToWayPoint(const TGPSWayPoint& w, TWayPoint& point, int symbolSet) {
    point.Name = HasGeneratedName(w) ? std::string() : w.name;
    point.Notes = w.comment == w.name ? std::string() : w.comment;
    point.Date = w.position.date;
    // Only a comment that held a date loses its text to it (a comment such as
    // "open 8:00-18:00" stays as it is).
    if (point.Date == 0.0 && point.Notes.find('-') != std::string::npos &&
        point.Notes.find(':') != std::string::npos) {
        const double date = CommentDate(point.Notes);
        if (date != 0.0) {
            point.Date = date;
            point.Notes.clear();
        }
    }
    if (w.symbol == NoSymbol) {
        point.Symbol = kNoSymbol;
    } else {
        const int code = TGPSSymbols(static_cast<std::int8_t>(symbolSet)).IndexToCode(w.symbol);
        point.Symbol = code == kDefaultSymbolCode ? kNoSymbol : code;
    }
}
