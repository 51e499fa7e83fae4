#pragma once
// printf-style formatting into a text of any length, in the "C" locale whatever
// the user's (numbers always with "."), for files, messages and the trace.
#include <cstdarg>
#include <string>

namespace qorUtil {

std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatC(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

} // namespace qorUtil
