// The route notes and point notes windows on notes as documents and GPS files hold
// them: "#" at a line's start or inside it, a no-break space, a line separator, tabs,
// trailing blanks and every shape of line end. With nothing typed (a key typed and
// rubbed out is nothing), OK, Escape and leaving the memo change nothing: no undo step,
// the document not modified, every character kept. A text pasted keeps its "#".
#include "route_notes_harness.h"
#include "window_wait.h"

#include "ui/windows/point_notes_window.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace mainWindowTest;

namespace {

struct NotesAsHeld : ::testing::Test, RouteNotesHarness {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(ShowRouteActive()); }
    // The route notes window opened by Ctrl+R, active (as the window system makes a
    // window shown, whatever Qt heard of it), the keys in its memo.
    TfrmNotes* OpenRouteNotes() {
        CtrlR();
        TfrmNotes* notes = Notes();
        if (!notes || !notes->isVisible() || !testing_support::ActivateWindow(*notes) ||
            !HasKeys(notes->memNotes))
            return nullptr;
        return notes;
    }
    // The point notes window opened from its menu, showing the current point; the keys
    // below go to its memo directly.
    TfrmPointNotes* OpenPointNotes() {
        Item("mnuPointNotes")->trigger();
        TfrmPointNotes* notes = window->findChild<TfrmPointNotes*>();
        if (!notes || !notes->isVisible()) return nullptr;
        return notes;
    }
    // The memo loses the keys, as when the user clicks elsewhere.
    static void LeaveMemo(TfrmPointNotes& notes) {
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(notes.memNotes, &out);
    }
    static void TypeAndRubOut(QPlainTextEdit* memo) {
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, QStringLiteral("x"));
        QTest::keyClick(memo, Qt::Key_Backspace);
    }

    // Notes as a GPS comment, a pasted text or a Windows-1252 document bring them.
    static std::vector<std::string> HeldNotes() {
        return {"Refuge #3",
                "#ROUTE\r\nsuite",
                "# fin",
                "D\u00e9part\u00a0: 7 h",
                "avant\u2028apr\u00e8s",
                "\tcol\t2\t",
                "fin  ",
                "a  \r\nb \r\n",
                "a\r\nb",
                "a\nb",
                "a\rb",
                "a\r\r\nb",
                "a\n\rb",
                "a\r\n",
                "\r\nb",
                "a\n\n\nb",
                "a\r\rb"};
    }
};

TEST_F(NotesAsHeld, RouteNotesWithNothingTypedChangeNothing) {
    const struct {
        const char* way;
        std::function<void(TfrmNotes&)> close;
        bool rubOut;
    } ways[] = {
        {"Escape", [](TfrmNotes& n) { QTest::keyClick(n.memNotes, Qt::Key_Escape); }, false},
        {"OK", [](TfrmNotes& n) { QTest::mouseClick(n.findChild<QPushButton*>("btOk"), Qt::LeftButton); },
         false},
        {"a key typed and rubbed out, Escape",
         [](TfrmNotes& n) { QTest::keyClick(n.memNotes, Qt::Key_Escape); }, true},
        {"a key typed and rubbed out, OK",
         [](TfrmNotes& n) { QTest::mouseClick(n.findChild<QPushButton*>("btOk"), Qt::LeftButton); }, true},
    };
    for (const std::string& held : HeldNotes()) {
        for (const auto& way : ways) {
            SCOPED_TRACE("'" + held + "' closed by " + way.way);
            window->Undo().Clear();
            Doc().Notes = held;
            Doc().Modified = false;
            TfrmNotes* notes = OpenRouteNotes();
            ASSERT_NE(notes, nullptr);
            EXPECT_FALSE(notes->HoldsDraft());
            if (way.rubOut) TypeAndRubOut(notes->memNotes);
            EXPECT_FALSE(notes->HoldsDraft());
            way.close(*notes);
            ASSERT_FALSE(notes->isVisible());
            EXPECT_EQ(window->Undo().Count(), 0u) << "no route notes change to cancel";
            EXPECT_FALSE(Doc().Modified);
            EXPECT_EQ(Doc().Notes, held);
        }
    }
}

