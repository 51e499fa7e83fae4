#include "foundation/date_text.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <cstdint>

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

const QDate& DayZero() {
    static const QDate day(1899, 12, 30);
    return day;
}

// Whole days and the milliseconds into the last one, the fraction rounded; a
// fraction that rounds to a whole day carries into the next day, away from zero.
struct TDayAndTime {
    std::int64_t days = 0;
    int ms = 0;
};

TDayAndTime Split(double date) {
    if (!std::isfinite(date) || std::fabs(date) > 3e6) date = 0.0;
    const double days = std::trunc(date);
    TDayAndTime split{
        static_cast<std::int64_t>(days),
        static_cast<int>(std::llround(std::fabs(date - days) * static_cast<double>(kMsPerDay)))};
    if (split.ms >= kMsPerDay) {
        split.ms = 0;
        split.days += date < 0.0 ? -1 : 1;
    }
    return split;
}

// The format with each zone designator ("t" outside quotes) made the quoted
// abbreviation of the zone in force at that wall time: formatted alone, a time
// would take today's (CET for a July date in Paris).
QString WithZoneOfDate(const QString& format, const QDate& day, const QTime& time) {
    if (!format.contains(QLatin1Char('t'))) return format;
    QDateTime at(day, time);
    // A wall time that a change of the clocks skips takes the zone after it.
    if (!at.isValid()) at = QDateTime(day, QTime(0, 0)).addMSecs(time.msecsSinceStartOfDay());
    QString zone = at.timeZoneAbbreviation();
    if (zone.isEmpty()) return format;
    zone.replace(QLatin1Char('\''), QLatin1String("''"));
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            out += QLatin1Char('\'') + zone + QLatin1Char('\'');
        else
            out += c;
    }
    return out;
}

} // namespace

QDate DayOfDate(double date) {
    return DayZero().addDays(Split(date).days);
}

QTime TimeOfDate(double date) {
    return QTime::fromMSecsSinceStartOfDay(Split(date).ms);
}

double DateOfDay(const QDate& day, const QTime& time) {
    const double days = static_cast<double>(DayZero().daysTo(day));
    const double fraction = static_cast<double>(time.isValid() ? time.msecsSinceStartOfDay() : 0) /
                            static_cast<double>(kMsPerDay);
    return days < 0.0 ? days - fraction : days + fraction;
}

std::string ShortDateText(double date) {
    return QLocale::system().toString(DayOfDate(date), QLocale::ShortFormat).toStdString();
}

std::string LongTimeText(double date) {
    const QLocale system = QLocale::system();
    const QTime time = TimeOfDate(date);
    return system
        .toString(time, WithZoneOfDate(system.timeFormat(QLocale::LongFormat), DayOfDate(date), time))
        .toStdString();
}

std::string DateTimeText(double date) {
    return ShortDateText(date) + " " + LongTimeText(date);
}

std::string DateAndTimeText(double date) {
    return TimeOfDate(date) == QTime(0, 0) ? ShortDateText(date) : DateTimeText(date);
}
