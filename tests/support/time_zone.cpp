/*
 * Switches the process's TZ and converts wall times between that zone and UTC by way of a time_t
 * instant. The setting is shared by the whole process, and tzset follows each change so that the C
 * library takes it up.
 */
#include "time_zone.h"

#include <cstdlib>
#include <ctime>

namespace testing_support {

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (previous_)
        setenv("TZ", previous_->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

namespace {

std::tm ToTm(const TWallTime& t) {
    std::tm tm{};
    // tm counts years from 1900 and months from 0: July 2024 becomes 124 and 6.
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // Lets mktime work out whether summer time holds; 0 would shift summer times.
    tm.tm_isdst = -1;
    return tm;
}

TWallTime FromTm(const std::tm& tm) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

} // namespace

TWallTime LocalOfUtc(const TWallTime& utc) {
    std::tm tm = ToTm(utc);
    const std::time_t instant = timegm(&tm);
    std::tm local{};
    localtime_r(&instant, &local);
    return FromTm(local);
}

TWallTime UtcOfLocal(const TWallTime& local) {
    std::tm tm = ToTm(local);
    const std::time_t instant = std::mktime(&tm);
    std::tm utc{};
    gmtime_r(&instant, &utc);
    return FromTm(utc);
}

} // namespace testing_support
