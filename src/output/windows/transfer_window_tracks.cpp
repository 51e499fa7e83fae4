// The handheld's tracks: listed, previewed, and one imported as the document.
#include "output/windows/transfer_window.h"

#include "foundation/c_format.h"
#include "foundation/lang_strings.h"
#include "foundation/print_params.h"
#include "foundation/trace.h"
#include "gps/document_bridge.h"
#include "output/print_sizes.h"
#include "output/wren_options.h"
#include "output/wren_sync_dir.h"
#include "output/wren_transfer.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

void TfrmTransfert::btImportRouteClick(QObject* sender) {
    if (GetWrenOptions().Debug) qorUtil::Trace("btImportRouteClick\n");
    listedFolder_ = GetSyncDir();
    cbTracks->clear();
    cbTracks->setEnabled(false);
    btImportClose->setEnabled(false);
    const std::string folder = HandheldFolder(wren::kTraceFolder, sender == btImportRoute);
    if (folder.empty()) return;
    const std::vector<std::string> files = wren::ListTrackFiles(folder);
    if (files.empty()) {
        if (GetWrenOptions().Debug) qorUtil::Trace("No file in %s\n", folder.c_str());
        ShowError(TranslateKey("no_file_to_import") + folder);
        return;
    }
    wren::ReadTrackFiles(
        gps_, files, document_ ? &document_->Scaler : nullptr,
        [this](const std::string& file) { ShowStatus(TranslateKey("_reading_file") + file); });
    for (const std::string& entry : wren::TrackEntries(gps_))
        cbTracks->addItem(QString::fromStdString(entry));
    const int count = static_cast<int>(files.size());
    if (!gps_.tracks.empty()) {
        cbTracks->setCurrentIndex(0);
        cbTracks->setEnabled(true);
        ShowStatus(qorUtil::FormatC(TranslateKey("_%d_tracks_read_from_%d_files").c_str(),
                                    static_cast<int>(gps_.tracks.size()), count));
        ShowSelectedTrack();
    } else {
        ShowError(qorUtil::FormatC(TranslateKey("_no_track_found_from_%d_files").c_str(), count));
    }
    btImportClose->setEnabled(cbTracks->isEnabled());
}

void TfrmTransfert::cbTracksClick() {
    ShowSelectedTrack();
}

void TfrmTransfert::ShowSelectedTrack() {
    ShowTrackPreview(cbTracks->currentIndex());
}

void TfrmTransfert::ShowTrackPreview(int index) {
    if (index < 0 || index >= static_cast<int>(gps_.tracks.size()) || !document_) return;
    previewRoute_ = std::make_unique<TRoute>();
    previewRoute_->Scaler.Assign(document_->Scaler);
    previewRoute_->Scaler.AssignBitmap(&document_->Scaler);
    ImportIntoDocument(gps_, *previewRoute_, index, true, false, false, 0.0, nullptr);
    for (TWayPoint& p : previewRoute_->Points)
        p.Selected = false;
    previewRoute_->RecalcScreen();
    previewRoute_->ComputeDistances();
    tpbPreview->hide();
    tpbRoute->show();
    tpbRoute->update();
}

void TfrmTransfert::PaintTrackPreview(QWidget& box) {
    QPainter painter(&box);
    painter.fillRect(box.rect(), Qt::white);
    if (!previewRoute_ || previewRoute_->Points.empty()) return;
    TCanvas canvas(painter, &previewRoute_->Scaler);
    TPrintParams params;
    DrawRouteMapPreview(*previewRoute_, canvas, box.width(), box.height(), params);
}

void TfrmTransfert::btImportCloseClick() {
    if (gps_.tracks.empty() || !document_) return;
    if (mayReplaceDocument && !mayReplaceDocument()) return;
    imported_ = std::make_unique<TRoute>();
    imported_->Scaler.Assign(document_->Scaler);
    ImportIntoDocument(gps_, *imported_, cbTracks->currentIndex(), true, false, false, 0.0, nullptr);
    accept();
}
