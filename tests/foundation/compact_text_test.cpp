/*
 * Checks that TCompactText acts as a string value although the object takes only 4 bytes. The
 * characters therefore live outside the object, and the tests look at what that could break:
 * copies that change with their original, equality decided by place instead of text, and storage
 * reused while several threads copy and release.
 */
#include "foundation/compact_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(CompactTextTest, HoldsItsTextAndIsEmptyOnlyWhenTheTextIs) {
    const TCompactText none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.str(), "");
    EXPECT_EQ(sizeof(TCompactText), 4u);

    TCompactText name(std::string("Col du Lautaret"));
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.size(), 15u);
    EXPECT_STREQ(name.c_str(), "Col du Lautaret");
    EXPECT_EQ(name.find(' '), 3u);
    EXPECT_EQ(name.substr(7), "Lautaret");
    EXPECT_EQ(name[0], 'C');

    name = "";
    EXPECT_TRUE(name.empty()) << "an empty value holds nothing";
    name = std::string_view("*12.5/3.40");
    EXPECT_EQ(name, "*12.5/3.40");
    name.clear();
    EXPECT_TRUE(name.empty());
}

TEST(CompactTextTest, CopiesKeepTheirValueWhenTheOriginalChanges) {
    TCompactText a(std::string("first"));
    TCompactText b = a;
    a = "second";
    EXPECT_EQ(b, "first");
    EXPECT_EQ(a, "second");
    a += " line";
    EXPECT_EQ(a, "second line");
    EXPECT_EQ(b.str(), "first");

    TCompactText moved = std::move(b);
    EXPECT_EQ(moved, "first");
    // Reading a moved-from object is intended here: being empty is a promise of this type, which
    // std::string does not make.
    EXPECT_TRUE(b.empty()); // a moved-from text is empty
}

TEST(CompactTextTest, ComparesAndJoinsAsAString) {
    const TCompactText a(std::string("abc"));
    const TCompactText b(std::string("abd"));
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a == TCompactText(std::string("abc"))) << "equal texts in different entries";
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(std::string("abc") == a);
    EXPECT_EQ(a + "-" + b, "abc-abd");
    EXPECT_EQ("<" + a + '>', "<abc>");
    const std::string& asString = a;
    EXPECT_EQ(asString, "abc");
    std::ostringstream out;
    out << a;
    EXPECT_EQ(out.str(), "abc");
}

// Entries freed by one text are reused by the next, and texts copied and
// released on several threads keep their values.
TEST(CompactTextTest, SharedAcrossThreads) {
    std::vector<TCompactText> texts;
    for (int i = 0; i < 10000; ++i)
        texts.emplace_back("text " + std::to_string(i));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&texts, t] {
            // The threads only read `texts`, which is complete before they start. Each round
            // copies all 10000 values, replaces the first 500 copies and drops everything at its
            // end, so the threads take and release storage at the same time.
            for (int round = 0; round < 20; ++round) {
                std::vector<TCompactText> copies(texts.begin(), texts.end());
                for (int i = 0; i < 500; ++i)
                    copies[static_cast<std::size_t>(i)] =
                        "thread " + std::to_string(t) + " " + std::to_string(i);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Runs after the joins, so it sees the originals once all the copies are gone.
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(texts[static_cast<std::size_t>(i)], "text " + std::to_string(i));
}

} // namespace
