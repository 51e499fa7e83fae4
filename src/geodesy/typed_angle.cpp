/*
 * Accepts a typed angle only when the whole text fits one of the known forms, and returns nothing
 * otherwise. ReadNumbers walks the text with a TScanner, ReadWholeAngle judges what is left over,
 * and TextToAngle then supplies the value. Range and hemisphere letter are checked last against
 * the kind of angle.
 */
#include "geodesy/typed_angle.h"

#include "foundation/util_text.h"
#include "geodesy/angle_scan.h"
#include "geodesy/angle_text.h"

#include <cmath>
#include <cstdlib>

namespace {

using namespace angleScan;

bool IsHemisphereLetter(char c) {
    return c != '\0' && std::string_view("NnSsEeWwOo").find(c) != std::string_view::npos;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLatitudeLetter(char c) {
    return c == 'N' || c == 'n' || c == 'S' || c == 's';
}

// Minutes or seconds typed after their mark: none (read as 0 by the reader), or an
// unsigned number below 60.
bool ReadPart(TScanner& scan) {
    const char next = scan.Next();
    // Any character other than a sign is left unread, and ReadWholeAngle refuses it unless it is a
    // closing mark or a hemisphere letter.
    if (!IsDigit(next) && next != '.') return next != '-' && next != '+';
    double part = 0.0;
    return scan.ReadDecimal(part) && part < 60.0;
}

// The numbers, in the branch the reader takes for this text; the cursor ends after them.
// mark is the closing mark the last number may carry.
bool ReadNumbers(const std::string& text, TScanner& scan, std::string_view& mark) {
    // Three forms are told apart by their marks: decimal degrees, whole degrees with decimal
    // minutes, and whole degrees and minutes with decimal seconds. So 48°30'15 is read as 48, 30
    // and 15, while 48°60'15 fails on its minutes.
    if (!HasTwoAfter(text, text.find(kDegreeSign), kDegreeSign.size())) {
        double degrees = 0.0;
        mark = kDegreeSign;
        return scan.ReadDecimal(degrees);
    }
    int degrees = 0;
    // Widened before abs, because the smallest int has no positive counterpart. The tighter limit
    // for latitudes is applied later by ReadWholeAngle.
    if (!scan.ReadInt(degrees) || !scan.Literal(kDegreeSign) ||
        std::abs(static_cast<long long>(degrees)) > 180)
        return false;
    if (!HasTwoAfter(text, text.find('\''), 1)) {
        mark = "'";
        return ReadPart(scan);
    }
    int minutes = 0;
    mark = "\"";
    return IsDigit(scan.Next()) && scan.ReadInt(minutes) && minutes < 60 && scan.Literal("'") &&
           ReadPart(scan);
}

} // namespace

std::optional<double> ReadWholeAngle(std::string_view input, TAngleKind kind) {
    const std::string_view trimmed = qorUtil::TrimmedView(input);
    if (trimmed.empty()) return std::nullopt;
    char letter = 0;
    if (!StartsNumber(trimmed.front())) {
        if (!IsHemisphereLetter(trimmed.front())) return std::nullopt;
        letter = trimmed.front();
    }
    const std::string text = ReaderText(trimmed);
    TScanner scan(text);
    std::string_view mark;
    if (!ReadNumbers(text, scan, mark)) return std::nullopt;
    std::string_view rest = scan.Unread();
    // The closing mark is optional, but only the one belonging to the last number read is skipped.
    if (rest.substr(0, mark.size()) == mark) rest.remove_prefix(mark.size());
    rest = qorUtil::TrimmedView(rest);
    // A trailing letter counts only when none came first; in "N 45 N" the second letter stays in
    // rest and the text is refused.
    if (rest.size() == 1 && letter == 0 && IsHemisphereLetter(rest.front())) {
        letter = rest.front();
        rest.remove_prefix(1);
    }
    if (!rest.empty()) return std::nullopt;

    // The scan above only checks the form; the value comes from the trimmed input, not from the
    // scanned numbers.
    const double angle = TextToAngle(trimmed);
    if (!std::isfinite(angle) || std::fabs(angle) > (kind == TAngleKind::Latitude ? 90.0 : 180.0))
        return std::nullopt;
    if (letter != 0) {
        const bool southOrWest = !(letter == 'N' || letter == 'n' || letter == 'E' || letter == 'e');
        if (!southOrWest && angle < 0.0) return std::nullopt; // "N -45": the minus and the letter disagree
        // A letter of the other axis is refused, so "45 E" is no latitude although 45 is in range.
        if (kind == TAngleKind::Latitude && !IsLatitudeLetter(letter)) return std::nullopt;
        if (kind == TAngleKind::Longitude && IsLatitudeLetter(letter)) return std::nullopt;
    }
    return angle;
}
