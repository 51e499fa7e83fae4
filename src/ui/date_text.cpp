/*
 * Splits a day count into a calendar day and a time of day, then formats each half with the system
 * locale.
 */
#include "ui/date_text.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {

QDateTime ToDateTime(double date) {
    const QDate epoch(1899, 12, 30);
    // Rounding down keeps the time positive before the epoch: -1.25 gives day -2 and 0.75, thus
    // 18:00 on 1899-12-28.
    const double days = std::floor(date);
    const auto msecs = static_cast<qint64>(std::llround((date - days) * 86400000.0));
    return QDateTime(epoch.addDays(static_cast<qint64>(days)), QTime(0, 0)).addMSecs(msecs);
}

} // namespace

std::string ShortDateText(double date) {
    return QLocale::system().toString(ToDateTime(date).date(), QLocale::ShortFormat).toStdString();
}

std::string LongTimeText(double date) {
    return QLocale::system().toString(ToDateTime(date).time(), QLocale::LongFormat).toStdString();
}

std::string DateTimeText(double date) {
    return ShortDateText(date) + " " + LongTimeText(date);
}
