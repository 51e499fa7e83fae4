#include "geodesy/angle_text.h"

#include "foundation/number_format.h"

#include <climits>
#include <cmath>

namespace {

constexpr std::string_view kDegreeSign = "°";

// Zero-pads a non-negative number text to a width, as "%0Nf" does.
std::string ZeroPad(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads the text the way sscanf reads "%d" and literal characters, keeping
// its rule that reading stops at the first mismatch.
class TScanner {
public:
    explicit TScanner(std::string_view text) : text_(text) {}

    bool ReadInt(int& value) {
        size_t i = pos_;
        while (i < text_.size() && IsCSpace(text_[i]))
            ++i;
        bool negative = false;
        if (i < text_.size() && (text_[i] == '-' || text_[i] == '+')) negative = text_[i++] == '-';
        const size_t digits = i;
        long long v = 0;
        while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') {
            if (v <= INT_MAX) v = v * 10 + (text_[i] - '0');
            ++i;
        }
        if (i == digits) return false;
        if (v > INT_MAX) v = INT_MAX;
        value = static_cast<int>(negative ? -v : v);
        pos_ = i;
        return true;
    }

    bool Literal(std::string_view s) {
        if (text_.substr(pos_, s.size()) != s) return false;
        pos_ += s.size();
        return true;
    }

    // "%lf": the number at the cursor, 0 when there is none.
    double Rest() const { return qorUtil::ParseDouble(text_.substr(pos_)); }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Leading and trailing blanks and control characters.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Characters (not bytes) of UTF-8 text.
size_t CharCount(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Whether at least two characters follow the mark found at pos.
bool HasTwoAfter(std::string_view text, size_t pos, size_t markSize) {
    return pos != std::string_view::npos && CharCount(text.substr(pos + markSize)) >= 2;
}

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
        if (minutes == "60.000") {
            d += 1.0;
            minutes = "0.000";
        }
        return qorUtil::FormatFixed(negative ? -d : d, 0) + std::string(kDegreeSign) + ZeroPad(minutes, 6);
    }
    double wholeMinutes = std::trunc(m);
    double s = (m - wholeMinutes) * 60.0;
    if (s > 59.5) {
        s = 0.0;
        wholeMinutes += 1.0;
    }
    if (wholeMinutes > 59.5) {
        wholeMinutes = 0.0;
        d += 1.0;
    }
    return qorUtil::FormatFixed(negative ? -d : d, 0) + std::string(kDegreeSign) +
           ZeroPad(qorUtil::FormatFixed(wholeMinutes, 0), 2) + "'" + ZeroPad(qorUtil::FormatFixed(s, 1), 4);
}

double TextToAngle(std::string_view input) {
    if (input.empty()) return 0.0;
    std::string text(Trim(input));
    const bool signLetter = text.find_first_of("WwoOSs") != std::string::npos;
    if (!text.empty()) {
        const char c = text[0];
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+')) {
            // A leading hemisphere letter; a multi-byte character is blanked whole.
            size_t n = 1;
            while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
                ++n;
            text.replace(0, n, " ");
        }
    }
    const bool leadingMinus = !text.empty() && text[0] == '-';

    const size_t degreePos = text.find(kDegreeSign);
    if (!HasTwoAfter(text, degreePos, kDegreeSign.size())) {
        const double v = qorUtil::ParseDouble(text);
        return signLetter ? Negative(v) : v;
    }

    TScanner scan(text);
    int deg = 0;
    const size_t minutePos = text.find('\'');
    if (!HasTwoAfter(text, minutePos, 1)) {
        double minutes = 0.0;
        if (scan.ReadInt(deg) && scan.Literal(kDegreeSign)) minutes = scan.Rest();
        const double value = std::abs(static_cast<double>(deg)) + minutes / 60.0;
        return (value < 0.0 || leadingMinus || signLetter) ? Negative(value) : value;
    }

    int minutes = 0;
    double seconds = 0.0;
    if (scan.ReadInt(deg) && scan.Literal(kDegreeSign) && scan.ReadInt(minutes) && scan.Literal("'"))
        seconds = scan.Rest();
    if (std::abs(static_cast<long long>(deg)) > 180) deg %= 180;
    if (minutes < 0 || minutes > 60) minutes %= 60;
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
