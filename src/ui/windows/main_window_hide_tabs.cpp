// Options > Hide tabs (F9): the pages on the right give their room to the map
// and take back the width they had.
#include "ui/windows/main_window.h"

#include <QAction>
#include <QSplitter>

#include <algorithm>

void TfrmMain::HideTabsCommand() {
    QAction* item = findChild<QAction*>(QStringLiteral("mnuHideTabs"));
    auto* split = findChild<QSplitter*>(QStringLiteral("splitMain"));
    if (!item || !split) return;
    QList<int> sizes = split->sizes();
    if (sizes.size() != 2) return;
    if (item->isChecked()) {
        tabsWidth = sizes[1];
        split->setSizes({sizes[0] + sizes[1], 0});
    } else {
        const int width = tabsWidth > 0 ? tabsWidth : SidePanelNeededWidth();
        split->setSizes({std::max(0, sizes[0] + sizes[1] - width), width});
    }
    LayoutMapView();
}
