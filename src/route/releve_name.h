#pragma once
// The name of a new releve, from the ReleveNameFormat option and a number ("R%03d"
// and 3 give "R003"). The option is a printf format of the user's settings, so it
// is used only when it holds exactly one integer conversion and nothing else to
// convert; any other text gives the default format.
#include <string>

inline constexpr const char* kDefaultReleveNameFormat = "R%03d";

// True for a format with exactly one "%d" or "%i" conversion (flags, width and
// precision allowed) and otherwise only literal text and "%%".
bool IsReleveNameFormat(const std::string& format);

std::string FormatReleveName(const std::string& format, int number);
