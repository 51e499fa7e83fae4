#pragma once
// The transfer dialog: the user picks a receiver (Garmin, Magellan or the
// simulator) and its link, finds it automatically, reads its tracks and
// waypoints and accepts them into the document, or sends the document's track,
// route and waypoints to it. While a receiver works, only Stop can be used.
#include "foundation/windows/dialog_base.h"

#include <functional>
#include <memory>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QProgressBar;
class QSpinBox;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;
class TGPS;
class TDialogProgress;
class TGPSFile;
class TRoute;
class TUndo;

class TfrmGPS : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmGPS(QWidget* parent = nullptr);
    ~TfrmGPS() override;

    // The document and its undo stack, set before each showing.
    void Setup(TRoute* doc, TUndo* undoStack);
    // Asked before Accept changes the document (its unsaved changes); false keeps the dialog open.
    std::function<bool()> mayReplaceDocument;

    // Handlers, public so that tests drive them as the user would.
    void grpDeviceClick();
    void chkUSBClick();
    void cbCOMClick();
    void btTestClick(bool withProtocols);
    void btPowerOffClick();
    void btGetTrackClick();
    void btReadWaypointsClick();
    void btWriteTrackClick();
    void btSendRouteClick(bool routeToo);
    void btStopClick();
    void btAutoPortClick();
    void btOkClick();
    void btCancelClick();
    // Escape and the close box: as Close.
    void reject() override;
    // The drive list again from the mounted volumes (also polled while the dialog shows).
    void FillDriveList();

    void ShowStatusText(const std::string& text);
    // What the receiver is doing: the status line, until the work ends.
    void ShowReceiverText(const std::string& text);
    void ShowError(const std::string& text);
    void ShowProgress(int percent);
    void ShowStatusItem(const std::string& text);

    TGPS* Receiver() const { return gps.get(); }
    const TGPSFile* GpsData() const { return gpsData.get(); }
    bool Busy() const { return busy_; }

    QTabWidget* pageGPS = nullptr;
    QButtonGroup* grpDevice = nullptr;
    QWidget* grpPort = nullptr;
    QComboBox* cbCOM = nullptr;
    QComboBox* cbBaud = nullptr;
    QPushButton* btAutoPort = nullptr;
    QCheckBox* chkUSB = nullptr;
    QLabel* lbDrive = nullptr;
    QComboBox* cbDrive = nullptr;
    QPushButton* btTest = nullptr;
    QPushButton* btPowerOff = nullptr;
    QPushButton* btGetTrack = nullptr;
    QComboBox* cbTracks = nullptr;
    QCheckBox* chkNoOut = nullptr;
    QComboBox* cbLogName = nullptr;
    QPushButton* btWriteTrack = nullptr;
    QPushButton* btReadWaypoints = nullptr;
    QCheckBox* chkEmbed = nullptr;
    QListWidget* liBalises = nullptr;
    QCheckBox* chkNoOutOfMap = nullptr;
    QPushButton* btSendWP = nullptr;
    QPushButton* btSendRoute = nullptr;
    QSpinBox* udRouteIndex = nullptr; // an edit with its up-down
    QSpinBox* udMaxLegs = nullptr;
    QCheckBox* chkAutoNext = nullptr;
    QButtonGroup* rdgAllPoints = nullptr;
    QSpinBox* udAutoNum = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btOk = nullptr;
    QCheckBox* chkFiltre = nullptr;
    QDateEdit* dtpFiltre = nullptr;
    QCheckBox* chkCumul = nullptr;
    QCheckBox* chkTrace = nullptr;
    QPushButton* btStop = nullptr;
    QListWidget* liStatus = nullptr;
    QLabel* lbStatus = nullptr;
    QLabel* lbSend = nullptr;
    QLabel* lbReceive = nullptr;
    QProgressBar* cgProgress = nullptr;

protected:
    void SizeForShowing() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    class TBusy;
    int DeviceType() const;
    std::string LinkText() const;
    void FormShow();
    void CreateReceiver();
    void SetupPort();  // throws when the port cannot be had
    void ChoosePort(); // SetupPort, saying why it failed
    void SavePortOptions();
    void RefreshButtons();
    void StopThenClose();
    void ConversionStopped();
    TGPSFile StartSend();
    void SetTraffic(QLabel* glyph, bool active);
    // Runs a receiver action with everything but Stop disabled; what escapes is shown.
    template <class Work> void RunBusy(Work&& work);

    std::unique_ptr<TGPS> gps;
    std::unique_ptr<TGPSFile> gpsData;
    TRoute* document = nullptr;
    TUndo* undo = nullptr;
    QTimer* timerComm = nullptr;
    QTimer* timerDrives = nullptr;
    bool updating = false;
    bool stopRequested = false;
    bool busy_ = false;
    bool receiverText_ = false;             // the status line says what the receiver is doing
    bool closeWhenIdle_ = false;            // closed while busy: rejected once the action has stopped
    TDialogProgress* conversion_ = nullptr; // Accept's conversion, while it runs
};
