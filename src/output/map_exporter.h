#pragma once
// The picture and metafile exporters: the map with the document (optionally
// with a calibration file describing the written picture) and the elevation
// curve.
#include "foundation/print_params.h"
#include "output/exporter.h"

#include <QImage>

class TMapExporter : public TExporter {
public:
    using TExporter::TExporter;

    int calibrationKind = 0; // calNone, calDocument, calEta or calOziMap (output/calibration_export.h)
    TPrintParams params;     // framing and drawing settings, the exporter's own copy

    platform::TOutcome ExportBitmap(const std::string& file) override;
    void Draw(QPainter& painter, TCalPointList* corners) override;
    // With a calibration kind: "name.vmr", "name.eta" or "name.map" beside the
    // picture, calibrated by the picture's four corners.
    std::string SideFileName(const std::string& pictureFile) const override;
    std::string SideFileStampLine(const std::string& sideFile) const override;
    platform::TOutcome ExportSideFile(const std::string& pictureFile, const std::string& writtenTo,
                                      platform::TNameOrigin origin) override;

private:
    QImage picture_; // the last picture written, for the side file
};

class TCurveExporter : public TExporter {
public:
    using TExporter::TExporter;
    // The elevation curve in (0, 0, width, height), its current point marked, 20
    // pixels shorter with the palette legend under it when a curve palette is chosen.
    void Draw(QPainter& painter, TCalPointList* corners) override;
};
