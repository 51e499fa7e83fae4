#pragma once
// Dates of the documents: days since 1899-12-30, the fraction the time of day, in
// local time. Their calendar day and time of day are read from the count alone:
// a local wall time needs no zone, and going through one would move it by that
// zone's offset in 1899 or by a change of daylight saving on the day. Before day
// 0 the fraction counts away from zero, as the files write it.
#include <QDate>
#include <QTime>

#include <string>

QDate DayOfDate(double date);
// To the millisecond.
QTime TimeOfDate(double date);
// The date of a day at a time of day (midnight when no time is given).
double DateOfDay(const QDate& day, const QTime& time = QTime(0, 0));

// As the user's system writes them: short date, long time, or both. The long
// time names the zone in force on its own date (summer time in July), not today's.
std::string ShortDateText(double date);
std::string LongTimeText(double date);
// Short date, a blank, long time.
std::string DateTimeText(double date);
// A date and time as one value reads: the short date, and the long time after a
// blank unless the time is midnight.
std::string DateAndTimeText(double date);
