#pragma once
// The current local date and time as the documents count it: days since
// 1899-12-30, the fraction being the time of day.
double NowDateTime();
// The same instant in universal time.
double NowUtcDateTime();
