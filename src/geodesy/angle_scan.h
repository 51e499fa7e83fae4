#pragma once
// How the angle reader sees a text and walks through it: shared by the lenient
// reader of files and the whole-text reader of typed fields, so that both take the
// same branch and the same numbers from the same text.
#include <string>
#include <string_view>

namespace angleScan {

inline constexpr std::string_view kDegreeSign = "°";

bool IsCSpace(char c);
bool StartsNumber(char c); // a digit, "-" or "+"
// The trimmed text with a leading character that starts no number (a hemisphere
// letter) blanked; a multi-byte character is blanked whole.
std::string ReaderText(std::string_view input);
// Whether at least two characters (not bytes) follow the mark found at pos.
bool HasTwoAfter(std::string_view text, size_t pos, size_t markSize);

// Reads the text the way sscanf reads "%d", "%lf" and literal characters, keeping
// its rule that reading stops at the first mismatch.
class TScanner {
public:
    explicit TScanner(std::string_view text) : text_(text) {}

    bool ReadInt(int& value);
    bool Literal(std::string_view s);
    // "%lf" from the cursor, 0 when no number starts there; the cursor stays.
    double Rest() const;
    // "%lf" from the cursor, refusing what only the C library reads ("inf", "nan",
    // hexadecimal) and numbers that are not finite; the cursor moves past it.
    bool ReadDecimal(double& value);
    // The next character after blanks; 0 at the end.
    char Next() const;
    std::string_view Unread() const { return text_.substr(pos_); }

private:
    size_t SkipSpaces(size_t i) const;

    std::string_view text_;
    size_t pos_ = 0;
};

} // namespace angleScan
