/*
 * Turns symbol looks into square pictures on a transparent ground and gathers them into the two
 * lists. Each builder walks its codes in order, looks up the glyph for each and hands it to
 * DrawSymbolImage, which picks a font glyph on a white disc or a coloured disc with letters. A
 * picture's place in its list stands for its code, so a blank symbol still takes up an entry.
 */
#include "ui/symbol_image_lists.h"

#include "route/gps_symbols.h"
#include "ui/icon_font.h"
#include "ui/symbol_glyphs.h"

#include <QFont>
#include <QPainter>

namespace {

QColor FromRgb(std::uint32_t rgb) {
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// Black letters on light discs, white ones on dark discs.
QColor TextOn(const QColor& disc) {
    // Lightness is the mean of the largest and smallest channel (0 to 255), so a pure, saturated
    // colour comes to about 128 and gets white letters.
    return disc.lightness() > 150 ? Qt::black : Qt::white;
}

void DrawDisc(QPainter& p, const TSymbolGlyph& look, int size) {
    const QColor fill = FromRgb(look.colour);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    // The half-pixel inset keeps the one-pixel outline inside the picture: at size 21 the ellipse
    // runs from 0.5 to 20.5.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    QFont font;
    // At size 21 a single letter is 12 pixels high and a pair 9; other sizes scale in proportion,
    // rounded down.
    font.setPixelSize(look.letters.size() > 1 ? size * 9 / 21 : size * 12 / 21);
    font.setBold(true);
    p.setFont(font);
    p.setPen(TextOn(fill));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter,
               QString::fromUtf8(look.letters.data(), qsizetype(look.letters.size())));
}

void DrawGlyph(QPainter& p, const TSymbolGlyph& look, char32_t codePoint, const TIconFont& font, int size) {
    // A white backing disc keeps the symbol readable on any map.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QRectF(0, 0, size, size));
    p.setFont(font.Font(size - 3));
    p.setPen(FromRgb(look.colour));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
}

} // namespace

QImage DrawSymbolImage(const TSymbolGlyph& look, const TIconFont& font, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared even for a blank symbol.
    image.fill(Qt::transparent);
    if (look.blank) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // 0 covers both a look without a glyph name and a name the font lacks; either way the disc is
    // drawn.
    const char32_t codePoint = look.glyph.empty() ? 0 : font.CodePoint(std::string(look.glyph));
    if (codePoint != 0)
        DrawGlyph(p, look, codePoint, font, size);
    else
        DrawDisc(p, look, size);
    return image;
}

TImageList BuildGarminSymbolImages(const TIconFont& font) {
    TImageList list{kSymbolImageSize, kSymbolImageSize, {}};
    for (const int code : TGPSSymbols(ssAll).Codes)
        list.Images.push_back(DrawSymbolImage(GarminSymbolGlyph(code), font, kSymbolImageSize));
    return list;
}

TImageList BuildAprsSymbolImages(const TIconFont& font) {
    TImageList list{kSymbolImageSize, kSymbolImageSize, {}};
    // Indexes 94 to 99 lie between the two tables but still get a picture, so that the alternate
    // table starts at 100.
    for (int index = 0; index < kAprsSymbolCount; ++index)
        list.Images.push_back(DrawSymbolImage(AprsSymbolGlyph(index), font, kSymbolImageSize));
    return list;
}
