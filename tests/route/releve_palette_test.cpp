#include "route/releve_palette.h"

#include "foundation/c_format.h"
#include "foundation/settings_save.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/ini_file.h"
#include "recording_ui.h"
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

// Each rule is decided alone: one whose identifier would read back as other
// text (a line end in it, Ctrl-Z at its end, more than a setting holds) is left
// out, the others are saved, and all it left out is said in one message, once
// in a run (before, one such rule refused the whole section: no rule of the
// run was saved).
TEST_F(RelevePaletteTest, ARuleTheSettingsCannotHoldCostsNoOtherRule) {
    ResetSettingsFailureReport();
    testing_support::ScopedRecordingUi ui;
    TRelevePalette palette;
    const std::string longId(platform::kMaxProfileValueChars + 1, 'L');
    palette.Rules = {{"North", 0x0000FF},    {"line\nend", 0x00FF00}, {"South", 0xFF0000},
                     {"mark\x1A", 0x00FFFF}, {longId, 0x000001},      {"East", 0x123456}};
    EXPECT_TRUE(SaveSettings(palette)) << ui->LastText();
    TRelevePalette reread;
    reread.Load();
    EXPECT_EQ(reread.Rules, (std::vector<TRelevePalette::TColoredID>{
                                {"North", 0x0000FF}, {"South", 0xFF0000}, {"East", 0x123456}}));
    const std::string ini = palette.GetIniPath();
    const auto said = [&ini](int number, const std::string& shown) {
        return qorUtil::FormatC(LoadStr(strid::ReleveRuleNotKept).c_str(), number, shown.c_str(), ini.c_str(),
                                static_cast<long long>(platform::kMaxProfileValueChars));
    };
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, said(2, "line end") + "\n\n" + said(4, "mark ") + "\n\n" +
                                        said(5, std::string(40, 'L') + "..."));
    palette.Rules.back().Color = 0x654321; // any other change of the run
    EXPECT_TRUE(SaveSettings(palette));
    EXPECT_EQ(ui->messages.size(), 1u) << "said once in a run";
    reread.Load();
    ASSERT_EQ(reread.Rules.size(), 3u);
    EXPECT_EQ(reread.Rules.back().Color, 0x654321u);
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
