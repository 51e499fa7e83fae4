/*
 * Writes a map's calibration as a file of one of three kinds. The exporter works on a scratch
 * route that receives only the calibration, so adapting it for a foreign format does not touch the
 * route being exported. For those formats CornerPoints must sample the old fit before
 * CalibrateOnCorners replaces it; WriteCalibrationFile then picks the writer for the kind.
 */
#include "output/calibration_export.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "foundation/write_permit.h"
#include "gps/files/gpx_file.h"
#include "gps/gpx_document.h"
#include "route/document_format.h"
#include "route/route.h"

namespace {

// The document's own format written under a ".gpx" name is a GPX document.
bool IsGpxName(const std::string& file) {
    return document_format::SameText(qorUtil::FileExtension(file), "gpx");
}

} // namespace

const char* CalibrationKindExtension(int kind) {
    switch (kind) {
    case calDocument:
        return ".vmr";
    case calEta:
        return ".eta";
    case calOziMap:
        return ".map";
    default:
        return nullptr;
    }
}

std::string CalibrationFileName(const std::string& pictureFile, int kind) {
    const char* extension = CalibrationKindExtension(kind);
    // A kind without an extension gives an empty name, not the bare picture name; "a.bmp" with
    // calEta gives "a.eta".
    return extension ? qorUtil::WithoutFileExtension(pictureFile) + extension : std::string();
}

TCalPointList CornerPoints(const TScaler& scaler, int w, int h) {
    TCalPointList corners;
    const int xs[] = {0, w, 0, w};
    const int ys[] = {0, 0, h, h};
    for (int i = 0; i < 4; ++i) {
        const TPixelPos pixel{static_cast<double>(xs[i]), static_cast<double>(ys[i])};
        TPos pos;
        scaler.ScreenToMap(pixel, pos);
        // Starting from the origin carries over its grid type and whatever else it holds besides x
        // and y, which alone are replaced.
        TGridPos grid = scaler.origin;
        grid.x = pos.x;
        grid.y = pos.y;
        corners.emplace_back(pixel, grid);
    }
    return corners;
}

void CalibrateOnCorners(TScaler& scaler, TCalPointList corners) {
    if (corners.empty()) return;
    // Map positions of a latitude/longitude calibration are UTM metres unless it
    // keeps geographic coordinates: the corners describe a UTM calibration then.
    if (scaler.GridType() == GridLatLon && !scaler.keepsGeographic) {
        scaler.origin.gridType = GridUTM;
        for (TCalPoint& corner : corners)
            corner.second.gridType = GridUTM;
    }
    // The first corner, pixel (0, 0), becomes the origin. It is taken after the loop above so that
    // it already has the final grid type.
    scaler.origin = corners.front().second;
    scaler.degree = 1; // four points fit the first degree exactly
    scaler.SetCalibrationPoints(corners);
    scaler.usePlugin = false;
}

std::string CalibrationStampLine(int kind, const std::string& file) {
    if (kind != calDocument) return {};
    return IsGpxName(file) ? kGpxStampLine : document_format::kSavedLine;
}

platform::TOutcome WriteCalibrationFile(TRoute& calibrated, int kind, const std::string& file,
                                        platform::TNameOrigin origin) {
    switch (kind) {
    case calDocument:
        // The permit's refusal is the command's to show, once.
        if (platform::TOutcome permitted = MayWrite(file, origin); !permitted) return permitted;
        // WriteDocument tells only whether it succeeded, so a failure gets the general export
        // message here; the other two writers return outcomes of their own.
        return calibrated.WriteDocument(file, origin)
                   ? platform::TOutcome()
                   : platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
    case calEta:
        return calibrated.WriteEtaCalibration(file, origin);
    case calOziMap:
        return calibrated.WriteOziMap(file, origin);
    default:
        return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
    }
}

platform::TOutcome TCalExporter::Write(const std::string& file) {
    // Tested before the base class takes over, so calNone or an unknown kind fails without any
    // file being started.
    if (!CalibrationKindExtension(CalFormat))
        return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
    return TDataExporter::Write(file);
}

std::vector<TExporter::TExportFile> TCalExporter::Files(const std::string& file) const {
    return {{file, platform::TNameOrigin::User, CalibrationStampLine(CalFormat, file)}};
}

platform::TOutcome TCalExporter::WriteTo(const std::string& file, const std::vector<TWriteTo>& to) {
    TRoute calibrated;
    calibrated.Scaler.Assign(route->Scaler);
    calibrated.Scaler.AssignBitmap(&route->Scaler);
    // Zoom 1 and the recalculation come before the corners are sampled, because CornerPoints goes
    // through the screen-to-map conversion and its pixels have to be those of the unzoomed
    // picture.
    calibrated.Scaler.zoom = 1.0;
    calibrated.Scaler.Recalculate();
    if (CalFormat != calDocument) {
        int w = 0, h = 0;
        calibrated.Scaler.GetMapSize(w, h, false);
        CalibrateOnCorners(calibrated.Scaler, CornerPoints(calibrated.Scaler, w, h));
    }
    if (CalFormat == calDocument && IsGpxName(file)) {
        // A GPX document carries its file's name: written as the file it stands for.
        calibrated.Name = qorUtil::WithoutFileExtension(qorUtil::FileNamePart(file));
        // The chosen name and the path written to are passed separately, since the two can differ
        // while a file is staged.
        return WriteGPXDocumentTo(calibrated, file, to[0].path);
    }
    return WriteCalibrationFile(calibrated, CalFormat, to[0].path, to[0].origin);
}
