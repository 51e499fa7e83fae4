#pragma once
// Beacon files in GPS formats: the file is read by the GPS file formats and
// its waypoints become beacons placed through the calibration.
#include "platform/outcome.h"
#include "platform/progress.h"

#include <string>

class TBaliseSet;
class TScaler;

// Appends the waypoints of the GPS file to the set (a beacon at the place of an
// existing one is merged with it). The failure carries the reader's message; a
// damaged file's waypoints read before its fault are appended all the same. A
// Stop is a cancelled failure, the set then holding part of the file at most.
platform::TOutcome LoadGpsBeaconFile(const std::string& fileName, const TScaler& scaler, TBaliseSet& set,
                                     platform::TProgress& progress = platform::NoProgress());
