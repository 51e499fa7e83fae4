/*
 * Converts between the text fields of sentences and the program's points, times and icon codes.
 * Reading a position goes from field texts through signed degrees to semicircles, then adds
 * altitude, time and date by their fixed places in the list; writing takes the reverse way. Times
 * pass through the zone converter, since points hold local time and sentences UTC. The one shared
 * state is the real-time datum, which callers fetch and pass in themselves; the position functions
 * use just the datum they are given.
 */
#include "gps/nmea_fields.h"

#include "foundation/c_format.h"
#include "foundation/number_scan.h"
#include "geodesy/datums.h"
#include "gps/files/gps_dates.h"
#include "platform/string_false_alarms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The function-local static is set up at the first call, so the datum is ready even for code that
// runs during static initialisation.
std::uint16_t& Datum() {
    static std::uint16_t datum = static_cast<std::uint16_t>(DatumWGS84);
    return datum;
}

// True for an empty text too, which lets CoordinateDegrees take a coordinate without degree
// digits.
bool IsDigits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Degrees of ddmm.mmm text and its hemisphere; false when it is no coordinate.
bool CoordinateDegrees(const std::string& coordinate, const std::string& hemisphere, double& degrees) {
    // The last two digits before the point are whole minutes and what precedes them is degrees, so
    // the same split serves latitude and longitude. "4807.038" gives 48 and 07.038, or 48.1173
    // degrees. Without a point, the end of the text takes its place.
    const std::size_t point = std::min(coordinate.find('.'), coordinate.size());
    if (point < 2) return false;
    const std::string whole = coordinate.substr(0, point - 2);
    const std::string minutesText = coordinate.substr(point - 2);
    if (!IsDigits(whole) || !IsDigits(coordinate.substr(point - 2, 2))) return false;
    double minutes = 0.0;
    if (!ScanDouble(minutesText, minutes)) return false; // "60.000" (as some writers round) is one degree
    const double d = whole.empty() ? 0.0 : std::atof(whole.c_str());
    degrees = d + minutes / 60.0;
    if (hemisphere == "W" || hemisphere == "S") degrees = -degrees;
    return true;
}

// Gives 0 both for "00" and for missing or non-digit characters, so callers can't tell them apart.
int TwoDigits(const std::string& text, std::size_t at) {
    if (at + 2 > text.size()) return 0;
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
    return (a - '0') * 10 + (b - '0');
}

// The point's time in UTC, as parts; false when the point has no time.
bool UtcParts(const TSemicircle& pos, TDateParts& parts, int& hundredths) {
    if (pos.date == 0.0) return false;
    TZoneConverter zone;
    const double utc = zone.ToUtc(pos.date);
    // Rounds before splitting into parts, so that a carry reaches minutes, hours and date:
    // 23:59:59.996 becomes 00:00:00.00 of the next day. FormatNMEATime and FormatNMEADate both
    // come through here and so agree on the day.
    const double whole = std::floor(utc * 86400.0 * 100.0 + 0.5) / 100.0; // seconds, to the hundredth
    const double seconds = std::floor(whole);
    hundredths = static_cast<int>(std::lround((whole - seconds) * 100.0)) % 100;
    parts = DecodeDateTime(seconds / 86400.0);
    return true;
}

} // namespace

void SetNMEADatum(std::uint16_t datum) {
    Datum() = datum;
}

std::uint16_t NMEADatum() {
    return Datum();
}

double NMEAUtcToLocal(double utc) {
    TZoneConverter zone;
    return zone.ToLocal(utc);
}

// With the clock at 00:00:10 and a fix of 23:59:58, the gap is almost +1 day, so the fix goes to
// the day before. With the clock at 23:59:58 and a fix of 00:00:01, it is almost -1 and the fix
// goes to the next day.
double NMEAFixUtc(double timeOfDay, double sentenceDate, double nowUtc) {
    if (sentenceDate != 0.0) return std::floor(sentenceDate) + timeOfDay;
    const double day = std::floor(nowUtc);
    const double gap = day + timeOfDay - nowUtc;
    if (gap > 0.5) return day - 1.0 + timeOfDay;
    if (gap < -0.5) return day + 1.0 + timeOfDay;
    return day + timeOfDay;
}

