/*
 * Turns the text of a field into a number, or into a sentence that refuses it. The three readers
 * all parse through WholeNumber, so they agree on what a number is, and each adds its own checks
 * to that result. ReadTypedNumber tests in a fixed order (a number, whole, in range) and reports
 * the first test that fails.
 */
#include "foundation/typed_number.h"

#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

// The whole text as one finite number; one sign in front, "+" or "-" ("+-3" is none).
std::optional<double> WholeNumber(std::string_view s) {
    s = qorUtil::TrimmedView(s);
    // from_chars takes a leading "-" but no "+", so the plus is dropped here. Without the test for
    // a following "-", "+-3" would read as -3.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    double value = 0.0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it cannot use: "12x" gives 12 with ptr at the "x",
    // which the comparison with the end refuses. It also reads "inf" and "nan", which isfinite
    // refuses.
    if (s.empty() || result.ec != std::errc() || result.ptr != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> TypedNumber(std::string_view text) {
    return WholeNumber(text);
}

std::optional<std::int64_t> TypedWholeNumber(std::string_view text) {
    const std::optional<double> value = WholeNumber(text);
    if (!value || *value != std::trunc(*value)) return std::nullopt;
    // Beyond the type, as far as a double goes, a number is the type's bound: every field
    // that counts things holds its values far inside it.
    constexpr double kBeyond = 9223372036854775808.0; // 2^63, the first double past the type
    // Casting a double outside the type is undefined, so both bounds are tested before the cast.
    // 2^63 itself is already too large (>=), while -2^63 still fits (<).
    if (*value >= kBeyond) return std::numeric_limits<std::int64_t>::max();
    if (*value < -kBeyond) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*value);
}

std::string OutOfRangeRefusal(const std::string& field, const std::string& text, double low, double high) {
    return qorUtil::FormatC(LoadStr(strid::FieldOutOfRange).c_str(), field.c_str(), text.c_str(),
                            qorUtil::FormatDouble(low).c_str(), qorUtil::FormatDouble(high).c_str());
}

std::optional<double> ReadTypedNumber(const std::string& text, const std::string& field,
                                      const TNumberDomain& domain, std::string& refusal) {
    const std::string shown(qorUtil::TrimmedView(text));
    const std::optional<double> value = WholeNumber(text);
    if (!value) {
        refusal = qorUtil::FormatC(LoadStr(strid::FieldNotANumber).c_str(), field.c_str(), shown.c_str());
        return std::nullopt;
    }
    if (domain.whole && *value != std::trunc(*value)) {
        refusal = qorUtil::FormatC(LoadStr(strid::FieldNotWhole).c_str(), field.c_str(), shown.c_str());
        return std::nullopt;
    }
    // Both bounds belong to the range. refusal is written only on failure, so after a success it
    // still holds what the caller had in it.
    if (*value < domain.low || *value > domain.high) {
        refusal = OutOfRangeRefusal(field, shown, domain.low, domain.high);
        return std::nullopt;
    }
    return value;
}
