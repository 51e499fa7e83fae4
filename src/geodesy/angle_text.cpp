/*
 * Writes angles in the three formats and reads them back from loosely typed text. In the forms
 * with minutes, both directions work on the magnitude and settle the sign separately. The reader
 * chooses between plain degrees, degrees with minutes, and all three parts by which marks have at
 * least two characters behind them, then scans from left to right; a part that is not reached
 * stays 0.
 */
#include "geodesy/angle_text.h"

#include "foundation/number_format.h"
#include "foundation/util_text.h"
#include "geodesy/angle_scan.h"

#include <cmath>

namespace {

using angleScan::kDegreeSign;

// Zero-pads a non-negative number text to a width, as "%0Nf" does.
std::string ZeroPad(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// Forces the sign instead of flipping it, so a minus together with a letter, as in "S -12", still
// gives -12.
double Negative(double v) {
    return -std::fabs(v);
}

} // namespace

std::string AngleToText(double degrees, TDegreeFormat format) {
    if (format == DegreeFormatDecimal) return qorUtil::FormatFixed(degrees, 6);
    const bool negative = degrees < 0.0;
    const double value = std::fabs(degrees);
    double d = std::trunc(value);
    double m = (value - d) * 60.0;
    if (format == DegreeFormatDM) {
        // Carry whatever the three decimals would print as 60.000.
        std::string minutes = qorUtil::FormatFixed(m, 3);
        // The test is on the rounded text, because that is what gets printed: 45.99999999 has
        // 59.9999994 minutes, prints as "60.000" and so becomes 46°00.000.
        if (minutes == "60.000") {
            d += 1.0;
            minutes = "0.000";
        }
        return qorUtil::FormatFixed(negative ? -d : d, 0) + std::string(kDegreeSign) + ZeroPad(minutes, 6);
    }
    double wholeMinutes = std::trunc(m);
    // Carry only what the one decimal would print as 60.0, so 59.8 s stays 59.8 s.
    std::string seconds = qorUtil::FormatFixed((m - wholeMinutes) * 60.0, 1);
    if (seconds == "60.0") {
        seconds = "0.0";
        wholeMinutes += 1.0;
    }
    // The carry from the seconds can make this 60, which moves on into the degrees: 12°59'59.97
    // goes through 12°60'00.0 to 13°00'00.0.
    if (wholeMinutes > 59.5) {
        wholeMinutes = 0.0;
        d += 1.0;
    }
    return qorUtil::FormatFixed(negative ? -d : d, 0) + std::string(kDegreeSign) +
           ZeroPad(qorUtil::FormatFixed(wholeMinutes, 0), 2) + "'" + ZeroPad(seconds, 4);
}

double TextToAngle(std::string_view input) {
    using namespace angleScan;
    if (input.empty()) return 0.0;
    // Looked up in the input itself, since ReaderText blanks a leading letter.
    const bool signLetter = qorUtil::TrimmedView(input).find_first_of("WwoOSs") != std::string_view::npos;
    const std::string text = ReaderText(input);
    // Remembered from the text because an integer 0 has no sign: "-0°30.5" reads deg as 0 and
    // would otherwise come out positive.
    const bool leadingMinus = !text.empty() && text[0] == '-';

    const size_t degreePos = text.find(kDegreeSign);
    // "12.5" and "12.5°" both end here and are read as one decimal number.
    if (!HasTwoAfter(text, degreePos, kDegreeSign.size())) {
        const double v = qorUtil::ParseDouble(text);
        return signLetter ? Negative(v) : v;
    }

    TScanner scan(text);
    int deg = 0;
    const size_t minutePos = text.find('\'');
    // No seconds follow, so the minutes may have decimals: "45°30.5" is 45 + 30.5 / 60 =
    // 45.508333. "45°30'" also comes here, as nothing stands behind its apostrophe.
    if (!HasTwoAfter(text, minutePos, 1)) {
        double minutes = 0.0;
        if (scan.ReadInt(deg) && scan.Literal(kDegreeSign)) minutes = scan.Rest();
        const double value = std::abs(static_cast<double>(deg)) + minutes / 60.0;
        return (value < 0.0 || leadingMinus || signLetter) ? Negative(value) : value;
    }

    int minutes = 0;
    double seconds = 0.0;
    // The chain stops at the first part that does not match, and the parts after it keep their 0.
    if (scan.ReadInt(deg) && scan.Literal(kDegreeSign) && scan.ReadInt(minutes) && scan.Literal("'"))
        seconds = scan.Rest();
    if (std::abs(static_cast<long long>(deg)) > 180) deg %= 180;
    if (minutes < 0 || minutes > 60) minutes %= 60;
    // For "45°30'36.0" this is 45 + (30 + 0.6) / 60 = 45.51.
    const double value = std::abs(static_cast<double>(deg)) + (minutes + seconds / 60.0) / 60.0;
    return (deg < 0 || leadingMinus || signLetter) ? Negative(value) : value;
}

std::string GetDegreeFormatName(TDegreeFormat format) {
    switch (format) {
    case DegreeFormatDMS:
        return "dd°mm'ss.s";
    case DegreeFormatDecimal:
        return "dd.dddddd";
    case DegreeFormatDM:
        return "dd°mm.mmm";
    default:
        return "? dms";
    }
}

void FillDegreeFormatList(std::vector<std::string>& list) {
    for (TDegreeFormat f = 0; f < 3; ++f)
        list.push_back(GetDegreeFormatName(f));
}
