#pragma once
// Text helpers of the APRS parser and report builder: packets come from the
// radio, so every piece taken at a fixed offset is bounded by the text's length.
#include <string>

namespace aprs {

// count characters from index from (counted from 0); what lies past the end is left out.
std::string Mid(const std::string& text, std::size_t from, std::size_t count = std::string::npos);
// Every control character (below 32) a blank.
std::string Blanked(std::string text);
// The first count characters of a UTF-8 text (a character is never split).
std::string LeftCharacters(const std::string& text, std::size_t count);

} // namespace aprs
