#pragma once
// The live-position window: a small tool window on top of the main window that
// shows the receiver's position in the chosen coordinate format, its altitude,
// speed and heading, with the map-following switches and the recording
// controls. The work is done by TLivePosition; this window runs its timers,
// passes on the state of the controls and shows what it says.
#include "foundation/typed_number.h"
#include "foundation/windows/dialog_base.h"
#include "gps/live_position.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TfrmRTPosition : public TDialogBase {
    Q_OBJECT
public:
    TfrmRTPosition(QWidget* parent, TLiveHost& host);
    ~TfrmRTPosition() override;

    // Shows the window (back from minimised too) with its receiver running.
    void ShowRunning();
    // The receiver runs while the window shows; however it goes away, it stops.
    bool Running() const { return running; }

    // Copies the items and the selection of the main window's coordinate-format combo.
    void UpdateFormatList();
    // The latest valid position, or null.
    const TWayPoint* GetCurrentPosition() const { return live.CurrentPosition(); }
    // One position update, as the timer runs it.
    void timerRTTimer();
    TLivePosition& Live() { return live; }

    // Told when the window opens (true) and closes (false): the main window's
    // receiver transfer command is off meanwhile.
    std::function<void(bool open)> onOpenChanged;
    // After a manual point: the main window takes the focus to let the user name it.
    std::function<void()> onManualPoint;
    // Height of the main window's zoom panel, which places the window.
    std::function<int()> zoomPanelHeight;

    QLineEdit* txPosition = nullptr;
    QComboBox* cbFormat = nullptr;
    QLabel* lbSend = nullptr;
    QLineEdit* txAltitude = nullptr;
    QLineEdit* txSpeed = nullptr;
    QLineEdit* txAzimut = nullptr;
    QCheckBox* chkAutoScroll = nullptr;
    QCheckBox* chkAutoMap = nullptr;
    QCheckBox* chkCenter = nullptr;
    QGroupBox* grpAuto = nullptr;
    QPushButton* btReccord = nullptr;
    QPushButton* btStop = nullptr;
    QCheckBox* chkMinDist = nullptr;
    QLineEdit* txDistance = nullptr;
    QLabel* lbUnit = nullptr;
    QCheckBox* chkAngle = nullptr;
    QLineEdit* txAngle = nullptr;
    QPushButton* btAdd = nullptr;
    QTimer* timerRT = nullptr;
    QTimer* timerComm = nullptr;

protected:
    void SizeForShowing() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildLayout();
    void FormShow();
    void FormClose();
    void ErrorState();
    void ShowDisplay(const TLiveDisplay& display);
    void SetIndicator(unsigned rgb);
    void btReccordClick();
    void btStopClick();
    void btAddClick();
    TLiveSwitches Switches() const;
    // A threshold typed is taken, or refused saying why and the one last taken put back.
    void CheckThreshold(QLineEdit* field, const TNumberDomain& domain, QString& taken);
    void CheckDistance();
    void CheckAngle();
    void CheckThresholds();
    // The caption grows with the first fix's date: the window takes that room before it is placed.
    void FitWidestCaption();

    TLiveHost& host;
    TLivePosition live;
    bool running = false; // between FormShow and FormClose
    // The recording thresholds as last taken: the fixes are recorded by them and they
    // are saved; a text left refused goes back to them.
    QString distanceTaken;
    QString angleTaken;
    bool checkingThreshold = false;
};
