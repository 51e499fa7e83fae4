// Every window the program opens (from a menu command, a page, a paste or a file dropped)
// stays on the screen, frame and title bar included, after its own growth at show, over a
// main window maximized as the program opens it; and every one's least size, framed, fits
// a screen of 640 x 480, so that none stands partly off it. CTest runs this suite again on
// screens of 640 x 480, 800 x 600 and 1024 x 768 (tests/data/ui/screens).
#include "map_editing_harness.h"
#include "menu_commands.h"
#include "window_wait.h"

#include "calibration/windows/auto_scale_dialog.h"
#include "calibration/windows/axis_frame_window.h"
#include "ui/windows/paste_window.h"

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <iostream>
#include <set>

using namespace mainWindowTest;

namespace {

// A title bar and a thin border: about what a window manager adds around a window, where
// none framed it (offscreen).
const QSize kTitleBarAndBorder(8, 30);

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
    testing_support::MenuCommands(window->menuBar()->actions(), commands);
    std::set<QWidget*> looked;
    int opened = 0;
    QStringList off, large, seen;
    const auto look = [&](const QString& via) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == window.get() || !w->isVisible() || !w->isWindow() || qobject_cast<QMenu*>(w) ||
                !looked.insert(w).second)
                continue;
            ++opened;
            seen << w->objectName();
            // Under a window manager, once it has framed and placed the window.
            EXPECT_TRUE(testing_support::UntilPlaced(*w))
                << w->objectName().toStdString() << " via " << via.toStdString();
            const QRect frame = w->frameGeometry();
            // Framed as a window manager frames it, title bar included, where none did (offscreen).
            const QSize framing = (frame.size() - w->size()).expandedTo(kTitleBarAndBorder);
            const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize()) + framing;
            if (least.width() > screen.width() || least.height() > screen.height())
                large << QStringLiteral("%1 (via %2): least %3x%4 with its frame")
                             .arg(w->objectName(), via)
                             .arg(least.width())
                             .arg(least.height());
            else if (!screen.contains(frame))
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
    // Runs what opens windows, modal or not, looks at them and closes them.
    const auto open = [&](const QString& via, const std::function<void()>& opener) {
        QTimer modalLook;
        modalLook.setInterval(20);
        int ticks = 0;
        bool looking = false; // the look lets events run, this timer's among them
        QObject::connect(&modalLook, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || looking || ++ticks < 5) return; // its own show and the layouts' requests first
            looking = true;
            look(via);
            looking = false;
            if (QApplication::activeModalWidget() == modal) modal->reject();
        });
        modalLook.start();
        ui->answers.assign(10, platform::Answer::No);
        ui->fileAnswers.assign(5, {});
        opener();
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        modalLook.stop();
        look(via);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible() && w->isWindow()) w->close();
        looked.clear();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    for (QAction* command : commands) {
        if (skipped.count(command->objectName().toStdString()) || !command->isEnabled()) continue;
        open(command->objectName(), [command] { command->trigger(); });
        ASSERT_TRUE(window->HasDocument()) << command->objectName().toStdString();
    }
    // The windows that open from the pages, from a paste and from a file dropped.
    const std::string gpx = folder + "walk.gpx";
    testing_support::WriteBytes(gpx, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                                     "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Walk</name>"
                                     "<trkseg><trkpt lat=\"43.37\" lon=\"-3.0\"/><trkpt lat=\"43.372\" "
                                     "lon=\"-2.999\"/></trkseg></trk></gpx>\n");
    open(QStringLiteral("import"), [&] { window->OpenImportDialog(gpx, false); });
    TfrmPaste paste(window.get());
    open(QStringLiteral("paste"), [&] { paste.exec(); });
    TfrmCal axisFrame(window.get());
    open(QStringLiteral("calibration page"), [&] { axisFrame.show(); });
    TfrmAutoScale autoScale(window.get());
    open(QStringLiteral("calibration page"), [&] { autoScale.exec(); });
    std::cout << "windows seen: " << seen.join(QLatin1String(", ")).toStdString() << "\n";
    EXPECT_GT(opened, 10) << "the commands opened their windows";
    EXPECT_TRUE(off.isEmpty()) << off.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(large.isEmpty()) << "larger than the screen at their least size:\n"
                                 << large.join(QLatin1Char('\n')).toStdString();
}

} // namespace
