#include "route/releve_palette.h"

#include "platform/ini_file.h"
#include "route_test_support.h"

namespace {

using RelevePaletteTest = RouteTest;

TEST_F(RelevePaletteTest, FirstMatchingRuleWinsWhateverTheCase) {
    TRelevePalette palette;
    palette.Rules = {{"TOP", 0x0000FF}, {"TOPO", 0xFF0000}, {"", 0x00FF00}, {"été", 0x123456}};
    struct Case {
        const char* comment;
        TColor expected;
    };
    const Case cases[] = {
        {"topo 12", 0x0000FF},
        {"a stop here", 0x0000FF},
        {"nothing", clDefaultColor}, // the empty identifier never matches
        {"Fin d'ÉTÉ", 0x123456},     // upper case beyond ASCII
    };
    for (const Case& c : cases)
        EXPECT_EQ(palette.GetColor(c.comment), c.expected) << c.comment;
    palette.Rules.clear();
    EXPECT_EQ(palette.GetColor("topo"), clDefaultColor);
}

TEST_F(RelevePaletteTest, RulesRoundTripTrimmedAndDeletedRulesStayDeleted) {
    TRelevePalette palette;
    palette.Rules = {{"  North  ", 0x0000FF}, {"South", 0x00FF00}, {"East", 0xFF0000}};
    ASSERT_TRUE(palette.Save());
    EXPECT_EQ(platform::ReadProfileString(palette.GetIniPath(), "Releves", "Color2", ""), "00FF00");

    TRelevePalette reread;
    reread.Load();
    ASSERT_EQ(reread.Rules.size(), 3u);
    EXPECT_EQ(reread.Rules[0], (TRelevePalette::TColoredID{"North", 0x0000FF}));

    palette.Rules.pop_back();
    ASSERT_TRUE(palette.Save());
    reread.Load();
    EXPECT_EQ(reread.Rules.size(), 2u);
}

TEST_F(RelevePaletteTest, SectionReadsCompletePairsOnly) {
    const std::string ini = Folder().ConfigIni();
    platform::WriteProfileString(ini, "Releves", "ID1", "R1");
    platform::WriteProfileString(ini, "Releves", "Color1", "FF");
    platform::WriteProfileString(ini, "Releves", "ID2", "R2");
    TRelevePalette palette;
    palette.Load();
    ASSERT_EQ(palette.Rules.size(), 1u);
    EXPECT_EQ(palette.Rules[0], (TRelevePalette::TColoredID{"R1", 0xFF}));
}

TEST_F(RelevePaletteTest, NoFileGivesNoRules) {
    TRelevePalette palette;
    palette.Rules = {{"x", 1}};
    palette.Load();
    EXPECT_TRUE(palette.Rules.empty());
    palette.Rules = {{"x", 1}};
    palette.SetDefault();
    EXPECT_TRUE(palette.Rules.empty());
}

} // namespace
