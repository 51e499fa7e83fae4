#pragma once
// Cutting the lines of the GPS text formats into fields and words, and reading
// numbers from them as scanf would ("." always the decimal point).
#include "foundation/util_text.h"

#include <string>
#include <string_view>
#include <vector>

// Cut at every separator; empty fields between two separators keep their place.
std::vector<std::string> SplitFields(std::string_view line, char separator);
using qorUtil::SplitWords;
// The field or word at index, or "" when the list is shorter.
const std::string& FieldAt(const std::vector<std::string>& fields, std::size_t index);
// The trimmed line begins with prefix, letters compared without regard to case.
bool LineBegins(std::string_view line, std::string_view prefix);
// The first characters (UTF-8 aware) from column (counted from 0) on, at most width
// of them (all with width < 0); "" past the end.
std::string Columns(std::string_view line, std::size_t column, long width = -1);
// The text cut to width characters and padded with blanks to width: a column that
// Columns reads back as it was (a "%-40s" of UTF-8 text would count bytes).
std::string FixedColumns(std::string_view text, int width);
// "%lf" and "%f" and "%d" of the start of text: false (value unchanged) when no number is there.
bool ReadDouble(std::string_view text, double& value);
bool ReadFloat(std::string_view text, float& value);
bool ReadInt(std::string_view text, int& value);
// Degrees of a place on the earth: latitude within ±90, longitude within ±180.
bool OnTheEarth(double lat, double lon);
// The field's number into value, true; false (value unchanged) for a field that
// holds no number. An empty or missing field is true, value unchanged.
bool ReadOptionalDouble(std::string_view text, double& value);
// Latitude and longitude in degrees from the fields at latAt and lonAt, into
// lat and lon when the place is on the earth; a missing or empty field keeps
// its value. False (nothing changed) for a field that holds no number or a
// place off the earth.
bool ReadPlace(const std::vector<std::string>& f, std::size_t latAt, std::size_t lonAt, double& lat,
               double& lon);
// Feet to metres.
inline double FeetToMetres(double feet) {
    return feet * 0.3048;
}
