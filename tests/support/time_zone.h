#pragma once
// Sets the time zone of the process (TZ) for the scope, and gives the one before back;
// and the wall times of the zone the test runs in, by the C library's own rules
// (never the program's converter), for expectations that hold in every zone.
#include <optional>
#include <string>

namespace testing_support {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

struct TWallTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The local wall time at the instant of a UTC wall time, and the reverse (a local
// time that a change of the clocks skips or repeats takes the C library's choice).
TWallTime LocalOfUtc(const TWallTime& utc);
TWallTime UtcOfLocal(const TWallTime& local);

} // namespace testing_support
