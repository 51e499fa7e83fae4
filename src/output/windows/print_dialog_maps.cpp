// Another map for this print only.
#include "output/windows/print_dialog.h"

#include "calibration/map_catalogue.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "output/windows/export_dialog.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>

// Lists the maps that cover the printed route's points and moves the print onto the one chosen.
// The combo box and mapFiles_ are filled in the same order, so the box's index finds the full path
// behind the bare file name shown. The chosen map is applied to routeCopy_, and printedRoute_
// points there, or back at documentRoute_ when the change fails; the preview and the print both
// draw from printedRoute_.
void TfrmPrint::FillMapList() {
    cbMaps->clear();
    cbMaps->setEnabled(false);
    mapFiles_.clear();
    const TScaler& scaler = printedRoute_->Scaler;
    if (scaler.PluginInUse() || !scaler.IsCalibrated()) return;
    // The document's own map comes first: with map A open, points that find A, B, A give the list
    // A, B.
    if (!documentRoute_->FileName.empty()) mapFiles_.push_back(documentRoute_->FileName);
    const double precision = documentRoute_->Scaler.metersPerPixel;
    for (const TWayPoint& point : printedRoute_->Points) {
        TSemicircle gps;
        if (!point.Pos.GetSemicircle(gps, scaler)) continue;
        const std::string found = GetMapArchive().FindMap({gps.lat, gps.lon}, precision, 0);
        if (!found.empty() && std::find(mapFiles_.begin(), mapFiles_.end(), found) == mapFiles_.end())
            mapFiles_.push_back(found);
    }
    for (const std::string& file : mapFiles_)
        cbMaps->addItem(QFileInfo(QString::fromStdString(file)).fileName());
    cbMaps->setEnabled(!mapFiles_.empty());
}

void TfrmPrint::cbMapsClick() {
    const int index = cbMaps->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= mapFiles_.size()) return;
    const qorUtil::TWaitCursor wait;
    // The copy is created once but refilled from the document at each choice, so choices do not
    // build on one another.
    if (!routeCopy_) {
        routeCopy_ = std::make_unique<TRoute>();
        routeCopy_->Reset();
    }
    *routeCopy_ = *documentRoute_;
    printedRoute_ = routeCopy_.get();
    if (routeCopy_->ChangeMap(mapFiles_[static_cast<std::size_t>(index)])) {
        const std::string& path = routeCopy_->Scaler.picturePath;
        // The copy's picture is read again when it is another file, or the same
        // file changed on disk since it was read.
        const platform::TFileStamp stamp = platform::FileStamp(path);
        // A failed read leaves a null picture, so choosing that map again retries even though path
        // and stamp match.
        if (path != copyPicturePath_ || stamp != copyPictureStamp_ || routeCopy_->Scaler.picture->isNull()) {
            SetStatusInfo(LoadStr(strid::LoadingPicture) + "\"" + path + "\"");
            platform::TCallbackProgress progress([this, &path](std::int64_t done, std::int64_t total) {
                SetStatusInfo(PictureLoadingText(documentRoute_->FileName, path, done, total));
                lbStatus->repaint();
            });
            platform::TResult<QImage> picture = LoadPictureFile(path, progress);
            *routeCopy_->Scaler.picture = picture ? std::move(picture.Value()) : QImage();
            copyPicturePath_ = path;
            // This stamp was taken before the read, so a file changed meanwhile is read again at
            // the next choice.
            copyPictureStamp_ = stamp;
        }
    } else {
        printedRoute_ = documentRoute_;
    }
    // Orientation comes first, because LayoutPreview measures the printer's page as it then
    // stands.
    AutoOrientation();
    LayoutPreview();
    InvalidatePreview();
    SetStatusInfo("");
}
