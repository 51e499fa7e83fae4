// The APRS symbol value and the codes each symbol table leaves undefined.
#include "gps/aprs_symbols.h"

#include <cstring>

namespace {

constexpr int kSecondaryBase = 100;

bool IsOverlay(char table) {
    return (table >= '0' && table <= '9') || (table >= 'A' && table <= 'Z');
}

} // namespace

int GetAPRSSecondaryBase() {
    return kSecondaryBase;
}

// Any table other than '/' is checked against the secondary list, so an overlay digit or letter
// has the same undefined codes as '\'.
bool IsValidAPRSSymbol(char table, char code) {
    if (code < '!' || code > '~') return false;
    static const char* const kPrimaryHoles = "\")DFJLQclz{|}~";
    static const char* const kSecondaryHoles = "\"%)/12345678=MOYZ\\]kqxyz|}~";
    return std::strchr(table == '/' ? kPrimaryHoles : kSecondaryHoles, code) == nullptr;
}

std::string GetAPRSSymbolCode(std::uint16_t value) {
    const int low = value & 0xFF;
    char table = static_cast<char>(value >> 8);
    if (value <= 255)
        table = low < kSecondaryBase ? '/' : '\\';
    else if (!IsOverlay(table))
        return {}; // a high byte that is no overlay character
    // Undoes the offsets of APRSSymbolValue: 175 gives 175 + 33 - 100 = 108, the code 'l' in table
    // '\'. Low bytes 94 to 99 land past '~', and the check below turns them into an empty text.
    const char code = static_cast<char>(low + 33 - (low >= kSecondaryBase ? kSecondaryBase : 0));
    if (!IsValidAPRSSymbol(table, code)) return {};
    return std::string{table, code};
}

bool IsAPRSAreaSymbol(std::uint16_t value) {
    return GetAPRSSymbolCode(value) == "\\l";
}

std::uint16_t APRSSymbolValue(char code, char table) {
    if (code < '!' || code > '~') return kAPRSUndefinedSymbol;
    const int index = code - 33;
    if (table == '/') return static_cast<std::uint16_t>(index);
    if (table == '\\') return static_cast<std::uint16_t>(kSecondaryBase + index);
    // The low part is at most 100 + 93 = 193, so it never carries into the high byte that holds
    // the overlay: '1' with 'l' gives 175 + 256 * 49 = 12719.
    if (IsOverlay(table)) return static_cast<std::uint16_t>(kSecondaryBase + index + 256 * table);
    return kAPRSUndefinedSymbol;
}
