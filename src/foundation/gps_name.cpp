/*
 * Brings names down to the characters that Windows-1252 or a GPS receiver can hold. NearestCp1252
 * walks UTF-8 text and swaps what the code page lacks for a close form, asking NearestByTable
 * first and Unicode decomposition second; what it swaps in is UTF-8 as well. MakeGpsName works
 * apart from it: it converts the text to Windows-1252 bytes and looks each one up in the table
 * from BuildTable.
 */
#include "foundation/gps_name.h"

#include "platform/text_codec.h"

#include <QChar>
#include <QList>
#include <QString>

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
    // The letters are turned into the bytes that index the table: é becomes 0xE9, whose entry is
    // then E.
    for (const auto& g : groups)
        for (unsigned char b : platform::Utf8ToCp1252(g.letters))
            t[b] = g.plain;
    return t;
}

// Letters and signs that no decomposition brings into the code page: "?" for none.
std::string NearestByTable(char32_t cp) {
    static const struct {
        char32_t from;
        const char* to;
    } table[] = {{U'Ł', "L"},   {U'Ŀ', "L"},        {U'ł', "l"},       {U'ŀ', "l"},   {U'Đ', "D"},
                 {U'đ', "d"},   {U'Ħ', "H"},        {U'ħ', "h"},       {U'ı', "i"},   {U'Ŧ', "T"},
                 {U'ŧ', "t"},   {U'ĸ', "k"},        {0x2010, "-"},     {0x2011, "-"}, {0x2012, "-"},
                 {0x2212, "-"}, {0x202F, "\u00A0"}, {0x2007, "\u00A0"}};
    for (const auto& entry : table)
        if (entry.from == cp) return entry.to;
    // No entry maps to a question mark, so NearestOf can take it as the sign that nothing was
    // found.
    return "?";
}

// One character that the code page lacks: its compatibility decomposition
// without marks when all of it fits the code page, else the table's.
std::string NearestOf(char32_t cp) {
    // The table goes first: U+013F would decompose to L and a middle dot, both in the code page,
    // but the table gives a plain L.
    const std::string table = NearestByTable(cp);
    if (table != "?") return table;
    const char32_t one[] = {cp};
    const QString decomposed = QString::fromUcs4(one, 1).normalized(QString::NormalizationForm_KD);
    std::string out;
    for (const char32_t d : decomposed.toUcs4()) {
        const QChar::Category category = QChar::category(d);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        // One part that does not fit gives up the whole character; table is a question mark by
        // now.
        if (platform::CodePointToCp1252(d) < 0) return table;
        platform::AppendUtf8(out, d);
    }
    // A combining mark by itself leaves nothing and so gives a question mark, while ő leaves its
    // o.
    return out.empty() ? table : out;
}

} // namespace

std::string NearestCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = platform::DecodeUtf8(text, i, cp);
        if (length == 0) { // a Windows-1252 byte already
            out += text[i++];
            continue;
        }
        if (cp < 0x80 || platform::CodePointToCp1252(cp) >= 0)
            out.append(text.substr(i, length));
        else
            out += NearestOf(cp);
        i += length;
    }
    return out;
}

// Each byte gives at most one character. "Café #1" becomes CAFE, two spaces and 1, since # is
// unknown and turns into a space; compact drops both and gives CAFE1.
std::string MakeGpsName(std::string_view text, bool compact) {
    static const std::array<char, 256> table = BuildTable();
    std::string out;
    for (unsigned char b : platform::Utf8ToCp1252(text)) {
        char c = table[b];
        // The test is on the character looked up, so a no-break space or a cedilla, which the
        // table turns into a space, is dropped as well.
        if (compact && c == ' ') c = 0;
        if (c)
            out += c;
        else if (!compact)
            out += ' ';
    }
    return out;
}

} // namespace qorUtil
