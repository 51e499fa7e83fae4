#pragma once
// Small text helpers of the utility namespace; they work on characters (UTF-8).
#include <string>
#include <string_view>
#include <vector>

namespace qorUtil {

// A menu or button caption made plain: cut before the first "...", each single
// "&" dropped and "&&" giving one "&" ("&Save as..." gives "Save as").
std::string PlainCaption(std::string_view caption);

// The length in bytes of the start of s that equals prefix without regard to case;
// 0 when s does not begin with prefix (and for an empty prefix).
int StartsWith(std::string_view s, std::string_view prefix);

// The text without the blanks and control characters at either end.
std::string Trimmed(std::string_view text);
std::string_view TrimmedView(std::string_view text); // the same without a copy

// The words of text, separated by runs of blanks: space, tab, CR, LF, vertical
// tab, form feed and NUL (a device's text may end in one).
std::vector<std::string> SplitWords(std::string_view text);

} // namespace qorUtil
