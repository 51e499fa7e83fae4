#pragma once
// Where the lines and the text of a text file end, for every reader of text
// files (the line-oriented text file, the ini files, the APRS replay file).
//
// A line ends at LF, CR LF or a lone CR (files of older Mac tools). CR CR LF
// (a CR LF file passed once more through a text-mode layer) and LF CR (a rare
// convention) are one line end each too; every other CR or LF is one line end
// of its own, so a run of n lone CRs ends n lines, empty ones included, at the
// end of a file too. Each unit is looked at once or twice: reading stays linear
// whatever the run.
//
// A Ctrl-Z is the end mark of old text files: at the end of a file, a run of
// blanks and Ctrl-Zs that holds one is no text, whatever came before it on
// its line.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char kEndMark = '\x1A';

inline bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// A blank within a line, or the end mark (of a byte or a UTF-16 unit).
inline bool IsBlankOrEndMark(char32_t c) {
    return c == U' ' || c == U'\t' || c == static_cast<char32_t>(kEndMark);
}

// What may fill a file after its data, and is no data: NUL bytes (what a device
// or a file system leaves after a file when it crashed), line ends, blanks and
// the end mark. Of a byte or a UTF-16 unit.
inline bool IsPadding(char32_t c) {
    return c == 0 || c == U'\n' || c == U'\r' || IsBlankOrEndMark(c);
}

// The rule over any run of code units (bytes, or UTF-16 units of a file read as
// they are): a type with size() and an operator[] whose values compare with '\r'
// and '\n'.

// The first CR or LF of units at or after from; npos when none.
template <class Units> std::size_t FindLineBreakIn(const Units& units, std::size_t from) {
    for (std::size_t at = from; at < units.size(); ++at)
        if (units[at] == '\n' || units[at] == '\r') return at;
    return std::string_view::npos;
}

// Of the line break that starts at units[at] (a CR or an LF): where the next
// line starts. The rule looks at no more than the two units after the break.
// npos when the units end before it can tell and more may follow (not final);
// at the end of the units (final), what is there is the line end.
template <class Units> std::size_t AfterLineBreakIn(const Units& units, std::size_t at, bool final) {
    const std::size_t size = units.size();
    const auto more = [&](std::size_t i) { return i < size; };
    constexpr std::size_t kWait = std::string_view::npos;
    if (units[at] == '\n') {
        if (!more(at + 1)) return final ? at + 1 : kWait;
        return units[at + 1] == '\r' ? at + 2 : at + 1; // LF CR
    }
    if (!more(at + 1)) return final ? at + 1 : kWait;
    if (units[at + 1] == '\n') return at + 2; // CR LF
    if (units[at + 1] != '\r') return at + 1;
    if (!more(at + 2)) return final ? at + 1 : kWait;
    return units[at + 2] == '\n' ? at + 3 : at + 1; // CR CR LF, or a lone CR
}

// The same of bytes.
std::size_t FindLineBreak(std::string_view bytes, std::size_t from);
std::size_t AfterLineBreak(std::string_view bytes, std::size_t at, bool final);

// The text with each of its line ends, as the rule above counts them, replaced
// by with, and each byte of blanked by a blank: the one way that every writer
// turns multi-line text into a field, markup or a memo's lines.
std::string ReplaceLineEnds(std::string_view text, std::string_view with, std::string_view blanked = {});

// Of the text of a file's last line (without line end): where its end mark
// starts (the run of blanks and Ctrl-Zs that ends it, when that run holds a
// Ctrl-Z); the text's size when it has none. Of bytes or UTF-16 units.
template <class Char> std::size_t EndMarkStart(std::basic_string_view<Char> text) {
    std::size_t start = text.size();
    bool marked = false;
    while (start > 0 && IsBlankOrEndMark(static_cast<char32_t>(text[start - 1]))) {
        marked = marked || text[start - 1] == static_cast<Char>(kEndMark);
        --start;
    }
    return marked ? start : text.size();
}
inline std::size_t EndMarkStart(std::string_view text) {
    return EndMarkStart<char>(text);
}

} // namespace platform
