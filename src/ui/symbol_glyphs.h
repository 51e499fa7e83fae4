#pragma once
// What each waypoint symbol looks like: a glyph of the icon font, named as the
// font names it, in a colour; or, where no glyph fits the symbol's meaning, a
// disc of that colour with one or two letters.
#include <cstdint>
#include <string_view>

struct TSymbolGlyph {
    std::string_view glyph;   // name in the icon font, empty for a lettered disc
    std::string_view letters; // letters of the disc (also shown when the glyph is missing)
    std::uint32_t colour = 0; // 0xRRGGBB
    bool blank = false;       // the "no symbol" codes: a transparent picture
};

// The look of a Garmin symbol code; a code not in the Garmin list gives a grey "?" disc.
TSymbolGlyph GarminSymbolGlyph(int code);

// APRS symbols: index 0 to 93 are the primary table ('/' with code characters
// '!' to '~'), 100 to 193 the alternate table ('\').
inline constexpr int kAprsSymbolCount = 194;
TSymbolGlyph AprsSymbolGlyph(int index);
