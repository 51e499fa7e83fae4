#pragma once
// Names transliterated for GPS receivers: capitals, digits, blank and "-"; or
// every character their files' code page holds.
#include <string>
#include <string_view>

namespace qorUtil {

// Each character through the Windows-1252 transliteration table; an unknown one
// becomes a blank, or is dropped when compact (which also drops blanks).
std::string MakeGpsName(std::string_view text, bool compact);

// UTF-8 text for a device whose files are Windows-1252: each character that the
// code page lacks as the nearest it holds (the letter without its marks, "ő"
// as "o", "Ł" as "L"; a narrow no-break space as a no-break space), else "?";
// every other character, and bytes that are no UTF-8, as they are.
std::string NearestCp1252(std::string_view text);

} // namespace qorUtil
