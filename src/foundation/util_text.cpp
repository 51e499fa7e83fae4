/*
 * Turns captions and other text into plain pieces by scanning string views. Only StartsWith
 * decodes UTF-8, through NextCodePoint; the other functions compare single bytes, which is enough
 * because they look for ASCII characters and no byte of a multi-byte sequence is below 0x80. A
 * view from TrimmedView points into the caller's text and must not outlive it.
 */
#include "foundation/util_text.h"

#include <QChar>
#include <QString>

namespace qorUtil {
namespace {

// The next code point of UTF-8 text at i, advancing i; a byte that starts no valid
// sequence counts as one character of its own value.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow: 0xC3 announces one, so C3 A9 gives
    // (0x03 << 6) | 0x29 = 0xE9.
    const std::size_t extra = b0 >= 0xF0 && b0 < 0xF8   ? 3
                              : b0 >= 0xE0 && b0 < 0xF0 ? 2
                              : b0 >= 0xC0 && b0 < 0xE0 ? 1
                                                        : 0;
    char32_t cp = extra == 3 ? (b0 & 0x07) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x1F);
    // A sequence cut off by the end of the text is refused here, before its missing bytes would be
    // read.
    bool valid = extra > 0 && i + extra < s.size();
    for (std::size_t k = 1; valid && k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        valid = (b & 0xC0) == 0x80;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (!valid) {
        ++i;
        return b0;
    }
    i += 1 + extra;
    return cp;
}

} // namespace

std::string PlainCaption(std::string_view caption) {
    if (const auto dots = caption.find("..."); dots != std::string_view::npos)
        caption = caption.substr(0, dots);
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            out += '&';
            ++i;
        }
    }
    return out;
}

int StartsWith(std::string_view s, std::string_view prefix) {
    if (prefix.empty()) return 0;
    std::size_t i = 0, j = 0;
    while (j < prefix.size()) {
        if (i >= s.size()) return 0;
        const char32_t a = NextCodePoint(s, i), b = NextCodePoint(prefix, j);
        if (a != b && QChar::toCaseFolded(a) != QChar::toCaseFolded(b)) return 0;
    }
    // The matched length can differ from prefix.size(): the Kelvin sign takes three bytes in s and
    // folds to the one-byte "k".
    return static_cast<int>(i);
}

std::string Trimmed(std::string_view text) {
    return std::string(TrimmedView(text));
}

std::string_view TrimmedView(std::string_view text) {
    // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed,
    // and be trimmed as blanks.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> SplitWords(std::string_view text) {
    // The length is given because a view made from the literal alone would stop at the NUL and
    // lose it from the set.
    constexpr std::string_view blanks(" \t\r\n\v\f\0", 7);
    std::vector<std::string> words;
    std::size_t start = text.find_first_not_of(blanks);
    while (start != std::string_view::npos) {
        const std::size_t end = text.find_first_of(blanks, start);
        words.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        start = end == std::string_view::npos ? end : text.find_first_not_of(blanks, end);
    }
    return words;
}

} // namespace qorUtil
