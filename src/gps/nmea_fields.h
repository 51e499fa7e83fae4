#pragma once
// Field codecs of NMEA 0183 and Magellan sentences: latitude and longitude as
// degrees and decimal minutes with hemisphere letters, time hhmmss.ss, date
// ddmmyy, altitude with its unit letter, and Magellan icon letters. Times in
// sentences are UTC; points hold local time.
#include "geodesy/semicircle.h"

#include <cstdint>
#include <string>
#include <vector>

// The datum of real-time sentences, read and written (WGS 84 at start).
void SetNMEADatum(std::uint16_t datum);
std::uint16_t NMEADatum();

// Latitude, hemisphere, longitude, hemisphere from fields[i]; then, unless
// positionOnly, the altitude (fields 4, 5) and, unless noTime, the time (field 6)
// and the date (field 9; the time becomes local then). Indices 4, 6 and 9 count
// from the start of the list. False when the four position fields are not all
// there and readable.
bool ReadNMEAPosition(std::uint16_t datum, TSemicircle& pos, const std::vector<std::string>& fields, int i,
                      bool positionOnly, bool noTime = false);
// Appends latitude, hemisphere, longitude, hemisphere and, unless noAltitude,
// the altitude "%.0lf" ("0" when unknown) and "M".
void AppendNMEAPosition(std::uint16_t datum, const TSemicircle& pos, int decimals,
                        std::vector<std::string>& fields, bool noAltitude);
// "48°07'2.28" of "4807.038" and "N"; a minus sign for "W" and "S"; empty for an empty coordinate.
std::string NMEACoordToAngleText(const std::string& coordinate, const std::string& hemisphere);
// Degrees as dddmm.mmmmm (longitude) or ddmm.mmmmm (latitude) with decimals
// digits, rounded as a whole so that minutes rounding up to 60 carry into the degrees.
void FormatNMEACoord(double degrees, bool longitude, int decimals, std::string& text,
                     std::string& hemisphere);
// Time of day (a fraction of a day) of hhmmss[.ss]; 0 when shorter than 6 characters.
double ParseNMEATime(const std::string& text);
// The date of ddmmyy (years below 1000 in 2000 on); 0 when shorter than 6 characters.
double ParseNMEADate(const std::string& text);
// Metres of fields[i] with the unit fields[i + 1] ("F" feet); unknown when fields[i] is missing.
float ParseNMEAAltitude(const std::vector<std::string>& fields, int i);
// UTC hhmmss.ss and ddmmyy of the point's local time; zeros for a point without time.
std::string FormatNMEATime(const TSemicircle& pos);
std::string FormatNMEADate(const TSemicircle& pos);
// The UTC instant of a live fix's UTC time of day: on the sentence's own date
// when it has one (not 0), else on the day that puts it nearest the clock's
// UTC instant nowUtc, which a receiver's clock is within half a day of.
double NMEAFixUtc(double timeOfDay, double sentenceDate, double nowUtc);
// Local date-time of a UTC one, with the zone rules at that instant.
double NMEAUtcToLocal(double utc);

// Magellan icons: 0..25 one letter "a".."z", 26..701 two letters "aa".."zz";
// negative codes "a", codes above 701 "zz".
std::string IconLetter(int n);
std::string IconToLetters(int code);
// The code of one or two letters; -1 for an empty text or other characters.
int LettersToIcon(const std::string& text);
