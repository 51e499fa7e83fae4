#include "platform/one_line_field.h"

#include "platform/text_ends.h"

namespace platform {

std::string OneLineField(std::string_view text, std::string_view separators) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += ' ';
            // One blank for one line end, as the readers count them.
            i = AfterLineBreak(text, i, true);
            continue;
        }
        out += c == '\0' || separators.find(c) != std::string_view::npos ? ' ' : c;
        ++i;
    }
    return out;
}

} // namespace platform
