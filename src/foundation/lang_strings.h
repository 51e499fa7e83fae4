#pragma once
// Multi-language texts. Entries strid::LangLanguages to kLangStringLast of the
// string table hold a key and one text per language, separated by "¤":
// strid::LangLanguages is the key "languages" followed by the names of the
// languages (foundation/string_ids.h names the entries), translatable keys begin
// with "_". A text that has been translated remembers its entry number after a
// NUL character ("text\0number"), so that it can be translated again later.
#include <string>
#include <string_view>

// The last number of the multi-language entries (the first is strid::LangLanguages).
inline constexpr int kLangStringLast = 17999;

// The process-wide language: 0 English (at start), 1 French.
int GetCurrentLanguage();
void SetCurrentLanguage(int language);

// The text of entry id in the current language; "?" when the entry is empty or
// has no such language.
std::string GetLangString(int id);

// The number of the entry whose key equals key (without regard to case),
// searched from the entry after strid::LangLanguages upwards; 0 when none matches before 16 empty numbers in
// a row.
int FindLangStringId(std::string_view key);

// The text of a key in the current language; the key followed by "??" when no entry holds it.
std::string TranslateKey(std::string_view key);

// The entry number a text refers to: for a text beginning with "_" the entry of
// that key; otherwise the number after the first NUL (or at the start of the text
// when it holds none); 0 when there is none.
int ParseLangRef(std::string_view text);

// When text refers to an entry, text becomes that entry's text in the current
// language, a NUL and the entry number, and the result is true.
bool TranslateText(std::string& text);

// The part of a remembered text that is shown: everything before the first NUL.
std::string_view VisibleText(std::string_view text);