TEST_F(NotesAsHeld, PointNotesWithNothingTypedChangeNothing) {
    const struct {
        const char* way;
        std::function<void(TfrmPointNotes&)> leave;
        bool rubOut;
    } ways[] = {
        {"Escape", [](TfrmPointNotes& n) { QTest::keyClick(n.memNotes, Qt::Key_Escape); }, false},
        {"leaving the memo", [](TfrmPointNotes& n) { LeaveMemo(n); }, false},
        {"Page Down", [](TfrmPointNotes& n) { QTest::keyClick(n.memNotes, Qt::Key_PageDown); }, false},
        {"a key typed and rubbed out, Escape",
         [](TfrmPointNotes& n) { QTest::keyClick(n.memNotes, Qt::Key_Escape); }, true},
        {"a key typed and rubbed out, leaving the memo", [](TfrmPointNotes& n) { LeaveMemo(n); }, true},
        {"a key typed and rubbed out, closing", [](TfrmPointNotes& n) { n.close(); }, true},
    };
    for (const std::string& held : HeldNotes()) {
        for (const auto& way : ways) {
            SCOPED_TRACE("'" + held + "' left by " + way.way);
            window->Undo().Clear();
            Doc().SetCurrent(Doc().Points.begin());
            for (TWayPoint& p : Doc().Points)
                p.Notes = held;
            Doc().Modified = false;
            TfrmPointNotes* notes = OpenPointNotes();
            ASSERT_NE(notes, nullptr);
            EXPECT_FALSE(notes->HoldsTyped());
            if (way.rubOut) TypeAndRubOut(notes->memNotes);
            EXPECT_FALSE(notes->HoldsTyped());
            way.leave(*notes);
            notes->CommitNotes(); // what deactivating the window does
            EXPECT_EQ(window->Undo().Count(), 0u) << "no point notes change to cancel";
            EXPECT_FALSE(Doc().Modified);
            for (const TWayPoint& p : Doc().Points)
                EXPECT_EQ(p.Notes, held);
            notes->hide();
        }
    }
}

// A text pasted keeps its "#" in both windows, and the document saved keeps it too; the
// "#" key itself types nothing.
TEST_F(NotesAsHeld, ATextPastedKeepsItsHashes) {
    QGuiApplication::clipboard()->setText(QStringLiteral("Refuge #3\n#ROUTE"));
    Doc().Notes = "D\u00e9part\u00a0: 7 h";
    Doc().Modified = false;
    TfrmNotes* notes = OpenRouteNotes();
    ASSERT_NE(notes, nullptr);
    QTest::keyClick(notes->memNotes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(notes->memNotes, Qt::Key_Return);
    QTest::keyClick(notes->memNotes, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(notes->memNotes, QStringLiteral(" #x"));
    QTest::keyClick(notes->memNotes, Qt::Key_Escape);
    EXPECT_EQ(Doc().Notes, "D\u00e9part\u00a0: 7 h\nRefuge #3\n#ROUTE x");
    EXPECT_EQ(window->Undo().Count(), 1u);
    EXPECT_TRUE(Doc().Modified);
    EXPECT_EQ(NotesReadBack("pasted.vmr"), "D\u00e9part\u00a0: 7 h\r\nRefuge #3\r\n#ROUTE x");

    Doc().Points.front().Notes = "avant\u2028apr\u00e8s";
    Doc().SetCurrent(Doc().Points.begin());
    TfrmPointNotes* point = OpenPointNotes();
    ASSERT_NE(point, nullptr);
    QTest::keyClick(point->memNotes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(point->memNotes, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(point->memNotes, Qt::Key_Escape);
    EXPECT_EQ(Doc().Points.front().Notes, "avant\u2028apr\u00e8sRefuge #3\n#ROUTE");
}

} // namespace
