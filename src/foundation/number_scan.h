#pragma once
// Numbers read as the standard stream extraction and scanf read them (leading
// blanks skipped, the number ends where its characters end), with "." as the
// decimal point whatever the locale. Each returns false when no number starts
// the text or it does not fit; the value is then unchanged.
#include <cstdint>
#include <string_view>

bool ScanInteger(std::string_view text, std::int64_t& value); // "%d", stream >> int
bool ScanDouble(std::string_view text, double& value);        // "%lf", stream >> double
bool ScanHex32(std::string_view text, std::uint32_t& value);  // "%X", an optional "0x" allowed

// The text, blanks aside, ends inside a number or a time: in a sign, a decimal
// point or a time's ":" (what a file cut there leaves of its last field).
bool EndsInsideNumber(std::string_view text);
