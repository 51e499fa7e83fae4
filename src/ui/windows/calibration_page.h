#pragma once
// The calibration page (tabScale): shows the document's calibration and edits a
// copy of it, by axis frame or by calibration points placed with clicks on the
// map, until the copy is applied (one undo entry) or cancelled.
#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QRadioButton;
class TfrmAutoScale;
class TfrmMain;
class TPaintBox;
class TScaler;
class TUpDown;
struct TPixelPos;

class TCalibrationPage : public QWidget {
    Q_OBJECT
public:
    TCalibrationPage(QWidget* parent, TfrmMain& main);

    // Fills the page from the calibration given, or from the document's.
    void Refresh(TScaler* scaler = nullptr);
    // The map plug-in calibrates its own map: the method, the grid system and
    // the applying of an edited calibration are for picture maps only.
    void FollowMapPlugin(bool plugin);
    // Fills the page from what is edited: the edit copy, with Apply and Cancel enabled, while editing.
    void Follow();
    // The same after the calibration changed in the background (a fix placing an empty
    // document): a field typed and not yet left keeps what was typed, still to be read.
    void FollowKeepingTyped();
    // After the axis-frame window changed the edit copy.
    void EnableApply();
    // The fields typed and not yet left go into the edit copy; false when a text cannot
    // be read (it stays in RefusedField, still to be applied).
    bool CommitEdits();
    QLineEdit* RefusedField() const { return refused_; }
    // A field typed and not yet read (or refused).
    bool HoldsTyped() const;
    // The buttons whose clicks on the map place frame points or calibration points.
    bool IsCalibrationButton(const QObject* object) const;
    // A click captured for one of those buttons, in picture pixels.
    void ApplyMapClick(QWidget* button, const TPixelPos& pixel);
    // A calibration mark clicked on the map: it becomes the selected point.
    void SelectCalPoint(int index);
    // The common change handler of the page's controls.
    void OnScalerInputChange(QObject* sender);
    void Apply();
    void Cancel();
    // The assistant's frame for a map scale and a picture resolution (nothing for a zero).
    void AutoReferential(double scale, double dpi);
    // The frame's Y axis made perpendicular to its X axis, of the same length.
    void SquareFrame();
    // Another grid type: the origin and the axis length converted, then read.
    void GridTypeChanged();
    // The check grid drawn or not, at the step chosen.
    void ShowGridChanged(QObject* sender);
    // The view centred on a frame point (0 origin, 1 X end, 2 Y end).
    void CenterOnFramePoint(int index);
    // One step of the degree's up-down: the degree is read as if typed.
    void udDegreeClick();

    QWidget* panMethod;
    QComboBox* cbMethod;
    QGroupBox* grpSystem;
    QGroupBox* grpScale;
    QLineEdit* txScaleLen;
    QComboBox* cbUnit;
    QLabel* lbDMS;
    QPushButton* btCal;
    QWidget* panScalerDraw;
    TPaintBox* tpbScaler;
    QPushButton* imOrigin;
    QPushButton* imX;
    QPushButton* imY;
    QCheckBox* chkShowGrid;
    QComboBox* cbStep;
    QLabel* lbStepUnit;
    QWidget* panOrigin;
    QLabel* lbMapX;
    QLabel* lbMapY;
    QLineEdit* txMapX;
    QLineEdit* txMapY;
    QPushButton* btPoint1;
    QPushButton* btPoint2;
    QPushButton* btPoint3;
    QPushButton* btAuto;
    QPushButton* btAssist;
    QComboBox* cbGrid;
    QLabel* lbUTM;
    QLabel* lbSquare;
    QLineEdit* txUTM;
    QCheckBox* chkSouth;
    QComboBox* cbDatum;
    QGroupBox* grpMatScaler;
    QListWidget* liCalPoints;
    QLabel* lbCalX;
    QLabel* lbCalY;
    QLineEdit* txCalX;
    QLineEdit* txCalY;
    QPushButton* btCalPointClic;
    QPushButton* btAddCalPoint;
    QPushButton* btDelCalPoint;
    QLineEdit* txDegree;
    TUpDown* udDegree;
    QLabel* lbIsGps;
    QLabel* lbPrecision;
    QGroupBox* rdgApres;
    QRadioButton* rdgApresReal;
    QRadioButton* rdgApresScreen;
    QWidget* panApply;
    QPushButton* btApply;
    QPushButton* btCancel;

private:
    void PaintFrameDiagram(QPainter& painter);
    TScaler& Shown(); // the edit copy while editing, else the document's calibration
    void RefreshCalStatus(TScaler& s);
    void ShowCalPoint(TScaler& s);
    void CloseAxisFrameTool();
    // Controls into the edit copy; false after "Bad input format !".
    bool ReadScalerInputs(TScaler& s);
    // The fields read into the calibration as they are left.
    std::vector<QLineEdit*> TypedFields() const;
    std::string FormatCalPoint(const TScaler& s, int index) const;
    void InvalidateCalMarks();
    void StartCapture(QPushButton* button);

    TfrmMain& main_;
    TfrmAutoScale* frmAutoScale = nullptr; // created on first use
    bool updating_ = false;
    QLineEdit* refused_ = nullptr; // the field whose text the last read could not take
};
