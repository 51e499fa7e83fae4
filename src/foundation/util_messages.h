#pragma once
// The program's warning box.
namespace qorUtil {

// Formats printf-style (numbers with "." whatever the locale, any length) and shows
// the text with an OK button and the warning icon, the application title as caption.
void ShowMessageFmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace qorUtil
