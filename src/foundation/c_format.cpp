/*
 * Formats under a temporary per-thread locale, first into a stack buffer and, for longer texts,
 * again into a string of the measured size.
 */
#include "foundation/c_format.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace qorUtil {
namespace {

// Created once, at first use, and kept for the life of the program.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

// Switches this thread to the "C" locale for the guard's life.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

} // namespace

std::string VFormatC(const char* format, va_list args) {
    if (!format) return {};
    CLocaleScope scope;
    char small[512];
    va_list copy;
    // The first pass consumes its argument list, so it gets a copy and args stays fresh for a
    // second.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    // One extra byte for the terminator, trimmed off afterwards: 512 characters need 513.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string FormatC(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = VFormatC(format, args);
    va_end(args);
    return out;
}

} // namespace qorUtil
