#pragma once
// Control characters that XML 1.0 cannot hold stand raw in GPS files written
// before the program escaped them. The scanners give each as the program's own
// escape ("\u000C"), which the readers of texts turn back into the character.
#include <string>

inline bool IsRawControl(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// The six characters of the escape of c.
inline char* WriteControlEscape(char* out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    *out++ = '\\';
    *out++ = 'u';
    *out++ = '0';
    *out++ = '0';
    *out++ = kHex[c >> 4];
    *out++ = kHex[c & 0xF];
    return out;
}

inline void AppendControlEscape(std::string& out, unsigned char c) {
    char escape[6];
    WriteControlEscape(escape, c);
    out.append(escape, sizeof escape);
}
