#pragma once
// What the readers of other programs' calibration files share: text cutting,
// their failures as values, the search of the map picture, its size, and the
// reset of the calibration that every reader starts from.
#include "calibration/cal_point.h"
#include "foundation/util_text.h"
#include "platform/outcome.h"

#include <string>
#include <string_view>
#include <vector>

class TScaler;
class TtxtFile;

namespace calFile {

// Blanks and control characters removed from both ends.
using qorUtil::Trimmed;
// Whether text begins with prefix, in exact case.
bool BeginsWith(std::string_view text, std::string_view prefix);
// Lower case, character by character.
std::string Lower(std::string_view text);
// The text cut at every separator: n separators give n + 1 fields.
std::vector<std::string> Split(std::string_view text, char separator);

// Opens the file for reading; a file that cannot be read fails with "Can not open
// '<name>'", which is returned, not shown: the command that started the read
// shows it.
platform::TOutcome OpenToRead(TtxtFile& file, const std::string& name);
// "Can not open '<name>'" as a failure: the file, or the picture it needs, is missing.
platform::TOutcome CannotOpen(const std::string& name);
// A file that is not understood. The program has no text for it: the failure
// carries none and nothing is shown, as before.
platform::TOutcome NotUnderstood();
// "'<name>' is damaged: it ends inside its map calibration, ...": a file cut
// inside a line that does not read whole, or before its calibration's last line.
std::string CutText(const std::string& name);
platform::TOutcome Cut(const std::string& name);
// The failure of a reader that found the file ended before what it needs, or its
// last line, without its end, not read whole: the file was cut (Cut); otherwise
// a file not understood.
platform::TOutcome NotUnderstoodOrCut(const TtxtFile& file);
// The reader's result once its points are collected: SetCalibrationPoints
// refuses fewer than two usable points, or points all on one line.
platform::TOutcome Calibrate(TScaler& scaler, const TCalPointList& points);

// The picture a calibration file refers to: the reference made absolute against
// the file's folder, with each picture extension; when none exists and beside is
// set, the reference's file name alone beside the file (a path written on
// Windows names a folder that does not exist here). Empty when none is found.
std::string FindReferencedPicture(const TtxtFile& file, const std::string& reference, bool beside);

// Width and height of the picture in pixels; false when either cannot be read.
bool ReadPictureSize(const std::string& picture, int& width, int& height);

// The calibration back to its defaults (options' zone, hemisphere and datum,
// default frame, no points) through a scratch calibration, so that it keeps
// its bitmap, zoom and editing state; the picture path becomes picture.
void ResetCalibration(TScaler& scaler, const std::string& picture);

} // namespace calFile