std::string NMEACoordToAngleText(const std::string& coordinate, const std::string& hemisphere) {
    if (coordinate.empty()) return {};
    const std::size_t p = std::min(coordinate.find('.'), coordinate.size());
    const std::string minutes = p >= 2 ? coordinate.substr(p - 2, 2) : coordinate.substr(0, p);
    const std::string degrees = p >= 2 ? coordinate.substr(0, p - 2) : std::string();
    // The decimal part of the minutes becomes seconds: ".038" times 60 gives 2.28.
    double fraction = 0.0;
    if (p < coordinate.size()) ScanDouble(coordinate.substr(p), fraction);
    const char* sign = (hemisphere == "W" || hemisphere == "S") ? "-" : "";
    return qorUtil::FormatC("%s%s°%s'%s", sign, degrees.c_str(), minutes.c_str(),
                            qorUtil::FormatC("%.2lf", fraction * 60.0).c_str());
}

STRING_FALSE_ALARMS_OFF
void FormatNMEACoord(double degrees, bool longitude, int decimals, std::string& text,
                     std::string& hemisphere) {
    const bool negative = degrees < 0;
    decimals = std::clamp(decimals, 0, 9);
    // For 48.1173 degrees and 5 decimals, units is 288703800 and perDegree 6000000. That leaves d
    // 48, m 7 and f 3800, written "4807.03800". Doubles hold these whole numbers exactly even at 9
    // decimals, where a 32-bit integer would overflow.
    const double scale = std::pow(10.0, decimals);
    // Rounded once as a whole count of minute fractions, so 59.999999 minutes
    // written with 5 decimals become the next degree, not "59.100000".
    const double units = std::floor(std::fabs(degrees) * 60.0 * scale + 0.5);
    const double perDegree = 60.0 * scale;
    const double d = std::floor(units / perDegree);
    const double rest = units - d * perDegree;
    const double m = std::floor(rest / scale);
    const double f = rest - m * scale;
    text = qorUtil::FormatC(longitude ? "%03.0f%02.0f" : "%02.0f%02.0f", d, m);
    if (decimals > 0) text += qorUtil::FormatC(".%0*.0f", decimals, f);
    hemisphere = longitude ? (negative ? "W" : "E") : (negative ? "S" : "N");
}
STRING_FALSE_ALARMS_ON

void AppendNMEAPosition(std::uint16_t datum, const TSemicircle& pos, int decimals,
                        std::vector<std::string>& fields, bool noAltitude) {
    double lat = 0.0, lon = 0.0;
    SemicircleToLatLon(pos, lat, lon, static_cast<int16_t>(datum));
    std::string text, hemisphere;
    FormatNMEACoord(lat, false, decimals, text, hemisphere);
    fields.push_back(text);
    fields.push_back(hemisphere);
    FormatNMEACoord(lon, true, decimals, text, hemisphere);
    fields.push_back(text);
    fields.push_back(hemisphere);
    if (noAltitude) return;
    // Always fills the altitude and its unit when they are wanted, so the fields after them keep
    // their indices.
    fields.push_back(pos.alt == UnknownAltitude ? std::string("0")
                                                : qorUtil::FormatC("%.0lf", double(pos.alt)));
    fields.push_back("M");
}

