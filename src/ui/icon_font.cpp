/*
 * Registers the font file with Qt, reads glyph names from the style sheet and draws single glyphs
 * as icons. A glyph name leads through the map to a code point, which is then painted in the
 * loaded family. Qt's application object must exist before a TIconFont is built, since the font
 * database depends on it.
 */
#include "ui/icon_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

const char* const TIconFont::kFontFile =
    "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf";
const char* const TIconFont::kStyleSheet =
    "/usr/share/fonts-materialdesignicons-webfont/css/materialdesignicons.css";

std::map<std::string, char32_t> ReadIconStyleSheet(const std::string& styleSheet) {
    std::map<std::string, char32_t> codePoints;
    QFile file(QString::fromStdString(styleSheet));
    if (!file.open(QIODevice::ReadOnly)) return codePoints;
    const QString text = QString::fromUtf8(file.readAll());
    // Accepts one or two colons before "before", and captures the name without its mdi- prefix and
    // the hexadecimal digits. A content of "\F123" yields 0xF123.
    static const QRegularExpression rule(
        QStringLiteral(R"(\.mdi-([a-z0-9-]+):+before\s*\{\s*content:\s*"\\([0-9A-Fa-f]+)\")"));
    for (auto it = rule.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, 16);
        // Zero is refused because CodePoint returns it for an unknown name, and 0x10FFFF is the
        // last Unicode code point. When a name occurs twice, emplace keeps the first.
        if (ok && code > 0 && code <= 0x10FFFF)
            codePoints.emplace(m.captured(1).toStdString(), char32_t(code));
    }
    return codePoints;
}

TIconFont::TIconFont() : TIconFont(kFontFile, kStyleSheet) {}

TIconFont::TIconFont(const std::string& fontFile, const std::string& styleSheet) {
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(fontFile));
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) family_ = families.front();
    }
    // Without a family the names stay unread, so CodePoint then answers 0 for every name.
    if (!family_.isEmpty()) codePoints_ = ReadIconStyleSheet(styleSheet);
}

const TIconFont& InstalledIconFont() {
    static const TIconFont font;
    return font;
}

char32_t TIconFont::CodePoint(const std::string& name) const {
    const auto at = codePoints_.find(name);
    return at == codePoints_.end() ? 0 : at->second;
}

QFont TIconFont::Font(int pixelSize) const {
    QFont font(family_);
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging); // never a glyph of another font
    return font;
}

QIcon GlyphIcon(const TIconFont& font, const char* glyph) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared even when no glyph follows.
    image.fill(Qt::transparent);
    if (const char32_t code = font.CodePoint(glyph)) {
        // The painter ends with this block, before the image is converted.
        QPainter p(&image);
        p.setFont(font.Font(16));
        p.setPen(QColor(0x37, 0x47, 0x4F));
        p.drawText(image.rect(), Qt::AlignCenter, QString::fromUcs4(&code, 1));
    }
    return QIcon(QPixmap::fromImage(image));
}
