/*
 * Turns calendar parts and the date texts of GPS formats into day counts from 1899-12-30, and day
 * counts back into parts and text. The parsers split a text into integers or a month name, and
 * EncodeDateTime checks these and makes the number; FormatXmlTime goes the other way through
 * DecodeDateTime. A result of 0.0 means no date and is handed on from step to step. TZoneConverter
 * moves dates between universal and local time and remembers offsets between calls, so one
 * converter should serve a whole track.
 */
#include "gps/files/gps_dates.h"

#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "platform/text_codec.h"

#include <QDateTime>
#include <QString>

#include <cctype>
#include <cmath>
#include <cstdint>

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr long long kUnixDay = 25569; // 1970-01-01 counted from 1899-12-30
constexpr long long kMsPerDay = 86400000LL;
// 0001-01-01 and 10000-01-01 counted from 1899-12-30.
constexpr double kFirstDate = -693593.0;
constexpr double kEndDate = 2958466.0;

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so that a leap day is the last day of its year: January and
    // February belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February month 11; the unsigned sum wraps round to the right
    // value. (153 * month + 2) / 5 is the number of days before the month: April, month 1, gives
    // 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 2005-03-12: era 5, yoe 5, doy 11, doe 1837, result 12854; with kUnixDay the date is 38423.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same years that begin in March.
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The leap days are taken out before the division by 365. The last day of an era, 146096,
    // gives 145999 / 365 = 399; the bare division would give year 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; EncodeDateTime tests it first.
int DaysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Reads up to max integers separated by anything that is not a digit or a sign.
int ReadIntegers(std::string_view text, int* values, int max, std::size_t* end = nullptr) {
    int n = 0;
    std::size_t i = 0;
    // Blanks and tabs are the separators skipped here, so the callers first turn their own
    // separators into blanks. A sign ends the reading.
    while (n < max) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[i])))) break;
        long long v = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Holds the value below 1,000,000,000, which fits an int; further digits are passed
            // over but not counted.
            if (v < 100000000) v = v * 10 + (text[i] - '0');
            ++i;
        }
        values[n++] = static_cast<int>(v);
        // After the last number wanted any character may follow, such as the "Z" of an XML time;
        // after an earlier one it ends the reading with fewer numbers.
        if (n < max && i < text.size() && text[i] != ' ' && text[i] != '\t') break;
    }
    if (end) *end = i;
    return n;
}

// The date must be in range, or the milliseconds may not fit; the converter tests this first.
long long MsFromDays(double days) {
    return std::llround((days - static_cast<double>(kUnixDay)) * static_cast<double>(kMsPerDay));
}

double DaysFromMs(long long ms) {
    return static_cast<double>(ms) / static_cast<double>(kMsPerDay) + static_cast<double>(kUnixDay);
}

// Seconds east of UTC in force at the universal instant.
int OffsetAtUtc(long long ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime().offsetFromUtc();
}

} // namespace

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return 0.0;
    const double date = static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixDay);
    // 1899-12-30 itself counts as 0, the mark of no date. Without this return, a time on that day
    // would come out as a bare fraction.
    if (date == 0.0) return 0.0;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return date;
    // The time is added before 1899-12-30 as well: 06:00 on 1899-12-29 is -1 + 0.25 = -0.75.
    return date + (hour * 3600 + minute * 60 + second) / 86400.0;
}

TDateParts DecodeDateTime(double date) {
    TDateParts p;
    // Such a number is decoded as 1899-12-30 00:00, which keeps the rounding and the int parts
    // within range.
    if (!std::isfinite(date) || std::fabs(date) > 3e6) date = 0.0;
    // Date and time come from one rounded total, so 23:59:59.6 carries into the next day instead
    // of giving a second 60.
    const long long totalSec = std::llround(date * 86400.0);
    long long days = totalSec / 86400;
    long long sec = totalSec % 86400;
    // Brings the time of a negative date back to 0 to 86399: -0.75 gives -64800 seconds, hence day
    // -1 and 21600, 06:00.
    if (sec < 0) {
        sec += 86400;
        --days;
    }
    CivilFromDays(days - kUnixDay, p.year, p.month, p.day);
    p.hour = static_cast<int>(sec / 3600);
    p.minute = static_cast<int>(sec / 60 % 60);
    p.second = static_cast<int>(sec % 60);
    // 1899-12-30 was a Saturday.
    p.dayOfWeek = static_cast<int>(((days % 7) + 7 + 6) % 7);
    return p;
}

