#pragma once
// Numbers typed on the releves page and in the releve entry dialog, and the
// choice of a coordinate format from a list that may have changed meanwhile.
#include "foundation/typed_number.h"

#include <optional>
#include <string>

// The number the text starts with (blanks skipped, "." as decimal point); none
// when no number starts it. A text that reads as nothing is refused, so that it
// never counts as a distance of 0, which deletes a releve's end point.
std::optional<double> ReadReleveNumber(const std::string& text);

// What a releve's distance can be, in the default distance unit: from its start point
// up to half the Earth's circumference. A negative distance points the other way.
TNumberDomain ReleveDistanceDomain();

// The format index to use from a list of count formats: the selected one when it
// names an element, else 0 (the document's own grid); -1 for an empty list.
int BoundFormatIndex(int selected, int count);
