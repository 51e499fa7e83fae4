// Every window a menu command opens stays on the screen, frame and title bar included,
// after its own growth at show: over a main window maximized as the program opens it,
// wherever the window's least size lets the screen hold it. CTest runs this suite again
// on screens of 640 x 480, 800 x 600 and 1024 x 768 (tests/data/ui/screens).
#include "map_editing_harness.h"

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <set>

using namespace mainWindowTest;

namespace {

void Commands(const QList<QAction*>& actions, std::vector<QAction*>& out) {
    for (QAction* a : actions) {
        if (a->menu())
            Commands(a->menu()->actions(), out);
        else if (!a->isSeparator() && !a->objectName().isEmpty())
            out.push_back(a);
    }
}

struct WindowsOnTheScreen : ::testing::Test, MapEditingHarness {};

TEST_F(WindowsOnTheScreen, EveryWindowOpensWithinTheScreenWhereItsLeastSizeFits) {
    ShowCalibratedRoute({{100, 100}, {200, 100}, {300, 200}});
    window->setWindowState(Qt::WindowMaximized);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    const QRect screen = window->screen()->availableGeometry();
    SCOPED_TRACE(testing::Message() << "screen " << screen.width() << "x" << screen.height());
    // Commands that end the session or the document open no window of their own.
    const std::set<std::string> skipped = {"mnuQuit",       "mnuRegister",  "mnuNouveau",
                                           "mnuNewKeepMap", "mnuDeleteAll", "mnuHideTabs"};
    std::vector<QAction*> commands;
    Commands(window->menuBar()->actions(), commands);
    std::set<QWidget*> looked;
    int opened = 0;
    QStringList off;
    const auto look = [&](const QString& via) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == window.get() || !w->isVisible() || !w->isWindow() || qobject_cast<QMenu*>(w) ||
                !looked.insert(w).second)
                continue;
            ++opened;
            const QRect frame = w->frameGeometry();
            const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize()) + frame.size() - w->size();
            if (least.width() > screen.width() || least.height() > screen.height()) continue;
            if (!screen.contains(frame))
                off << QStringLiteral("%1 (via %2): frame %3x%4 at %5,%6, least %7x%8")
                           .arg(w->objectName(), via)
                           .arg(frame.width())
                           .arg(frame.height())
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(least.width())
                           .arg(least.height());
        }
    };
    for (QAction* command : commands) {
        if (skipped.count(command->objectName().toStdString()) || !command->isEnabled()) continue;
        QTimer modalLook;
        modalLook.setInterval(20);
        int ticks = 0;
        QObject::connect(&modalLook, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || ++ticks < 5) return; // its own show and the layouts' requests first
            look(command->objectName());
            modal->reject();
        });
        modalLook.start();
        ui->answers.assign(10, platform::Answer::No);
        ui->fileAnswers.assign(5, {});
        command->trigger();
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        modalLook.stop();
        look(command->objectName());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible() && w->isWindow()) w->close();
        looked.clear();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        ASSERT_TRUE(window->HasDocument()) << command->objectName().toStdString();
    }
    EXPECT_GT(opened, 10) << "the commands opened their windows";
    EXPECT_TRUE(off.isEmpty()) << off.join(QLatin1Char('\n')).toStdString();
}

} // namespace
