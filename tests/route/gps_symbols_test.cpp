/*
 * These tests pin down how symbol codes turn into positions in the code list of a GPS model, and
 * back. Most build a TGPSSymbols of their own for one set; the switching test works on the single
 * object shared by the program, which GetSymbolImageIndex consults. The last test covers the rows
 * offered for choosing a model or a symbol.
 */
#include "route/gps_symbols.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(GpsSymbolsTest, SetSizesAndTheirDefaultSymbol) {
    struct Case {
        std::int8_t set;
        std::size_t size;
    };
    // ssNone and ssAnyCode have no list at all, so the loop over their codes does nothing.
    const Case cases[] = {{ssNone, 0},
                          {ssAnyCode, 0},
                          {ssGarmin12, 16},
                          {ssGarminETrex, 29},
                          {ssGarminEMap, 77},
                          {ssAll, 148},
                          {ssMagellanColortrak, 20},
                          {ssMagellanNav600, 15},
                          {ssMagellanMeridian, 10},
                          {ssMagellanTrailblazer, 19},
                          {ssMagellanExplorist, 42},
                          {ssMagellanMap330, 42}};
    for (const Case& c : cases) {
        const TGPSSymbols symbols(c.set);
        EXPECT_EQ(symbols.Codes.size(), c.size) << int(c.set);
        // Every listed code maps to its own position (no duplicates before it).
        for (std::size_t i = 0; i < symbols.Codes.size(); ++i)
            EXPECT_EQ(symbols.CodeToIndex(symbols.Codes[i]), static_cast<int>(i)) << int(c.set) << " " << i;
    }
    const TGPSSymbols all(ssAll);
    EXPECT_TRUE(std::is_sorted(all.Codes.begin(), all.Codes.end()));
}

TEST(GpsSymbolsTest, CodesAndIndexes) {
    struct Case {
        std::int8_t set;
        int code;
        int index;
    };
    // Garmin 12 has no code 31 and falls back to position 0, as does the empty ssNone. ssAnyCode
    // has no list to search: 8200 is its own index, but -1 gives 18.
    const Case codeToIndex[] = {
        {ssGarmin12, 170, 3},   {ssGarmin12, 8196, 15}, {ssGarmin12, 31, 0},
        {ssGarminETrex, 31, 4}, {ssNone, 170, 0},       {ssAnyCode, 8200, 8200},
        {ssAnyCode, -1, 18},    {ssAll, 150, 38},       {ssAll, 16384, 129},
    };
    for (const Case& c : codeToIndex)
        EXPECT_EQ(TGPSSymbols(c.set).CodeToIndex(c.code), c.index) << int(c.set) << " " << c.code;
    // The 16 codes occupy positions 0 to 15, so 16 is the first one past the end.
    EXPECT_EQ(TGPSSymbols(ssGarmin12).IndexToCode(16), -1);
    EXPECT_EQ(TGPSSymbols(ssGarmin12).IndexToCode(-1), -1);
    EXPECT_EQ(TGPSSymbols(ssGarmin12).IndexToCode(3), 170);
    EXPECT_EQ(TGPSSymbols(ssAnyCode).IndexToCode(500), 500);
}

TEST(GpsSymbolsTest, SwitchingTheProgramSet) {
    TGPSSymbols& symbols = GetGPSSymbols();
    // Kept and put back at the end, since the object outlives this test. The checks between are
    // EXPECT, which do not leave the test early and skip the restoring.
    const std::int8_t before = symbols.SymbolSet;
    symbols.SetSymbolSet(ssAll);
    EXPECT_FALSE(symbols.AnyCode);
    EXPECT_EQ(GetSymbolImageIndex(150, false), 38);
    // With true the code is returned as it is, without a look at the current set.
    EXPECT_EQ(GetSymbolImageIndex(0x4142, true), 0x4142);
    symbols.SetSymbolSet(ssAnyCode);
    EXPECT_TRUE(symbols.AnyCode);
    symbols.SetSymbolSet(before);
}

TEST(GpsSymbolsTest, ModelAndSymbolLists) {
    std::vector<TSymbolListItem> models;
    FillSymbolSetList(models);
    ASSERT_EQ(models.size(), 10u);
    EXPECT_EQ(models.front(), (TSymbolListItem{"Garmin 12", ssGarmin12}));
    EXPECT_EQ(models[5], (TSymbolListItem{"Magellan Meridan XL", ssMagellanMeridian}));
    EXPECT_EQ(models.back(), (TSymbolListItem{"All", ssAll}));

    std::vector<TSymbolListItem> symbols;
    FillSymbolList(symbols, ssMagellanMeridian);
    // The ten codes of the set follow one row with an empty text, so the last code is in row 10.
    ASSERT_EQ(symbols.size(), 11u);
    EXPECT_EQ(symbols[0].Text, "");
    EXPECT_EQ(symbols[1].Value, 18);
    EXPECT_EQ(symbols[10].Value, 16399);

    FillSymbolList(symbols, ssGarmin12);
    // The result is a row, counted with the blank one. Code -1 selects that blank row, and a code
    // without a row gives -1: unlike CodeToIndex, there is no fallback for 31.
    EXPECT_EQ(SelectSymbolItem(symbols, 0), 7);
    EXPECT_EQ(SelectSymbolItem(symbols, -1), 0);
    EXPECT_EQ(SelectSymbolItem(symbols, 31), -1);
}

} // namespace
