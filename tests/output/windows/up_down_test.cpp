// The up-down buttons step the number in their field within their range, from
// any whole number typed, however large.
#include "output/windows/up_down.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(UpDown, AnyWholeNumberTypedStepsIntoTheRange) {
    struct {
        const char* typed;
        int direction;
        const char* shown;
    } const cases[] = {
        {"5", 1, "7"},
        {"5", -1, "3"},
        {"", 1, "3"},
        {"99", 1, "100"},
        {"2", -1, "1"},
        {"1000", -1, "100"},
        {"-50", 1, "1"},
        // The largest numbers a field can hold: stepping them is no overflow.
        {"9223372036854775807", 1, "100"},
        {"9223372036854775807", -1, "100"},
        {"-9223372036854775808", -1, "1"},
        {"-9223372036854775808", 1, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.direction > 0 ? " up" : " down"));
        QLineEdit field;
        TUpDown upDown(&field, 1, 100, 2);
        int changes = 0;
        upDown.SetOnChange([&] { ++changes; });
        field.setText(QString::fromUtf8(c.typed));
        upDown.Click(c.direction);
        EXPECT_EQ(field.text().toStdString(), c.shown);
        EXPECT_EQ(changes, 1);
    }
}

} // namespace
