// Which APRS symbols take an overlay, and the characters an overlay may be.
#include "gps/aprs_overlay.h"
#include "gps/gpx_document_services.h"

#include <gtest/gtest.h>

namespace {

TEST(AprsOverlay, OnlyAlternateSymbolsWithAnOverlayCodeTakeOne) {
    const TGpxDocumentServices services;
    // Values from 100 up belong to the alternate table as 100 + code - 33, so 102 is '#' and 166
    // is 'c'. 5 and 99 lie below it; 133 ('B') and 165 ('b') are in it but take no overlay.
    const struct {
        int symbol;
        bool allowed;
    } cases[] = {{166, true}, {133, false}, {5, false}, {99, false}, {102, true}, {164, true}, {165, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsAPRSOverlayAllowed(c.symbol, services.GetAPRSSymbolCode(c.symbol)), c.allowed)
            << c.symbol << " " << services.GetAPRSSymbolCode(c.symbol);
    EXPECT_FALSE(IsAPRSOverlayAllowed(150, "")) << "no symbol, no overlay";
}

TEST(AprsOverlay, LettersAreUpperCasedAndOnlyLettersAndDigitsPass) {
    EXPECT_EQ(APRSOverlayCharacter(U'a'), 'A');
    EXPECT_EQ(APRSOverlayCharacter(U'Z'), 'Z');
    EXPECT_EQ(APRSOverlayCharacter(U'7'), '7');
    // A result of 0 means refused; é is a letter, but not an ASCII one.
    for (char32_t refused : {U'-', U'é', U' ', U'#', U'\x7f'})
        EXPECT_EQ(APRSOverlayCharacter(refused), 0);
}

} // namespace
