#pragma once
// Asks for a map scale and a picture resolution, from which the main window
// builds a metric calibration without geographic coordinates.
#include "foundation/windows/dialog_base.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmAutoScale : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmAutoScale(QWidget* parent = nullptr);

    // The two numbers as "%lf" reads them (0 when none is read).
    double MapScale() const;
    double Dpi() const;

    QComboBox* cbMapScale = nullptr;
    QLineEdit* txDPI = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
};
