#include "ui/number_text.h"

#include <charconv>
#include <string_view>

namespace {

// The text after leading blanks and one "+", which from_chars refuses.
std::string_view NumberStart(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return {};
    if (text[i] == '+') ++i;
    return std::string_view(text).substr(i);
}

} // namespace

bool ReadsAsNumber(const std::string& text) {
    const std::string_view s = NumberStart(text);
    double value = 0.0;
    return std::from_chars(s.data(), s.data() + s.size(), value).ec == std::errc();
}

bool ReadsWholly(const std::string& text) {
    const std::string_view s = NumberStart(text);
    double value = 0.0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec != std::errc()) return false;
    const std::string_view rest(result.ptr, static_cast<std::size_t>(s.data() + s.size() - result.ptr));
    return rest.find_first_not_of(" \t") == std::string_view::npos;
}
