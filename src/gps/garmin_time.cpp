#include "gps/garmin_time.h"

#include "gps/files/gps_dates.h"

#include <cmath>

namespace garmin {

std::uint32_t DateTimeToGarminTime(double local) {
    if (!std::isfinite(local) || std::fabs(local) > 3.0e6) local = 0.0; // beyond year 9999: no date
    // Whole local seconds first (milliseconds dropped), then the zone of that instant.
    const double localSeconds = std::floor(std::round(local * 86400000.0) / 1000.0);
    TZoneConverter zone;
    const double utc = zone.ToUtc(localSeconds / 86400.0);
    const long long seconds = std::llround((utc - kGarminEpochDays) * 86400.0);
    return static_cast<std::uint32_t>(static_cast<unsigned long long>(seconds));
}

double GarminTimeToDateTime(std::uint32_t seconds) {
    if (seconds == 0 || seconds == 0x7FFFFFFFu || seconds == 0xFFFFFFFFu) return 0.0;
    TZoneConverter zone;
    return zone.ToLocal(kGarminEpochDays + seconds / 86400.0);
}

} // namespace garmin
