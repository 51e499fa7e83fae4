#pragma once
// Routes written for the handheld and its tracks read back, through the
// "Trace/" folder of its synchronisation folder.
#include "gps/files/gps_data.h"
#include "platform/outcome.h"
#include "platform/progress.h"

#include <QDateTime>

#include <functional>
#include <string>
#include <vector>

class TRoute;

namespace wren {

// "tr_<tag>_z_<yyyymmddhhmmss>.txt": tag "VMR" for a document never saved, else
// the first three characters of its name made receiver-safe, in upper case.
std::string RouteFileName(const TRoute& document, const QDateTime& now);

// Writes the document's route for the handheld into folder (with "/"); the
// path written, or the writer's failure.
platform::TResult<std::string> ExportRoute(TGPSFile& gps, TRoute& document, const std::string& folder,
                                           const QDateTime& now);

// The regular files of the folder (no sub-folders), by name, with their paths.
std::vector<std::string> ListTrackFiles(const std::string& folder);

// Empties the GPS data and adds every file's tracks (untitled pieces joined);
// files that no reader takes are passed over. reading: told each file first.
// False when Stop was pressed, the GPS data then empty.
bool ReadTrackFiles(TGPSFile& gps, const std::vector<std::string>& files, const TScaler* scaler,
                    const std::function<void(const std::string&)>& reading = {},
                    platform::TProgress& progress = platform::NoProgress());

// The list entries of the tracks: their names, "<untitled>" for an unnamed one.
std::vector<std::string> TrackEntries(const TGPSFile& gps);

} // namespace wren
