#pragma once
// Text whose line ends are given another shape, for the tests of how readers
// end lines: each CR LF, lone LF and lone CR of text becomes end.
#include <string>
#include <string_view>

namespace testing_support {

inline std::string WithLineEnds(std::string_view text, std::string_view end) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            out += text[i];
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += end;
    }
    return out;
}

} // namespace testing_support
