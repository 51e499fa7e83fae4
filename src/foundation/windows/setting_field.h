#pragma once
// A field of a dialog that feeds a setting, read as the setting takes it
// (SettingValueOf), and refused, said, when the settings cannot keep it.
#include "foundation/setting_value.h"

#include <QString>

#include <optional>
#include <string>

class QWidget;

// The setting's value of the text typed in field; nullopt when the settings
// cannot keep it: the program's message, saying what becomes of it (refused),
// has been shown and the field has the focus, its text selected, for the user
// to mend.
std::optional<std::string> SettingFromField(QWidget& field, const QString& typed, TFieldBlanks blanks,
                                            TValueRefused refused);
