/*
 * Reads the clock once per call, so that day and time of day stay together across midnight.
 */
#include "route/date_now.h"

#include "foundation/date_text.h"

#include <QDateTime>

double NowDateTime() {
    const QDateTime now = QDateTime::currentDateTime();
    return DateOfDay(now.date(), now.time());
}

double NowUtcDateTime() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return DateOfDay(now.date(), now.time());
}
