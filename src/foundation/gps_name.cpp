#include "foundation/gps_name.h"

#include "platform/text_codec.h"

#include <array>

namespace qorUtil {
namespace {

// One entry per Windows-1252 byte: the character a receiver can show, or 0 (unknown).
std::array<char, 256> BuildTable() {
    std::array<char, 256> t{};
    for (int c = '0'; c <= '9'; ++c)
        t[static_cast<std::size_t>(c)] = static_cast<char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        t[static_cast<std::size_t>(c)] = static_cast<char>(c);
    for (int c = 'a'; c <= 'z'; ++c)
        t[static_cast<std::size_t>(c)] = static_cast<char>(c - 'a' + 'A');
    t[' '] = ' ';
    t['-'] = '-';
    t['$'] = 'S';
    const struct {
        const char* letters; // UTF-8
        char plain;
    } groups[] = {
        {"ÀÁÂÃÄÅÆàáâãäåæ", 'A'},
        {"Çç¢©", 'C'},
        {"ÈÉÊËèéêë", 'E'},
        {"ÌÍÎÏìíîï¡", 'I'},
        {"Ññ", 'N'},
        {"ÒÓÔÕÖØòóôõöøðŒœ°º", 'O'},
        {"ÙÚÛÜùúûüµ", 'U'},
        {"ÝýÿŸ", 'Y'},
        {"Šš§", 'S'},
        {"Žž", 'Z'},
        {"Ð", 'D'},
        {"ß", 'B'},
        {"£", 'L'},
        {"®", 'R'},
        {"¶", 'P'},
        {"²ª", '2'},
        {"³", '3'},
        {"¹", '1'},
        {"×", 'x'},
        {"\u00A0¸", ' '},
    };
    for (const auto& g : groups)
        for (unsigned char b : platform::Utf8ToCp1252(g.letters))
            t[b] = g.plain;
    return t;
}

} // namespace

std::string MakeGpsName(std::string_view text, bool compact) {
    static const std::array<char, 256> table = BuildTable();
    std::string out;
    for (unsigned char b : platform::Utf8ToCp1252(text)) {
        char c = table[b];
        if (compact && c == ' ') c = 0;
        if (c)
            out += c;
        else if (!compact)
            out += ' ';
    }
    return out;
}

} // namespace qorUtil
