#pragma once
// The main window's two symbol picture lists, drawn by the program from the
// icon font: one picture per Garmin code of the set of all symbols, in its
// order, and one per APRS symbol index.
#include "route/symbol_images.h"

class TIconFont;

inline constexpr int kSymbolImageSize = 21;

TImageList BuildGarminSymbolImages(const TIconFont& font);
TImageList BuildAprsSymbolImages(const TIconFont& font);

struct TSymbolGlyph;
// One picture: the glyph, or a lettered disc when the font lacks it.
QImage DrawSymbolImage(const TSymbolGlyph& look, const TIconFont& font, int size);
