#pragma once
// The calibration of a map alone: in the document's own format, as a GPSTrack
// ".eta" file or as an OziExplorer ".map" file; for the two foreign formats
// re-expressed by four calibration points at the picture's corners.
#include "calibration/cal_point.h"
#include "output/exporter.h"
#include "platform/write_target.h"

#include <string>
#include <vector>

class TRoute;
class TScaler;

enum TCalibrationKind : int { calNone = 0, calDocument = 1, calEta = 2, calOziMap = 3 };

// The kind's extension with its dot; null for calNone and unknown kinds.
const char* CalibrationKindExtension(int kind);
// pictureFile with its extension replaced by the kind's (".vmr", ".eta", ".map").
std::string CalibrationFileName(const std::string& pictureFile, int kind);

// The map positions under the corners (0, 0), (w, 0), (0, h), (w, h) of the
// calibration's picture of w x h pixels, in that order.
TCalPointList CornerPoints(const TScaler& scaler, int w, int h);

// Recalibrates on the corner points: a latitude/longitude calibration whose
// positions are held as UTM becomes a UTM one, and the map plug-in is no longer
// used, so that the file describes a calibrated picture.
void CalibrateOnCorners(TScaler& scaler, TCalPointList corners);

// How the line that says when a calibration file of the kind, named file, was
// written starts (replace_decision.h); empty: it has none.
std::string CalibrationStampLine(int kind, const std::string& file);

// Writes the calibration of calibrated (a document holding no points) in the
// kind's format.
// origin: who chose the name (the user's export, or a side file beside a picture).
platform::TOutcome WriteCalibrationFile(TRoute& calibrated, int kind, const std::string& file,
                                        platform::TNameOrigin origin);

class TCalExporter : public TDataExporter {
public:
    using TDataExporter::TDataExporter;
    int CalFormat = calDocument;

protected:
    // Writes the document's calibration; the document is not changed.
    platform::TOutcome Write(const std::string& file) override;
    std::vector<TExportFile> Files(const std::string& file) const override;
    platform::TOutcome WriteTo(const std::string& file, const std::vector<TWriteTo>& to) override;
};