bool ReadNMEAPosition(std::uint16_t datum, TSemicircle& pos, const std::vector<std::string>& fields, int i,
                      bool positionOnly, bool noTime) {
    // Each failing return comes before the first write to pos, so a refused position leaves the
    // point as it was.
    if (i < 0 || fields.size() < static_cast<std::size_t>(i) + 4) return false;
    double lat = 0.0, lon = 0.0;
    const auto at = [&](int k) -> const std::string& { return fields[static_cast<std::size_t>(i + k)]; };
    if (!CoordinateDegrees(at(0), at(1), lat) || !CoordinateDegrees(at(2), at(3), lon)) return false;
    if (std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0) return false;
    LatLonToSemicircle(pos, lat, lon, static_cast<int16_t>(datum));
    // Clears an altitude left from earlier use of the point, also when just the position is
    // wanted.
    pos.alt = UnknownAltitude;
    if (positionOnly) return true;
    if (fields.size() > 4) pos.alt = ParseNMEAAltitude(fields, 4);
    if (noTime) return true;
    // Stores the UTC time as the fraction of the day; the step for field 9 takes that fraction,
    // joins it to the sentence's date and converts the sum to local time. Their order matters.
    if (fields.size() > 6) pos.date = std::floor(pos.date) + ParseNMEATime(fields[6]);
    if (fields.size() > 9) {
        const double day = ParseNMEADate(fields[9]);
        pos.date = NMEAUtcToLocal(day + (pos.date - std::floor(pos.date)));
    }
    return true;
}

float ParseNMEAAltitude(const std::vector<std::string>& fields, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= fields.size()) return UnknownAltitude;
    double value = 0.0;
    // Unreadable and infinite values both count as unknown, so no such number gets into a point.
    if (!ScanDouble(fields[static_cast<std::size_t>(i)], value) || !std::isfinite(value))
        return UnknownAltitude;
    const bool feet =
        static_cast<std::size_t>(i) + 1 < fields.size() && fields[static_cast<std::size_t>(i) + 1] == "F";
    // A unit other than "F", or none, is taken as metres; "100" with "F" gives 30.48.
    return static_cast<float>(feet ? value * 0.3048 : value);
}

double ParseNMEATime(const std::string& text) {
    if (text.size() < 6) return 0.0;
    const int h = TwoDigits(text, 0), m = TwoDigits(text, 2), s = TwoDigits(text, 4);
    // Index 6 is the separator, skipped unchecked. "123519.50" is 45319.5 seconds, about 0.5245 of
    // a day.
    const int hundredths = text.size() > 7 ? TwoDigits(text, 7) : 0;
    return (h * 3600.0 + m * 60.0 + s + hundredths / 100.0) / 86400.0;
}

double ParseNMEADate(const std::string& text) {
    if (text.size() < 6) return 0.0;
    int year = TwoDigits(text, 4);
    if (year < 1000) year += 2000;
    return EncodeDateTime(year, TwoDigits(text, 2), TwoDigits(text, 0));
}

std::string FormatNMEATime(const TSemicircle& pos) {
    TDateParts p;
    int hundredths = 0;
    if (!UtcParts(pos, p, hundredths)) return "000000.00";
    return qorUtil::FormatC("%02d%02d%02d.%02d", p.hour, p.minute, p.second, hundredths);
}

std::string FormatNMEADate(const TSemicircle& pos) {
    TDateParts p;
    int hundredths = 0;
    if (!UtcParts(pos, p, hundredths)) return "000000";
    return qorUtil::FormatC("%02d%02d%02d", p.day, p.month, p.year % 100);
}

std::string IconLetter(int n) {
    return std::string(1, static_cast<char>('a' + std::clamp(n, 0, 25)));
}

std::string IconToLetters(int code) {
    if (code < 0) return "a";
    code = std::min(code, 701); // two letters reach "zz" at most
    if (code < 26) return IconLetter(code);
    // The first letter is one less than the quotient because single letters use up the first 26
    // codes: 26 is "aa", 27 is "ab" and 701 is "zz".
    return IconLetter(code / 26 - 1) + IconLetter(code % 26);
}

int LettersToIcon(const std::string& text) {
    const auto letter = [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' : -1; };
    if (text.size() == 1) return letter(text[0]);
    if (text.size() == 2 && letter(text[0]) >= 0 && letter(text[1]) >= 0)
        return 26 + 26 * letter(text[0]) + letter(text[1]);
    // Capitals, digits and longer texts end here as well.
    return -1;
}
