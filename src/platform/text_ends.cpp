#include "platform/text_ends.h"

namespace platform {

std::size_t FindLineBreak(std::string_view bytes, std::size_t from) {
    for (std::size_t at = from; at < bytes.size(); ++at)
        if (IsLineBreak(bytes[at])) return at;
    return std::string_view::npos;
}

std::size_t AfterLineBreak(std::string_view bytes, std::size_t at, bool final) {
    if (bytes[at] == '\n') return at + 1;
    std::size_t next = at + 1;
    while (next < bytes.size() && bytes[next] == '\r')
        ++next;
    if (next == bytes.size()) return final ? next : std::string_view::npos;
    return bytes[next] == '\n' ? next + 1 : at + 1;
}

} // namespace platform
