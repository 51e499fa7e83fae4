#include "route/document_format.h"

#include <QString>

#include <algorithm>

namespace document_format {

namespace {

constexpr std::string_view kEscape = ";\u00A4";

// Whether the line is made of escape prefixes (at least minPrefixes) and then "#".
bool IsPrefixedSection(std::string_view line, int minPrefixes) {
    int prefixes = 0;
    while (line.starts_with(kEscape)) {
        line.remove_prefix(kEscape.size());
        ++prefixes;
    }
    return prefixes >= minPrefixes && line.starts_with('#');
}

template <typename F> std::string MapLines(std::string_view text, F lineMap) {
    std::string result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        result += lineMap(line);
        if (end == std::string_view::npos) break;
        result += "\r\n";
        start = end + 1;
    }
    return result;
}

} // namespace

std::string EscapeLine(std::string_view line) {
    if (IsPrefixedSection(line, 0)) return std::string(kEscape) + std::string(line);
    return std::string(line);
}

std::string UnescapeLine(std::string_view line) {
    if (IsPrefixedSection(line, 1)) line.remove_prefix(kEscape.size());
    return std::string(line);
}

std::string EscapeText(std::string_view text) {
    return MapLines(text, EscapeLine);
}

std::string UnescapeText(std::string_view text) {
    return MapLines(text, UnescapeLine);
}

std::string Trim(std::string_view text) {
    return std::string(TrimView(text));
}

std::string_view TrimView(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // An ASCII character other than a letter has no other case: a first character
    // that differs from it cannot fold to it.
    const auto caseless = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && !((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
    };
    if (!a.empty() && !b.empty() && a.front() != b.front() && (caseless(a.front()) || caseless(b.front())))
        return false;
    // ASCII is compared here; only other letters need the case folding of QString.
    auto isAscii = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (isAscii(a) && isAscii(b)) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   const auto lower = [](char c) {
                       return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
                   };
                   return lower(x) == lower(y);
               });
    }
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) ==
           0;
}

} // namespace document_format
