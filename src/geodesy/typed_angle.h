#pragma once
// Angles typed in a field. The reader of files (TextToAngle) takes what it can and
// counts the rest as 0; a field instead refuses any text of which part would be
// ignored or changed, so that "44 57'35.0" never becomes 44° without a word.
#include <optional>
#include <string_view>

// What a field holds: a latitude (letters N, S; at most 90° either side), a
// longitude (letters E, W, O; at most 180°) or another angle (at most 180°).
enum class TAngleKind { Any, Latitude, Longitude };

// The angle of the text as TextToAngle reads it, when every character is read:
// one hemisphere letter first or last; then degrees ("12.5", "12°"), degrees and
// minutes ("45°30.5", "45°30'") or degrees, minutes and seconds ("45°30'00.0",
// "48°51'24.1\""), minutes and seconds unsigned and below 60. None otherwise, and
// for a minus sign with the letter N or E.
std::optional<double> ReadWholeAngle(std::string_view text, TAngleKind kind = TAngleKind::Any);
