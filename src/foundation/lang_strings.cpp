/*
 * Finds multi-language texts in the string table and picks the field of the current language.
 * Entries are fetched through LoadStr at each look-up, so the only state kept here is
 * currentLanguage, shared by all callers. A key is turned into an entry number by a linear search,
 * and GetLangString turns the number into text. TranslateText stores that number behind the
 * visible text, so that a second call after a change of language finds the entry without its key.
 */
#include "foundation/lang_strings.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <QString>

#include <cctype>
#include <charconv>

namespace {

int currentLanguage = 0;

// The separator of the fields of a multi-language entry (0xA4 in the program's code page).
constexpr std::string_view kSeparator = "\xC2\xA4";

// Field index of an entry (0 is the key); false when the entry has fewer fields.
bool Field(std::string_view entry, int index, std::string_view& field) {
    if (index < 0) return false;
    for (int i = 0; i < index; ++i) {
        const size_t sep = entry.find(kSeparator);
        if (sep == std::string_view::npos) return false;
        entry.remove_prefix(sep + kSeparator.size());
    }
    // The last field has no separator after it: find then gives npos and substr takes the rest. In
    // "_Open¤Open¤Ouvrir" index 2 skips two separators and gives "Ouvrir".
    field = entry.substr(0, entry.find(kSeparator));
    return true;
}

bool SameKey(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) ==
           0;
}

// The number at the start of s as "%d" reads it (leading blanks skipped); 0 when none.
int ReadInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    if (i < s.size() && s[i] == '+') ++i;
    int value = 0;
    const auto res = std::from_chars(s.data() + i, s.data() + s.size(), value);
    return res.ec == std::errc() ? value : 0;
}

} // namespace

int GetCurrentLanguage() {
    return currentLanguage;
}

void SetCurrentLanguage(int language) {
    currentLanguage = language;
}

std::string GetLangString(int id) {
    const std::string entry = LoadStr(id);
    std::string_view field;
    // Field 0 is the key, so language 0 is field 1.
    if (entry.empty() || !Field(entry, currentLanguage + 1, field)) return "?";
    return std::string(field);
}

int FindLangStringId(std::string_view key) {
    int emptyRun = 0;
    for (int id = strid::LangLanguages + 1; id <= kLangStringLast; ++id) {
        const std::string entry = LoadStr(id);
        if (entry.empty()) {
            // Up to 15 empty numbers in a row are passed over; the 16th ends the search.
            if (++emptyRun >= 16) return 0;
            continue;
        }
        emptyRun = 0;
        std::string_view entryKey;
        Field(entry, 0, entryKey);
        if (SameKey(entryKey, key)) return id;
    }
    return 0;
}

std::string TranslateKey(std::string_view key) {
    const int id = FindLangStringId(key);
    return id == 0 ? std::string(key) + "??" : GetLangString(id);
}

int ParseLangRef(std::string_view text) {
    if (!text.empty() && text.front() == '_') return FindLangStringId(text);
    const size_t nul = text.find('\0');
    return ReadInt(nul == std::string_view::npos ? text : text.substr(nul + 1));
}

bool TranslateText(std::string& text) {
    const int id = ParseLangRef(text);
    if (id == 0) return false;
    text = GetLangString(id);
    // std::string counts its length, so the NUL stays inside the text: "Open", NUL, "12034".
    text += '\0';
    text += std::to_string(id);
    return true;
}

std::string_view VisibleText(std::string_view text) {
    return text.substr(0, text.find('\0'));
}
