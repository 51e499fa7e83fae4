#pragma once
// The bounds of a GPX file's metadata hold every point the file holds.
#include "gps/files/gpx_file.h"

// Widens the metadata's bounds to hold a point written in the file (sets them on the
// first); a position that is no number counts as 0, as the writer writes it.
void WidenGPXBounds(TGpxMetadata& metadata, const TSemicircle& point);
