/*
 * Tests symbols and typed keys for APRS overlays.
 */
#include "gps/aprs_overlay.h"

#include <cstring>

bool IsAPRSOverlayAllowed(int symbol, const std::string& code) {
    // A zero code is refused here because strchr would match its own terminator.
    if (symbol < 100 || code.size() < 2 || code[1] == '\0') return false;
    return std::strchr("#&0>AW^_acinsuv", code[1]) != nullptr;
}

char APRSOverlayCharacter(char32_t typed) {
    if (typed >= U'a' && typed <= U'z') typed = typed - U'a' + U'A';
    if ((typed >= U'A' && typed <= U'Z') || (typed >= U'0' && typed <= U'9')) return static_cast<char>(typed);
    return 0;
}
