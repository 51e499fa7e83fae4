#pragma once
// Whether the text typed in a number field reads as a number, in every locale:
// a field that cannot read its text says so and keeps the old value.
#include <string>

// A number starts the text (blanks skipped): degrees carry their signs and letters after it.
bool ReadsAsNumber(const std::string& text);
// The whole text is one number, blanks around it allowed: "4685436+" and "441O00" are not.
bool ReadsWholly(const std::string& text);
