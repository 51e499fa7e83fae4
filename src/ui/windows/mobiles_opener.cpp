/*
 * Finds, creates and drives the single mobiles window as a direct child of the main window. No
 * pointer to it is stored: each function looks the child up again, so changing its parent would
 * make the next opening build a second one. Only ShowMobilesWindow creates it; the other functions
 * do nothing or return null until then.
 */
#include "ui/windows/mobiles_opener.h"

#include "foundation/util_text.h"
#include "gps/agw_client.h"
#include "gps/agw_unproto_link.h"
#include "gps/windows/mobiles_window.h"
#include "ui/windows/main_window.h"

#include <QAction>

namespace {

TfrmMobiles* MobilesWindow(TfrmMain& main) {
    return main.findChild<TfrmMobiles*>(QString(), Qt::FindDirectChildrenOnly);
}

void EnableMenus(TfrmMain& main, bool enabled) {
    for (const char* name : {"mnuAPRS", "mnuAPRSConfig"})
        if (auto* item = main.findChild<QAction*>(QLatin1String(name))) item->setEnabled(enabled);
}

} // namespace

void ConnectMobilesCommand(TfrmMain& main) {
    InstallAgwUnprotoLink();
    // The lambda captures nothing, since the main window is already being destroyed when it runs.
    QObject::connect(&main, &QObject::destroyed, [] { TAgw::Release(); });
    auto* item = main.findChild<QAction*>(QStringLiteral("mnuAPRS"));
    if (!item) return;
    item->setEnabled(true);
    // With main as context, the connection ends with it, so the captured reference is not used
    // afterwards.
    QObject::connect(item, &QAction::triggered, &main,
                     [&main] { main.Guarded([&] { ShowMobilesWindow(main); }); });
}

void ShowMobilesWindow(TfrmMain& main) {
    if (!main.HasDocument()) return;
    TfrmMobiles* window = MobilesWindow(main);
    if (!window) {
        // Runs on the first opening only; later openings keep these callbacks and the title.
        window = new TfrmMobiles(&main);
        window->Host.centerOn = [&main](int x, int y) { main.CenterOn(x, y); };
        window->Host.enableMenus = [&main](bool enabled) { EnableMenus(main, enabled); };
        window->Host.zoomPanelHeight = [&main] {
            const auto* panZoom = main.findChild<QWidget*>(QStringLiteral("panZoom"));
            return panZoom ? panZoom->height() : 0;
        };
        if (const auto* item = main.findChild<QAction*>(QStringLiteral("mnuAPRS")))
            window->setWindowTitle(QString::fromStdString(qorUtil::PlainCaption(item->text().toStdString())));
        main.RegisterSatellite(window);
    }
    // Given on every opening, because a reused window may still hold an earlier document.
    window->SetDocument(&main.Document());
    // Back from minimised: the window state change starts it again.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
}

void MobilesFollowDocument(TfrmMain& main) {
    if (TfrmMobiles* window = MobilesWindow(main))
        window->DocumentReplaced(main.HasDocument() ? &main.Document() : nullptr);
}

void MobilesWindowSelect(TfrmMain& main, int index) {
    TfrmMobiles* window = MobilesWindow(main);
    // A negative index, such as -1, leaves the selection as it was.
    if (window && window->isVisible() && index >= 0) window->SelectMobile(index, false);
}

const TWayPoint* ShownSelectedMobile(TfrmMain& main) {
    TfrmMobiles* window = MobilesWindow(main);
    return window && window->isVisible() ? window->GetSelectedMobile() : nullptr;
}
