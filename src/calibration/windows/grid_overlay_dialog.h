#pragma once
// The grid overlay dialog: the grid system and step of the special grid drawn
// over the map, and whether it is shown. OK saves them in the options; Cancel
// leaves the options untouched. Components carry their design names as objectName.
#include "foundation/windows/dialog_base.h"

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TScaler;

class TfrmSpecialGrid : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmSpecialGrid(QWidget* parent = nullptr);
    ~TfrmSpecialGrid() override;

    // The scratch grid calibration the dialog edits.
    const TScaler& Grid() const { return *m_grid; }

    // Handlers, public so that tests drive them as the user would.
    void cbGridClick();
    // Saves the grid in the options; a zone that is none is refused, naming the field.
    void btOkClick();
    void accept() override;

    QCheckBox* chkSpecialGrid = nullptr;
    QComboBox* cbGrid = nullptr;
    QWidget* panUTM = nullptr;
    QLabel* lbUTM = nullptr;
    QLabel* lbSquare = nullptr;
    QLineEdit* txUTM = nullptr;
    QCheckBox* chkSouth = nullptr;
    QWidget* panDatum = nullptr;
    QComboBox* cbDatum = nullptr;
    QComboBox* cbStep = nullptr;
    QLabel* lbStepUnit = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowSettings();
    void ReadSettings();
    // Why the typed zone is no UTM zone; empty when it is one or none is asked.
    std::string ZoneRefusal() const;

    std::unique_ptr<TScaler> m_grid;
    bool m_updating = false;
};
