#include "route/date_now.h"

#include <QDateTime>

double NowDateTime() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate epoch(1899, 12, 30);
    const double days = static_cast<double>(epoch.daysTo(now.date()));
    return days + static_cast<double>(now.time().msecsSinceStartOfDay()) / 86400000.0;
}
