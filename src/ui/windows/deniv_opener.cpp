// The opener of the elevation-profile window.
#include "ui/windows/deniv_opener.h"

#include "foundation/services/main_window_services.h"
#include "foundation/util_text.h"
#include "route/route.h"
#include "ui/windows/deniv_window.h"
#include "ui/windows/main_window.h"

#include <QAction>
#include <QPointer>
#include <QPrinter>

namespace {
QPointer<TfrmDeniv> frmDeniv; // made on first use, kept while the main window lives
} // namespace

void mnuDenivClick(TfrmMain& main) {
    if (!main.HasDocument()) return;
    // The window is a child of the main window and is deleted with it; the QPointer then turns
    // null and the next call builds a new one.
    if (!frmDeniv) {
        frmDeniv = new TfrmDeniv(&main);
        frmDeniv->KeyTarget = &main;
        frmDeniv->OnPickPoint = [](int index) {
            // The services are looked up at each pick, and a pick without them does nothing.
            if (TMainWindowServices* window = MainWindowServices()) window->SetCurrentPoint(index);
        };
    }
    if (const auto* item = main.findChild<QAction*>(QStringLiteral("mnuDeniv")))
        frmDeniv->setWindowTitle(QString::fromStdString(qorUtil::PlainCaption(item->text().toStdString())));
    // The window keeps a pointer to the document, not a copy, and it is set before RefreshAll.
    frmDeniv->m_pRoute = &main.Document();
    frmDeniv->RefreshAll();
    frmDeniv->show();
    frmDeniv->raise();
}

void DenivWindowUpdateMarker() {
    if (frmDeniv) frmDeniv->UpdateMarker();
}

void DenivWindowRefresh() {
    // A hidden window is skipped, since mnuDenivClick refreshes it before showing it.
    if (frmDeniv && frmDeniv->isVisible()) frmDeniv->RefreshAll();
}

bool PrintDenivPage(QPrinter& printer, TRoute& route, TPrintParams& params) {
    // The job name has to be set before printing starts on the printer.
    printer.setDocName(QString::fromStdString(route.Curve.JobTitle()));
    return route.PrintDeniv(printer, params);
}
