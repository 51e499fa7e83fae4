/*
 * Checks the number helpers for rounding, for writing shortest and fixed texts, and for parsing.
 * Where a result has to equal the C library's, snprintf makes the expected text at run time;
 * elsewhere it is written out. The numeric locale is state of the whole process that snprintf
 * reads too, so the test that changes it sets "C" again before it ends.
 */
#include "foundation/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace qorUtil;

// The bound 0.0001 is itself not zero, on either side. NaN fails every ordered comparison, so a
// check turned round to "not at or above the bound" would wrongly take it for zero.
TEST(Numbers, IsZero) {
    EXPECT_TRUE(IsZero(0.0));
    EXPECT_TRUE(IsZero(0.0000999));
    EXPECT_TRUE(IsZero(-0.0000999));
    EXPECT_FALSE(IsZero(0.0001));
    EXPECT_FALSE(IsZero(-0.0001));
    EXPECT_FALSE(IsZero(std::nan("")));
}

// The first argument counts from 0, so the step is counted as done: Percent(1, 3) is 2 * 100 / 3 =
// 66, truncated. A total of 0 gives 0 instead of a division by zero.
TEST(Numbers, Percent) {
    EXPECT_EQ(Percent(0, 4), 25);
    EXPECT_EQ(Percent(3, 4), 100);
    EXPECT_EQ(Percent(0, 3), 33);
    EXPECT_EQ(Percent(1, 3), 66);
    EXPECT_EQ(Percent(5, 0), 0);
}

TEST(Numbers, RoundToIntRoundsLikeTheFormatter) {
    // Ties go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, and -2.5 gives -2.
    struct {
        double x;
        int r;
    } cases[] = {{0.4, 0},   {0.5, 0},   {1.5, 2},  {2.5, 2}, {2.6, 3},
                 {-1.5, -2}, {-2.5, -2}, {-0.4, 0}, {7.0, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt(c.x), c.r) << c.x;
    char buf[32];
    // The last value is the double just below 0.5. Adding 0.5 to it gives exactly 1.0 in double
    // arithmetic, so rounding by adding a half and cutting would return 1 instead of 0.
    for (double x : {0.5, 1.5, 2.5, 3.5, -3.5, 1234567.5, 0.49999999999999994}) {
        std::snprintf(buf, sizeof buf, "%.0lf", x);
        EXPECT_EQ(RoundToInt(x), std::atoi(buf)) << x;
    }
}

TEST(Numbers, RoundToIntIsBounded) {
    // Converting a double that does not fit in an int is undefined in C++, so these values need an
    // answer before the conversion: 0 for NaN, the nearest int limit for the others.
    EXPECT_EQ(RoundToInt(std::nan("")), 0);
    EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(-std::numeric_limits<double>::infinity()), std::numeric_limits<int>::min());
}

TEST(Numbers, RoundToStep) {
    // The flag picks the step above (true) or below (false). With step 0.5 the value is not made
    // whole first: 7.3 would become 7 and rounding up would stay at 7.0 instead of 7.5.
    EXPECT_DOUBLE_EQ(RoundToStep(7.3, 0.5, false), 7.0);
    EXPECT_DOUBLE_EQ(RoundToStep(7.3, 0.5, true), 7.5);
    EXPECT_DOUBLE_EQ(RoundToStep(12.6, 5, false), 10.0); // 12.6 first becomes 13
    EXPECT_DOUBLE_EQ(RoundToStep(12.6, 5, true), 15.0);
    EXPECT_DOUBLE_EQ(RoundToStep(14.6, 5, true), 15.0);
    EXPECT_DOUBLE_EQ(RoundToStep(15.2, 5, true), 15.0); // 15.2 first becomes 15
    // Down means toward minus infinity, not toward zero, which would give -7.0.
    EXPECT_DOUBLE_EQ(RoundToStep(-7.3, 0.5, false), -7.5);
    EXPECT_DOUBLE_EQ(RoundToNearestStep(12.6, 5), 15.0);
    EXPECT_DOUBLE_EQ(RoundToNearestStep(12.4, 5), 10.0);
    // 0.26 is 2.6 steps, rounded to 3, and 3 * 0.1 in doubles is this value rather than 0.3.
    EXPECT_DOUBLE_EQ(RoundToNearestStep(0.26, 0.1), 0.30000000000000004);
}

TEST(Numbers, FormatDoubleShortestText) {
    // At most six decimals are written, without trailing zeros. A whole number has no point, but a
    // fraction that vanishes at six decimals leaves its point behind: 2.0000001 becomes 2.000000
    // and then "2.".
    struct {
        double x;
        const char* text;
    } cases[] = {{2.5, "2.5"},
                 {3, "3"},
                 {0.125, "0.125"},
                 {1234.5678, "1234.5678"},
                 {-2.5, "-2.5"},
                 {0, "0"},
                 {100, "100"},
                 {0.1, "0.1"},
                 {1e15, "1000000000000000"},
                 {0.0000004, "0."},
                 {2.0000001, "2."},
                 {1.2345678, "1.234568"},
                 {0.000125, "0.000125"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatDouble(c.x), c.text) << c.x;
}

TEST(Numbers, FormatDoubleEndsForEveryValue) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatDouble(inf), "inf");
    EXPECT_EQ(FormatDouble(-inf), "-inf");
    EXPECT_EQ(FormatDouble(std::nan("")), "nan");
    EXPECT_EQ(FormatDouble(std::numeric_limits<double>::denorm_min()), "0.");
    EXPECT_EQ(FormatDouble(-std::numeric_limits<double>::denorm_min()), "-0"); // ceil gives -0 at once
    EXPECT_EQ(FormatDouble(std::numeric_limits<double>::min()), "0.");
    // The largest double is about 1.8e308: 309 digits, with no point since it is whole.
    EXPECT_EQ(FormatDouble(std::numeric_limits<double>::max()).size(), 309u);
}

