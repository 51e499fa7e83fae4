#pragma once
// A number typed into a field, checked against what the field can mean: the whole
// text is one finite number ("300,5", "12x" and "1e999" are not), whole where the
// field counts things, and inside the field's range. A refusal is a sentence that
// names the field and says why, for the user.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TNumberDomain {
    double low = 0.0;
    double high = 0.0;
    bool whole = false; // zones, pixels, scales
};

// The value; nullopt with the sentence in refusal when the text cannot be taken.
// field is the name the user reads next to the field ("Picture resolution").
std::optional<double> ReadTypedNumber(const std::string& text, const std::string& field,
                                      const TNumberDomain& domain, std::string& refusal);

// The whole text as one finite number, blanks around it and one sign in front allowed
// ("+-3", "12x" and "1e999" are none): what every number field reads.
std::optional<double> TypedNumber(std::string_view text);

// The whole number a field that counts things takes, as ReadTypedNumber takes it for a
// whole domain ("1e3" and "10.0" are 1000 and 10; "3O0" and "1.5" are none; a number
// beyond the type is its bound).
// The up-down buttons of such a field step from whatever the field takes.
std::optional<std::int64_t> TypedWholeNumber(std::string_view text);

// The refusal of a value that reads but lies outside [low, high].
std::string OutOfRangeRefusal(const std::string& field, const std::string& text, double low, double high);
