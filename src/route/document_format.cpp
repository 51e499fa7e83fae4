#include "route/document_format.h"

#include "foundation/util_text.h"
#include "platform/one_line_field.h"
#include "platform/text_ends.h"

#include <QString>

#include <algorithm>

namespace document_format {

namespace {

constexpr std::string_view kEscape = ";\u00A4";

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Whether the line is made of escape prefixes and then "#" (a section line once
// the prefixes are gone), or of blanks and escape prefixes, at least one, around
// "end" (the line that closes a point's note once they are gone). Such a line
// with one more prefix is one too, so one prefix can always be taken off again.
bool NeedsEscape(std::string_view line) {
    std::string_view rest = line;
    while (rest.starts_with(kEscape))
        rest.remove_prefix(kEscape.size());
    if (rest.starts_with('#')) return true;
    rest = line;
    int prefixes = 0;
    for (;;) {
        while (!rest.empty() && IsBlank(rest.front()))
            rest.remove_prefix(1);
        if (!rest.starts_with(kEscape)) break;
        rest.remove_prefix(kEscape.size());
        ++prefixes;
    }
    return prefixes > 0 && SameText(qorUtil::TrimmedView(rest), "end");
}

// Each line mapped, the lines joined with CR LF. Lines end where the file's
// reader ends them (CR LF, CR CR LF, LF CR, any other CR or LF), so a lone CR
// in the text is written as the line break it reads back as.
template <typename F> std::string MapLines(std::string_view text, F lineMap) {
    std::string result;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n");
        result += lineMap(text.substr(0, end));
        if (end == std::string_view::npos) break;
        result += "\r\n";
        text.remove_prefix(platform::AfterLineBreak(text, end, true));
    }
    return result;
}

} // namespace

std::string EscapeLine(std::string_view line) {
    if (NeedsEscape(line)) return std::string(kEscape) + std::string(line);
    return std::string(line);
}

std::string UnescapeLine(std::string_view line) {
    if (line.starts_with(kEscape) && NeedsEscape(line.substr(kEscape.size())))
        line.remove_prefix(kEscape.size());
    return std::string(line);
}

namespace {

// The marker characters that a blank before and a blank (or the end of the
// name) after turn into a field marker of the point record.
constexpr std::string_view kMarkerCharacters[] = {"^", "\u00A4", "\u00A2", "\u00AA"};

// Whether a marker character stands at `at`, followed by a blank or the end of the name.
bool MarkerCharacterAt(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    for (const std::string_view c : kMarkerCharacters)
        if (rest.starts_with(c) && (rest.size() == c.size() || rest[c.size()] == ' ')) return true;
    return false;
}

bool NeedsNameEscape(std::string_view name) {
    if (name.empty()) return false;
    if (name.starts_with(kEscape) || IsBlank(name.front()) || IsBlank(name.back())) return true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (static_cast<unsigned char>(name[i]) < ' ') return true;
        if (name[i] == ' ' && MarkerCharacterAt(name, i + 1)) return true;
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string EscapeName(std::string_view name) {
    if (!NeedsNameEscape(name)) return std::string(name);
    std::string result(kEscape);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool edge = i == 0 || i + 1 == name.size();
        if (c == '%' || c < ' ' || (c == ' ' && (edge || MarkerCharacterAt(name, i + 1)))) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            result += '%';
            result += kHex[c >> 4];
            result += kHex[c & 15];
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

std::string UnescapeName(std::string_view text) {
    if (!text.starts_with(kEscape)) return std::string(text);
    text.remove_prefix(kEscape.size());
    std::string name;
    name.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            name += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            name += text[i];
        }
    }
    return name;
}

std::string EscapeText(std::string_view text) {
    return MapLines(text, EscapeLine);
}

std::string UnescapeText(std::string_view text) {
    return MapLines(text, UnescapeLine);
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
