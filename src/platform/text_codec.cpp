/*
 * Converts text between UTF-8 and Windows-1252 and judges whether code-page bytes would be read
 * back as the same text. Most conversions from UTF-8 run through Walk, which hands over ASCII runs
 * whole and decodes the other characters one by one, using AsciiPrefix and DecodeUtf8. The
 * read-back checks convert first, then apply the readers' own rule, DecodeUnmarkedLine, to each
 * line holding non-ASCII bytes. No state is kept between calls. Functions that append leave what
 * the caller's string already held, and those that return false may have added part of their
 * output.
 */
#include "platform/text_codec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// 0x80..0x9F of Windows-1252; the undefined slots keep their C1 value.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// The value is not checked: surrogates and values past U+10FFFF must be ruled out or replaced
// beforehand, as DecodeUtf8 and Utf16ToUtf8 do. Example: U+20AC takes the three-byte branch and
// gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Needs i < s.size(). On a return of 0, cp may hold a half-built value and must not be used; Walk
// overwrites it.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
    // to 0, below the 0x80 required of two bytes.
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte with no lead before it, or a byte from F8 up, which starts no
        // sequence.
        return 0;
    }
    // Must precede the loop, which reads up to s[i + len - 1].
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

namespace {

// Walks the text: each run of ASCII bytes goes to ascii(run), each other
// character to other(its bytes, code point, valid); a byte that is not UTF-8 comes
// alone, not valid, with its Windows-1252 code point. Stops when other says false.
template <class Ascii, class Other> bool Walk(std::string_view text, Ascii ascii, Other other) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t run = AsciiPrefix(text.substr(i));
        if (run) ascii(text.substr(i, run));
        i += run;
        if (i == text.size()) break;
        char32_t cp;
        std::size_t len = DecodeUtf8(text, i, cp);
        const bool valid = len > 0;
        if (!valid) {
            // Only one byte is given up, so a good sequence right after a bad byte is still
            // recognised: C3 E2 82 AC yields C3 alone, then the euro sign.
            len = 1;
            cp = Cp1252ToCodePoint(static_cast<unsigned char>(text[i]));
        }
        if (!other(text.substr(i, len), cp, valid)) return false;
        i += len;
    }
    return true;
}

} // namespace

char32_t Cp1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

int CodePointToCp1252(char32_t cp) {
    // 0x80 to 0x9F is left to the table, because those code points are not the bytes of the same
    // value: U+0080 is not in it and gives -1, while U+0081 is found in its own slot.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (size_t k = 0; k < kHigh.size(); ++k)
        if (kHigh[k] == cp) return static_cast<int>(0x80 + k);
    return -1;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    // An estimate only: a non-ASCII byte grows to two or three bytes, and the string grows further
    // if needed.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t ascii = AsciiPrefix(bytes.substr(i));
        out.append(bytes.substr(i, ascii));
        // Now at a non-ASCII byte or at the end; the loop's own increment steps over the byte
        // converted below.
        i += ascii;
        if (i < bytes.size()) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(bytes[i])));
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, Unmappable how) {
    std::string out;
    out.reserve(utf8.size());
    Walk(
        utf8, [&](std::string_view run) { out.append(run); },
        [&](std::string_view bytes, char32_t cp, bool valid) {
            const int b = CodePointToCp1252(cp);
            if (!valid) { // not UTF-8: the byte is Windows-1252 already
                out += bytes.front();
            } else if (b >= 0) {
                out += static_cast<char>(b);
            } else if (how == Unmappable::XmlRef) {
                // A decimal reference: U+0107 becomes "&#263;". Markup characters already in the
                // text, such as "&" and "<", are ASCII and pass unescaped.
                out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
            } else {
                out += '?';
            }
            return true;
        });
    return out;
}

