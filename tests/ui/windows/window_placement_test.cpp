// Where the main window's own windows open and how they stack: a dialog whose title
// needs a wider window opens centred over the main window all the same (never pinned
// to the screen's corner over the menu bar), and the tool windows stay over the main
// window but under the questions and dialogs that come after them.
#include "main_window_harness.h"

#include "calibration/windows/axis_frame_window.h"
#include "foundation/windows/screen_placement.h"
#include "gps/windows/live_position_window.h"
#include "gps/windows/mobiles_window.h"
#include "peers.h"
#include "route/range_palette.h"
#include "ui/windows/deniv_window.h"
#include "ui/windows/magnifier.h"
#include "ui/windows/notes_window.h"
#include "ui/windows/palettes_dialog.h"
#include "ui/windows/point_notes_window.h"
#include "ui/windows/shortcut_chart.h"
#include "window_wait.h"

#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace mainWindowTest;

namespace {

struct WindowPlacement : MainWindow {
    WindowPlacement() {
        window->setGeometry(200, 150, 700, 500);
        window->show();
        QApplication::processEvents();
    }
    // Until the window is where it stays: its layouts' requests, which may grow it after
    // it was placed, taken in, and a window manager's frame and answer to them come.
    static void WaitUntilSettled(QWidget& shown) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        (void)testing_support::UntilPlaced(shown);
    }
    // The window is centred over the main window, as far as the screen lets it.
    void ExpectCentredOverMain(QWidget& shown) {
        const QRect area = window->screen()->availableGeometry();
        // A window manager frames a window once it is placed, and may move it by its
        // frame when it does: let the frames come, then allow for both windows' frames.
        WaitUntilSettled(*window);
        WaitUntilSettled(shown);
        // A window the screen cannot hold has its corner there.
        if (shown.frameGeometry().width() < area.width() && shown.frameGeometry().height() < area.height())
            EXPECT_NE(shown.pos(), QPoint(0, 0)) << "pinned to the screen's corner";
        const QRect main = window->frameGeometry();
        const QRect frame = shown.frameGeometry();
        const int slackX = 20 + (main.width() - window->width()) + (frame.width() - shown.width());
        const int slackY = 20 + (main.height() - window->height()) + (frame.height() - shown.height());
        // As far as the screen lets it: a window nearly as wide as the screen keeps within it.
        const auto within = [](int centre, int low, int high, int size) {
            return size >= high - low ? low + size / 2 : std::clamp(centre, low + size / 2, high - size / 2);
        };
        SCOPED_TRACE(testing::Message()
                     << shown.metaObject()->className() << " " << frame.x() << "," << frame.y() << " "
                     << frame.width() << "x" << frame.height() << " main " << main.x() << "," << main.y()
                     << " " << main.width() << "x" << main.height());
        EXPECT_NEAR(frame.center().x(), within(main.center().x(), area.left(), area.right(), frame.width()),
                    slackX);
        EXPECT_NEAR(frame.center().y(), within(main.center().y(), area.top(), area.bottom(), frame.height()),
                    slackY);
    }
};

} // namespace

TEST_F(WindowPlacement, DialogsWhoseTitleWidensThemOpenCentredOverTheMainWindow) {
    Item("mnuHelpShortcuts")->trigger();
    auto* chart = window->findChild<TfrmShortCuts*>();
    ASSERT_NE(chart, nullptr);
    QApplication::processEvents();
    ExpectCentredOverMain(*chart);
    chart->close();

    // A title longer than the dialog is wide: the dialog grows and is centred all the same.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* palettes = qobject_cast<TfrmPalettes*>(QApplication::activeModalWidget());
        if (!palettes) return;
        seen = true;
        ExpectCentredOverMain(*palettes);
        palettes->close();
    });
    auto* palettes = new TfrmPalettes(window.get());
    palettes->AddPalette(GetSlopePalette(), "slopes"); // made already: the opener keeps its title
    palettes->setWindowTitle(QString(120, QLatin1Char('P')));
    Item("mnuPalettes")->trigger();
    EXPECT_TRUE(seen);
}

