// Positions of point records read in every written form: whole numbers take a
// quicker path than the others, and both must read what from_chars reads.
#include "document_test_support.h"

#include <cmath>

namespace {

class DocumentReaderNumbersTest : public DocumentTest {
protected:
    TRoute route;
};

TEST_F(DocumentReaderNumbersTest, PositionsReadInEveryForm) {
    struct Case {
        const char* record;
        double x, y;
        float altitude;
        bool interp;
    };
    const Case cases[] = {
        {"448900 5410800 1310 1", 448900, 5410800, 1310, true},
        {"-448900 +5410800 -3 0", -448900, 5410800, -3, false},
        {"0012 007 0 1", 12, 7, 0, true},
        {"999999999999999 1 2 0", 999999999999999.0, 1, 2, false},   // 15 digits
        {"1234567890123456 1 2 0", 1234567890123456.0, 1, 2, false}, // 16: read as from_chars reads
        {"12345678901234567890 1 2 0", 12345678901234567890.0, 1, 2, false},
        {"448900.75 5410800.5 1e3 1", 448900.75, 5410800.5, 1000, true},
        {"5E2 1 2 0", 500, 1, 2, false},
        {"0x10 5 6 1", 0, 0, 0, false}, // the scan stops at "x"
        {"- 5 6 1", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(route.ReadDocument(
            WriteDocument("numbers.vmr", std::string(kDocumentHead) + "#ROUTE\n1 Points\n" + c.record + "\n")));
        ASSERT_EQ(route.Points.size(), 1u) << c.record;
        const TWayPoint& p = route.Points.front();
        EXPECT_DOUBLE_EQ(p.Pos.x, c.x) << c.record;
        EXPECT_DOUBLE_EQ(p.Pos.y, c.y) << c.record;
        EXPECT_FLOAT_EQ(p.Altitude, c.altitude) << c.record;
        EXPECT_EQ(p.Interp, c.interp) << c.record;
    }
    // A negative zero keeps its sign, as from_chars gives it.
    ASSERT_TRUE(
        route.ReadDocument(WriteDocument("zero.vmr", std::string(kDocumentHead) + "#ROUTE\n1 Points\n-0 -0 0 0\n")));
    ASSERT_EQ(route.Points.size(), 1u);
    EXPECT_TRUE(std::signbit(route.Points.front().Pos.x));
}

} // namespace
