#pragma once
// The user, the machine and the time zone.
#include <string>

namespace qorUtil {

std::string ComputerName(); // empty when unknown
std::string UserName();     // empty when unknown
// Whole hours east of UTC in force now, daylight saving included.
int GetUtcOffsetHours();

} // namespace qorUtil
