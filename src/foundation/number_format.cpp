#include "foundation/number_format.h"

#include "foundation/pixel.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace qorUtil {

namespace {

// Round to nearest, ties to even, on the exact binary value: what "%.0lf"
// yields, without depending on the floating-point environment.
double RoundHalfEven(double x) {
    if (!std::isfinite(x)) return x;
    const double f = std::floor(x);
    const double diff = x - f; // exact
    if (diff > 0.5) return f + 1.0;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

int Percent(int index, int count) {
    if (count == 0) return 0;
    return ToPixel((static_cast<double>(index) + 1.0) * 100.0 / static_cast<double>(count));
}

int RoundToInt(double x) {
    return ToPixel(RoundHalfEven(x));
}

double RoundToStep(double x, double step, bool up) {
    if (step > 1.0) x = RoundToInt(x);
    return (up ? std::ceil(x / step) : std::floor(x / step)) * step;
}

double RoundToNearestStep(double x, double step) {
    return RoundHalfEven(x / step) * step;
}

namespace {

// Appends text right-aligned in width: zeros after the sign when zeroPad, else blanks before.
void AppendPadded(std::string& out, std::string_view text, int width, bool zeroPad) {
    const std::size_t size = text.size();
    if (width <= 0 || size >= static_cast<std::size_t>(width)) {
        out.append(text);
        return;
    }
    const std::size_t fill = static_cast<std::size_t>(width) - size;
    if (!zeroPad) {
        out.append(fill, ' ');
        out.append(text);
        return;
    }
    const bool sign = !text.empty() && (text.front() == '-' || text.front() == '+');
    if (sign) out += text.front();
    out.append(fill, '0');
    out.append(text.substr(sign ? 1 : 0));
}

} // namespace

void AppendFixed(std::string& out, double x, int decimals, int width, bool zeroPad) {
    // printf takes a negative precision as none given: six decimals.
    if (decimals < 0) decimals = 6;
    // 309 integer digits at most, a sign, a point and the decimals.
    char small[384];
    std::string large;
    char* begin = small;
    std::size_t capacity = sizeof small;
    if (decimals > 64) {
        large.resize(330 + static_cast<std::size_t>(decimals));
        begin = large.data();
        capacity = large.size();
    }
    const auto res = std::to_chars(begin, begin + capacity, x, std::chars_format::fixed, decimals);
    // printf pads infinities and NaN with blanks even when asked for zeros.
    AppendPadded(out, std::string_view(begin, static_cast<std::size_t>(res.ptr - begin)), width,
                 zeroPad && std::isfinite(x));
}

void AppendInt(std::string& out, long long n, int width) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    AppendPadded(out, std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), width, true);
}

std::string FormatFixed(double x, int decimals) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    // 309 integer digits at most, a sign, a point and the decimals.
    std::string out(330 + static_cast<size_t>(decimals < 0 ? 0 : decimals), '\0');
    const auto res = std::to_chars(out.data(), out.data() + out.size(), x, std::chars_format::fixed,
                                   decimals < 0 ? 0 : decimals);
    out.resize(static_cast<size_t>(res.ptr - out.data()));
    return out;
}

std::string FormatDouble(double x) {
    if (!std::isfinite(x)) return FormatFixed(x, 0);
    // Find the fewest decimals that keep x to a thousandth of the last digit. From
    // seven decimals on the text is the same ("%lf", six decimals), so the search
    // stops there: it also ends for denormals, whose steps would underflow.
    double step = 1.0;
    int n = 0;
    while (n < 7) {
        const double v = RoundToStep(x, step, true);
        if (std::fabs(x - v) <= 0.001 * step) break;
        step *= 0.1;
        ++n;
    }
    std::string text = FormatFixed(x, n < 7 ? n : 6);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
    }
    return text;
}

double ParseDouble(std::string_view text) {
    const std::string s(text);
    char* end = nullptr;
    const double v = strtod_l(s.c_str(), &end, CLocale());
    return end == s.c_str() ? 0.0 : v;
}

} // namespace qorUtil
