#include "output/windows/transfer_window.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/lang_strings.h"
#include "foundation/print_params.h"
#include "foundation/trace.h"
#include "foundation/util_guards.h"
#include "foundation/util_paths.h"
#include "foundation/windows/localize_form.h"
#include "gps/document_bridge.h"
#include "output/print_sizes.h"
#include "output/wren_area.h"
#include "output/wren_options.h"
#include "output/wren_plugin_tiles.h"
#include "output/wren_sync_dir.h"
#include "output/wren_transfer.h"
#include "platform/exception_barrier.h"
#include "platform/ui_provider.h"
#include "route/canvas.h"
#include "route/route.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Tag of a component whose caption is a multi-language key: SetFormLanguage
// finds its number from the key.
constexpr int kKeyCaption = 0;

bool Tracing() {
    return GetWrenOptions().Debug;
}

// A zoom item: its text at the left, its map scale at the right.
class TZoomItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect r = option.rect.adjusted(1, 1, -2, 0);
        const QString text = index.data().toString();
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
        const std::string scale = wren::ZoomScaleText(wren::GetZoomFactor(text.toStdString()));
        painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(scale));
    }
};

// The Stop button's progress: the gauge follows, the window's events run, Stop is heard.
class TTileProgress : public platform::TProgress {
public:
    TTileProgress(TfrmTransfert& window, const bool& stopped) : window_(window), stopped_(stopped) {}
    void Report(std::int64_t done, std::int64_t total) override {
        window_.SetProgress(total > 0 ? static_cast<int>(done * 100 / total) : 0);
        QApplication::processEvents();
    }
    bool Cancelled() const override { return stopped_; }

private:
    TfrmTransfert& window_;
    const bool& stopped_;
};

} // namespace

class TTrackPreviewBox : public QWidget {
public:
    explicit TTrackPreviewBox(TfrmTransfert& window) : QWidget(nullptr), window_(window) {}

protected:
    void paintEvent(QPaintEvent*) override {
        platform::Barrier([this] { window_.PaintTrackPreview(*this); });
    }

private:
    TfrmTransfert& window_;
};

TfrmTransfert::TfrmTransfert(QWidget* parent)
    : TDialogBase(parent, "frmTransfert", -1), previewRoute_(std::make_unique<TRoute>()) {
    setWindowTitle(QStringLiteral("wrenGPS"));
    BuildLayout();
    InitSyncFolder();
    // The captions are multi-language keys: the string table's numbered texts
    // (applied now rather than at the first showing) leave them alone.
    Localize();
    SetFormLanguage(this, 0);
}

TfrmTransfert::~TfrmTransfert() = default;

