#include "route/date_now.h"

#include <QDateTime>

namespace {

double DaysOf(const QDateTime& now) {
    const QDate epoch(1899, 12, 30);
    const double days = static_cast<double>(epoch.daysTo(now.date()));
    return days + static_cast<double>(now.time().msecsSinceStartOfDay()) / 86400000.0;
}

} // namespace

double NowDateTime() {
    return DaysOf(QDateTime::currentDateTime());
}

double NowUtcDateTime() {
    return DaysOf(QDateTime::currentDateTimeUtc());
}
