// The calendar day and time of day of a document date, and their texts, whatever
// the process's time zone: a document date is a local wall time already.
#include "foundation/date_text.h"

#include "time_zone.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

struct TWallTime {
    const char* what;
    QDate day;
    QTime time;
    double date; // as the files hold it
};

// Summer and winter on both sides of the equator, the hours that a change of
// daylight saving skips or repeats in Paris and in Sydney, and a date of 1899.
const TWallTime kWallTimes[] = {
    {"Paris summer", QDate(2024, 7, 15), QTime(14, 3, 27), 45488.0 + (14 * 3600 + 3 * 60 + 27) / 86400.0},
    {"Paris winter", QDate(2024, 1, 15), QTime(9, 5, 7), 45306.0 + (9 * 3600 + 5 * 60 + 7) / 86400.0},
    {"Paris spring gap", QDate(2024, 3, 31), QTime(2, 30, 0), 45382.0 + 2.5 / 24.0},
    {"after the Paris gap", QDate(2024, 3, 31), QTime(4, 15, 0), 45382.0 + 4.25 / 24.0},
    {"Paris autumn repeat", QDate(2024, 10, 27), QTime(2, 30, 0), 45592.0 + 2.5 / 24.0},
    {"Sydney spring gap", QDate(2024, 10, 6), QTime(2, 30, 0), 45571.0 + 2.5 / 24.0},
    {"Sydney autumn repeat", QDate(2024, 4, 7), QTime(2, 30, 0), 45389.0 + 2.5 / 24.0},
    {"1899", QDate(1899, 12, 30), QTime(18, 0, 0), 0.75},
    {"before day 0", QDate(1899, 12, 29), QTime(6, 0, 0), -1.25},
};

// The environment's zone (UTC in the plain run; Paris or Sydney in the zone runs), then both.
const char* const kZones[] = {nullptr, "Europe/Paris", "Australia/Sydney"};

TEST(DateTextLocalTime, DayAndTimeAreTheWallTimeInEveryZone) {
    for (const char* zone : kZones) {
        std::optional<testing_support::ScopedTimeZone> set;
        if (zone) set.emplace(zone);
        for (const TWallTime& w : kWallTimes) {
            SCOPED_TRACE(std::string(w.what) + " in " + (zone ? zone : "the environment's zone"));
            EXPECT_EQ(DayOfDate(w.date), w.day);
            EXPECT_EQ(TimeOfDate(w.date), w.time);
            EXPECT_NEAR(DateOfDay(w.day, w.time), w.date, 1e-9);
            const QLocale system = QLocale::system();
            EXPECT_EQ(ShortDateText(w.date), system.toString(w.day, QLocale::ShortFormat).toStdString());
            // The wall time, whatever zone is named after it.
            QString timeOnly = system.timeFormat(QLocale::LongFormat);
            timeOnly.remove(QLatin1Char('t'));
            EXPECT_TRUE(
                LongTimeText(w.date).starts_with(system.toString(w.time, timeOnly.trimmed()).toStdString()))
                << LongTimeText(w.date);
            EXPECT_EQ(DateTimeText(w.date), ShortDateText(w.date) + " " + LongTimeText(w.date));
        }
    }
}

// The zone named is the one in force on the date itself, summer or winter,
// whatever the season of the day the program runs.
TEST(DateTextLocalTime, TheZoneNamedIsThatOfTheDate) {
    const struct {
        const char* zone;
        double date;
        const char* name;
    } cases[] = {
        {"Europe/Paris", 41469.0 + 11.0 / 24.0, "CEST"},    // 14 July 2013 11:00
        {"Europe/Paris", 41288.0 + 11.0 / 24.0, "CET"},     // 14 January 2013
        {"America/New_York", 41469.0 + 11.0 / 24.0, "EDT"}, // 14 July 2013
        {"America/New_York", 41288.0 + 11.0 / 24.0, "EST"}, // 14 January 2013
        {"Europe/Paris", 45592.0 + 1.5 / 24.0, "CEST"},     // 27 October 2024 01:30, before the change
        {"Europe/Paris", 45592.0 + 3.5 / 24.0, "CET"},      // after it
    };
    ASSERT_EQ(DayOfDate(41469.0), QDate(2013, 7, 14));
    ASSERT_EQ(DayOfDate(41288.0), QDate(2013, 1, 14));
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    ASSERT_TRUE(format.endsWith(QLatin1String(" t")))
        << format.toStdString() << ": a locale that names no zone";
    for (const auto& c : cases) {
        const testing_support::ScopedTimeZone set(c.zone);
        SCOPED_TRACE(std::string(c.zone) + " " + c.name);
        const std::string time = LongTimeText(c.date);
        EXPECT_TRUE(time.ends_with(std::string(" ") + c.name)) << time;
        EXPECT_TRUE(DateTimeText(c.date).ends_with(time)) << DateTimeText(c.date);
        EXPECT_TRUE(DateAndTimeText(c.date).ends_with(time)) << DateAndTimeText(c.date);
    }
    // A wall time that the spring change skips keeps its time, and names a zone.
    const testing_support::ScopedTimeZone paris("Europe/Paris");
    const std::string skipped = LongTimeText(45382.0 + 2.5 / 24.0);
    EXPECT_NE(skipped.find("2:30:00"), std::string::npos) << skipped;
    EXPECT_TRUE(skipped.ends_with(" CET") || skipped.ends_with(" CEST")) << skipped;
}

TEST(DateTextLocalTime, AFractionThatRoundsToAWholeDayIsTheNextDay) {
    EXPECT_EQ(DayOfDate(45488.9999999999), QDate(2024, 7, 16));
    EXPECT_EQ(TimeOfDate(45488.9999999999), QTime(0, 0));
    EXPECT_EQ(DayOfDate(-1.9999999999), QDate(1899, 12, 28)); // away from zero before day 0
    EXPECT_EQ(TimeOfDate(45488.5 + 0.25 / 86400.0), QTime(12, 0, 0, 250));
    // No date a file can hold is left undrawn: what is no number is day 0.
    EXPECT_EQ(DayOfDate(std::numeric_limits<double>::quiet_NaN()), QDate(1899, 12, 30));
    EXPECT_DOUBLE_EQ(DateOfDay(QDate(2024, 7, 15)), 45488.0);
}

} // namespace
