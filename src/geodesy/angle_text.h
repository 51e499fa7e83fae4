#pragma once
// Text forms of an angle in the three degree formats the user chooses, and the
// parser of angles typed by the user or found in files. Texts are UTF-8; the
// degree sign is "°" (one byte 0xB0 once written to a Windows-1252 file).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TDegreeFormat = uint8_t;
inline constexpr TDegreeFormat DegreeFormatDMS = 0;     // 45°30'00.0
inline constexpr TDegreeFormat DegreeFormatDecimal = 1; // 45.500000
inline constexpr TDegreeFormat DegreeFormatDM = 2;      // 45°30.000

// Any format other than 1 and 2 is written as degrees, minutes, seconds.
std::string AngleToText(double degrees, TDegreeFormat format);

// Reads degrees from "45°30'00.0", "N 45°30'", "45°30.5", "12.5 E", "W 2.5"...
// Unreadable parts count as 0; the letters W, w, O, o, S, s make it negative.
double TextToAngle(std::string_view text);

// "dd°mm'ss.s", "dd.dddddd", "dd°mm.mmm"; "? dms" for other values.
std::string GetDegreeFormatName(TDegreeFormat format);
// Appends the names of formats 0, 1, 2 (list position = format).
void FillDegreeFormatList(std::vector<std::string>& list);
