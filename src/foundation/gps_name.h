#pragma once
// Names transliterated for GPS receivers: capitals, digits, blank and "-".
#include <string>
#include <string_view>

namespace qorUtil {

// Each character through the Windows-1252 transliteration table; an unknown one
// becomes a blank, or is dropped when compact (which also drops blanks).
std::string MakeGpsName(std::string_view text, bool compact);

} // namespace qorUtil
