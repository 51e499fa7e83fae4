/*
 * Scans a printf format once, counting its integer conversions, and formats a number with it or,
 * if it is refused, with the default format.
 */
#include "route/releve_name.h"

#include "foundation/c_format.h"

#include <cstring>

bool IsReleveNameFormat(const std::string& format) {
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        if (i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::strchr("-+ #0", format[i]))
            ++i;
        std::size_t digits = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && digits < 3)
            ++i, ++digits;
        if (i < format.size() && format[i] == '.') {
            ++i;
            digits = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9' && digits < 3)
                ++i, ++digits;
        }
        // A length modifier, a "*" or a fourth width digit stops the scan here and refuses the
        // format, since the call passes one plain int.
        if (i >= format.size() || (format[i] != 'd' && format[i] != 'i')) return false;
        ++conversions;
    }
    // "%d-%d" counts 2 and "R" counts 0, so both are refused.
    return conversions == 1;
}

std::string FormatReleveName(const std::string& format, int number) {
    // The conditional yields a temporary string, which this reference keeps alive until the call
    // is done.
    const std::string& used = IsReleveNameFormat(format) ? format : std::string(kDefaultReleveNameFormat);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return qorUtil::FormatC(used.c_str(), number);
#pragma GCC diagnostic pop
}
