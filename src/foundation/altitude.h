#pragma once
// An altitude held in the display unit chosen by the Feet option: feet when it
// is set, metres otherwise. Values are converted on the way in (Set); a stored
// value is not converted when the option changes.
#include <string>
#include <vector>

class TAltitude {
public:
    TAltitude(float value = 0.0f) : Value(value) {}
    operator float() const { return Value; }

    // Stores a value given in feet (inFeet) or metres, converted to the display unit.
    void Set(float value, bool inFeet);
    // Reads a number as "%f" does, taken to be in the display unit. Returns the
    // count of values read (0 or 1); the value is unchanged when none is read. A
    // number no altitude can hold (nan, inf, beyond the float range) is not read.
    int SetText(const std::string& text);

    static bool IsFeet();
    // "%.1f" without a trailing ".0": 12.04 gives "12", 12.06 "12.1".
    std::string Text() const;
    std::string TextWithUnit() const;
    static std::string UnitName();                            // "ft" or "m"
    static std::string UnitLongName(bool feet);               // long name of feet or metres
    static void FillUnitList(std::vector<std::string>& list); // metres (0), then feet (1)

    float Value;
};
