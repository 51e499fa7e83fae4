/*
 * Applies the header's line-end templates to bytes and rewrites multi-line text in one pass over
 * it.
 */
#include "platform/text_ends.h"

namespace platform {

std::size_t FindLineBreak(std::string_view bytes, std::size_t from) {
    return FindLineBreakIn(bytes, from);
}

std::size_t AfterLineBreak(std::string_view bytes, std::size_t at, bool final) {
    return AfterLineBreakIn(bytes, at, final);
}

std::string ReplaceLineEnds(std::string_view text, std::string_view with, std::string_view blanked) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (IsLineBreak(c)) {
            out += with;
            // The whole text is here, so the call is final: a CR at its very end counts at once
            // instead of giving npos.
            i = AfterLineBreak(text, i, true);
            continue;
        }
        out += blanked.find(c) != std::string_view::npos ? ' ' : c;
        ++i;
    }
    return out;
}

} // namespace platform
