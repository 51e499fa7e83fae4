#pragma once
// The document in GPS data formats for other programs and devices: GPSTrack
// text (with its calibration beside it), PCX5, GPX of the GPS data and GPX of
// the whole document. The first three build GPS data from the document and
// hand it to the writers of the GPS data container; the last hands the document
// to the GPX document writer. Each returns the writer's result.
#include "platform/outcome.h"
#include "platform/write_target.h"

#include <string>

class TRoute;

// The GPX variants of the export dialog's list, in its order.
enum class TGpxVariant { Tracks, TracksAndRoutes, WaypointsOnly, Document };

// etaFile: the GPSTrack calibration written beside the track (empty: none), a
// name of etaOrigin; it is written even when the track could not be, and the
// first failure is given.
platform::TOutcome ExportGPSTrack(TRoute& route, const std::string& fileName, const std::string& etaFile,
                                  platform::TNameOrigin etaOrigin, bool allAltitudes);
platform::TOutcome ExportPCX5(TRoute& route, const std::string& fileName, bool allAltitudes);
// Written to writtenTo, a file that stands for fileName (its temporary file, or
// fileName itself): the file's name and the links in it are those of fileName.
// allAltitudes is not read for the document variant, which keeps every value.
platform::TOutcome ExportGPX(TRoute& route, const std::string& fileName, const std::string& writtenTo,
                             TGpxVariant variant, bool allAltitudes);
