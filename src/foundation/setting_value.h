#pragma once
// A setting's value taken from what the user typed in a field. One place decides
// what becomes of the blanks at its ends, and whether the settings can keep it:
// a value they would read back as other text is said when the field's dialog
// is accepted, never kept silently as something else.
#include <string>
#include <string_view>

// What blanks at the ends of a field's value are.
enum class TFieldBlanks {
    MeanNothing,      // a name, a call sign, a comment: taken without them
    MayMeanSomething, // a file, folder or device name: taken as typed
};

// The value that the setting takes of the typed text.
std::string SettingValueOf(std::string_view typed, TFieldBlanks blanks);

// What becomes of a value that the settings cannot keep, as its message says it.
enum class TValueRefused {
    DialogStaysOpen, // on Ok: the dialog stays open on the field, to be changed or cancelled
    FieldKept,       // the field holds the value the settings keep (it comes back when left)
    UsedHere,        // the window uses it; the settings keep the one they held
};

// Empty when the settings keep value as written; otherwise the program's
// message saying that it cannot be kept as typed, and what becomes of it.
std::string SettingValueRefusal(const std::string& value, TValueRefused refused);
