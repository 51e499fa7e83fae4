#pragma once
// File > Export: one page per kind of output with that kind's options, a shared
// file row and, for pictures, a shared size row. Export creates the kind's
// exporter of the exporter family, runs it on the proposed or chosen file,
// reports progress in the status line, opens the road book in the browser when
// asked and remembers the folder for the next time. "Done." follows only an
// export that succeeded; a failure shows "Export Failed!" and its message.
// Components carry their design names as objectName and their string numbers
// as the "tag" property. No exception leaves a handler.
#include "foundation/exported_files.h"
#include "foundation/windows/dialog_base.h"
#include "output/export_file_names.h"
#include "platform/outcome.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class TExporter;
class TRoute;
class TScaler;

class TfrmExport : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmExport(QWidget* parent = nullptr);
    ~TfrmExport() override;

    // Prepares one opening. formats: the coordinate formats of the beacon list
    // (not owned), named by formatNames; currentFormat: the one shown there.
    void Setup(TRoute* route, std::vector<const TScaler*> formats,
               const std::vector<std::string>& formatNames, int currentFormat);

    void BuildDefaultFileNames();
    TExportKind ExportKind() const;
    void UpdateControls();
    void StoreControls();
    void CheckFileFolder(const std::string& file);
    std::string CalibrationFormatExtension() const;
    // The calibration side file chosen on the map page (TCalibrationKind).
    int MapCalibrationKind() const;
    void SetStatus(const std::string& text);
    std::string StatusText() const;
    const std::string& FileName(TExportKind kind) const { return fileNames[kind]; }
    // Shows the page of a kind.
    void ShowKind(TExportKind kind);

    // Handlers, public so that tests drive them as the user would.
    void pgExportChange();
    void txFileChange();
    void btChooseClick();
    void btExportClick();
    void rdgFormatClick();
    void cbBaliseFormatClick();
    void cbGPXFormatClick();

    // The kind's exporter, filled from the page's controls; null for none.
    std::unique_ptr<TExporter> CreateExporter(TExportKind kind);

    QTabWidget* pgExport = nullptr;
    QWidget* tabMap = nullptr;
    QWidget* tabDeniv = nullptr;
    QWidget* tabTopo = nullptr;
    QWidget* tabData = nullptr;
    QWidget* tabGPSTrack = nullptr;
    QWidget* tabPCX5 = nullptr;
    QWidget* tabGPX = nullptr;
    QWidget* tabCal = nullptr;
    QWidget* panFile = nullptr;
    QLineEdit* txFile = nullptr;
    QPushButton* btChoose = nullptr;
    QLabel* lbFileError = nullptr;
    QWidget* panSize = nullptr;
    QLineEdit* txWidth = nullptr;
    QLineEdit* txHeight = nullptr;
    QCheckBox* chkMapSize = nullptr;
    QCheckBox* chkTitle = nullptr;
    QComboBox* opCalibration = nullptr;
    QCheckBox* chkMapOnly = nullptr;
    QComboBox* rdgFormat = nullptr;
    QCheckBox* chkPointNotes = nullptr;
    QCheckBox* chkPointPictures = nullptr;
    QCheckBox* chkAzimut = nullptr;
    QCheckBox* chkSymbols = nullptr;
    QCheckBox* chkBalises = nullptr;
    QCheckBox* chkSlopes = nullptr;
    QCheckBox* chkNamedOnly = nullptr;
    QCheckBox* chkDuration = nullptr;
    QComboBox* cbBaliseFormat = nullptr;
    QCheckBox* chkLaunch = nullptr;
    QGroupBox* grpETA = nullptr;
    QCheckBox* chkETA = nullptr;
    QLabel* panETA = nullptr;
    QLabel* lbETAExist = nullptr;
    QCheckBox* chkAllAlt = nullptr;
    QComboBox* cbGPXFormat = nullptr;
    QLabel* lbStatus = nullptr;
    QPushButton* btExport = nullptr;
    QPushButton* btCancel = nullptr;
    QProgressBar* cgProgress = nullptr;
    QPushButton* btStop = nullptr;

protected:
    void SizeForShowing() override;

private:
    // The kind of each page, kept on the page.
    static constexpr const char* kKindProperty = "exportKind";
    static bool FileExists(const std::string& file);

    void BuildLayout();
    QWidget* AddPage(const char* name, const char* caption, int tag);
    void BuildMapPage();
    void BuildCalibrationPage();
    void BuildRoadBookPage();
    void BuildGPSTrackPage();
    void BuildGPXPage();
    bool IsPictureKind(TExportKind kind) const { return kind == ekMap || kind == ekCurve; }

    bool sized_ = false; // widened for its tabs as it first showed
    std::array<int, 2> widths{640, 640};
    std::array<int, 2> heights{480, 240};
    std::array<std::string, kExportKindCount> fileNames;
    // The pages whose name the user chose (Browse..., typed) in this showing:
    // an export into another folder moves only the names the program proposed.
    std::array<bool, kExportKindCount> userNamed_{};
    // Each page's own status line: another page shows none, and choosing
    // another file clears it.
    std::array<std::string, kExportKindCount> pageStatus;
    void ShowPageStatus();
    // The names the save dialog asked of (Browse...), each with the state of its
    // file then: the user's word is for that file as it was, and for no file
    // named after it. A file changed since, or one there now that was not, is
    // asked about again. Files an export of this opening wrote need no word while
    // they are as written (foundation/exported_files.h).
    std::map<std::string, TChangeStamp> saveDialogWords_;
    // This opening of the window: what its exports wrote, and is so still, is no loss to its next ones.
    TExportScope scope_ = 0;
    bool StillAgreed(const std::string& file) const;
    TRoute* route = nullptr;
    std::vector<const TScaler*> formats;
    bool updating = false;
};
