#pragma once
// The axis-frame tool: a narrow tool window, on top of the main window, that
// nudges the three points of the edited calibration's axis frame by one or a
// tenth of a picture pixel, and stretches or turns either axis. Every change is
// shown at once on the map with the frame's own grid. Components carry their
// design names as objectName.
#include "foundation/windows/dialog_base.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;
class TScaler;

class TfrmCal : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmCal(QWidget* parent = nullptr);

    // The document's calibration; set by the main window before showing.
    TScaler* DocumentScaler = nullptr;
    TScaler* EditScaler() const { return m_pEditScaler; }
    double Step() const { return m_step; }

    // Handlers, public so that tests drive them as the user would.
    void chkFineClick();
    void btMoveClick(QPushButton* sender);
    void btAxisClick(QPushButton* sender);
    void chkSubGridClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void Refresh();

    TScaler* m_pEditScaler = nullptr;
    double m_step = 1.0;
    bool m_updating = true;

public:
    QPushButton* btUp = nullptr;
    QPushButton* btLeft = nullptr;
    QPushButton* btRight = nullptr;
    QPushButton* btDown = nullptr;
    QCheckBox* chkFine = nullptr;
    QRadioButton* rbX = nullptr;
    QRadioButton* rbY = nullptr;
    QPushButton* btSizeMinus = nullptr;
    QPushButton* btSizePlus = nullptr;
    QPushButton* btRotMinus = nullptr;
    QPushButton* btRotPlus = nullptr;
    QCheckBox* chkSubGrid = nullptr;
};
