#pragma once
// Dates of the documents (days since 1899-12-30, local time) as the user's
// system writes them: short date, long time, or both.
#include <string>

std::string ShortDateText(double date);
std::string LongTimeText(double date);
// Short date, a blank, long time.
std::string DateTimeText(double date);
