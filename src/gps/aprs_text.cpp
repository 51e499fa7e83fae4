// Bounded pieces of packet texts.
#include "gps/aprs_text.h"

#include "platform/text_codec.h"

namespace aprs {

std::string Mid(const std::string& text, std::size_t from, std::size_t count) {
    // substr throws when from lies past the end; a packet too short for the field gives an empty
    // piece instead.
    if (from >= text.size()) return {};
    return text.substr(from, count);
}

std::string Blanked(std::string text) {
    // Compared as unsigned, since UTF-8 bytes from 128 up would be negative in a signed char and
    // be blanked too.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return text;
}

std::string LeftCharacters(const std::string& text, std::size_t count) {
    std::size_t i = 0;
    // Each round takes one lead byte and its continuation bytes, so one character of "É1" is two
    // bytes.
    for (std::size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i; // continuation bytes of the same character
    }
    return text.substr(0, i);
}

std::string OnAirBytes(std::string_view report) {
    std::string bytes;
    if (platform::AppendCp1252ReadingBack(report, false, bytes)) return bytes;
    bytes.clear();
    platform::AppendValidUtf8(report, bytes);
    return bytes;
}

std::string ReceivedText(std::string_view bytes) {
    return platform::DecodeUnmarkedLine(bytes);
}

} // namespace aprs
