#pragma once
// Asks for a map scale and a picture resolution, from which the main window
// builds a metric calibration without geographic coordinates.
#include "foundation/windows/dialog_base.h"

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

class TfrmAutoScale : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmAutoScale(QWidget* parent = nullptr);

    // The two numbers as typed; Ok keeps the dialog open, saying which field is
    // wrong and why, until both read as a scale and a resolution can.
    double MapScale() const;
    double Dpi() const;
    // The refusal of the first wrong field (set into field), or empty when both can be taken.
    std::string Refusal(QWidget** field = nullptr) const;

    void accept() override;

    QComboBox* cbMapScale = nullptr;
    QLineEdit* txDPI = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
};
