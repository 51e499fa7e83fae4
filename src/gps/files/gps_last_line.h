#pragma once
// Whether a record of a GPS text format reads whole by that format's own rules:
// the fields its reader needs, no number cut inside, a checksum where the format
// has one. The readers ask it of a last line that has no line end
// (TGpsReadContext::DropIfCut): a file cut while written or copied ends inside
// a line, whose fields would give a plainly wrong point. A line's length against
// the line before is no evidence: comments, optional fields and names vary, and
// a field that a format lets a line lack is not asked for.
#include <string>
#include <string_view>
#include <vector>

// A number cut inside: a field that ends in a sign, a decimal point or a time's ":".
bool CutNumber(std::string_view field);

// "*" and two hex digits where the sentence has a checksum; without one, every
// field of the sentences read. A line that is no sentence is whole.
bool NmeaSentenceWhole(std::string_view line);
// A Cetus data line: the numbers up to the longitude (the altitude may be missing).
bool CetusDataLineWhole(const std::vector<std::string>& words, bool millis);
// Two numbers (the altitude may be missing).
bool TabLineWhole(const std::vector<std::string>& words);
// A waypoint line up to its longitude; a track point line up to its longitude.
bool OziWaypointLineWhole(const std::vector<std::string>& fields);
bool OziTrackLineWhole(const std::vector<std::string>& fields);
// A Trackpoint line with its position, a Waypoint line up to its position; a
// line whose only field is the start of one of these kinds was cut in it.
bool GridDatumLineWhole(const std::vector<std::string>& fields);
// A P line with its latitude and longitude; a W line with its name (it may take
// the position of the line before).
bool SemicolonLineWhole(const std::vector<std::string>& fields);
// A T line with its latitude and longitude; a W line with its name's, latitude and longitude.
bool GtrLineWhole(const std::vector<std::string>& fields);
// T and W lines of PCX5, GPS Utility and GPSTrack text: a position of two words
// at least after the letter (and, in GPSTrack text, after the name's columns).
bool Pcx5LineWhole(std::string_view line);
bool GpsTrackTextLineWhole(std::string_view line);
