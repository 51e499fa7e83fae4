#pragma once
// Which APRS symbols take an overlay character: none of the primary table
// (indexes below 100); in the alternate table, those whose code character is
// one of "#&0>AW^_acinsuv".
#include <string>

// code: the symbol's two characters (table, then code), as GetAPRSSymbolCode gives them.
bool IsAPRSOverlayAllowed(int symbol, const std::string& code);
// The overlay character a key gives: upper-cased; 0 for anything but A-Z and 0-9.
char APRSOverlayCharacter(char32_t typed);
