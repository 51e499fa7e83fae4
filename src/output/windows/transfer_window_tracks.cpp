// The handheld's tracks: listed, previewed, and one imported as the document.
#include "output/windows/transfer_window.h"

#include "foundation/c_format.h"
#include "foundation/lang_strings.h"
#include "foundation/print_params.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/trace.h"
#include "foundation/util_guards.h"
#include "foundation/windows/dialog_work.h"
#include "gps/document_bridge.h"
#include "output/print_sizes.h"
#include "output/windows/transfer_window_progress.h"
#include "output/wren_options.h"
#include "output/wren_sync_dir.h"
#include "output/wren_transfer.h"
#include "platform/ui_provider.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

void TfrmTransfert::btImportRouteClick(QObject* sender) {
    if (busy_) return;
    const TDialogWork work(*this); // a close meanwhile is Stop, and closes once this ends
    if (GetWrenOptions().Debug) qorUtil::Trace("btImportRouteClick\n");
    listedFolder_ = GetSyncDir();
    // A listing that fails or is stopped leaves no track of the one before to preview or import.
    gps_.Clear();
    previewRoute_ = std::make_unique<TRoute>();
    tpbRoute->update();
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
    bool read = false;
    {
        qorUtil::TWaitCursor wait;
        TTransferProgress progress(*this);
        read = wren::ReadTrackFiles(
            gps_, files, document_ ? &document_->Scaler : nullptr,
            [this](const std::string& file) { ShowStatus(TranslateKey("_reading_file") + file); }, progress);
    }
    if (!read) {
        ShowStatus(LoadStr(strid::ImportReadStopped));
        return;
    }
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

// The track is converted apart and shown once whole: Stop leaves the preview empty.
void TfrmTransfert::ShowTrackPreview(int index) {
    if (busy_) return;
    const TDialogWork work(*this); // a close meanwhile is Stop, and closes once this ends
    previewRoute_ = std::make_unique<TRoute>();
    tpbRoute->update();
    if (index < 0 || index >= static_cast<int>(gps_.tracks.size()) || !document_) return;
    auto preview = std::make_unique<TRoute>();
    preview->Scaler.Assign(document_->Scaler);
    preview->Scaler.AssignBitmap(&document_->Scaler);
    bool whole = false;
    {
        qorUtil::TWaitCursor wait;
        TTransferProgress progress(*this);
        whole = ImportIntoDocument(gps_, *preview, index, true, false, false, 0.0, nullptr, progress);
    }
    if (!whole) {
        ShowStatus(TranslateKey("_track_preview_stopped"));
        return;
    }
    for (TWayPoint& p : preview->Points)
        p.Selected = false;
    preview->RecalcScreen();
    preview->ComputeDistances();
    previewRoute_ = std::move(preview);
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

// The track goes into a route of its own, which the document takes once whole:
// Stop leaves the window open on the track and the document as it was.
void TfrmTransfert::btImportCloseClick() {
    if (gps_.tracks.empty() || !document_ || Busy()) return;
    if (mayReplaceDocument && !mayReplaceDocument()) return;
    auto imported = std::make_unique<TRoute>();
    imported->Scaler.Assign(document_->Scaler);
    bool whole = false;
    {
        const TDialogWork work(*this); // a close meanwhile is Stop, and closes once this ends
        {
            qorUtil::TWaitCursor wait;
            TTransferProgress progress(*this);
            whole = ImportIntoDocument(gps_, *imported, cbTracks->currentIndex(), true, false, false, 0.0,
                                       nullptr, progress);
        }
        if (!whole)
            platform::Ui().ShowMessage(platform::ApplicationTitle(), LoadStr(strid::GpsConversionStopped),
                                       platform::MessageIcon::Information);
    }
    // Converted whole, the track is imported, even where a close came meanwhile.
    if (whole) {
        imported_ = std::move(imported);
        accept();
    }
}
