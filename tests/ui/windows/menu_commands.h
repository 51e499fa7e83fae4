#pragma once
// The commands of a window's menus, submenus included, in menu order: what the
// tests that open every window go through.
#include <QAction>
#include <QList>
#include <QMenu>

#include <vector>

namespace testing_support {

inline void MenuCommands(const QList<QAction*>& actions, std::vector<QAction*>& out) {
    for (QAction* a : actions) {
        if (a->menu())
            MenuCommands(a->menu()->actions(), out);
        else if (!a->isSeparator() && !a->objectName().isEmpty())
            out.push_back(a);
    }
}

} // namespace testing_support
