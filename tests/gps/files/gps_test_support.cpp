/*
 * Switches the process's TZ for an object's lifetime, calling tzset so the C library follows each
 * change.
 */
#include "gps_test_support.h"

#include <cstdlib>
#include <ctime>

namespace gps_test {

TimeZone::TimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    previous_ = old ? old : "UTC";
    setenv("TZ", zone, 1);
    tzset();
}

TimeZone::~TimeZone() {
    setenv("TZ", previous_.c_str(), 1);
    tzset();
}

} // namespace gps_test