void TfrmTransfert::BuildLayout() {
    resize(531, 559);
    auto* main = new QVBoxLayout(this);

    // The synchronisation folder.
    grpWorkDir = Named(new QGroupBox(QStringLiteral("_sync_dir_box"), this), "grpWorkDir", kKeyCaption);
    auto* folders = new QVBoxLayout(grpWorkDir);
    auto* deviceRow = new QHBoxLayout;
    opSyncDirDevice = Named(new QRadioButton(QStringLiteral("_use_device_folder"), grpWorkDir),
                            "opSyncDirDevice", kKeyCaption);
    cbDevice = Named(new QComboBox(grpWorkDir), "cbDevice");
    deviceRow->addWidget(opSyncDirDevice);
    deviceRow->addWidget(cbDevice, 1);
    folders->addLayout(deviceRow);
    txDeviceSyncDir = Named(new QLineEdit(grpWorkDir), "txDeviceSyncDir");
    txDeviceSyncDir->setReadOnly(true);
    folders->addWidget(txDeviceSyncDir);
    opSyncDirUser = Named(new QRadioButton(QStringLiteral("_use_specific_folder"), grpWorkDir),
                          "opSyncDirUser", kKeyCaption);
    folders->addWidget(opSyncDirUser);
    auto* userRow = new QHBoxLayout;
    txUserSyncDir = Named(new QLineEdit(grpWorkDir), "txUserSyncDir");
    btWorkDir = Named(new QPushButton(QStringLiteral("..."), grpWorkDir), "btWorkDir");
    btWorkDir->setMaximumWidth(30);
    userRow->addWidget(txUserSyncDir, 1);
    userRow->addWidget(btWorkDir);
    folders->addLayout(userRow);
    main->addWidget(grpWorkDir);

    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left);
    const auto titleRow = [](QWidget* parent, const QString& from, const QString& to) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(from, parent));
        row->addWidget(new QLabel(QString(QChar(0x2192)), parent));
        row->addWidget(new QLabel(to, parent));
        row->addStretch(1);
        return row;
    };
    panToWren = Named(new QWidget(this), "panToWren");
    panToWren->setFixedWidth(177);
    auto* toWren = new QVBoxLayout(panToWren);
    auto* vmrLabel = Named(new QLabel(QStringLiteral("_vmr"), panToWren), "lbVMR1", kKeyCaption);
    auto* toWrenTitle = titleRow(panToWren, QString(), QStringLiteral("wrenGPS"));
    toWrenTitle->insertWidget(0, vmrLabel);
    toWren->addLayout(toWrenTitle);
    btRoute = Named(new QPushButton(QStringLiteral("_transfer_route"), panToWren), "btRoute", kKeyCaption);
    btMap = Named(new QPushButton(QStringLiteral("_tranfser_map"), panToWren), "btMap", kKeyCaption);
    cbZoom = Named(new QComboBox(panToWren), "cbZoom");
    for (const char* item : wren::kZoomItems)
        cbZoom->addItem(QString::fromLatin1(item));
    cbZoom->setItemDelegate(new TZoomItemDelegate(cbZoom));
    toWren->addWidget(btRoute);
    toWren->addWidget(btMap);
    toWren->addWidget(cbZoom);
    left->addWidget(panToWren);

    panToVMR = Named(new QWidget(this), "panToVMR");
    panToVMR->setFixedWidth(177);
    auto* toVmr = new QVBoxLayout(panToVMR);
    auto* toVmrTitle = titleRow(panToVMR, QStringLiteral("wrenGPS"), QString());
    toVmrTitle->insertWidget(3, Named(new QLabel(QStringLiteral("_vmr"), panToVMR), "lbVMR2", kKeyCaption));
    toVmr->addLayout(toVmrTitle);
    btImportRoute =
        Named(new QPushButton(QStringLiteral("_reload_tracks"), panToVMR), "btImportRoute", kKeyCaption);
    cbTracks = Named(new QComboBox(panToVMR), "cbTracks");
    btImportClose =
        Named(new QPushButton(QStringLiteral("_import_close"), panToVMR), "btImportClose", kKeyCaption);
    btImportClose->setEnabled(false);
    toVmr->addWidget(btImportRoute);
    toVmr->addWidget(cbTracks);
    toVmr->addWidget(btImportClose);
    left->addWidget(panToVMR);
    left->addStretch(1);
    btCancel = Named(new QPushButton(QStringLiteral("_close"), this), "btCancel", kKeyCaption);
    left->addWidget(btCancel);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    panPreview = Named(new QWidget(this), "panPreview");
    panPreview->setMinimumSize(300, 300);
    auto* previewLayout = new QVBoxLayout(panPreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    tpbPreview = Named(new QLabel(panPreview), "tpbPreview");
    tpbPreview->setAlignment(Qt::AlignCenter);
    tpbRoute = Named(new TTrackPreviewBox(*this), "tpbRoute");
    tpbRoute->setParent(panPreview);
    tpbRoute->hide();
    previewLayout->addWidget(tpbPreview, 1);
    previewLayout->addWidget(tpbRoute, 1);
    right->addWidget(panPreview, 1);
    auto* stopRow = new QHBoxLayout;
    stopRow->addStretch(1);
    btStop = Named(new QPushButton(QStringLiteral("Stop"), this), "btStop");
    btStop->hide();
    stopRow->addWidget(btStop);
    right->addLayout(stopRow);

    cgProgress = Named(new QProgressBar(this), "cgProgress");
    cgProgress->setFixedHeight(15);
    cgProgress->hide();
    main->addWidget(cgProgress);
    panStatus = Named(new QLabel(this), "panStatus");
    panStatus->setFixedHeight(25);
    panStatus->setFrameShape(QFrame::Panel);
    panStatus->setFrameShadow(QFrame::Sunken);
    main->addWidget(panStatus);

    Connect(opSyncDirDevice, &QRadioButton::clicked, [this] { opSyncDirDeviceClick(); });
    Connect(opSyncDirUser, &QRadioButton::clicked, [this] { opSyncDirDeviceClick(); });
    Connect(cbDevice, &QComboBox::activated, [this] { cbDeviceClick(); });
    Connect(cbZoom, &QComboBox::activated, [this] { cbDeviceClick(); });
    Connect(txUserSyncDir, &QLineEdit::editingFinished, [this] { txUserSyncDirExit(); });
    Connect(btWorkDir, &QPushButton::clicked, [this] { btWorkDirClick(); });
    Connect(btRoute, &QPushButton::clicked, [this] { btRouteClick(); });
    Connect(btMap, &QPushButton::clicked, [this] { btMapClick(); });
    Connect(btImportRoute, &QPushButton::clicked, [this] { btImportRouteClick(btImportRoute); });
    Connect(cbTracks, &QComboBox::activated, [this] { cbTracksClick(); });
    Connect(btImportClose, &QPushButton::clicked, [this] { btImportCloseClick(); });
    Connect(btStop, &QPushButton::clicked, [this] { btStopClick(); });
    Connect(btCancel, &QPushButton::clicked, [this] { reject(); });
}

