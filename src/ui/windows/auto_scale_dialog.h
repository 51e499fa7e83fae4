#pragma once
// The calibration assistant's question: the map's scale and the picture's resolution.
#include "foundation/windows/dialog_base.h"

class QComboBox;
class QLineEdit;

class TfrmAutoScale : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmAutoScale(QWidget* parent);

    // The two fields read as "%lf" reads them; 0 when no number starts them.
    double Scale() const;
    double Dpi() const;

    QComboBox* cbMapScale;
    QLineEdit* txDPI;
};
