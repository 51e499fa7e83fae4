/*
 * Turns an angle text into something readable and takes numbers and marks from it one after
 * another. ReaderText trims and blanks first, HasTwoAfter says whether a mark has enough behind it
 * to choose a branch, and a TScanner then walks the prepared text. The reading methods share one
 * cursor and move it only when they succeed, so a failed read can be followed by another try at
 * the same place. The scanner keeps a view, so the text must outlive it.
 */
#include "geodesy/angle_scan.h"

#include "foundation/number_format.h"
#include "foundation/util_text.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace angleScan {

bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool StartsNumber(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+';
}

std::string ReaderText(std::string_view input) {
    std::string text(qorUtil::TrimmedView(input));
    if (!text.empty() && !StartsNumber(text[0])) {
        size_t n = 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte letter goes as a
        // whole and leaves one blank.
        while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            ++n;
        text.replace(0, n, " ");
    }
    return text;
}

namespace {

size_t CharCount(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

// The npos test must come first: substr would throw on a position past the end.
bool HasTwoAfter(std::string_view text, size_t pos, size_t markSize) {
    return pos != std::string_view::npos && CharCount(text.substr(pos + markSize)) >= 2;
}

size_t TScanner::SkipSpaces(size_t i) const {
    while (i < text_.size() && IsCSpace(text_[i]))
        ++i;
    return i;
}

bool TScanner::ReadInt(int& value) {
    size_t i = SkipSpaces(pos_);
    bool negative = false;
    if (i < text_.size() && (text_[i] == '-' || text_[i] == '+')) negative = text_[i++] == '-';
    const size_t digits = i;
    long long v = 0;
    while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9') {
        // Growth stops once v has passed INT_MAX, so a long run of digits cannot overflow v, yet
        // the digits are still consumed. "99999999999" ends as INT_MAX, and with a minus as
        // -INT_MAX, whose absolute value still fits an int.
        if (v <= INT_MAX) v = v * 10 + (text_[i] - '0');
        ++i;
    }
    if (i == digits) return false;
    if (v > INT_MAX) v = INT_MAX;
    value = static_cast<int>(negative ? -v : v);
    pos_ = i;
    return true;
}

bool TScanner::Literal(std::string_view s) {
    // Near the end substr gives a shorter piece, which simply compares unequal.
    if (text_.substr(pos_, s.size()) != s) return false;
    pos_ += s.size();
    return true;
}

double TScanner::Rest() const {
    return qorUtil::ParseDouble(text_.substr(pos_));
}

bool TScanner::ReadDecimal(double& value) {
    size_t i = SkipSpaces(pos_);
    // from_chars takes no "+"; a second sign after it reads as nothing, as in "%lf".
    if (i < text_.size() && text_[i] == '+') {
        ++i;
        if (i < text_.size() && (text_[i] == '-' || text_[i] == '+')) return false;
    }
    const char* first = text_.data() + i;
    const char* last = text_.data() + text_.size();
    double v = 0.0;
    const auto result = std::from_chars(first, last, v);
    if (result.ec != std::errc() || !std::isfinite(v)) return false;
    value = v;
    pos_ = static_cast<size_t>(result.ptr - text_.data());
    return true;
}

char TScanner::Next() const {
    const size_t i = SkipSpaces(pos_);
    return i < text_.size() ? text_[i] : '\0';
}

} // namespace angleScan
