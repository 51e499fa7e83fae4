/*
 * Writes the document as GPSTrack, PCX5 or GPX. Each export first checks that the points can be
 * expressed as latitude and longitude, then builds a TGPSFile and passes it to the format's
 * writer, except that the GPX document variant passes the route itself. A point that fails the
 * check stops the file from being written, but the calibration beside a GPSTrack file is still
 * attempted.
 */
#include "output/gps_data_export.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gpx_file.h"
#include "gps/gpx_document.h"
#include "route/route.h"

#include <cmath>
#include <exception>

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

// A GPS file holds latitudes and longitudes: a point whose position is no place
// on the Earth (a typo's easting thousands of kilometres off its zone, a broken
// calibration) cannot be written, and the export says which point it is.
platform::TOutcome PositionsOnTheEarth(TRoute& route) {
    int number = 0;
    std::string refusal;
    const auto check = [&](const TWayPoint& point) {
        // Counted before the early return and shared by a whole group of lists: with two entries
        // of three points each in Releves, the second point of the second entry is "#5" if it has
        // no name. Only the first bad point is reported.
        ++number;
        if (!refusal.empty()) return;
        TSemicircle gps;
        bool placed = false;
        try {
            // If the conversion throws, placed stays false and the point is refused like one off
            // the Earth.
            placed = WayPointToSemicircle(point, gps, route.Scaler);
        } catch (const std::exception&) {
        }
        const double lat = SemicirclesToDegrees(gps.lat);
        const double lon = SemicirclesToDegrees(gps.lon);
        // Written as what is accepted, so a NaN coordinate fails the comparison and is refused
        // too.
        if (placed && std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0) return;
        std::string x, y;
        point.Pos.Format(x, y, route.Scaler);
        const std::string name = point.Name.empty() ? "#" + std::to_string(number) : "'" + point.Name + "'";
        refusal = qorUtil::FormatC(LoadStr(strid::ExportPointOffTheEarth).c_str(), name.c_str(), x.c_str(),
                                   y.c_str());
    };
    for (const TWayPoint& point : route.Points)
        check(point);
    number = 0;
    for (const TReleve& releve : route.Releves)
        for (const TWayPoint& point : releve.Points)
            check(point);
    // Numbering starts again for the beacons, and only sets without a FileName are checked.
    number = 0;
    for (const TBaliseSet& set : route.BaliseSets)
        if (set.FileName.empty())
            for (const TWayPoint& point : set.Points)
                check(point);
    if (refusal.empty()) return {};
    return platform::TOutcome::Failure(refusal);
}

} // namespace

platform::TOutcome ExportGPSTrack(TRoute& route, const std::string& fileName, const std::string& etaFile,
                                  platform::TNameOrigin etaOrigin, bool allAltitudes) {
    platform::TOutcome track = PositionsOnTheEarth(route);
    if (track) {
        TGPSFile data = BuildGPSData(route, allAltitudes, true);
        track = SaveGPSTrack(data, fileName, route.Scaler.datum, platform::TNameOrigin::User);
    }
    if (etaFile.empty()) return track;
    platform::TOutcome calibration = route.WriteEtaCalibration(etaFile, etaOrigin);
    // When both fail, the track's failure is returned and the calibration's is dropped.
    return track ? calibration : track;
}

platform::TOutcome ExportPCX5(TRoute& route, const std::string& fileName, bool allAltitudes) {
    if (platform::TOutcome placed = PositionsOnTheEarth(route); !placed) return placed;
    TGPSFile data = BuildGPSData(route, allAltitudes, true);
    return SavePCX5(data, fileName, platform::TNameOrigin::User);
}

platform::TOutcome ExportGPX(TRoute& route, const std::string& fileName, const std::string& writtenTo,
                             TGpxVariant variant, bool allAltitudes) {
    // Comes before the variant is looked at, so the document variant is refused for a misplaced
    // point as well.
    if (platform::TOutcome placed = PositionsOnTheEarth(route); !placed) return placed;
    if (variant == TGpxVariant::Document) return WriteGPXDocumentTo(route, fileName, writtenTo);
    TGPSFile data = BuildGPSData(route, allAltitudes, false);
    // Tracks gives tracks without routes, TracksAndRoutes gives both, and WaypointsOnly neither.
    const bool tracks = variant != TGpxVariant::WaypointsOnly;
    const bool routes = variant == TGpxVariant::TracksAndRoutes;
    return SaveGPXTo(data, fileName, writtenTo, DocumentGPXMetadata(route, false),
                     platform::TNameOrigin::User, tracks, routes);
}