const char* EnglishMonthName(int month) {
    return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

const char* EnglishDayName(int dayOfWeek) {
    return dayOfWeek >= 0 && dayOfWeek <= 6 ? kDays[dayOfWeek] : "";
}

int MonthFromName(std::string_view name) {
    if (name.size() != 3) return 0;
    for (int m = 0; m < 12; ++m)
        if (platform::SameAsciiNoCase(name, kMonths[m])) return m + 1;
    return 0;
}

bool ParseTimeOfDay(std::string_view text, double& fraction) {
    int v[3] = {0, 0, 0};
    std::size_t i = 0;
    int n = 0;
    while (n < 3) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) break;
        int value = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // The cap prevents an overflow and still leaves a long number too large for the range
            // test below.
            if (value < 1000) value = value * 10 + (text[i] - '0');
            ++i;
        }
        v[n++] = value;
        if (i < text.size() && text[i] == ':')
            ++i;
        else
            break;
    }
    // Hours and minutes are required, and fraction is left as it was on failure. Text after the
    // last number is ignored. "14:33:22" gives 52402 / 86400, about 0.6065.
    if (n < 2 || v[0] > 23 || v[1] > 59 || v[2] > 59) return false;
    fraction = (v[0] * 3600 + v[1] * 60 + v[2]) / 86400.0;
    return true;
}

double BuildDate(std::string_view monthName, std::string_view timeText, int day, int year) {
    const int month = MonthFromName(monthName);
    if (month == 0) return 0.0;
    if (year == 1989 && month == 12 && day == 31) return 0.0;
    const double date = EncodeDateTime(year, month, day);
    if (date == 0.0) return 0.0;
    double fraction = 0.0;
    return ParseTimeOfDay(timeText, fraction) ? date + fraction : date;
}

double ParseGpsuDateTime(std::string_view date, std::string_view time) {
    std::string text = std::string(date) + " " + std::string(time);
    for (char& c : text)
        if (c == '/' || c == ':') c = ' ';
    int v[6] = {};
    if (ReadIntegers(text, v, 6) < 6) return 0.0;
    const double d = EncodeDateTime(v[0], v[1], v[2]);
    // EncodeDateTime would turn a time out of range into midnight; here such a time makes the
    // whole text no date.
    if (d == 0.0 || v[3] > 23 || v[4] > 59 || v[5] > 59) return 0.0;
    return EncodeDateTime(v[0], v[1], v[2], v[3], v[4], v[5]);
}

bool IsDateInRange(double date) {
    return std::isfinite(date) && date >= kFirstDate && date < kEndDate;
}

// Dates out of range (a broken file's) stay as they are: their milliseconds would not fit.
double TZoneConverter::ToLocal(double utc) {
    if (utc == 0.0 || !IsDateInRange(utc)) return utc;
    const long long ms = MsFromDays(utc);
    // Zones change their offset on a quarter of an hour: within one the offset holds.
    const long long quarter = ms >= 0 ? ms / 900000 : (ms - 899999) / 900000;
    // The initial utcQuarter_ lies far below the quarters of dates in range, so the first call
    // looks its offset up.
    if (quarter != utcQuarter_) {
        utcQuarter_ = quarter;
        utcOffset_ = OffsetAtUtc(ms);
    }
    return DaysFromMs(ms + utcOffset_ * 1000LL);
}

double TZoneConverter::ToUtc(double local) {
    if (local == 0.0 || !IsDateInRange(local)) return local;
    const long long ms = MsFromDays(local);
    // The offset depends on the instant sought, so the last one found is tried and kept if ToLocal
    // leads back to the same millisecond. In an hour that occurs twice when clocks go back, both
    // offsets would pass and the one already held wins.
    if (haveLocal_) {
        const long long guess = ms - localOffset_ * 1000LL;
        if (MsFromDays(ToLocal(DaysFromMs(guess))) == ms) return DaysFromMs(guess);
    }
    const TDateParts p = DecodeDateTime(local);
    // The wall time has whole seconds and only serves to find the offset; the result is made from
    // ms, which keeps the fraction.
    const QDateTime wall(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second), Qt::LocalTime);
    // For a wall time Qt finds invalid, the offset of ToLocal's last look-up serves, and
    // localOffset_ stays as it was.
    if (!wall.isValid()) return DaysFromMs(ms - utcOffset_ * 1000LL);
    localOffset_ = wall.offsetFromUtc();
    haveLocal_ = true;
    return DaysFromMs(ms - localOffset_ * 1000LL);
}

