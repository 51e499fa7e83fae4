// The opener of the print window.
#include "ui/windows/print_opener.h"

#include "foundation/options.h"
#include "foundation/print_params.h"
#include "foundation/util_text.h"
#include "foundation/windows/screen_placement.h"
#include "output/windows/print_dialog.h"
#include "route/route.h"
#include "ui/windows/main_window.h"

#include <QAction>
#include <QPointer>

namespace {
QPointer<TfrmPrint> frmPrint; // made on first use, kept while the main window lives

// The settings of the print window: framing, parts, margin, corridor and decorations
// carry over from one opening to the next. They are made with the window and live
// as long as the main window that owns it: a new main window starts from the defaults.
TPrintParams printParams;
} // namespace

// What was typed is committed first: the dialog works on it.
void mnuPrintClick(TfrmMain& main) {
    if (!main.HasDocument() || !main.CommitEdits()) return;
    const TOptions& o = GetOptions();
    if (!frmPrint) printParams = TPrintParams();
    TPrintParams& params = printParams;
    params.PaperScale = o.DefaultPaperScale;
    params.PaperScaleInch = o.PaperScaleInch;
    params.ScaleX = o.DefaultXScale;
    params.ScaleXUnit = static_cast<TDistanceUnit>(o.xScaleUnit);
    params.ScaleY = static_cast<float>(o.DefaultYScale);
    params.ShowNotes = !main.Document().Notes.empty();
    params.ShowPalette = o.CurvePalette > 0;
    params.SizePercent = o.PrintSizePercent;

    if (!frmPrint) {
        frmPrint = new TfrmPrint(&main);
        // The preview grows with the window: at its layout's least size the page's texts,
        // which keep a readable size, would not fit on the small sheet.
        SizeOverOwner(*frmPrint, main, 0.8);
    }
    frmPrint->Setup(&main.Document(), &params);
    if (const auto* item = main.findChild<QAction*>(QStringLiteral("mnuPrint")))
        frmPrint->setWindowTitle(QString::fromStdString(qorUtil::PlainCaption(item->text().toStdString())));
    frmPrint->exec();
}