// ---- Synchronisation folder ----

void TfrmTransfert::InitSyncFolder() {
    TWrenOptions& o = GetWrenOptions();
    o.Load();
    txUserSyncDir->setText(QString::fromStdString(o.UserSyncDir));
    (o.UseUserSyncDir ? opSyncDirUser : opSyncDirDevice)->setChecked(true);
    const platform::TPartnerDevices devices = platform::TPartnerDevices::Default();
    const std::string documents = qorUtil::GetDocumentsFolder();
    deviceIds_ = wren::InitDeviceList(devices, documents);
    cbDevice->clear();
    for (const std::string& id : deviceIds_)
        cbDevice->addItem(QString::fromStdString(wren::GetDeviceName(devices, id)));
    const std::string wanted = o.Device.empty() ? wren::GetLastDevice(devices) : o.Device;
    int index = wren::FindDeviceIndex(deviceIds_, wanted);
    if (index < 0 && !deviceIds_.empty()) index = 0;
    cbDevice->setCurrentIndex(index);
    RefreshDeviceSyncDir();
    opSyncDirDeviceClick();
}

void TfrmTransfert::RefreshDeviceSyncDir() {
    const int i = cbDevice->currentIndex();
    if (i < 0 || i >= static_cast<int>(deviceIds_.size())) {
        txDeviceSyncDir->clear();
        return;
    }
    txDeviceSyncDir->setText(QString::fromStdString(wren::GetDeviceSyncDir(
        platform::TPartnerDevices::Default(), deviceIds_[i], qorUtil::GetDocumentsFolder())));
}

void TfrmTransfert::opSyncDirDeviceClick() {
    const bool user = opSyncDirUser->isChecked();
    txUserSyncDir->setEnabled(user);
    btWorkDir->setEnabled(user);
    txDeviceSyncDir->setEnabled(!user);
    cbDevice->setEnabled(!user);
    if (isVisible()) (user ? static_cast<QWidget*>(txUserSyncDir) : cbDevice)->setFocus();
    TWrenOptions& o = GetWrenOptions();
    if (user != o.UseUserSyncDir) {
        o.UseUserSyncDir = user;
        o.Modified = true;
    }
    SyncFolderChanged();
}

void TfrmTransfert::cbDeviceClick() {
    RefreshDeviceSyncDir();
    const int i = cbDevice->currentIndex();
    if (i < 0 || i >= static_cast<int>(deviceIds_.size())) return;
    TWrenOptions& o = GetWrenOptions();
    if (wren::FindDeviceIndex({o.Device}, deviceIds_[i]) != 0) {
        o.Device = deviceIds_[i];
        o.Modified = true;
    }
    SyncFolderChanged();
}

void TfrmTransfert::SaveUserSyncDir() {
    TWrenOptions& o = GetWrenOptions();
    o.UserSyncDir = txUserSyncDir->text().toStdString();
    txUserSyncDir->setModified(false);
    o.Modified = true;
    SyncFolderChanged();
}

void TfrmTransfert::SyncFolderChanged() {
    // Before the first opening there is no list yet: the opening makes it.
    if (!document_ || GetSyncDir() == listedFolder_) return;
    btImportRouteClick(this);
}

