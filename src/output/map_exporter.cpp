/*
 * Draws the route map or the elevation curve for the picture and metafile exports of TExporter.
 * For a calibrated map, ExportBitmap keeps the picture and Draw collects its corners;
 * ExportSideFile then combines the two into a calibration file, so it works only after a
 * successful picture export.
 */
#include "output/map_exporter.h"

#include "foundation/options.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/calibration_export.h"
#include "output/export_formats.h"
#include "output/picture_size_limits.h"
#include "output/print_sizes.h"
#include "output/route_map.h"
#include "route/canvas.h"
#include "route/deniv_curve.h"
#include "route/range_palette.h"
#include "route/route.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int kLegendBand = 20;
}

platform::TOutcome TMapExporter::ExportBitmap(const std::string& file) {
    platform::TResult<QImage> picture = Picture();
    // Emptied on failure, so that a side file cannot describe the picture of an earlier export.
    picture_ = picture ? picture.Value() : QImage();
    if (!picture) return picture.Outcome();
    return SavePictureFile(picture_, file, platform::TNameOrigin::User);
}

void TMapExporter::Draw(QPainter& painter, TCalPointList* corners) {
    const int w = std::max(width, 1), h = std::max(height, 1);
    // The map fills the picture; a picture larger than the framed part of the
    // map view draws the document that much larger, as a printed page does.
    const TRect framed = FillingExtent(*route, params, w, h);
    // A reference to the shared options, not a copy, so the saver has to be made before
    // ScaleSizesForPicture changes them.
    TOptions& options = GetOptions();
    const TOptions::SizeSaver sizes(&options);
    // A picture 2000 pixels wide over a framed part 800 wide scales the sizes by 2.5. An empty
    // extent is skipped, as its width could be a zero divisor.
    if (!framed.IsEmpty()) ScaleSizesForPicture(options, static_cast<double>(w) / framed.Width());
    TCanvas canvas(painter, &route->Scaler);
    DrawFramedRouteMap(*route, framed, &canvas, w, h, params, calibrationKind != calNone ? corners : nullptr,
                       platform::NoProgress());
}

std::string TMapExporter::SideFileName(const std::string& pictureFile) const {
    return calibrationKind == calNone ? std::string() : CalibrationFileName(pictureFile, calibrationKind);
}

std::string TMapExporter::SideFileStampLine(const std::string& sideFile) const {
    return CalibrationStampLine(calibrationKind, sideFile);
}

platform::TOutcome TMapExporter::ExportSideFile(const std::string& pictureFile, const std::string& writtenTo,
                                                platform::TNameOrigin origin) {
    if (calibrationKind == calNone) return {};
    // Calibration needs all four corners and the picture they belong to.
    if (corners_.size() != 4 || picture_.isNull())
        return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
    // The calibration is made on a separate route that starts from the document's scaler, and only
    // this route is written.
    TRoute calibrated;
    calibrated.Scaler.Assign(route->Scaler);
    *calibrated.Scaler.picture = picture_;
    // The picture's final name, since writtenTo may be a temporary path.
    calibrated.Scaler.picturePath = pictureFile;
    CalibrateOnCorners(calibrated.Scaler, corners_);
    // Gives up the kept picture; another side file needs a new ExportBitmap first.
    picture_ = QImage();
    return WriteCalibrationFile(calibrated, calibrationKind, writtenTo, origin);
}

void TCurveExporter::Draw(QPainter& painter, TCalPointList*) {
    const TOptions& o = GetOptions();
    TRect area{0, 0, width, height};
    // With a height of 400 and a palette chosen, the curve gets rows 0 to 380 and the legend 380
    // to 400.
    if (o.CurvePalette > 0) area.bottom -= kLegendBand;
    TDenivCurve curve;
    curve.ComputeTransform(route, area, nullptr);
    QFont font(QString::fromStdString(o.FontName));
    font.setPointSize(std::max(1, static_cast<int>(o.FontSize)));
    painter.setFont(font);
    TCanvas canvas(painter, &route->Scaler);
    curve.Draw(canvas, false); // with the current point, in its style
    // Relative speeds (palette 4) have no legend: the band stays empty.
    const TRect band{area.left, area.bottom, area.right, area.bottom + kLegendBand};
    if (o.CurvePalette == pmSlopes)
        GetSlopePalette()->DrawLegend(painter, band);
    else if (o.CurvePalette == pmRelativeAltitudes || o.CurvePalette == pmAbsoluteAltitudes)
        GetAltitudePalette()->DrawLegend(painter, band);
}
