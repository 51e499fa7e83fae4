#include "platform/text_ends.h"

namespace platform {

std::size_t FindLineBreak(std::string_view bytes, std::size_t from) {
    return FindLineBreakIn(bytes, from);
}

std::size_t AfterLineBreak(std::string_view bytes, std::size_t at, bool final) {
    return AfterLineBreakIn(bytes, at, final);
}

} // namespace platform
