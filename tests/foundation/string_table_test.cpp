#include "foundation/string_table.h"

#include "foundation/string_ids.h"

#include "peers.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

// Several areas add their texts to the one table file: a number given twice
// would silently lose one of the two texts.
TEST(StringTable, EveryNumberIsGivenOnce) {
    const std::string text =
        testing_support::ReadBytes(TERVOLEN_TEST_DATA "/../../../src/foundation/strings.txt");
    ASSERT_FALSE(text.empty());
    std::istringstream in(text);
    std::string line;
    std::set<int> seen;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << "line " << lineNo << " has no tab: " << line;
        const int id = std::stoi(line.substr(0, tab));
        EXPECT_TRUE(seen.insert(id).second) << "number " << id << " given twice (line " << lineNo << ")";
        EXPECT_EQ(LoadStr(id).empty(), tab + 1 == line.size()) << id;
    }
}

TEST(StringTable, MissingNumberGivesEmptyText) {
    EXPECT_EQ(LoadStr(-12345), "");
}

// Lines read "number name<TAB>text": the name is the code's, the number the table's key.
TEST(StringTable, NamesGiveTheirNumbersTexts) {
    EXPECT_EQ(strid::CanNotOpen, 30002);
    EXPECT_EQ(LoadStr(strid::CanNotOpen), "Can not open '%s'");
    EXPECT_EQ(LoadStr(strid::UnitKilometers), "Kilometers");
    EXPECT_EQ(LoadStr(strid::LoadingFile), "Loading file '%s'...");
}
