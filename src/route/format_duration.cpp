/*
 * Turns a number of seconds into words by peeling off days, hours and minutes with truncating
 * divisions, each step working on the remainder of the one before. DateSpanSeconds gives the span
 * between two dates in the unit FormatDuration takes.
 */
#include "route/format_duration.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

std::string Part(unsigned count, int wordId) {
    return qorUtil::FormatC("%u %s%s", count, LoadStr(wordId).c_str(), count >= 2 ? "s" : "");
}

} // namespace

double DateSpanSeconds(double firstDate, double lastDate) {
    return std::round(std::fabs(lastDate - firstDate) * 86400.0 * 1000.0) / 1000.0;
}

std::string FormatDuration(double seconds) {
    if (!(seconds > 0.0)) return {}; // negative, zero and NaN alike
    // Every count must fit its 16 bits: at most 65535 days and a last second.
    seconds = std::min(seconds, 65536.0 * 86400.0 - 1.0);
    const double wholeDays = std::trunc(seconds / 86400.0);
    const auto days = static_cast<std::uint16_t>(wholeDays);
    double r = seconds - wholeDays * 86400.0;
    const auto hours = static_cast<std::uint16_t>(std::trunc(r / 3600.0));
    r -= hours * 3600.0;
    const auto minutes = static_cast<std::uint16_t>(std::trunc(r / 60.0));
    r -= minutes * 60.0;
    // A fraction of a second is cut off, so 0.9 seconds leaves all four counts at zero and the
    // text empty.
    const auto secs = static_cast<std::uint16_t>(std::trunc(r));

    std::string text;
    auto add = [&text](const std::string& part) {
        if (!text.empty()) text += ' ';
        text += part;
    };
    if (days != 0) add(Part(days, strid::DurationDay));
    if (hours != 0) add(Part(hours, strid::DurationHour));
    if (minutes != 0) add(Part(minutes, strid::DurationMinute));
    // 1799 seconds gives "29 minutes 59 seconds", 1800 gives "30 minutes", and 3661 drops its last
    // second because an hour is present.
    if (secs != 0 && days == 0 && hours == 0 && minutes < 30) add(Part(secs, strid::DurationSecond));
    return text;
}
