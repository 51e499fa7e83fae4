#pragma once
// The icon font that the symbol pictures are drawn from (Debian package
// fonts-materialdesignicons-webfont): its TrueType file, and its style sheet,
// which names every glyph with its code point.
#include <QFont>
#include <QIcon>

#include <map>
#include <string>

class TIconFont {
public:
    // Loads the font and the glyph names from the package's files; an icon
    // font that is not installed leaves the font unusable (IsUsable false).
    TIconFont();
    TIconFont(const std::string& fontFile, const std::string& styleSheet);

    bool IsUsable() const { return family_.size() > 0 && !codePoints_.empty(); }
    // The code point of a glyph name, 0 when the font has no glyph of that name.
    char32_t CodePoint(const std::string& name) const;
    // The font at a pixel size.
    QFont Font(int pixelSize) const;
    std::size_t GlyphCount() const { return codePoints_.size(); }

    static const char* const kFontFile;
    static const char* const kStyleSheet;

private:
    QString family_;
    std::map<std::string, char32_t> codePoints_;
};

// The installed icon font, loaded once for the run.
const TIconFont& InstalledIconFont();

// Glyph names and code points from the style sheet's ".mdi-NAME:before { content: "\F123"; }" rules.
std::map<std::string, char32_t> ReadIconStyleSheet(const std::string& styleSheet);

// A 16-pixel tool-button picture drawn from a glyph of the font; transparent
// when the font has no glyph of that name.
QIcon GlyphIcon(const TIconFont& font, const char* glyph);
