#pragma once
// The APRS settings: where the positions of other stations come from, whether
// and how the own live position is sent, the datum, the trace switch and the
// look of station labels. It only reads and writes the options; the sources,
// senders and the mobiles window read them when they start.
#include "foundation/windows/dialog_base.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
struct TImageList;

class TfrmAPRSConfig : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmAPRSConfig(QWidget* parent = nullptr);

    // The symbol pictures (not owned), set before the first showing; null: codes only.
    void SetImageList(const TImageList* images) { imageList = images; }
    // Set by OK when the label look changed: the map is to be repainted.
    bool MobileLabelChanged() const { return mobileLabelChanged; }

    void RefreshOverlay();
    void btFileClick();
    void btOkClick();

    QRadioButton* opSerial = nullptr;
    QComboBox* cbCOM = nullptr;
    QComboBox* cbBaud = nullptr;
    QRadioButton* opFile = nullptr;
    QLineEdit* txFile = nullptr;
    QRadioButton* opAgwReceive = nullptr;
    QSpinBox* udFrequency = nullptr;
    QComboBox* cbFormat = nullptr;
    QLineEdit* txID = nullptr;
    QLineEdit* txDest = nullptr;
    QLineEdit* txComment = nullptr;
    QComboBox* cbAPRS = nullptr;
    QLineEdit* txOverlay = nullptr;
    QCheckBox* chkSendAPRS = nullptr;
    QRadioButton* opSendSerial = nullptr;
    QComboBox* cbCOMSend = nullptr;
    QComboBox* cbBaudSend = nullptr;
    QRadioButton* opSendAgw = nullptr;
    QSpinBox* udAgwSendPort = nullptr;
    QComboBox* cbDatum = nullptr;
    QCheckBox* chkTrace = nullptr;
    QCheckBox* chkMobileLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    int SelectedSymbol() const; // -1 when none

    const TImageList* imageList = nullptr;
    bool mobileLabelChanged = false;
};
