/*
 * Cuts a line of GPS text into fields or character columns and turns those into range-checked
 * numbers. ReadFloat, ReadOptionalDouble and, through the latter, ReadPlace all rest on
 * ReadDouble, so its refusal of non-finite values holds for them too. Scans go into locals first,
 * and the caller's variable is assigned only after the checks pass.
 */
#include "gps/files/gps_text_fields.h"

#include "calibration/calibration_file_support.h"
#include "foundation/number_scan.h"
#include "foundation/util_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::vector<std::string> SplitFields(std::string_view line, char separator) {
    return calFile::Split(line, separator);
}

// The static empty string outlives the call; a reference to a real field lasts only as long as the
// caller's list.
const std::string& FieldAt(const std::vector<std::string>& fields, std::size_t index) {
    static const std::string empty;
    return index < fields.size() ? fields[index] : empty;
}

bool LineBegins(std::string_view line, std::string_view prefix) {
    return qorUtil::StartsWith(qorUtil::Trimmed(line), prefix) > 0;
}

std::string Columns(std::string_view line, std::size_t column, long width) {
    // Columns count characters: step over UTF-8 continuation bytes.
    auto advance = [&](std::size_t pos, std::size_t count) {
        while (count > 0 && pos < line.size()) {
            ++pos;
            // Moves past the whole character: in "é1" (C3 A9 31) one count leads from byte 0 to
            // byte 2.
            while (pos < line.size() && (static_cast<unsigned char>(line[pos]) & 0xC0) == 0x80)
                ++pos;
            --count;
        }
        return pos;
    };
    const std::size_t start = advance(0, column);
    if (start >= line.size()) return {};
    if (width < 0) return std::string(line.substr(start));
    const std::size_t end = advance(start, static_cast<std::size_t>(width));
    return std::string(line.substr(start, end - start));
}

std::string FixedColumns(std::string_view text, int width) {
    // Characters counted as Columns counts them: UTF-8 continuation bytes are not counted.
    std::string out;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && ++count > width) break;
        out += text[i];
    }
    // After a cut, count is width + 1, so it is capped: width 3 pads "abcd" by 0 and "a" by 2.
    out.append(static_cast<std::size_t>(std::max(0, width - std::min(count, width))), ' ');
    return out;
}

bool ReadDouble(std::string_view text, double& value) {
    double v = 0.0;
    if (!ScanDouble(text, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ReadFloat(std::string_view text, float& value) {
    double v = 0.0;
    if (!ReadDouble(text, v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    value = static_cast<float>(v);
    return true;
}

bool ReadInt(std::string_view text, int& value) {
    std::int64_t v = 0;
    // Scanned in 64 bits, so 2147483648 is refused here instead of wrapping in the cast.
    if (!ScanInteger(text, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

bool OnTheEarth(double lat, double lon) {
    // A NaN fails both comparisons and so counts as off the earth.
    return std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0;
}

bool ReadOptionalDouble(std::string_view text, double& value) {
    return qorUtil::Trimmed(text).empty() || ReadDouble(text, value);
}

bool ReadPlace(const std::vector<std::string>& f, std::size_t latAt, std::size_t lonAt, double& lat,
               double& lon) {
    // Starting from the caller's values, a kept one is range-checked as well. Latitude 45 with
    // longitude 200 changes neither.
    double la = lat, lo = lon;
    if (!ReadOptionalDouble(FieldAt(f, latAt), la) || !ReadOptionalDouble(FieldAt(f, lonAt), lo) ||
        !OnTheEarth(la, lo))
        return false;
    lat = la;
    lon = lo;
    return true;
}
