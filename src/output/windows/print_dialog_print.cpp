// Printing: the printer's setup, the page as one job, or a PDF file when no printer is installed.
#include "output/windows/print_dialog.h"

#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "foundation/print_params.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_guards.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "foundation/write_permit.h"
#include "output/print_job.h"
#include "output/print_sizes.h"
#include "platform/ui_provider.h"
#include "route/document_read.h"
#include "route/route.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>

// No printer installed: each print asks for its PDF file, as a print dialog does,
// proposing the last one; the save dialog asks before an existing file is replaced.
platform::TOutcome TfrmPrint::ChoosePdfFile(TWritePlan& plan) {
    if (printer_.outputFormat() != QPrinter::PdfFormat) return {};
    const std::string last = printer_.outputFileName().toStdString();
    const std::string file = qorUtil::ExecuteFileDialog(
        "pdf", "PDF (*.pdf)|*.pdf|", last.empty() ? printedRoute_->Name : qorUtil::FileNamePart(last), true,
        qorUtil::PlainCaption(btOk->text().toStdString()), qorUtil::FolderPart(last));
    if (file.empty()) return platform::TOutcome::Cancelled();
    // A file the program holds open is asked about as such; once it was written,
    // what the program holds counts as modified.
    plan.Add(file, platform::TNameOrigin::User);
    if (platform::TOutcome permitted = plan.Decide(); !permitted) return permitted;
    printer_.setOutputFileName(QString::fromStdString(file));
    return {};
}

// The active page as one job titled after the route; into a file, written as
// every file of the program is.
platform::TOutcome TfrmPrint::PrintPage() {
    TWritePlan plan;
    if (platform::TOutcome pdf = ChoosePdfFile(plan); !pdf) return pdf;
    const std::string title = PrintJobTitle(*printedRoute_);
    printer_.setDocName(QString::fromStdString(title));
    const auto print = [this](QPagedPaintDevice& device) {
        if (!MapPageActive()) return PrintCurvePage(*printedRoute_, device, *params_);
        platform::TCallbackProgress progress([this](std::int64_t done, std::int64_t total) {
            PrintProgress(done >= total ? -1
                                        : static_cast<int>(qorUtil::Percent(static_cast<int>(done),
                                                                            static_cast<int>(total))));
        });
        return PrintRoute(*printedRoute_, device, *params_, progress);
    };
    if (printer_.outputFormat() != QPrinter::PdfFormat) return print(printer_);
    platform::TOutcome printed = PrintIntoPdfFile(printer_.outputFileName().toStdString(),
                                                  printer_.pageLayout(), printer_.resolution(), title, print);
    if (printed) plan.Written();
    return printed;
}

void TfrmPrint::StoreSettings() {
    TOptions& o = GetOptions();
    o.DefaultPaperScale = params_->PaperScale;
    o.PaperScaleInch = params_->PaperScaleInch;
    o.DefaultXScale = params_->ScaleX;
    o.xScaleUnit = params_->ScaleXUnit;
    o.DefaultYScale = params_->ScaleY;
    o.AlwaysPrintClusteredBitmap = chkClustered->isChecked();
    o.PrintSizePercent = params_->SizePercent;
    o.Modified = true;
    settingsChanged_ = false;
}

void TfrmPrint::btOkClick() {
    if (!params_ || FieldRefused()) return;
    platform::TOutcome outcome;
    {
        busy_ = true;
        const TDocumentRead reading(*documentRoute_); // the document as it stands now: a fix meanwhile waits
        const struct TBusyEnd {
            bool& busy;
            ~TBusyEnd() { busy = false; }
        } busyEnd{busy_};
        const qorUtil::TWaitCursor wait;
        outcome = PrintPage();
        if (outcome && settingsChanged_) StoreSettings();
    }
    LayoutPreview(); // the print job set the params for the printer: back to the preview's
    InvalidatePreview();
    // A print into a file says where it went.
    if (outcome && printer_.outputFormat() == QPrinter::PdfFormat)
        SetStatusInfo(qorUtil::FormatC(LoadStr(strid::FileSaved).c_str(),
                                       printer_.outputFileName().toStdString().c_str()));
    if (!outcome && !outcome.Message().empty()) {
        SetStatusError(outcome.Message());
        platform::Ui().ShowMessage(platform::ApplicationTitle(), outcome.Message(),
                                   platform::MessageIcon::Error);
    }
}

// A PDF's file is chosen as it is printed (ChoosePdfFile), and the save dialog
// asks then before it replaces one. The print dialog asks about the file it
// shows, and opens it, as it closes, though nothing is written then: it is shown
// a file of its own, in a folder of its own, and the file proposed at the next
// print stays the last one unless another is named here.
void TfrmPrint::btSetupClick() {
    const QString proposed = printer_.outputFileName();
    const QTemporaryDir own;
    QString shown;
    if (printer_.outputFormat() == QPrinter::PdfFormat && own.isValid()) {
        const QString name = proposed.isEmpty() ? QString::fromStdString(printedRoute_->Name) + ".pdf"
                                                : QFileInfo(proposed).fileName();
        shown = own.filePath(name.isEmpty() || name == ".pdf" ? QStringLiteral("print.pdf") : name);
        printer_.setOutputFileName(shown);
    }
    {
        QPrintDialog dialog(&printer_, this);
        dialog.exec();
    }
    if (!shown.isEmpty() && printer_.outputFormat() == QPrinter::PdfFormat &&
        QFileInfo(printer_.outputFileName()).absolutePath() == QFileInfo(shown).absolutePath()) {
        printer_.setOutputFileName(proposed);
        printer_.setOutputFormat(QPrinter::PdfFormat); // no name gives the native format back
    }
    ShowPrinter();
    InvalidatePreview();
}
