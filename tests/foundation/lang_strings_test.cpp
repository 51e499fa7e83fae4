/*
 * Exercises the lookup of numbered texts, where a multi-language entry holds a key and then one
 * field per language, split by the UTF-8 bytes C2 A4. Keys lead to numbers through
 * FindLangStringId, and numbers to texts through GetLangString. The current language and the table
 * are shared by the whole process, so the fixture puts language 0 back after its tests and
 * ScopedStrings changes entries only for the length of a block.
 */
#include "foundation/lang_strings.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// Restores English whatever a test leaves behind.
class LangStrings : public ::testing::Test {
protected:
    // Runs also when a failed ASSERT has left the test body early.
    void TearDown() override { SetCurrentLanguage(0); }
};

// The last multi-language entry of the table.
int LastLangEntry() {
    int last = strid::LangLanguages;
    // Empty numbers are passed over rather than ending the scan, so gaps inside the range do no
    // harm.
    for (int id = strid::LangLanguages; id <= kLangStringLast; ++id)
        if (!LoadStr(id).empty()) last = id;
    return last;
}

} // namespace

TEST_F(LangStrings, LanguagesEntryNamesTheLanguages) {
    EXPECT_EQ(GetCurrentLanguage(), 0);
    EXPECT_EQ(GetLangString(strid::LangLanguages), "English");
    SetCurrentLanguage(1);
    EXPECT_EQ(GetLangString(strid::LangLanguages), "Français");
}

TEST_F(LangStrings, TranslateKeyInBothLanguages) {
    EXPECT_EQ(TranslateKey("_no_map"), "No map !");
    EXPECT_EQ(TranslateKey("_NO_MAP"), "No map !"); // keys match without regard to case
    EXPECT_EQ(TranslateKey("no_file_to_import"), "No file to import in: ");
    SetCurrentLanguage(1);
    EXPECT_EQ(TranslateKey("_no_map"), "Pas de carte !");
    EXPECT_EQ(TranslateKey("_no_such_key"), "_no_such_key??");
}

TEST_F(LangStrings, GetLangStringOfMissingTexts) {
    const ScopedStrings texts({{17500, "_only_english\xC2\xA4Hello"}});
    EXPECT_EQ(GetLangString(17500), "Hello");
    SetCurrentLanguage(1);
    EXPECT_EQ(GetLangString(17500), "?"); // no French field
    EXPECT_EQ(GetLangString(17501), "?"); // no entry
    SetCurrentLanguage(5);
    EXPECT_EQ(GetLangString(strid::LangLanguages), "?");
}

TEST_F(LangStrings, SearchStopsAfterSixteenEmptyNumbers) {
    // Counting from the table's real last entry keeps the gap before the added key exact when
    // texts are added to the table.
    const int last = LastLangEntry();
    {
        const ScopedStrings texts({{last + 16, "_far_key\xC2\xA4"
                                               "Far\xC2\xA4Loin"}}); // 15 empty numbers before it
        EXPECT_EQ(FindLangStringId("_far_key"), last + 16);
    }
    {
        const ScopedStrings texts({{last + 17, "_far_key\xC2\xA4"
                                               "Far\xC2\xA4Loin"}}); // 16 empty numbers before it
        EXPECT_EQ(FindLangStringId("_far_key"), 0);
    }
    EXPECT_EQ(FindLangStringId("_far_key"), 0);
    EXPECT_EQ(FindLangStringId("languages"), 0); // the search starts after strid::LangLanguages
}

TEST_F(LangStrings, ParseLangRef) {
    const int noMap = FindLangStringId("_no_map");
    // Without this check a key that is not found would give 0, and the first case would compare 0
    // with 0.
    ASSERT_GT(noMap, strid::LangLanguages);
    // The number behind a NUL wins over the visible text before it. The s suffix keeps that NUL in
    // the string; a plain literal would end there.
    struct {
        std::string text;
        int ref;
    } cases[] = {{"_no_map", noMap},
                 {"_unknown", 0},
                 {"No map !\0"s + std::to_string(noMap), noMap},
                 {"17003", strid::LangUseSpecificFolder},
                 {"  42 apples", 42},
                 {"Fermer", 0},
                 {"", 0},
                 {"text\0"s, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseLangRef(c.text), c.ref) << c.text;
}

TEST_F(LangStrings, TranslateTextRemembersItsNumber) {
    const std::string number = std::to_string(FindLangStringId("_close"));
    std::string text = "_close";
    ASSERT_TRUE(TranslateText(text));
    EXPECT_EQ(text, "Close\0"s + number);
    EXPECT_EQ(VisibleText(text), "Close");
    SetCurrentLanguage(1);
    // The text is no longer a key: the number behind the NUL leads to the French field.
    ASSERT_TRUE(TranslateText(text));
    EXPECT_EQ(text, "Fermer\0"s + number);
    SetCurrentLanguage(0);
    ASSERT_TRUE(TranslateText(text));
    EXPECT_EQ(VisibleText(text), "Close");

    std::string plain = "Annuler";
    EXPECT_FALSE(TranslateText(plain));
    EXPECT_EQ(plain, "Annuler");
}

TEST(StringTable, ScopedStringsPutTheTableBack) {
    const std::string before = LoadStr(strid::MenuNew);
    EXPECT_EQ(before, "&New");
    {
        // One number replaces an existing text and the other is new, so both ways of undoing are
        // checked below.
        const ScopedStrings texts({{strid::MenuNew, "Other"}, {999999, "Added"}});
        EXPECT_EQ(LoadStr(strid::MenuNew), "Other");
        EXPECT_EQ(LoadStr(999999), "Added");
    }
    EXPECT_EQ(LoadStr(strid::MenuNew), before);
    EXPECT_EQ(LoadStr(999999), "");
}

TEST(StringTable, EscapesAndMultiLanguageSeparator) {
    EXPECT_EQ(LoadStr(strid::CanNotOpen), "Can not open '%s'");
    const int id = FindLangStringId("_folder_%s_does_not_exist_create");
    ASSERT_NE(id, 0);
    EXPECT_EQ(GetLangString(id), "Folder:\n%s\ndoes not exist. Do you want to create it?");
    EXPECT_EQ(TranslateKey("_tranfser_map"), "Transfer Map");
}
