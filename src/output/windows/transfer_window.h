#pragma once
// The handheld transfer window: the synchronisation folder of the handheld
// application "Wren", the document's route written for it, the map cut into
// tiles for it, and the handheld's tracks read back, one of which can replace
// the document. Components carry their design names as objectName.
#include "foundation/rect.h"
#include "foundation/windows/dialog_base.h"
#include "gps/files/gps_data.h"
#include "output/wren_tiles.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;
class TRoute;

class TfrmTransfert : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmTransfert(QWidget* parent = nullptr);
    ~TfrmTransfert() override;

    // Before each showing: the document and the visible part of the map view. The
    // handheld's tracks are listed now, or once the window shows, so that a long
    // read has the window's gauge and Stop.
    enum class TListing { Now, WhenShown };
    void SetWrenGPS(TRoute* document, const TRect* viewport, TListing listing = TListing::Now);
    // The route made by "Import and close"; owned by the window.
    TRoute* ImportedRoute() const { return imported_.get(); }
    // Asked before "Import and close" replaces the document; false keeps the window
    // open with what it read.
    std::function<bool()> mayReplaceDocument;

    // Handlers, public so that tests drive them as the user would.
    void opSyncDirDeviceClick();
    void cbDeviceClick();
    void txUserSyncDirExit();
    void btWorkDirClick();
    void btRouteClick();
    void btMapClick();
    void btImportRouteClick(QObject* sender);
    void cbTracksClick();
    void btImportCloseClick();
    void btStopClick();

    // The handheld application folder ("" when no folder is set).
    std::string GetSyncDir() const;
    // Whether the folder exists, or was made on the user's word; refusal: why
    // it could not be made, when it was asked for.
    bool CheckFolder(const std::string& folder, bool ask, std::string& refusal);
    // The handheld's sub-folder of the synchronisation folder ("Trace/", "Maps/"),
    // created when asking is allowed and the user agrees; empty, with the reason
    // in the status line, when there is none.
    std::string HandheldFolder(const char* subFolder, bool ask);
    void ShowStatus(const std::string& text);
    void ShowError(const std::string& text);
    void SetProgress(int percent);
    std::string StatusText() const;
    bool StatusIsError() const { return statusError_; }
    const std::vector<std::string>& DeviceIds() const { return deviceIds_; }
    const QImage& TilePreview() const { return preview_; }
    // Tiles render on this many threads (0: every core).
    void SetTileThreads(int threads) { tileThreads_ = threads; }

    void done(int result) override;
    // Working, or about to list the tracks as it opens: only Stop and closing act.
    bool Busy() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void InitSyncFolder();
    void RefreshDeviceSyncDir();
    void SaveUserSyncDir();
    // The track list follows a change of synchronisation folder, so that no
    // message of the previous folder stays.
    void SyncFolderChanged();
    void ExportTiles();
    void SetupTilePreview(const wren::TTilePlan& plan);
    void DrawTilePreview(double west, double east, double south, double north, const QImage* tile);
    void ShowSelectedTrack();
    void ShowTrackPreview(int index);
    void PaintTrackPreview(QWidget& box);
    void SetBusy(bool busy);
    friend class TTrackPreviewBox;
    friend class TTransferProgress;

    QGroupBox* grpWorkDir = nullptr;
    QRadioButton* opSyncDirDevice = nullptr;
    QRadioButton* opSyncDirUser = nullptr;
    QComboBox* cbDevice = nullptr;
    QLineEdit* txDeviceSyncDir = nullptr;
    QLineEdit* txUserSyncDir = nullptr;
    QPushButton* btWorkDir = nullptr;
    QWidget* panToWren = nullptr;
    QWidget* panToVMR = nullptr;
    QPushButton* btRoute = nullptr;
    QPushButton* btMap = nullptr;
    QComboBox* cbZoom = nullptr;
    QPushButton* btImportRoute = nullptr;
    QComboBox* cbTracks = nullptr;
    QPushButton* btImportClose = nullptr;
    QPushButton* btCancel = nullptr;
    QWidget* panPreview = nullptr;
    QLabel* tpbPreview = nullptr;
    QWidget* tpbRoute = nullptr;
    QPushButton* btStop = nullptr;
    QProgressBar* cgProgress = nullptr;
    QLabel* panStatus = nullptr;

    TRoute* document_ = nullptr;
    TRect viewport_;
    bool stopped_ = true;
    bool busy_ = false;          // tiles made, tracks read or converted: only Stop can be used
    bool listWhenShown_ = false; // the tracks are listed once the window shows
    bool statusError_ = false;
    int tileThreads_ = 0;
    double ax_ = 0, ay_ = 0, bx_ = 0, by_ = 0; // (lon, lat) to preview pixels
    QImage preview_;
    std::vector<std::string> deviceIds_;
    std::string listedFolder_; // the synchronisation folder whose tracks are listed
    TGPSFile gps_;
    std::unique_ptr<TRoute> previewRoute_;
    std::unique_ptr<TRoute> imported_;
};
