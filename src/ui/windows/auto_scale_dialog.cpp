/*
 * Lays out a form with two fields and OK and Cancel buttons, and turns the fields' text into
 * numbers when asked. Accepting does not check the fields, so a caller must be ready for 0 from
 * either value.
 */
#include "ui/windows/auto_scale_dialog.h"

#include "foundation/number_format.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmAutoScale::TfrmAutoScale(QWidget* parent) : TDialogBase(parent, "frmAutoScale", -1) {
    auto* form = new QFormLayout(this);
    cbMapScale = Named(new QComboBox(this), "cbMapScale");
    // Editable, so that a scale outside the five presets can be typed; currentText then returns
    // the typed text.
    cbMapScale->setEditable(true);
    cbMapScale->addItems({QStringLiteral("10000"), QStringLiteral("25000"), QStringLiteral("50000"),
                          QStringLiteral("100000"), QStringLiteral("250000")});
    cbMapScale->setCurrentText(QStringLiteral("25000"));
    txDPI = Named(new QLineEdit(QStringLiteral("150"), this), "txDPI");
    form->addRow(QStringLiteral("Echelle 1 :"), cbMapScale);
    form->addRow(QStringLiteral("Résolution (dpi) :"), txDPI);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    Connect(buttons, &QDialogButtonBox::accepted, [this] { accept(); });
    Connect(buttons, &QDialogButtonBox::rejected, [this] { reject(); });
}

// This is only the denominator: 25000 stands for a scale of 1:25000.
double TfrmAutoScale::Scale() const {
    return qorUtil::ParseDouble(cbMapScale->currentText().toStdString());
}

double TfrmAutoScale::Dpi() const {
    return qorUtil::ParseDouble(txDPI->text().toStdString());
}
