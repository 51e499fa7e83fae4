/*
 * Builds the print window once, loads a route and its settings into it for each opening, and lets
 * go of the route copy when it closes. The constructor leaves params_ null, and OnInputChange does
 * nothing until Setup has supplied it. Setup then copies the settings into the controls with
 * updating_ set; from there the handlers write the user's changes back into the same TPrintParams,
 * which the caller must keep alive while the window is open.
 */
#include "output/windows/print_dialog.h"

#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "foundation/print_params.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/util_text.h"
#include "foundation/windows/dialog_work.h"
#include "output/windows/up_down.h"
#include "route/route.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRadioButton>

TfrmPrint::TfrmPrint(QWidget* parent)
    : TDialogBase(parent, "frmPrint", -1), printer_(QPrinter::HighResolution) {
    setWindowTitle(QString::fromStdString(qorUtil::PlainCaption(LoadStr(strid::MenuPrint))));
    // No printer installed (as on a build machine): the print goes into a PDF file.
    if (QPrinterInfo::availablePrinters().isEmpty()) printer_.setOutputFormat(QPrinter::PdfFormat);
    BuildLayout();
    chkClustered->setToolTip(QString::fromStdString(LoadStr(strid::ClusteredHint)));
}

TfrmPrint::~TfrmPrint() = default;

void TfrmPrint::Setup(TRoute* route, TPrintParams* params) {
    const qorUtil::TWaitCursor wait;
    // While this is set OnInputChange returns at once, so a control that reports a change as it is
    // filled cannot write half-loaded values back into params.
    updating_ = true;
    refusal_.clear();
    refusedField_ = nullptr;
    printedRoute_ = documentRoute_ = route;
    params_ = params;
    exportScope_ = NewExportScope();
    FillMapList();
    AutoOrientation();
    cbFit->setCurrentIndex(params->FitMode);
    UpdatePartControls();

    // Show also records the text as the field's last one, so ReadField skips the field until the
    // user types something else.
    fieldsRead_.Show(txPaperScale, QString::fromStdString(qorUtil::FormatDouble(params->PaperScale)));
    if (cbInch->count() == 0) {
        cbInch->addItem(QString::fromStdString(LoadStr(strid::UnitCm)));
        cbInch->addItem(QString::fromStdString(LoadStr(strid::UnitInch)));
    }
    cbInch->setCurrentIndex(params->PaperScaleInch ? 1 : 0);
    fieldsRead_.Show(txScaleX, QString::fromStdString(qorUtil::FormatDouble(params->ScaleX)));
    // The window can be set up again, so the units are added on the first opening only.
    // OnInputChange casts the index to TDistanceUnit: the names must come in the order of that
    // enum.
    if (cbXUnit->count() == 0) {
        std::vector<std::string> units;
        TDistance::FillUnitShortNames(units);
        for (const std::string& unit : units)
            cbXUnit->addItem(QString::fromStdString(unit));
    }
    cbXUnit->setCurrentIndex(params->ScaleXUnit);
    fieldsRead_.Show(txScaleY, QString::fromStdString(params->ScaleY.Text()));
    lbYUnit->setText(QString::fromStdString(TAltitude::UnitName()));

    chkTitle->setChecked(params->ShowTitle);
    chkHideMap->setChecked(params->HideMap);
    chkMapOnly->setChecked(params->MapOnly);
    optFullPage->setChecked(!params->FixedScale);
    optFixed->setChecked(params->FixedScale);
    cbMapScale->setEditText(QString::fromStdString(qorUtil::FormatC("%.0lf", params->MapScale)));
    // Trimmed just as OnInputChange trims it: a scale of 25000 shown as "25000" then compares
    // equal and does not count as typed.
    scaleTextRead_ = cbMapScale->currentText().trimmed().toStdString();

    const bool hasNotes = !route->Notes.empty();
    chkNotes->setChecked(params->ShowNotes && hasNotes);
    chkNotes->setEnabled(hasNotes);
    chkPalette->setChecked(params->ShowPalette);
    chkPalette->setEnabled(GetOptions().CurvePalette >= 1);
    chkOtherRoutes->setChecked(params->OtherRoutes);
    cbMapScale->setEnabled(optFixed->isChecked());
    lbMapScale->setEnabled(optFixed->isChecked());
    ShowPrinter();
    chkClustered->setChecked(GetOptions().AlwaysPrintClusteredBitmap);

    updating_ = false;
    const int sections = route->SectionCount();
    txnSection->setText(QString::number(sections));
    udiSection->SetMaximum(sections);
    fieldsRead_.Show(txMargin, QString::number(params->Margin));
    fieldsRead_.Show(txPercent, QString::number(params->SizePercent));
    fieldsRead_.Show(txCorridor, QString::fromStdString(TAltitude(params->Corridor).Text()));
    lbCorridorUnit->setText(QString::fromStdString(TAltitude::UnitName()));
    SetStatusInfo("");
    InvalidatePreview();
}

void TfrmPrint::done(int result) {
    // Escape or the close box while an export runs stop it: the window, and the
    // copy of the document it exports, go once it has ended.
    if (TDialogWork::DeferClose(*this)) return;
    // Redirected before the copy is destroyed, since printedRoute_ may point into it.
    printedRoute_ = documentRoute_;
    routeCopy_.reset();
    TDialogBase::done(result);
}
