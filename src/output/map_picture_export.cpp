/*
 * Draws the route map or the elevation curve into an image and saves it directly, without the
 * staging and side files of TExporter. Both exports pass a drawing callback to ExportPicture,
 * which checks the name, makes the white image, runs the callback and saves the result. The
 * callbacks run before ExportPicture returns, so they can hold the caller's arguments by
 * reference.
 */
#include "output/map_picture_export.h"

#include "foundation/options.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/route_map.h"
#include "route/canvas.h"
#include "route/deniv_curve.h"
#include "route/range_palette.h"
#include "route/route.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace {

// Taken off the curve's height and used again as the legend's height, so the two areas meet
// without overlapping.
constexpr int kLegendBand = 20;

// A picture of width x height on white, drawn by draw, then written.
platform::TOutcome ExportPicture(int width, int height, const std::string& fileName,
                                 platform::TProgress& progress, const std::function<void(QPainter&)>& draw) {
    // Metafiles need the metafile exporter; a picture under their name would deceive.
    const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
    if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf"))
        return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    // QImage is null when its memory cannot be allocated, and painting on it would draw nothing.
    if (image.isNull()) return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved, so all drawing is finished
        // by then.
        QPainter painter(&image);
        draw(painter);
    }
    return SavePictureFile(image, fileName, progress);
}

} // namespace

platform::TOutcome ExportMapPicture(TRoute& route, int width, int height, const TPrintParams& params,
                                    const std::string& fileName, platform::TProgress& progress) {
    return ExportPicture(width, height, fileName, progress, [&](QPainter& painter) {
        TCanvas canvas(painter, &route.Scaler);
        // The size is raised to at least 1 as in ExportPicture, so the map is laid out for the
        // image really made: a width of 0 gives 1 in both. Drawing and saving report to the same
        // progress object.
        DrawRouteMap(route, &canvas, std::max(width, 1), std::max(height, 1), params, nullptr, progress);
    });
}

platform::TOutcome ExportCurvePicture(TRoute& route, int width, int height, const std::string& fileName,
                                      platform::TProgress& progress) {
    return ExportPicture(width, height, fileName, progress, [&](QPainter& painter) {
        const TOptions& o = GetOptions();
        TRect area{0, 0, width, height};
        if (o.CurvePalette > 0) area.bottom -= kLegendBand;
        TDenivCurve curve;
        curve.ComputeTransform(&route, area, nullptr);
        QFont font(QString::fromStdString(o.FontName));
        // Qt takes only point sizes above 0, so a size that truncates to 0 becomes 1.
        font.setPointSize(std::max(1, static_cast<int>(o.FontSize)));
        painter.setFont(font);
        TCanvas canvas(painter, &route.Scaler);
        curve.Draw(canvas, false, false);
        const TRect band{area.left, area.bottom, area.right, area.bottom + kLegendBand};
        // Any other palette above 0 still shortens the curve but leaves the band white.
        if (o.CurvePalette == pmSlopes)
            GetSlopePalette()->DrawLegend(painter, band);
        else if (o.CurvePalette == pmRelativeAltitudes || o.CurvePalette == pmAbsoluteAltitudes)
            GetAltitudePalette()->DrawLegend(painter, band);
    });
}
