/*
 * Builds the menu caption of a recent file and gets the file name back from it. Escape and
 * Unescape are inverses, so a name with "&" survives the round trip.
 */
#include "ui/recent_caption.h"

#include "platform/string_false_alarms.h"

namespace {

std::string Escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '&') out += '&';
        out += c;
    }
    return out;
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // The second "&" of a pair is skipped; a single one is kept.
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;
    }
    return out;
}

} // namespace

STRING_FALSE_ALARMS_OFF
std::string RecentFileCaption(int number, std::string_view fileName) {
    return "&" + std::to_string(number) + " " + Escape(fileName);
}
STRING_FALSE_ALARMS_ON

std::string RecentFileFromCaption(std::string_view caption) {
    const std::size_t space = caption.find(' ');
    // In "&1 a b" the first space is at index 2, so "a b" remains.
    if (space != std::string_view::npos && space < 3) caption.remove_prefix(space + 1);
    return Unescape(caption);
}
