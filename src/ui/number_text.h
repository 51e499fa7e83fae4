#pragma once
// Whether the text typed in a number field reads as a number, in every locale:
// a field that cannot read its text says so and keeps the old value. Numbers that
// are not finite ("nan", "inf", "1e999") never read.
#include "geodesy/typed_angle.h"

#include <functional>
#include <string>

class TAltitude;

// An angle that the angle reader reads wholly, in the range of its kind (ReadWholeAngle).
bool ReadsAsAngle(const std::string& text, TAngleKind kind = TAngleKind::Any);
// The whole text is one number, blanks around it allowed: "4685436+" and "441O00" are not.
bool ReadsWholly(const std::string& text);
// An altitude typed in a field: one whole number that a place can have, from the
// deepest sea floor to the edge of space (in the altitude unit: metres or feet).
// The altitude is unchanged when false.
bool ReadAltitude(const std::string& text, TAltitude& altitude);
// Why ReadAltitude refuses a number, naming the field ("Alt.: '1e9' is not between ...");
// empty for a text that is no number, which the program's own "Bad input format !" says.
std::string AltitudeRefusal(const std::string& field, const std::string& text);

// Which of a pair of position fields does not read: in degrees x is a longitude and
// y a latitude; metres and miles are whole numbers.
enum class TPositionField { None, X, Y };
TPositionField UnreadPositionField(bool degrees, const std::string& x, const std::string& y);

// Of a pair of position fields that names no place together, the one whose typed text
// names no place beside the other coordinate as it was shown: a field left as it was is
// not to blame for the other. None when neither alone does it (both changed together).
TPositionField
FieldMakingNoPlace(const std::function<bool(const std::string&, const std::string&)>& namesAPlace,
                   const std::string& x, const std::string& y, const std::string& shownX,
                   const std::string& shownY);
