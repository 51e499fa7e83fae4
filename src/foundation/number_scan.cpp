/*
 * Reads numbers from the start of a text with std::from_chars, which ignores the locale. The scans
 * let NumberStart cut leading blanks and a plus sign, parse into a local and store it only on
 * success. What follows the number is not looked at, so "12abc" scans as 12.
 */
#include "foundation/number_scan.h"

#include <charconv>

namespace {

// The text after leading blanks and an optional "+" (which from_chars refuses).
std::string_view NumberStart(std::string_view text) {
    size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string_view::npos) return {};
    // The plus is dropped only when no second sign follows: "+5" becomes "5", while "+-5" keeps it
    // and is refused instead of being read as -5.
    if (text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-' && text[i + 1] != '+') ++i;
    return text.substr(i);
}

} // namespace

bool ScanInteger(std::string_view text, std::int64_t& value) {
    const std::string_view s = NumberStart(text);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc()) return false;
    value = v;
    return true;
}

bool ScanDouble(std::string_view text, double& value) {
    const std::string_view s = NumberStart(text);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc()) return false;
    value = v;
    return true;
}

bool ScanHex32(std::string_view text, std::uint32_t& value) {
    std::string_view s = NumberStart(text);
    // from_chars takes no prefix: "0x1F" is cut to "1F" and gives 31. A bare "0x" is left whole
    // and reads as 0.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc()) return false;
    value = v;
    return true;
}

bool EndsInsideNumber(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    if (text.empty()) return false;
    const char last = text.back();
    return last == '-' || last == '+' || last == '.' || last == ':';
}
