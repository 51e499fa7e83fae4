#include "ui/number_text.h"

#include "foundation/altitude.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

std::string_view SkipBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// One "+" goes, which from_chars refuses.
std::string_view WithoutPlus(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return s;
}

// Where the finite number that starts s ends; null when none starts it.
const char* FiniteNumberEnd(std::string_view s) {
    double value = 0.0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) return nullptr;
    return result.ptr;
}

bool StartsNumber(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

} // namespace

bool ReadsAsAngle(const std::string& text) {
    std::string_view s = SkipBlanks(text);
    if (!s.empty() && !StartsNumber(s.front())) {
        // A hemisphere letter, a UTF-8 character whole.
        s.remove_prefix(1);
        while (!s.empty() && (static_cast<unsigned char>(s.front()) & 0xC0) == 0x80)
            s.remove_prefix(1);
        s = SkipBlanks(s);
    }
    return FiniteNumberEnd(WithoutPlus(s)) != nullptr;
}

bool ReadsWholly(const std::string& text) {
    const std::string_view s = WithoutPlus(SkipBlanks(text));
    const char* end = FiniteNumberEnd(s);
    if (!end) return false;
    const std::string_view rest(end, static_cast<std::size_t>(s.data() + s.size() - end));
    return SkipBlanks(rest).empty();
}

bool ReadAltitude(const std::string& text, TAltitude& altitude) {
    TAltitude read = altitude;
    if (!ReadsWholly(text) || read.SetText(text) != 1) return false;
    altitude = read;
    return true;
}
