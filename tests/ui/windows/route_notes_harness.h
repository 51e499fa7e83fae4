#pragma once
// What the tests of the route notes window share: a calibrated route of two points
// in the main window, the window found among the main window's own, Ctrl+R pressed
// where a user's keys go, the notes as a saved document reads them, and a GPS file
// to import.
#include "map_editing_harness.h"
#include "window_wait.h"

#include "ui/windows/notes_window.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <string>

namespace mainWindowTest {

struct RouteNotesHarness : MapEditingHarness {
    // The route shown, the main window active.
    void ShowRouteActive() {
        ShowCalibratedRoute({{100, 100}, {200, 100}});
        ASSERT_TRUE(testing_support::ActivateWindow(*window));
    }
    TRoute& Doc() { return window->Document(); }
    TfrmNotes* Notes() { return window->findChild<TfrmNotes*>(QString(), Qt::FindDirectChildrenOnly); }
    // Ctrl+R where the keys are, as a user presses it; with no window active (the notes
    // window just closed), in the main window, brought to the front first.
    void CtrlR() {
        if (!QApplication::focusWidget()) ASSERT_TRUE(testing_support::ActivateWindow(*window));
        QWidget* target = QApplication::focusWidget();
        if (!target) target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key_R, Qt::ControlModifier);
    }
    // Whether the keys go to the widget, once the window it is in is active.
    static bool HasKeys(QWidget* target) { return testing_support::UntilKeysGoTo(*target); }
    // The notes as the document, written to `name` in the test's folder, reads them back.
    std::string NotesReadBack(const std::string& name) {
        const std::string saved = folder + name;
        EXPECT_TRUE(Doc().WriteDocument(saved, platform::TNameOrigin::User));
        TRoute back;
        EXPECT_TRUE(back.ReadDocument(saved));
        return back.Notes;
    }
    // A GPS file made by gpsbabel (tests/data/gps/files/README.md).
    static std::string Gpx() {
        return QDir::cleanPath(QString::fromUtf8(TERVOLEN_TEST_DATA) +
                               QStringLiteral("/../gps/files/babel.gpx"))
            .toStdString();
    }
};

} // namespace mainWindowTest
