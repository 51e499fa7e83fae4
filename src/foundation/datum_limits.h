#pragma once
// Size of the datum table and its WGS 84 row. The table itself belongs to the
// geodesy library; settings need the two numbers to give datum keys their
// default and to refuse a stored row the table does not have.

inline constexpr int kDatumCount = 116;
inline constexpr int kWgs84Datum = 100;
