// The route notes window through the main window's command, Ctrl+R: it opens with
// the keys in its memo, so that what is typed next goes there and not to the route;
// opened again while shown it keeps what was typed, the focus going between it and
// the main window. A change of the same document (undo, paste, import) keeps the
// text typed; only a new or an opened document closes the window.
#include "route_notes_harness.h"
#include "window_wait.h"

#include "gps/windows/gpx_clipboard.h"
#include "gps/windows/import_dialog.h"
#include "ui/windows/paste_window.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace mainWindowTest;

namespace {

struct RouteNotes : ::testing::Test, RouteNotesHarness {
    void SetUp() override {
        ShowCalibratedRoute({{100, 100}, {200, 100}});
        Doc().Notes = "first";
        Doc().Points.front().Name = "Base";
        window->RefreshPointPanel();
        ASSERT_TRUE(testing_support::GiveKeysTo(*window));
    }
    // Whether the window gets the keys. A tool window counts as active whenever its owner
    // is (QWidget::isActiveWindow): the application's active window is asked.
    static bool Active(QWidget* target) { return testing_support::UntilActiveWindow(*target); }
    // Ctrl+R where the keys go: the focused widget of the active window, as it is.
    static void CtrlRWhereTheKeysAre() {
        QWidget* target = QApplication::focusWidget();
        if (!target) target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key_R, Qt::ControlModifier);
    }
    // The notes window shown from the main window's menu, with a text typed into it.
    void ShowWithDraft(const QString& draft) {
        Item("mnuRouteNotes")->trigger();
        ASSERT_NE(Notes(), nullptr);
        ASSERT_TRUE(Notes()->isVisible());
        Notes()->memNotes->setPlainText(draft);
    }
};

} // namespace

// Typed after Ctrl+R, "Hello" goes into the notes, not into the current point's name.
TEST_F(RouteNotes, CtrlROpensWithTheKeysInTheMemoAndThenMovesThemBetweenTheWindows) {
    const std::size_t undos = window->Undo().Count();
    CtrlRWhereTheKeysAre();
    TfrmNotes* notes = Notes();
    ASSERT_NE(notes, nullptr);
    ASSERT_TRUE(Active(notes)) << "the notes window has no focus";
    ASSERT_EQ(QApplication::focusWidget(), notes->memNotes);
    notes->memNotes->moveCursor(QTextCursor::End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hello"));
    EXPECT_EQ(notes->memNotes->toPlainText(), QStringLiteral("firstHello"));
    EXPECT_EQ(Doc().Points.front().Name, "Base");
    EXPECT_EQ(window->Undo().Count(), undos);

    // Shown already: Ctrl+R gives the keys to the main window, and back, the text staying.
    // A window manager hands the keys over only on the user's own input (its time stamp),
    // which the keys of a test lack: under one the text is checked here, the keys by hand.
    const bool managed = QGuiApplication::platformName() != QLatin1String("offscreen");
    CtrlRWhereTheKeysAre();
    if (!managed) {
        EXPECT_TRUE(Active(window.get())) << "Ctrl+R in the notes window";
    }
    EXPECT_TRUE(notes->isVisible());
    CtrlRWhereTheKeysAre();
    if (!managed) {
        EXPECT_TRUE(Active(notes)) << "Ctrl+R in the main window";
        EXPECT_EQ(QApplication::focusWidget(), notes->memNotes);
    }
    EXPECT_EQ(notes->memNotes->toPlainText(), QStringLiteral("firstHello"));
    notes->btOkClick();
    EXPECT_EQ(Doc().Notes, "firstHello");
}

// What was typed belongs to the document the window shows: it stays through every
// change of that document and goes with it when another document replaces it.
TEST_F(RouteNotes, ATextTypedStaysThroughChangesOfTheDocumentAndGoesWithIt) {
    struct TPath {
        const char* name;
        bool keeps;
        std::function<void(RouteNotes&)> run;
    };
    const TPath paths[] = {
        {"Ctrl+R from the main window", true, [](RouteNotes& t) { t.Item("mnuRouteNotes")->trigger(); }},
        {"Undo", true,
         [](RouteNotes& t) {
             t.window->Undo().Push(t.Doc(), "a change to take back");
             t.Doc().Name = "renamed";
             t.Item("mnuUndo")->trigger();
             ASSERT_NE(t.Doc().Name, "renamed");
         }},
        {"Paste", true,
         [](RouteNotes& t) {
             t.Item("mnuCopy")->trigger();
             ASSERT_TRUE(ClipboardHasGPX());
             const std::size_t undos = t.window->Undo().Count();
             QTimer::singleShot(0, [] {
                 if (auto* paste = qobject_cast<TfrmPaste*>(QApplication::activeModalWidget()))
                     paste->accept();
             });
             t.Item("mnuPaste")->trigger();
             ASSERT_GT(t.window->Undo().Count(), undos) << "nothing pasted";
         }},
        {"Import", true,
         [](RouteNotes& t) {
             QTimer::singleShot(0, [&t] { t.window->findChild<TfrmImport*>()->btOk->click(); });
             ASSERT_TRUE(t.window->OpenImportDialog(Gpx()));
         }},
        {"New", false, [](RouteNotes& t) { t.Item("mnuNouveau")->trigger(); }},
        {"Open", false,
         [](RouteNotes& t) {
             t.ui->fileAnswers.push_back({t.NewDocumentFile("opened")});
             t.Item("mnuOpen")->trigger();
             ASSERT_EQ(t.Doc().Name, "opened");
         }},
    };
    for (const TPath& path : paths) {
        SCOPED_TRACE(path.name);
        Doc().Modified = false;
        window->NewDocument();
        ShowCalibratedRoute({{100, 100}, {200, 100}});
        Doc().Notes = "first";
        Doc().Modified = false;
        ASSERT_NO_FATAL_FAILURE(ShowWithDraft(QStringLiteral("draft")));
        ui->answers = {platform::Answer::No, platform::Answer::No};
        path.run(*this);
        ui->answers.clear();
        // A change that replaces the document (the import's preview too) first commits the
        // draft into the document that goes, and asks about it: No lets it go with it.
        const bool asks = !path.keeps || std::string(path.name) == "Import";
        EXPECT_EQ(ui->messages.size(), asks ? 1u : 0u);
        ui->messages.clear();
        TfrmNotes* notes = Notes();
        EXPECT_EQ(notes->isVisible(), path.keeps);
        if (asks) {
            const std::string notesNow = Doc().Notes;
            EXPECT_EQ(notesNow.find("draft"), std::string::npos);
            notes->btOkClick();
            EXPECT_EQ(Doc().Notes, notesNow) << "a text typed for the old document landed in the new one";
        } else if (path.keeps) {
            EXPECT_EQ(notes->memNotes->toPlainText(), QStringLiteral("draft"));
            notes->btOkClick();
            EXPECT_EQ(Doc().Notes, "draft");
        }
        notes->hide();
    }
}

// Without a text typed, the memo follows the document: an undone notes change shows.
TEST_F(RouteNotes, WithoutATextTypedTheMemoShowsTheNotesOfTheChangedDocument) {
    window->Undo().Push(Doc(), "route notes change");
    Doc().Notes = "second";
    CtrlRWhereTheKeysAre();
    TfrmNotes* notes = Notes();
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->memNotes->toPlainText(), QStringLiteral("second"));
    Item("mnuUndo")->trigger();
    ASSERT_EQ(Doc().Notes, "first");
    EXPECT_TRUE(notes->isVisible());
    EXPECT_EQ(notes->memNotes->toPlainText(), QStringLiteral("first"));
}
