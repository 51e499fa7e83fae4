#pragma once
// A number typed into a field, checked against what the field can mean: the whole
// text is one finite number ("300,5", "12x" and "1e999" are not), whole where the
// field counts things, and inside the field's range. A refusal is a sentence that
// names the field and says why, for the user.
#include <optional>
#include <string>

struct TNumberDomain {
    double low = 0.0;
    double high = 0.0;
    bool whole = false; // zones, pixels, scales
};

// The value; nullopt with the sentence in refusal when the text cannot be taken.
// field is the name the user reads next to the field ("Picture resolution").
std::optional<double> ReadTypedNumber(const std::string& text, const std::string& field,
                                      const TNumberDomain& domain, std::string& refusal);

// The refusal of a value that reads but lies outside [low, high].
std::string OutOfRangeRefusal(const std::string& field, const std::string& text, double low, double high);
