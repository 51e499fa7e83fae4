#pragma once
// Whether the last line of a GPS text file, when the file ends without a line
// end, reads whole: a file cut while written or copied ends inside a line,
// whose fields would give a plainly wrong point (a longitude of 0, a place
// at 0, 0). Each takes all the lines of the file and looks at the last one,
// against the lines of its kind before it where the format has no other mark
// of a line's end. A complete last line without line end reads whole.
#include "gps/files/gps_readers.h"

// The file's last byte is a line end (CR or LF, in UTF-8, Windows-1252 or
// UTF-16 of either order); true for an empty file or one that cannot be read.
bool FileEndsWithLineEnd(const std::string& fileName);

bool NmeaLastLineWhole(const TLines& lines);      // the checksum, else the sentence's fields
bool CetusLastLineWhole(const TLines& lines);     // the words of the data line before
bool TabLastLineWhole(const TLines& lines);       // the words of the line before
bool OziLastLineWhole(const TLines& lines);       // the fields of the line before (waypoints, track)
bool GridDatumLastLineWhole(const TLines& lines); // the tab-separated fields of the line of its kind before
bool SemicolonLastLineWhole(const TLines& lines); // the fields of the line of its kind before
bool ColumnsLastLineWhole(
    const TLines& lines); // PCX5, GPSTrack text: the width of the line of its kind before