TEST(Numbers, FormatFixed) {
    EXPECT_EQ(FormatFixed(2.345, 2), "2.35"); // 2.345 is a little above its decimal text
    EXPECT_EQ(FormatFixed(0.125, 2), "0.12"); // ties to even on the exact value
    EXPECT_EQ(FormatFixed(-1.5, 0), "-2");
    EXPECT_EQ(FormatFixed(3, 6), "3.000000");
}

TEST(Numbers, ParseDouble) {
    // Leading blanks are skipped and the longest number at the start is taken, so "7,5" stops at
    // the comma and gives 7. Text that starts with no number gives 0, and a 0x prefix is read as
    // hexadecimal.
    struct {
        const char* text;
        double v;
    } cases[] = {{"2.5", 2.5}, {"  -3.25abc", -3.25}, {"+1e3", 1000}, {"abc", 0.0},  {"", 0.0},
                 {".", 0.0},   {"7,5", 7.0},          {"0x10", 16.0}, {"\t12", 12.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseDouble(c.text), c.v) << c.text;
    // A number too large for a double becomes infinity, not 0 or the largest double.
    EXPECT_TRUE(std::isinf(ParseDouble("1e999")));
}

TEST(Numbers, IndependentOfTheNumericLocale) {
    // A French numeric locale writes "2,5"; the program's texts keep ".".
    const bool french = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    EXPECT_EQ(FormatDouble(2.5), "2.5");
    EXPECT_EQ(FormatFixed(-0.75, 3), "-0.750");
    EXPECT_DOUBLE_EQ(ParseDouble("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(ParseDouble("2,5"), 2.0);
    // Has to come before GTEST_SKIP, which returns from the test at once.
    std::setlocale(LC_NUMERIC, "C");
    if (!french) GTEST_SKIP() << "no French locale on this machine";
}

// The fast formatters write what snprintf writes, for every format the file
// writers use and the values where printf's rounding and padding are delicate.
TEST(Numbers, AppendFixedWritesWhatPrintfWrites) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Among these are exact ties (0.5, 2.5), decimals that are not quite ties in binary (0.05,
    // 0.35), carries that add a digit (99999.5 becomes 100000), negatives that round to -0 and
    // keep the sign, and magnitudes no 64-bit integer can hold.
    const double values[] = {0.0,
                             -0.0,
                             0.05,
                             -0.05,
                             0.25,
                             0.35,
                             0.5,
                             1.5,
                             2.5,
                             -0.5,
                             -2.5,
                             0.0000005,
                             0.0000015,
                             0.00000049,
                             -0.0000005,
                             45.1234565,
                             -45.1234565,
                             89.9999995,
                             179.99999995,
                             -179.9999995,
                             9.99999995,
                             99999.5,
                             -9999.5,
                             1e-300,
                             -1e-300,
                             1e15,
                             -1e17,
                             1e300,
                             -1e300,
                             nan,
                             -nan,
                             inf,
                             -inf,
                             123456789.125,
                             0.1,
                             1.0 / 3.0,
                             static_cast<double>(1e25f),
                             static_cast<double>(3.45f),
                             static_cast<double>(-0.11438f)};
    // Width 3 with two decimals is narrower than its numbers and must cut nothing. A precision of
    // -1 counts as none given, so printf falls back to six decimals.
    struct {
        int decimals, width;
        bool zeroPad;
    } formats[] = {{6, 0, false},  {1, 0, false}, {0, 0, false},  {7, 10, true},  {7, 11, true}, {0, 5, true},
                   {3, 12, false}, {2, 3, true},  {20, 0, false}, {-1, 0, false}, {80, 0, false}};
    // The longest text is -1e300 with 80 decimals: a sign, 301 digits, a point and 80 decimals
    // make 383 characters.
    char expected[1024];
    for (const auto& f : formats)
        for (const double x : values) {
            // Even with the 0 flag, printf pads infinities and NaN with blanks, so AppendFixed has
            // to tell them from numbers when it pads.
            if (f.zeroPad)
                std::snprintf(expected, sizeof expected, "%0*.*f", f.width, f.decimals, x);
            else
                std::snprintf(expected, sizeof expected, "%*.*f", f.width, f.decimals, x);
            // Text already in the string must stay and must not count toward the width.
            std::string out = "x";
            AppendFixed(out, x, f.decimals, f.width, f.zeroPad);
            EXPECT_EQ(out, std::string("x") + expected) << f.decimals << " " << f.width << " " << x;
        }
}

TEST(Numbers, AppendIntWritesWhatPrintfWrites) {
    // The smallest long long has no positive counterpart in its type, so negating it before
    // writing the digits would overflow.
    const long long values[] = {0,
                                5,
                                -5,
                                9,
                                10,
                                99,
                                100,
                                -100,
                                2013,
                                12345,
                                -12345,
                                std::numeric_limits<long long>::max(),
                                std::numeric_limits<long long>::min()};
    char expected[64];
    for (const int width : {0, 1, 2, 4, 6})
        for (const long long n : values) {
            // The width includes the sign: -5 in width 4 is -005.
            std::snprintf(expected, sizeof expected, "%0*lld", width, n);
            std::string out = "x";
            AppendInt(out, n, width);
            EXPECT_EQ(out, std::string("x") + expected) << width << " " << n;
        }
}
