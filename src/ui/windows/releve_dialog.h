#pragma once
// The releve entry dialog: where the reading was taken (current route point, a
// typed point, another releve's start, a balise, an APRS mobile), the azimuth
// and distance measured from there, and a comment.
#include "foundation/windows/dialog_base.h"
#include "ui/coordinate_formats.h"

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TRoute;
class TUndo;
class TWayPoint;

class TfrmReleve : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmReleve(QWidget* parent);

    // formatNames: the balise panel's format list texts, selectedFormat its choice.
    void Prepare(TRoute* document, TUndo* undo, const TCoordinateFormats* formats,
                 const QStringList& formatNames, int selectedFormat);
    bool GetStartPoint(TWayPoint& start);
    // Axis names of the chosen format; with a position, its texts in that format.
    void SetPointFormat(const TPos* position);
    void FillBaliseList();
    // The field whose text does not read wholly, if any.
    QLineEdit* UnreadField() const;
    // Adds the releve; false (after the message) when a field does not read or
    // without a start point.
    bool Accept();

    // After a releve is added: the main window's list and selection; and the save that
    // Ok asks for once the dialog has gone, when its box is checked.
    std::function<void(int previous)> releveAdded;
    std::function<void()> save;
    // Arms the main window's pick mode for btPointClic; unset, the button stays disabled.
    std::function<void()> pickRequested;
    // The map click of the pick: the point's texts in the chosen format, opClic checked.
    void PointPicked(const TPos& position);
    // The live-position window as the dialog sees it; unset, it never existed.
    struct TLiveState {
        bool exists = false;
        bool shown = false;
        const TWayPoint* position = nullptr; // none until a position was received
    };
    std::function<TLiveState()> liveState;

    QRadioButton* opRoute = nullptr;
    QRadioButton* opClic = nullptr;
    QRadioButton* opReleve = nullptr;
    QRadioButton* opBalise = nullptr;
    QRadioButton* opAPRS = nullptr;
    QRadioButton* opGPS = nullptr;
    QLineEdit* txX = nullptr;
    QLineEdit* txY = nullptr;
    QPushButton* btPointClic = nullptr;
    QComboBox* cbPointFormat = nullptr;
    QComboBox* cbReleve = nullptr;
    QComboBox* cbBalise = nullptr;
    QComboBox* cbAPRS = nullptr;
    QComboBox* cbComment = nullptr;
    QLineEdit* txAzimut = nullptr;
    QLineEdit* txReleve = nullptr;
    QCheckBox* chkAutoSave = nullptr;

private:
    int FormatIndex() const;

    TRoute* doc = nullptr;
    TUndo* undo = nullptr;
    const TCoordinateFormats* formats = nullptr;
    bool preparing = false;
    // The position's texts as the dialog last put them in txX and txY (none until a pick):
    // a field left as shown is not to blame for a position that names no place.
    std::string shownX, shownY;
    QLabel* lbX = nullptr;
    QLabel* lbY = nullptr;
};
