#pragma once
// A typed value refused with a reason that names the field and says why: the reason
// stands on the main window's status line where "Bad input format !" would, and goes
// as that does once a value is taken.
#include "ui/number_text.h"

#include <string>

class QLineEdit;
class QWidget;

// within: the main window or any widget in it; an empty reason says "Bad input format !".
// False, nothing said, when within is in no main window.
bool ReportInputRefused(QWidget& within, const std::string& refusal);

// The field to name for a typed position that names no place: the one whose text makes it
// so beside the other coordinate as shown; `otherwise` when that cannot be told (nothing
// was shown, or both fields changed together).
QLineEdit* FieldNamingNoPlace(const std::function<bool(const std::string&, const std::string&)>& namesAPlace,
                              QLineEdit& x, QLineEdit& y, const std::string& shownX,
                              const std::string& shownY, QLineEdit& otherwise);
