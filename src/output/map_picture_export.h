#pragma once
// The least export the print dialog needs until the exporter family exists:
// the route map or the elevation curve drawn into a picture and written through
// Qt's image writer, the format chosen by the file's extension.
#include "platform/outcome.h"
#include "platform/progress.h"

#include <string>

class TPrintParams;
class TRoute;

// width x height pixels on white; a failure (unknown format, file not written) carries its text.
platform::TOutcome ExportMapPicture(TRoute& route, int width, int height, const TPrintParams& params,
                                    const std::string& fileName,
                                    platform::TProgress& progress = platform::NoProgress());

// The elevation curve laid out for a screen of width x height pixels on white,
// with the palette legend in a band of 20 pixels under it when a curve palette is
// chosen; the route's own curve layout is left alone.
platform::TOutcome ExportCurvePicture(TRoute& route, int width, int height, const std::string& fileName,
                                      platform::TProgress& progress = platform::NoProgress());
