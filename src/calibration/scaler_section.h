#pragma once
// The calibration block of a document: the calibration of its map picture as
// keyword lines after "#REFERENCE" ("#SCALE" before version 24), then the
// picture path under "#BITMAP". The reader accepts every older version of the
// block by testing the document version before each line.
#include "platform/outcome.h"

#include <string>

class TScaler;
class TtxtFile;

// Writes the block of the current version from the calibration's fields. feet:
// the document's altitudes are in feet. The "#BITMAP" section, with the picture
// path relative to the file being written, only when the picture path is set.
void WriteScalerSection(const TScaler& scaler, TtxtFile& out, bool feet);

// Reads the block of the document open in in. version: the number under
// "#VERSION", or DocumentVersion after a warning when that section is missing.
// feet is set only when the block has a feet line. False when the file has no
// calibration block: a warning is shown and the calibration keeps its fields,
// except the picture path, which is still read from "#BITMAP". A file that ends
// inside the block (inside a line, or before the lines of its version) keeps what
// was read, and in.Damage() says so, for the reader of the whole file to show.
bool ReadScalerSection(TScaler& scaler, TtxtFile& in, bool& feet, int& version);

// The calibration of another document, read as above. Fails with "Can not open"
// when the file cannot be opened, and with the warning's text, not shown, when it
// has no calibration block, or with the damage's when it ends inside the block;
// the version warning is shown as the block is read.
platform::TOutcome ReadDocumentCalibration(TScaler& scaler, const std::string& fileName);
