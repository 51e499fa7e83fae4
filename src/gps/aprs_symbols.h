#pragma once
// The APRS symbol value: the 16-bit image index of an APRS symbol that station
// records, mobiles, the symbol image lists and the report builder share.
// Primary table '/' code c: c - 33; secondary table '\': 100 + c - 33; an
// overlay character o ('0'..'9', 'A'..'Z'): the secondary value + 256 * o.
#include <cstdint>
#include <string>

// The first value of the secondary table.
int GetAPRSSecondaryBase();
// The value of the undefined symbol (the primary-table double quote).
inline constexpr std::uint16_t kAPRSUndefinedSymbol = 1;

// False when code lies outside '!'..'~' or is one of the codes its table leaves undefined.
bool IsValidAPRSSymbol(char table, char code);
// Table then code of a value; an empty text when the pair is not a valid symbol.
std::string GetAPRSSymbolCode(std::uint16_t value);
// True for the area object "\l".
bool IsAPRSAreaSymbol(std::uint16_t value);
// The value of a code in a table; the undefined symbol for a blank code, a code
// outside '!'..'~' (which would index past the image list) or an unknown table.
std::uint16_t APRSSymbolValue(char code, char table);
