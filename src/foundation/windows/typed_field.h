#pragma once
// A number typed into a dialog's field, taken only within what the field can mean:
// a refusal is said in a message that names the field and says why.
#include "foundation/typed_number.h"

#include <optional>

class QLineEdit;

// The value of the field's text; nullopt when refused, after the message.
std::optional<double> TakeTypedNumber(const QLineEdit* field, const TNumberDomain& domain);