void TfrmTransfert::txUserSyncDirExit() {
    if (txUserSyncDir->isModified()) SaveUserSyncDir();
}

void TfrmTransfert::btWorkDirClick() {
    const std::string current = txUserSyncDir->text().toStdString();
    const std::string chosen = platform::Ui().BrowseForFolder(grpWorkDir->title().toStdString(), current);
    if (chosen.empty() || wren::SameFolder(chosen, current)) return;
    txUserSyncDir->setText(QString::fromStdString(chosen));
    SaveUserSyncDir();
}

std::string TfrmTransfert::GetSyncDir() const {
    std::string folder;
    if (opSyncDirDevice->isChecked())
        folder = txDeviceSyncDir->text().toStdString();
    else if (opSyncDirUser->isChecked())
        folder = txUserSyncDir->text().toStdString();
    return wren::GetSyncDir(folder);
}

// ---- Window helpers ----

void TfrmTransfert::ShowStatus(const std::string& text) {
    statusError_ = false;
    panStatus->setStyleSheet(QString());
    panStatus->setText(QString::fromStdString(text));
    QApplication::processEvents();
}

void TfrmTransfert::ShowError(const std::string& text) {
    statusError_ = true;
    panStatus->setStyleSheet(QStringLiteral("color: red"));
    panStatus->setText(QString::fromStdString(text));
    QApplication::processEvents();
}

std::string TfrmTransfert::StatusText() const {
    return panStatus->text().toStdString();
}

void TfrmTransfert::SetProgress(int percent) {
    const bool shown = percent >= 0 && percent <= 100;
    cgProgress->setVisible(shown);
    cgProgress->setValue(std::clamp(percent, 0, 100));
    btStop->setVisible(shown);
}

bool TfrmTransfert::CheckFolder(const std::string& folder, bool ask) {
    // No synchronisation folder set: there is nothing to create.
    if (folder.empty() || folder[0] != '/') return false;
    if (QDir(QString::fromStdString(folder)).exists()) return true;
    if (!ask) return false;
    const std::string text =
        qorUtil::FormatC(TranslateKey("_folder_%s_does_not_exist_create").c_str(), folder.c_str());
    if (platform::Ui().Ask(platform::ApplicationTitle(), text, platform::MessageIcon::None,
                           platform::Buttons::YesNo) == platform::Answer::No)
        return false;
    return QDir().mkpath(QString::fromStdString(folder));
}

std::string TfrmTransfert::HandheldFolder(const char* subFolder, bool ask) {
    const std::string sync = GetSyncDir();
    if (sync.empty()) {
        // No folder chosen yet is no failure while the window merely opens.
        const std::string text = TranslateKey("_no_sync_folder");
        ask ? ShowError(text) : ShowStatus(text);
        return {};
    }
    const std::string folder = sync + subFolder;
    if (CheckFolder(folder, ask)) return folder;
    ShowError(TranslateKey("_folder_does_not_exist") + folder);
    return {};
}

void TfrmTransfert::SetBusy(bool busy) {
    busy_ = busy;
    grpWorkDir->setEnabled(!busy);
    panToWren->setEnabled(!busy);
    panToVMR->setEnabled(!busy);
    btCancel->setEnabled(!busy);
}

// ---- Opening ----

void TfrmTransfert::SetWrenGPS(TRoute* document, const TRect* viewport) {
    document_ = document;
    viewport_ = viewport ? *viewport : TRect{};
    btRoute->setEnabled(document_ && !document_->Points.empty());
    if (document_) {
        const TWrenOptions& o = GetWrenOptions();
        cbZoom->setCurrentIndex(
            wren::ChooseBestZoom(document_->Scaler, o.DallesHeightDegrees, o.DallesHeightPixels));
    }
    btImportRouteClick(this);
}

void TfrmTransfert::done(int result) {
    // Escape or the close box while tiles are made: Close is off then, so the
    // tiles stop first and the window closes once they have.
    if (busy_) {
        closeWhenIdle_ = true;
        stopped_ = true;
        return;
    }
    TWrenOptions& o = GetWrenOptions();
    if (o.Modified) o.Save();
    previewRoute_ = std::make_unique<TRoute>();
    gps_.Clear();
    TDialogBase::done(result);
}

// ---- Route to the handheld ----

