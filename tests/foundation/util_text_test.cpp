/*
 * Checks three text helpers through tables of input and expected result: captions without their
 * menu marks, prefixes matched without regard to case, and names reduced to plain characters for a
 * GPS.
 */
#include "foundation/gps_name.h"
#include "foundation/util_text.h"

#include <gtest/gtest.h>

using namespace qorUtil;

TEST(UtilText, PlainCaption) {
    // "No&&&Yes" reads from the left: the first pair gives one "&", the third marks the Y and
    // goes.
    struct Case {
        const char* caption;
        const char* plain;
    } cases[] = {
        {"&Save as...", "Save as"},
        {"Fish && Chips", "Fish & Chips"},
        {"&Elevation...", "Elevation"},
        {"No&&&Yes", "No&Yes"},
        {"É&tape", "Étape"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainCaption(c.caption), c.plain) << c.caption;
}

TEST(UtilText, StartsWith) {
    // The result is the prefix length in UTF-8 bytes: "été" gives 2 + 1 + 2 = 5. An empty prefix
    // gives 0, just like no match.
    struct Case {
        const char* s;
        const char* prefix;
        int expected;
    } cases[] = {
        {"GPSTrack data", "gpstrack", 8}, {"GPSTrack data", "", 0},  {"GPS", "gpstrack", 0},
        {"ÉTÉ chaud", "été", 5},          {"#ROUTE 1", "#route", 6}, {"abc", "abd", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartsWith(c.s, c.prefix), c.expected) << c.s << " / " << c.prefix;
}

TEST(GpsName, Transliteration) {
    // Compact drops what otherwise becomes a space. Letters are raised to capitals, but the "x"
    // made from "×" stays small.
    struct Case {
        const char* text;
        bool compact;
        const char* expected;
    } cases[] = {
        {"Étang du Côté", false, "ETANG DU COTE"},
        {"Étang du Côté", true, "ETANGDUCOTE"},
        {"a+b", false, "A B"},
        {"a+b", true, "AB"},
        {"Œuvre $5 ×2 § ß", false, "OUVRE S5 x2 S B"},
        {"Mont-Blanc 4810m²", true, "MONT-BLANC4810M2"},
        {"東京 x", false, "   X"}, // outside the code page: unknown
        {"a\u00A0b", true, "AB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeGpsName(c.text, c.compact), c.expected) << c.text;
}
