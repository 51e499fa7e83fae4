// A number typed into a field, read by the one reader every number field uses: one
// sign in front at most, the whole text one finite number.
#include "foundation/typed_number.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

TEST(TypedNumber, OneSignInFrontAndTheWholeTextOneNumber) {
    const struct {
        const char* text;
        std::optional<double> value;
    } rows[] = {
        {"3", 3.0},
        {"+3", 3.0},
        {"-3", -3.0},
        {" 7 ", 7.0},
        {"1e0", 1.0},
        {"2.0", 2.0},
        {"+-3", std::nullopt},
        {"-+3", std::nullopt},
        {"++3", std::nullopt},
        {"--3", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {"3O0", std::nullopt},
        {"1e999", std::nullopt},
        {"nan", std::nullopt},
        {"+ 3", std::nullopt},
    };
    constexpr TNumberDomain kAll{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TypedNumber(row.text), row.value);
        std::string refusal;
        EXPECT_EQ(ReadTypedNumber(row.text, "Field", kAll, refusal), row.value);
        EXPECT_EQ(refusal.empty(), row.value.has_value()) << refusal;
        const std::optional<std::int64_t> whole = TypedWholeNumber(row.text);
        EXPECT_EQ(whole.has_value(), row.value.has_value());
        if (whole) {
            EXPECT_EQ(static_cast<double>(*whole), *row.value);
        }
    }
}

} // namespace