std::size_t AsciiPrefix(std::string_view bytes) {
    std::size_t i = 0;
    // Eight bytes at a time up to the word holding the first byte beyond ASCII.
    for (std::uint64_t word; i + 8 <= bytes.size(); i += 8) {
        // A copy rather than a pointer cast, since the data may start at any alignment.
        std::memcpy(&word, bytes.data() + i, 8);
        // Tests the top bit of all eight bytes at once, which works in either byte order.
        if (word & 0x8080808080808080ull) break;
    }
    // Finishes the word that stopped the loop, or the last bytes too few to fill one. With 11
    // ASCII bytes before "é", the first word passes and this loop counts from 8 to 11.
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

bool AppendCp1252Exact(std::string_view utf8, std::string& out) {
    out.reserve(out.size() + utf8.size());
    return Walk(
        utf8, [&](std::string_view run) { out.append(run); },
        [&](std::string_view bytes, char32_t cp, bool valid) {
            // An invalid byte is kept as it is, so only a validly encoded character can make the
            // conversion fail.
            const int b = valid ? CodePointToCp1252(cp) : static_cast<unsigned char>(bytes.front());
            if (b < 0) return false;
            out += static_cast<char>(b);
            return true;
        });
}

void AppendValidUtf8(std::string_view text, std::string& out) {
    out.reserve(out.size() + text.size());
    Walk(
        text, [&](std::string_view run) { out.append(run); },
        [&](std::string_view bytes, char32_t cp, bool valid) {
            if (valid)
                out.append(bytes);
            else
                AppendUtf8(out, cp);
            return true;
        });
}

bool FitsCp1252(std::string_view utf8) {
    // An invalid byte counts as fitting, because the writers pass it on as a Windows-1252 byte.
    return Walk(
        utf8, [](std::string_view) {},
        [](std::string_view, char32_t cp, bool valid) { return !valid || CodePointToCp1252(cp) >= 0; });
}

bool IsValidUtf8(std::string_view bytes) {
    // After each sequence the step skips the ASCII that follows, so the body always starts on a
    // non-ASCII byte.
    for (size_t i = AsciiPrefix(bytes); i < bytes.size(); i += AsciiPrefix(bytes.substr(i))) {
        char32_t cp;
        const size_t len = DecodeUtf8(bytes, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

bool LooksLikeUtf8(std::string_view bytes) {
    return AsciiPrefix(bytes) < bytes.size() && IsValidUtf8(bytes);
}

std::size_t Utf8PrefixOfCharacters(std::string_view utf8, std::size_t count) {
    if (utf8.size() <= count) return utf8.size(); // no more bytes than characters wanted
    std::size_t characters = 0;
    // Continuation bytes are not counted, and the start of character count + 1 is the answer. For
    // "éa" and a count of 1, "é" brings the counter to 1 and "a" at offset 2 returns 2.
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && characters++ == count) return i;
    return utf8.size();
}

std::size_t WithoutCutSequence(std::string_view bytes) {
    const std::size_t size = bytes.size();
    // Three bytes back are enough: a four-byte sequence whose lead lies four back is complete.
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(bytes[size - back]);
        if (c < 0x80) return size;
        if (c >= 0xC0) {
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            // Cut only if the lead promises more bytes than are there: a final E2 82 needs three
            // and has two, so both go; a final C3 A9 is whole and stays.
            return length > back ? size - back : size;
        }
    }
    return size;
}

bool SameAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(static_cast<unsigned char>(a[i])) != AsciiLower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::size_t ByteOrderMarkLength(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) return kUtf8Bom.size();
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return 2;
    return 0;
}

bool Cp1252BytesReadBack(std::string_view bytes, bool fileStart) {
    if (fileStart && ByteOrderMarkLength(bytes) > 0) return false;
    // Line ends are ASCII and so is every byte around a line's non-ASCII runs:
    // the pieces between CR and LF bytes are the readers' lines, whichever way
    // they group the breaks.
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = start;
        bool high = false;
        for (; end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r'; ++end)
            high = high || static_cast<unsigned char>(bytes[end]) >= 0x80;
        // A pure ASCII line reads the same under both encodings and needs no decoding.
        if (high) {
            const std::string_view line = bytes.substr(start, end - start);
            // The bytes C2 B0 show the failure: the reader takes them as UTF-8 for one degree
            // sign, while the code page means two characters.
            if (DecodeUnmarkedLine(line) != Cp1252ToUtf8(line)) return false;
        }
        // Between CR and LF this gives an empty piece, which passes.
        start = end + 1;
    }
    return true;
}

bool AppendCp1252ReadingBack(std::string_view utf8, bool fileStart, std::string& out) {
    // Only the bytes added here are judged, not what out held before. The view is made after the
    // append, which may move the string's storage.
    const std::size_t from = out.size();
    return AppendCp1252Exact(utf8, out) && Cp1252BytesReadBack(std::string_view(out).substr(from), fileStart);
}

bool Cp1252ReadsBack(std::string_view utf8, bool fileStart) {
    std::string bytes;
    // From one non-ASCII byte to the next, each line that holds one judged once.
    for (std::size_t from = 0;;) {
        // From is the start of the text or the break ending the last judged line. ASCII lines on
        // the way are skipped, a first line included, since a byte-order mark has no ASCII bytes.
        const std::size_t high = from + AsciiPrefix(utf8.substr(from));
        if (high >= utf8.size()) return true;
        const std::size_t before = utf8.substr(from, high - from).find_last_of("\r\n");
        // In "ab\ncd é\nx" the first non-ASCII byte is at 6 and the break before it at 2, so the
        // line judged runs from 3 to 8. The next search starts at 8 and finds only ASCII.
        const std::size_t lineStart = before == std::string_view::npos ? from : from + before + 1;
        const std::size_t lineEnd = std::min(utf8.find_first_of("\r\n", high), utf8.size());
        bytes.clear();
        if (!AppendCp1252Exact(utf8.substr(lineStart, lineEnd - lineStart), bytes) ||
            !Cp1252BytesReadBack(bytes, fileStart && lineStart == 0))
            return false;
        from = lineEnd;
    }
}

std::string DecodeUnmarkedLine(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            // The whole line is decoded one way: C3 A9 alone reads as "é", but C3 A9 E9 is not
            // valid UTF-8 and reads as "Ã©é".
            return LooksLikeUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
        }
    return std::string(bytes);
}

std::string Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Reached by a high half with no low half after it, and by a low half with no high
            // half before it.
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

} // namespace platform
