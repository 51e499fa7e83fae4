// The map cut into tiles for the handheld, with their preview and Stop.
#include "output/windows/transfer_window.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/lang_strings.h"
#include "foundation/trace.h"
#include "foundation/util_guards.h"
#include "foundation/windows/dialog_work.h"
#include "output/windows/transfer_window_progress.h"
#include "output/wren_area.h"
#include "output/wren_options.h"
#include "output/wren_plugin_tiles.h"
#include "output/wren_sync_dir.h"
#include "route/document_read.h"
#include "route/route.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <algorithm>

// Exports the map as tiles and shows them as they are made. btMapClick holds the document for
// reading and sets its zoom aside, then ExportTiles checks calibration, folder, area and plan
// before an exporter runs. SetupTilePreview has to come before DrawTilePreview, as it makes
// preview_ and the factors that turn degrees into pixels. Stop only sets stopped_, which the
// exporter learns of through the progress object.
void TfrmTransfert::btMapClick() {
    if (!document_) return;
    const TDialogWork work(*this); // a close meanwhile is Stop, and closes once this ends
    // The map and its calibration as they stand (its zoom set aside below): a fix meanwhile waits.
    const TDocumentRead reading(*document_);
    tpbRoute->hide();
    tpbPreview->show();
    TScaler& s = document_->Scaler;
    const double zoom = s.zoom;
    // Planning and export work on the document's own scaler, so they must see a zoom of 1 whatever
    // the window shows. The old value is put back on both ways out, normal and by exception.
    s.zoom = 1.0;
    try {
        ExportTiles();
    } catch (...) {
        s.zoom = zoom;
        throw;
    }
    s.zoom = zoom;
}

void TfrmTransfert::ExportTiles() {
    TScaler& s = document_->Scaler;
    if (GetWrenOptions().Debug) qorUtil::Trace("ss.IsGps() : %d\n", s.IsCalibrated() ? 1 : 0);
    if (!s.IsCalibrated()) {
        ShowError(TranslateKey("_nongps_map_generation_not_possible"));
        return;
    }
    // Asked for before the progress object exists, so the question to create the folder comes
    // while the window is not yet busy.
    const std::string folder = HandheldFolder(wren::kMapsFolder, true);
    if (folder.empty()) return;
    qorUtil::TWaitCursor wait;
    // Its lifetime is the busy state: it clears an earlier Stop now, and each return below hides
    // the gauge and enables the controls again through its destructor.
    TTransferProgress progress(*this);

    TPos tl;
    TPos br;
    if (platform::TOutcome area = wren::ChooseTileArea(*document_, viewport_, tl, br); !area) {
        ShowError(area.Message());
        return;
    }
    SetProgress(0);
    QApplication::processEvents();
    const TWrenOptions& o = GetWrenOptions();
    const double z = wren::GetZoomFactor(cbZoom->currentText().toStdString());
    const wren::TTilePlan plan = wren::PlanTiles(s, tl, br, z, o.DallesHeightDegrees, o.DallesHeightPixels);
    if (!plan.outcome) {
        ShowError(plan.outcome.Message());
        return;
    }
    if (GetWrenOptions().Debug) {
        qorUtil::Trace("Taille des dalles : lon=%lf° x lat=%lf°, %.0lfpx x %.0lfpx\n", plan.w, plan.h,
                       plan.widthPixels, plan.heightPixels);
        qorUtil::Trace("Etendue recalée : lon_min=%lf, lon_max=%lf, lat_min=%lf, lat_max=%lf\n", plan.lonMin,
                       plan.lonMax, plan.latMin, plan.latMax);
        qorUtil::Trace("Nb dalles = %d\n", static_cast<int>(plan.tiles.size()));
    }
    SetupTilePreview(plan);
    // With no picture, only the outlines are drawn, so the whole grid is visible before the first
    // tile is ready.
    for (const wren::TTile& t : plan.tiles)
        DrawTilePreview(t.west, t.east, t.south, t.north, nullptr);
    ShowStatus(qorUtil::FormatC(TranslateKey("_processing_map_cluster_%d_%d").c_str(), 1,
                                static_cast<int>(plan.tiles.size())));
    int shownCount = 0;
    // Called with each finished tile. It sets the text directly, as ShowStatus would run events
    // inside the exporter's callback; the count is raised first, so with 12 tiles it goes from 1
    // to 12.
    const auto shown = [&](const wren::TTile& t, const QImage& picture) {
        DrawTilePreview(t.west, t.east, t.south, t.north, &picture);
        panStatus->setText(
            QString::fromStdString(qorUtil::FormatC(TranslateKey("_processing_map_cluster_%d_%d").c_str(),
                                                    ++shownCount, static_cast<int>(plan.tiles.size()))));
    };
    const wren::TTileExportResult r =
        s.PluginInUse() ? wren::ExportPluginTiles(s, plan, folder, o.mapFormat, progress, shown)
                        : wren::ExportTiles(s, plan, folder, o.mapFormat, tileThreads_, progress, shown);
    if (!r.outcome) {
        ShowError(r.outcome.Message());
        return;
    }
    ShowStatus("Ok.");
}

void TfrmTransfert::SetupTilePreview(const wren::TTilePlan& plan) {
    const double aspect = plan.widthMetres > 0 ? plan.heightMetres / plan.widthMetres : 1.0;
    int width = std::max(1, panPreview->width());
    int height = static_cast<int>(width * aspect);
    // The full width is tried first, then the height if that is too tall. In a panel of 300 by
    // 200, an area 1.5 times as high as wide would need 450 rows, so it becomes 133 by 200.
    if (panPreview->height() < height) {
        height = std::max(1, panPreview->height());
        width = static_cast<int>(height / aspect);
    }
    preview_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    preview_.fill(Qt::white);
    // Pixel = a * degree + b. For longitudes 2 to 4 over 300 pixels, ax_ is 150 and bx_ is -300,
    // so 3 falls at 150. ay_ is negative because rows grow downwards: latMax is row 0 and latMin
    // the bottom.
    ax_ = width / (plan.lonMax - plan.lonMin);
    bx_ = -ax_ * plan.lonMin;
    ay_ = height / (plan.latMin - plan.latMax);
    by_ = -ay_ * plan.latMax;
    tpbPreview->setPixmap(QPixmap::fromImage(preview_));
}

void TfrmTransfert::DrawTilePreview(double west, double east, double south, double north,
                                    const QImage* tile) {
    if (preview_.isNull()) return;
    const int left = static_cast<int>(std::max(ax_ * west + bx_, 0.0));
    const int top = static_cast<int>(std::max(ay_ * north + by_, 0.0));
    // The added 1 gives a tile narrower than a pixel some width, and the bounds keep the rectangle
    // inside the image.
    const int right = static_cast<int>(std::min(ax_ * east + 1 + bx_, double(preview_.width())));
    const int bottom = static_cast<int>(std::min(ay_ * south + 1 + by_, double(preview_.height())));
    {
        // The inner block ends the painter before preview_ is converted to a pixmap below.
        QPainter painter(&preview_);
        const QRect r(left, top, right - left, bottom - top);
        if (tile) painter.drawImage(r, *tile);
        painter.setPen(Qt::red);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond its rectangle at the right and bottom,
        // hence the -1.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    tpbPreview->setPixmap(QPixmap::fromImage(preview_));
}

void TfrmTransfert::btStopClick() {
    // Nothing is interrupted here: the click arrives while Report runs the events, and the work
    // ends when it next asks Cancelled.
    stopped_ = true;
}