void TfrmTransfert::btRouteClick() {
    if (!document_) return;
    const std::string folder = HandheldFolder(wren::kTraceFolder, true);
    if (folder.empty()) return;
    const auto written = wren::ExportRoute(gps_, *document_, folder, QDateTime::currentDateTime());
    if (!written) {
        ShowError(written.Message());
        return;
    }
    ShowStatus(TranslateKey("_export_route") + written.Value());
}

// ---- Map tiles ----

void TfrmTransfert::btMapClick() {
    if (!document_) return;
    tpbRoute->hide();
    tpbPreview->show();
    TScaler& s = document_->Scaler;
    const double zoom = s.zoom;
    s.zoom = 1.0;
    try {
        ExportTiles();
    } catch (...) {
        s.zoom = zoom;
        throw;
    }
    s.zoom = zoom;
    if (closeWhenIdle_) {
        closeWhenIdle_ = false;
        reject();
    }
}

void TfrmTransfert::ExportTiles() {
    TScaler& s = document_->Scaler;
    if (Tracing()) qorUtil::Trace("ss.IsGps() : %d\n", s.IsCalibrated() ? 1 : 0);
    if (!s.IsCalibrated()) {
        ShowError(TranslateKey("_nongps_map_generation_not_possible"));
        return;
    }
    const std::string folder = HandheldFolder(wren::kMapsFolder, true);
    if (folder.empty()) return;
    qorUtil::TWaitCursor wait;
    stopped_ = false;
    SetBusy(true);
    struct TEnd {
        TfrmTransfert& w;
        ~TEnd() {
            w.SetProgress(-1);
            w.stopped_ = true;
            w.SetBusy(false);
        }
    } end{*this};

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
    if (Tracing()) {
        qorUtil::Trace("Taille des dalles : lon=%lf° x lat=%lf°, %.0lfpx x %.0lfpx\n", plan.w, plan.h,
                       plan.widthPixels, plan.heightPixels);
        qorUtil::Trace("Etendue recalée : lon_min=%lf, lon_max=%lf, lat_min=%lf, lat_max=%lf\n", plan.lonMin,
                       plan.lonMax, plan.latMin, plan.latMax);
        qorUtil::Trace("Nb dalles = %d\n", static_cast<int>(plan.tiles.size()));
    }
    SetupTilePreview(plan);
    for (const wren::TTile& t : plan.tiles)
        DrawTilePreview(t.west, t.east, t.south, t.north, nullptr);
    ShowStatus(qorUtil::FormatC(TranslateKey("_processing_map_cluster_%d_%d").c_str(), 1,
                                static_cast<int>(plan.tiles.size())));
    int shownCount = 0;
    TTileProgress progress(*this, stopped_);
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
    if (panPreview->height() < height) {
        height = std::max(1, panPreview->height());
        width = static_cast<int>(height / aspect);
    }
    preview_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    preview_.fill(Qt::white);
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
    const int right = static_cast<int>(std::min(ax_ * east + 1 + bx_, double(preview_.width())));
    const int bottom = static_cast<int>(std::min(ay_ * south + 1 + by_, double(preview_.height())));
    {
        QPainter painter(&preview_);
        const QRect r(left, top, right - left, bottom - top);
        if (tile) painter.drawImage(r, *tile);
        painter.setPen(Qt::red);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    tpbPreview->setPixmap(QPixmap::fromImage(preview_));
}

void TfrmTransfert::btStopClick() {
    stopped_ = true;
}

// ---- Tracks from the handheld ----

void TfrmTransfert::btImportRouteClick(QObject* sender) {
    if (Tracing()) qorUtil::Trace("btImportRouteClick\n");
    listedFolder_ = GetSyncDir();
    cbTracks->clear();
    cbTracks->setEnabled(false);
    btImportClose->setEnabled(false);
    const std::string folder = HandheldFolder(wren::kTraceFolder, sender == btImportRoute);
    if (folder.empty()) return;
    const std::vector<std::string> files = wren::ListTrackFiles(folder);
    if (files.empty()) {
        if (Tracing()) qorUtil::Trace("No file in %s\n", folder.c_str());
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
    imported_ = std::make_unique<TRoute>();
    imported_->Scaler.Assign(document_->Scaler);
    ImportIntoDocument(gps_, *imported_, cbTracks->currentIndex(), true, false, false, 0.0, nullptr);
    accept();
}
