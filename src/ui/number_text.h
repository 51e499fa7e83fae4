#pragma once
// Whether the text typed in a number field reads as a number, in every locale:
// a field that cannot read its text says so and keeps the old value. Numbers that
// are not finite ("nan", "inf", "1e999") never read.
#include <string>

class TAltitude;

// An angle as the angle reader takes it: one leading hemisphere letter allowed, then
// a number (blanks skipped); the minutes, seconds, signs and letters after it are its own.
bool ReadsAsAngle(const std::string& text);
// The whole text is one number, blanks around it allowed: "4685436+" and "441O00" are not.
bool ReadsWholly(const std::string& text);
// An altitude typed in a field: one whole number that an altitude can hold ("1e39" cannot).
// The altitude is unchanged when false.
bool ReadAltitude(const std::string& text, TAltitude& altitude);
