/*
 * Passes requests for the machine, the user and the time zone to the platform.
 */
#include "foundation/util_names.h"

#include "platform/system_info.h"

namespace qorUtil {

std::string ComputerName() {
    return platform::ComputerName();
}
std::string UserName() {
    return platform::UserName();
}
int GetUtcOffsetHours() {
    return platform::CurrentUtcOffsetHours();
}

} // namespace qorUtil
