#include "calibration/windows/auto_scale_dialog.h"

#include "calibration/windows/ok_cancel_buttons.h"
#include "foundation/number_format.h"
#include "foundation/string_ids.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAutoScale::TfrmAutoScale(QWidget* parent) : TDialogBase(parent, "frmAutoScale", -1) {
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        QStringLiteral("Given the two following parameters, the software can make a standard "
                       "referential (without GPS coordoninates) allowing correct distance computation:"),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Map scale :"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("1 :"), this), 0, 1);
    cbMapScale = Named(new QComboBox(this), "cbMapScale");
    cbMapScale->setEditable(true);
    for (const char* scale :
         {"10000", "12500", "25000", "30000", "33333", "40000", "50000", "75000", "100000", "125000",
          "150000", "175000", "200000", "250000", "300000", "500000", "1000000"})
        cbMapScale->addItem(QString::fromLatin1(scale));
    cbMapScale->setCurrentText(QStringLiteral("25000"));
    grid->addWidget(cbMapScale, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Picture resolution :"), this), 1, 0);
    txDPI = Named(new QLineEdit(QStringLiteral("150"), this), "txDPI");
    grid->addWidget(txDPI, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("dpi (dots per inch)"), this), 1, 3);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    AddOkCancelButtons(*this, *buttons, this, btOk, btCancel);
    layout->addLayout(buttons);
}

double TfrmAutoScale::MapScale() const {
    return qorUtil::ParseDouble(cbMapScale->currentText().toStdString());
}

double TfrmAutoScale::Dpi() const {
    return qorUtil::ParseDouble(txDPI->text().toStdString());
}
