#pragma once
// Text helpers of the APRS parser and report builder: packets come from the
// radio, so every piece taken at a fixed offset is bounded by the text's length.
#include <string>
#include <string_view>

namespace aprs {

// count characters from index from (counted from 0); what lies past the end is left out.
std::string Mid(const std::string& text, std::size_t from, std::size_t count = std::string::npos);
// Every control character (below 32) a blank.
std::string Blanked(std::string text);
// The first count characters of a UTF-8 text (a character is never split).
std::string LeftCharacters(const std::string& text, std::size_t count);

// The bytes that a report (UTF-8 text) goes on the air as: in Windows-1252, the
// bytes always sent, where they read back as the report under ReceivedText;
// otherwise in UTF-8, which reads back as it is ("É" then a no-break space,
// "Â°", characters that the code page lacks).
std::string OnAirBytes(std::string_view report);
// What a packet received from the radio (a controller's line, an engine's
// frame) says as UTF-8 text: a packet names no encoding, so it is valid UTF-8
// with multi-byte sequences taken as UTF-8 (as stations send it today, and as
// the own station sends what Windows-1252 would not carry back), anything
// else as Windows-1252.
std::string ReceivedText(std::string_view bytes);

} // namespace aprs
