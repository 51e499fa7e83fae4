#pragma once
// Number rounding, formatting and reading of the utility namespace. Nothing
// here depends on the C or C++ locale: "." is always the decimal point.
#include <string>
#include <string_view>

namespace qorUtil {

// |x| < 0.0001: the program's test of a double against zero and, applied to a
// difference, of two doubles for equality.
inline bool IsZero(double x) {
    return x < 0.0001 && x > -0.0001;
}

// The progress in percent of item index (counted from 0) out of count; 0 when count is 0.
int Percent(int index, int count);

// x rounded as "%.0lf" rounds it (to nearest, ties to even), clamped to the int
// range; NaN gives 0.
int RoundToInt(double x);

// x down (or up) to a multiple of step; with step > 1 x is first rounded to an integer.
double RoundToStep(double x, double step, bool up);

// x to the nearest multiple of step (ties to even).
double RoundToNearestStep(double x, double step);

// The shortest decimal text of x, at most six decimals ("2.5", "3", "0.125").
// Infinities give "inf" and "-inf", NaN gives "nan".
std::string FormatDouble(double x);

// Fixed notation with the given number of decimals, as "%.*lf" does.
std::string FormatFixed(double x, int decimals);

// Appends x as "%0*.*f" (zeroPad) or "%*.*f" writes it, without printf's cost:
// the writers of big files call these for every number.
void AppendFixed(std::string& out, double x, int decimals, int width = 0, bool zeroPad = false);
// Appends n as "%0*d" writes it.
void AppendInt(std::string& out, long long n, int width = 0);

// The number at the start of text (leading blanks skipped), as "%lf" reads it;
// 0.0 when there is none.
double ParseDouble(std::string_view text);

} // namespace qorUtil
