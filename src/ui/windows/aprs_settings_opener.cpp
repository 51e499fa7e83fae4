/*
 * Runs the APRS settings dialog for a menu command, reusing one dialog between calls.
 */
#include "ui/windows/aprs_settings_opener.h"

#include "foundation/util_text.h"
#include "gps/windows/aprs_settings_dialog.h"
#include "route/route.h"
#include "route/symbol_images.h"
#include "ui/windows/main_window.h"

#include <QAction>
#include <QPointer>

namespace {
// The main window owns the dialog as its parent; QPointer turns null when the dialog is destroyed,
// so a later call makes a new one.
QPointer<TfrmAPRSConfig> frmAPRSConfig; // made on first use, kept while the main window lives
} // namespace

void mnuAPRSConfigClick(TfrmMain& main) {
    if (!frmAPRSConfig) frmAPRSConfig = new TfrmAPRSConfig(&main);
    // Pictures and title are set at each opening, so the title follows the menu item's current
    // text.
    frmAPRSConfig->SetImageList(AprsSymbolImages());
    if (const auto* item = main.findChild<QAction*>(QStringLiteral("mnuAPRSConfig")))
        frmAPRSConfig->setWindowTitle(
            QString::fromStdString(qorUtil::PlainCaption(item->text().toStdString())));
    if (frmAPRSConfig->exec() != QDialog::Accepted) return;
    // HasDocument must come before Document is used.
    if (frmAPRSConfig->MobileLabelChanged() && main.HasDocument() && !main.Document().Mobiles.empty())
        main.InvalidateMap();
}
