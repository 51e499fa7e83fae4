#include "platform/one_line_field.h"

namespace platform {

std::size_t LineEndLength(std::string_view text) {
    if (text.starts_with("\r\r\n")) return 3;
    if (text.starts_with("\r\n") || text.starts_with("\n\r")) return 2;
    return 1;
}

std::string OneLineField(std::string_view text, std::string_view separators) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += ' ';
            i += LineEndLength(text.substr(i));
            continue;
        }
        out += c == '\0' || separators.find(c) != std::string_view::npos ? ' ' : c;
        ++i;
    }
    return out;
}

} // namespace platform
