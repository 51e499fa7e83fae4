#pragma once
// Dates of the GPS formats: days since 1899-12-30 in local time (0 = no date),
// English month and day names whatever the user's language, and the change
// between universal and local time with the zone rules in force at each instant.
#include <string>
#include <string_view>

struct TDateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int dayOfWeek = 0; // 0 = Sunday
};

// The date of year, month and day at hh:mm:ss; 0 when the date does not exist.
// A time out of range leaves the date at midnight.
double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// The parts of a date, to the nearest second.
TDateParts DecodeDateTime(double date);

// "Jan".."Dec" and "Sun".."Sat".
const char* EnglishMonthName(int month);   // 1..12
const char* EnglishDayName(int dayOfWeek); // 0 = Sunday
// 1..12 for an English short month name in any case; 0 for any other text.
int MonthFromName(std::string_view name);
// Reads "h:m:s" (seconds optional) as a fraction of a day; false when it is no time.
bool ParseTimeOfDay(std::string_view text, double& fraction);
// The date of an English month name, day and year with the time of time text;
// 0 (no date) for an unknown month, a date that does not exist, or 31 Dec 1989,
// which stands for a missing date. An unreadable time gives the bare date.
double BuildDate(std::string_view monthName, std::string_view timeText, int day, int year);
// "year/month/day" and "h:m:s", no zone change; 0 when they form no valid date.
double ParseGpsuDateTime(std::string_view date, std::string_view time);

// Whether the date is a finite number of days within the years 1 to 9999, the
// dates that files can hold; a broken file's other numbers are no date.
bool IsDateInRange(double date);

// Converts between universal and local time with the zone rules in force at the
// instant converted. Keeps the offset of the last quarter of an hour, so long
// tracks convert at the cost of a few look-ups.
class TZoneConverter {
public:
    double ToLocal(double utc);
    double ToUtc(double local);

private:
    long long utcQuarter_ = -1LL << 62;
    int utcOffset_ = 0; // seconds east of UTC
    int localOffset_ = 0;
    bool haveLocal_ = false;
};

// Appends "hh:mm:ss" as "%02d:%02d:%02d" writes it.
void AppendClockTime(std::string& out, int hour, int minute, int second);

// A GPX time "yyyy-mm-ddThh:mm:ssZ" of a local date (fractions dropped).
std::string FormatXmlTime(double local, TZoneConverter& zone);
std::string FormatXmlTime(double local);
// A GPX or TrainingCenterDatabase time in local time; "Z", no suffix, or a
// suffix "+hh:mm" / "-hh:mm" / "+hhmm" says the zone of the text. 0 when unreadable.
double ParseXmlTime(std::string_view text, TZoneConverter& zone);
double ParseXmlTime(std::string_view text);