void AppendClockTime(std::string& out, int hour, int minute, int second) {
    qorUtil::AppendInt(out, hour, 2);
    out += ':';
    qorUtil::AppendInt(out, minute, 2);
    out += ':';
    qorUtil::AppendInt(out, second, 2);
}

std::string FormatXmlTime(double local, TZoneConverter& zone) {
    // The floor drops the fraction, which DecodeDateTime would round; the 1e-6 saves a whole
    // second stored a hair too low from losing one. A date of 0 is written as 1899-12-30, so
    // callers must test for it.
    const TDateParts p = DecodeDateTime(std::floor(zone.ToUtc(local) * 86400.0 + 1e-6) / 86400.0);
    // "%04d-%02d-%02dT%02d:%02d:%02dZ", once for every point of a track.
    std::string text;
    text.reserve(24);
    qorUtil::AppendInt(text, p.year, 4);
    text += '-';
    qorUtil::AppendInt(text, p.month, 2);
    text += '-';
    qorUtil::AppendInt(text, p.day, 2);
    text += 'T';
    AppendClockTime(text, p.hour, p.minute, p.second);
    text += 'Z';
    return text;
}

std::string FormatXmlTime(double local) {
    TZoneConverter zone;
    return FormatXmlTime(local, zone);
}

double ParseXmlTime(std::string_view text, TZoneConverter& zone) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    text.remove_prefix(i);
    // yyyy-mm-ddThh:mm:ss[.fff][Z|+hh:mm|-hh:mm]
    // The separators as blanks, on the stack for the usual short text.
    char small[64];
    std::string large;
    char* digits = small;
    if (text.size() > sizeof small) {
        large.resize(text.size());
        digits = large.data();
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        // One character replaces one, so positions in the copy hold in the text. The sign of the
        // zone is lost here and is read from the text below.
        digits[k] = c == '-' || c == ':' || c == 'T' || c == 't' ? ' ' : c;
    }
    int v[6] = {};
    std::size_t end = 0;
    if (ReadIntegers(std::string_view(digits, text.size()), v, 6, &end) < 6) return 0.0;
    if (EncodeDateTime(v[0], v[1], v[2]) == 0.0 || v[3] > 23 || v[4] > 59 || v[5] > 59) return 0.0;
    double utc = EncodeDateTime(v[0], v[1], v[2], v[3], v[4], v[5]);
    // What follows the seconds in the original text: a fraction, then the zone.
    std::size_t k = end;
    // The fraction of a second is skipped, not added.
    if (k < text.size() && (text[k] == '.' || text[k] == ',')) {
        ++k;
        while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])))
            ++k;
    }
    while (k < text.size() && text[k] == ' ')
        ++k;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
        const int sign = text[k] == '-' ? -1 : 1;
        std::string rest(text.substr(k + 1));
        int hh = 0, mm = 0;
        std::size_t n = 0;
        while (n < rest.size() && std::isdigit(static_cast<unsigned char>(rest[n])))
            ++n;
        // The digits are counted before std::stoi, so it gets two at most. "+0530" is split into
        // 05 and 30.
        if (n == 4) {
            hh = std::stoi(rest.substr(0, 2));
            mm = std::stoi(rest.substr(2, 2));
        } else if (n >= 1 && n <= 2) {
            hh = std::stoi(rest.substr(0, n));
            if (n < rest.size() && rest[n] == ':') {
                std::size_t m = n + 1;
                while (m < rest.size() && std::isdigit(static_cast<unsigned char>(rest[m])) && m < n + 3)
                    ++m;
                if (m > n + 1) mm = std::stoi(rest.substr(n + 1, m - n - 1));
            }
        }
        // A zone east of UTC is ahead of it, so its offset is subtracted: 14:33 at +02:00 is 12:33
        // universal time. An offset beyond these limits is ignored and the time taken as
        // universal.
        if (hh <= 14 && mm <= 59) utc -= sign * (hh * 60 + mm) / 1440.0;
    }
    return zone.ToLocal(utc);
}

// A new converter holds no offset, so each call looks one up; loops over many points should pass
// their own.
double ParseXmlTime(std::string_view text) {
    TZoneConverter zone;
    return ParseXmlTime(text, zone);
}
