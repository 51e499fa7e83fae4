/*
 * Turns text into backslash escapes and back, so that characters XML cannot carry survive a round
 * trip. Both directions take a whole run of backslashes at a time and look at what follows it.
 * They share DecodableAt, so the writer doubles the runs the reader would halve. Nothing is kept
 * between calls; a text must be read back with the lineBreaks value it was written with.
 */
#include "foundation/xml_text_escape.h"

#include "foundation/c_format.h"

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The characters that only the "\uXXXX" escape carries.
bool IsEscapedCode(unsigned code) {
    return code <= 0x1F || code == 0xFFFE || code == 0xFFFF;
}

// The code of a "uXXXX" that the reader decodes, starting at at; -1 when none does.
long DecodableAt(std::string_view s, std::size_t at) {
    if (at + 5 > s.size() || s[at] != 'u') return -1;
    unsigned code = 0;
    for (std::size_t i = at + 1; i < at + 5; ++i) {
        if (!IsHex(s[i])) return -1;
        const char c = s[i];
        // Setting bit 0x20 folds capitals to small letters, so 'A' and 'a' both give 10.
        code = code * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return IsEscapedCode(code) ? static_cast<long>(code) : -1;
}

// The character at at when the writer escapes it: its code and its length in
// bytes (CR LF of an element text counts as code 0x0A, two bytes); -1 when not.
long EscapedAt(std::string_view s, std::size_t at, bool lineBreaks, std::size_t& length) {
    const auto c = static_cast<unsigned char>(s[at]);
    length = 1;
    if (lineBreaks && c == '\r' && at + 1 < s.size() && s[at + 1] == '\n') {
        length = 2;
        return 0x0A;
    }
    if (c < 0x20) {
        // Tabs and line feeds stay as they are in element texts (XML keeps them there).
        if (lineBreaks && (c == '\t' || c == '\n')) return -1;
        // Tabs and line feeds of attribute values get here too, since an XML parser turns raw ones
        // into blanks.
        return c;
    }
    // U+FFFE is EF BF BE and U+FFFF is EF BF BF; the mask drops the one bit that differs.
    if (c == 0xEF && at + 2 < s.size() && static_cast<unsigned char>(s[at + 1]) == 0xBF &&
        (static_cast<unsigned char>(s[at + 2]) & 0xFE) == 0xBE) {
        length = 3;
        return static_cast<unsigned char>(s[at + 2]) == 0xBE ? 0xFFFE : 0xFFFF;
    }
    return -1;
}

void AppendUtf8(unsigned code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else {
        // Only 0xFFFE and 0xFFFF come this way, so no two-byte form is needed.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string EscapeXmlText(std::string_view s, bool lineBreaks) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t length = 1;
        if (s[i] == '\\') {
            std::size_t end = i;
            while (end < s.size() && s[end] == '\\')
                ++end;
            // An escape about to be written counts as well: a backslash before 0x01 becomes three
            // backslashes and "u0001", read as one backslash and the character. Undoubled, the two
            // backslashes would read as one and a literal "u0001".
            const bool beforeEscape =
                end < s.size() && ((lineBreaks && s[end] == 'n') || DecodableAt(s, end) >= 0 ||
                                   EscapedAt(s, end, lineBreaks, length) >= 0);
            out.append((end - i) * (beforeEscape ? 2 : 1), '\\');
            i = end;
            continue;
        }
        const long code = EscapedAt(s, i, lineBreaks, length);
        if (code < 0) {
            out += s[i++];
            continue;
        }
        if (lineBreaks && length == 2)
            out += "\\n";
        else
            out += qorUtil::FormatC("\\u%04X", static_cast<unsigned>(code));
        i += length;
    }
    return out;
}

std::string UnescapeXmlText(std::string_view s, bool lineBreaks) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != '\\') {
            out += s[i++];
            continue;
        }
        std::size_t end = i;
        while (end < s.size() && s[end] == '\\')
            ++end;
        const std::size_t run = end - i;
        // An odd run ends in the backslash that starts an escape; an even one is all doubled
        // literals.
        const bool odd = run % 2 == 1;
        if (lineBreaks && end < s.size() && s[end] == 'n') {
            out.append(run / 2, '\\');
            out += odd ? "\r\n" : "n";
            i = end + 1;
        } else if (const long code = end < s.size() ? DecodableAt(s, end) : -1; code >= 0) {
            out.append(run / 2, '\\');
            if (odd)
                AppendUtf8(static_cast<unsigned>(code), out);
            else
                out.append(s.substr(end, 5));
            i = end + 5;
        } else {
            // Nothing decodable follows, so the writer left this run undoubled and halving it
            // would lose backslashes.
            out.append(run, '\\');
            i = end;
        }
    }
    return out;
}
