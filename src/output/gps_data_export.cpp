#include "output/gps_data_export.h"

#include "gps/document_bridge.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gpx_file.h"
#include "gps/gpx_document.h"
#include "platform/write_target.h"
#include "route/route.h"

namespace {

// GPS data of the document with the export's options; the others keep their
// defaults, so every beacon of the visible sets is written, also off the map.
TGPSFile BuildGPSData(TRoute& route, bool allAltitudes, bool gpsNames) {
    TGPSFile data;
    data.AllAltitudes = allAltitudes;
    data.GPSNames = gpsNames;
    data.OnlyInMap = false;
    BuildFromDocument(data, route);
    return data;
}

} // namespace

platform::TOutcome ExportGPSTrack(TRoute& route, const std::string& fileName, const std::string& etaFile,
                                  bool allAltitudes) {
    TGPSFile data = BuildGPSData(route, allAltitudes, true);
    platform::TOutcome track = SaveGPSTrack(data, fileName, route.Scaler.datum);
    if (etaFile.empty()) return track;
    // Named after the map's picture, not by the user.
    const platform::TDerivedWrites derived;
    platform::TOutcome calibration = route.WriteEtaCalibration(etaFile);
    return track ? calibration : track;
}

platform::TOutcome ExportPCX5(TRoute& route, const std::string& fileName, bool allAltitudes) {
    TGPSFile data = BuildGPSData(route, allAltitudes, true);
    return SavePCX5(data, fileName);
}

platform::TOutcome ExportGPX(TRoute& route, const std::string& fileName, TGpxVariant variant,
                             bool allAltitudes) {
    if (variant == TGpxVariant::Document) return WriteGPXDocument(route, fileName);
    TGPSFile data = BuildGPSData(route, allAltitudes, false);
    const bool tracks = variant != TGpxVariant::WaypointsOnly;
    const bool routes = variant == TGpxVariant::TracksAndRoutes;
    return SaveGPX(data, fileName, DocumentGPXMetadata(route, false), tracks, routes);
}
