#include "time_zone.h"

#include <cstdlib>
#include <ctime>

namespace testing_support {

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    previous_ = old ? old : "UTC";
    setenv("TZ", zone, 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    setenv("TZ", previous_.c_str(), 1);
    tzset();
}

} // namespace testing_support