// A window placed where it already stands (a dialog's base had centred it there before
// it showed) names its place all the same: a window manager puts a window that names
// none where it likes, openbox in the screen's free corner.
TEST_F(WindowPlacement, AWindowPlacedWhereItAlreadyStandsOpensThere) {
    QWidget tool(window.get(), Qt::Tool);
    tool.setWindowTitle(QStringLiteral("Tool"));
    tool.resize(300, 200);
    CentreOverOwner(tool, *window);
    tool.setAttribute(Qt::WA_Moved, false); // as QDialog leaves its own centring
    CentreOverOwner(tool, *window);
    tool.show();
    ExpectCentredOverMain(tool);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const std::string hints =
            testing_support::RunPeer(
                "xprop",
                {"-id", std::to_string(static_cast<unsigned long long>(tool.winId())), "WM_NORMAL_HINTS"})
                .out;
        EXPECT_NE(hints.find("specified location"), std::string::npos) << hints;
    }
    tool.close();
}

// The window system makes a window at the size it has when first shown, and a window
// manager may keep that size over a resize that comes while it maps the window: the
// windows whose title or captions widen them are made at the size they show with.
TEST_F(WindowPlacement, WindowsAreMadeAtTheSizeTheyShowWith) {
    struct TMadeSize : QObject {
        QSize made;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::WinIdChange && made.isEmpty())
                made = static_cast<QWidget*>(watched)->size();
            return false;
        }
    };
    const std::pair<const char*, QWidget*> windows[] = {
        {"mnuLoupe", new TfrmLoupe(window.get())}, {"mnuHelpShortcuts", new TfrmShortCuts(window.get())}};
    for (const auto& [item, made] : windows) {
        SCOPED_TRACE(item);
        TMadeSize watch;
        made->installEventFilter(&watch);
        Item(item)->trigger();
        ASSERT_TRUE(made->isVisible());
        QApplication::processEvents();
        EXPECT_EQ(watch.made, made->size());
        EXPECT_GE(made->width(), QFontMetrics(QApplication::font()).horizontalAdvance(made->windowTitle()))
            << "the title has its room";
        made->removeEventFilter(&watch);
        made->close();
    }
}

// The tool windows keep over the main window (they are its tool windows) but not over
// every window: a question or a dialog opened after them comes over them.
TEST_F(WindowPlacement, ToolWindowsStayOverTheMainWindowOnly) {
    Item("mnuDeniv")->trigger();
    Item("mnuRouteNotes")->trigger();
    Item("mnuPointNotes")->trigger();
    Item("mnuHelpShortcuts")->trigger();
    Item("mnuLoupe")->trigger();
    int tools = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isWindow() || w->windowType() != Qt::Tool) continue;
        SCOPED_TRACE(w->metaObject()->className());
        ++tools;
        EXPECT_EQ(w->parentWidget(), window.get());
        EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    }
    EXPECT_GE(tools, 5);
    for (QWidget* w :
         std::initializer_list<QWidget*>{new TfrmCal(window.get()), new TfrmMobiles(window.get())}) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_EQ(w->windowType(), Qt::Tool);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        delete w;
    }
}

// Dialogs whose captions are translated in panels of their own, which widens them as
// they first show: they open centred at the size they show with, not centred at their
// first size and grown to the right after it.
TEST_F(WindowPlacement, DialogsWidenedByTheirCaptionsOpenCentredOverTheMainWindow) {
    for (const char* item : {"mnuPalettes", "mnuSlopeSpeeds", "mnuReleveColors", "mnuTrips", "mnuAbout"}) {
        SCOPED_TRACE(item);
        InModalOf(item, [&](QWidget& dialog) { ExpectCentredOverMain(dialog); });
    }
}
