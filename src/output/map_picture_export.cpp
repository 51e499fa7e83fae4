#include "output/map_picture_export.h"

#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/route_map.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>

platform::TOutcome ExportMapPicture(TRoute& route, int width, int height, const TPrintParams& params,
                                    const std::string& fileName, platform::TProgress& progress) {
    // Metafiles need the metafile exporter; a picture under their name would deceive.
    const QString suffix = QFileInfo(QString::fromStdString(fileName)).suffix().toLower();
    if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf"))
        return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    if (image.isNull()) return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TCanvas canvas(painter, &route.Scaler);
        DrawRouteMap(route, &canvas, image.width(), image.height(), params, nullptr, progress);
    }
    return SavePictureFile(image, fileName, progress);
}
