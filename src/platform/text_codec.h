#pragma once
// Text in memory is UTF-8; files and devices speak Windows-1252.
// Every conversion between the two goes through these functions.
#include <string>
#include <string_view>

namespace platform {

// The UTF-8 bytes of a code point, appended.
void AppendUtf8(std::string& out, char32_t cp);
// The UTF-8 sequence at s[i]: its length and code point; 0 when it is no
// shortest-form sequence of a code point (surrogates and beyond U+10FFFF included).
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp);

// How a character that Windows-1252 lacks is written.
enum class Unmappable {
    Question, // "?" (plain text files, devices)
    XmlRef,   // "&#N;" (XML and HTML)
};

// Windows-1252 bytes to UTF-8. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the
// code page leaves undefined, map to the C1 controls of the same value.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252 bytes. Invalid UTF-8 sequences are taken byte by byte
// as Windows-1252 already (so converting twice does no harm).
std::string Utf8ToCp1252(std::string_view utf8, Unmappable how = Unmappable::Question);

// UTF-8 to Windows-1252 bytes appended to out, for a file that is written in the
// code page only when all its text fits: false at the first character the code
// page lacks (out then holds the part before it). Invalid UTF-8 bytes are taken
// as Windows-1252, as Utf8ToCp1252 does.
bool AppendCp1252Exact(std::string_view utf8, std::string& out);

// The UTF-8 byte-order mark that starts a file written in UTF-8.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The length of the byte-order mark that starts a file's bytes as the readers
// take it (UTF-8, or UTF-16 of either order); 0 when there is none.
std::size_t ByteOrderMarkLength(std::string_view bytes);

// Whether Windows-1252 bytes of a text file read back as the text they were
// made from under the readers' rule (DecodeUnmarkedLine on each line, and the
// byte-order mark looked for at the file's start): false when a line's bytes
// are valid UTF-8 with multi-byte sequences ("É" then a no-break space, "Â°"),
// or when the file would start with a mark ("ï»¿", "ÿþ"). fileStart: the bytes
// start the file. A piece of a file is judged alone when it starts a line or
// when the part of its line written before it is ASCII.
bool Cp1252BytesReadBack(std::string_view bytes, bool fileStart);

// UTF-8 text appended to out in Windows-1252 when every character fits the code
// page and the bytes read back as that text (Cp1252BytesReadBack): the one
// decision of every text file's writer between the code page and UTF-8 with a
// byte-order mark. False otherwise (out then holds a part of the bytes).
bool AppendCp1252ReadingBack(std::string_view utf8, bool fileStart, std::string& out);

// The same decision without the bytes: line by line, so that a text of any size
// is judged in the memory of its longest line.
bool Cp1252ReadsBack(std::string_view utf8, bool fileStart);

// Text for a UTF-8 file, appended to out: valid UTF-8 as it is, any other byte
// taken as Windows-1252 (the same characters Utf8ToCp1252 would have written).
void AppendValidUtf8(std::string_view text, std::string& out);

// The length of the leading run of ASCII bytes (the whole size when all are).
std::size_t AsciiPrefix(std::string_view bytes);

// True when every character of the UTF-8 text has a Windows-1252 byte.
bool FitsCp1252(std::string_view utf8);

// True when the bytes are valid UTF-8 (pure ASCII included): every sequence the
// shortest form of a code point, no surrogates (so no CESU-8), none beyond U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// True when the bytes are valid UTF-8 holding at least one multi-byte sequence.
bool LooksLikeUtf8(std::string_view bytes);

// The length of the bytes without a UTF-8 sequence cut at their end (a piece
// of a file, or a file cut inside a character).
std::size_t WithoutCutSequence(std::string_view bytes);

// The length of the first count characters of UTF-8 text (each lead byte starts
// one; the whole size when it holds no more): lines are measured in characters
// so, whatever encoding their file is read or written in.
std::size_t Utf8PrefixOfCharacters(std::string_view utf8, std::size_t count);

// The ASCII letters lower-cased, every other value as it is (a byte, a UTF-16
// unit or a code point): names of formats compare so, whatever the locale.
constexpr char32_t AsciiLower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

// Whether the two texts are equal with ASCII letters compared without regard
// to case (other bytes compared exactly).
bool SameAsciiNoCase(std::string_view a, std::string_view b);

// One line read from a file whose encoding is not declared: a valid UTF-8 line
// with multi-byte sequences is taken as UTF-8, anything else as Windows-1252.
std::string DecodeUnmarkedLine(std::string_view bytes);

// UTF-16 code units (already in host order) to UTF-8; lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

// The Windows-1252 byte of one Unicode code point, or -1 when the code page lacks it.
int CodePointToCp1252(char32_t cp);
// The Unicode code point of one Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char byte);

} // namespace platform
