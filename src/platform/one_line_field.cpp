#include "platform/one_line_field.h"

#include "platform/text_ends.h"

namespace platform {

std::string OneLineField(std::string_view text, std::string_view separators) {
    // One blank for one line end, as the readers count them.
    std::string blanked(separators);
    blanked += '\0';
    return ReplaceLineEnds(text, " ", blanked);
}

} // namespace platform
