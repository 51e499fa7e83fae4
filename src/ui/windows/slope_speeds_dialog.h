#pragma once
// The duration computer: edits the speed-by-slope profiles, chooses the current
// one, shows the durations each gives for the document route, builds a profile
// from the speeds measured on a dated route and time-stamps the route. The
// profile's points are referred to by index, never by address, since sorting
// and editing move them.
#include "foundation/windows/dialog_base.h"
#include "route/slope_speeds.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class TRoute;
class TSlopeSpeedCurve;
class TUndo;

class TfrmSlopeSpeeds : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmSlopeSpeeds(QWidget* parent);
    ~TfrmSlopeSpeeds() override;

    TRoute* FRoute = nullptr;
    TUndo* FUndo = nullptr;
    bool FDurationsChanged = false;
    std::vector<TSlopeSpeeds::TSSpeed> FMeasured;

    TSlopeSpeeds* CurrentProfile();
    // The index of the selected point in the current profile; -1 for none.
    int SelectedIndex() const;
    TSlopeSpeeds::TSSpeed* SelectedPoint();
    void FillProfileList();
    void ShowProfile(TSlopeSpeeds* profile);
    bool SelectMatchingPoint();
    void TransferPoint(TSlopeSpeeds::TSSpeed* point, bool fromControls);
    // Whether the text typed in the slope or speed field can be the point's; refused
    // with a message naming the field, the point's value shown again, when not.
    bool TypedFieldTaken(QLineEdit* edit);
    void ApplyEdit(bool fromControls);
    void RefreshResult(TSlopeSpeeds* profile);
    void SelectPoint(int index);

    void cbProfilesClick();
    void cbProfilesExit();
    void btAddClick();
    void btDeleteClick();
    enum class TNewProfile { Empty, Generated, Copy };
    void AddProfile(TNewProfile kind);
    void btDeleteProfileClick();
    void btSpeedUpDownClick(bool up);
    void btDateTimeRouteClick();
    // One hour up or down in the time field, within the day.
    void StepTime(bool up);
    void chkShowCurRouteClick();
    void btOkClick();
    void btCancelClick();
    // A point's speed changed in the curve view.
    void PointSpeedDragged(int index, double speed);

    QComboBox* cbProfiles = nullptr;
    QTreeWidget* lvPalette = nullptr;
    QLineEdit* txSlope = nullptr;
    QLineEdit* txSpeed = nullptr;
    QLabel* lbSpeedUnit = nullptr;
    QListWidget* liResult = nullptr;
    QGroupBox* grpDateTime = nullptr;
    QDateEdit* dtpDate = nullptr;
    QLineEdit* dtpTime = nullptr;
    QCheckBox* chkSection = nullptr;
    QCheckBox* chkShowCurRoute = nullptr;
    QPushButton* btGenerate = nullptr;
    QPushButton* btOk = nullptr;
    TSlopeSpeedCurve* tpbCurve = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    bool updating_ = false;
    // Set while the dialog opens or shows another profile: the only times the
    // results may widen it.
    bool resultsMayWiden_ = false;
    int openingIndex_ = 0;
};
