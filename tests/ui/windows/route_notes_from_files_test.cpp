// The route notes window on notes as files hold them, and on files opened: notes of
// several lines read from a document open and close with Escape changing nothing, and
// a file opened through the import offer closes the window, as any opened file does.
#include "import_offering_services.h"
#include "route_notes_harness.h"
#include "window_wait.h"

#include "gps/windows/import_dialog.h"
#include "route/undo.h"
#include "ui/windows/notes_window.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mainWindowTest;

namespace {

struct RouteNotesFromFiles : ::testing::Test, RouteNotesHarness {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(ShowRouteActive()); }
};

} // namespace

// A document whose notes hold two lines, written and read as the program does: the
// window shows them, holds no draft, and Escape records no undo step and leaves the
// document unmodified; a line typed and taken back again changes nothing either.
TEST_F(RouteNotesFromFiles, NotesOfSeveralLinesReadFromAFileCloseUnchangedWithEscape) {
    TRoute written;
    written.Notes = "Col du Lac\nretour par la crete\n\ndepart 7 h";
    const std::string path = folder + "two_lines.vmr";
    ASSERT_TRUE(written.WriteDocument(path, platform::TNameOrigin::User));
    window->SetDocumentFiles({[](TRoute& doc, const std::string& file, platform::TProgress& progress) {
                                  return doc.ReadDocument(file, progress);
                              },
                              {}});
    ui->fileAnswers.push_back({path});
    Item("mnuOpen")->trigger();
    ASSERT_EQ(Doc().FileName, path);
    ASSERT_NE(Doc().Notes.find('\n'), std::string::npos) << "read as several lines";
    ASSERT_FALSE(Doc().Modified);
    const std::string read = Doc().Notes;

    for (const char* run : {"opened and closed", "a letter typed and rubbed out"}) {
        SCOPED_TRACE(run);
        CtrlR();
        TfrmNotes* notes = Notes();
        ASSERT_NE(notes, nullptr);
        ASSERT_TRUE(notes->isVisible());
        ASSERT_TRUE(HasKeys(notes->memNotes));
        EXPECT_EQ(notes->memNotes->toPlainText(),
                  QStringLiteral("Col du Lac\nretour par la crete\n\ndepart 7 h"));
        EXPECT_FALSE(notes->HoldsDraft()) << "nothing was typed";
        if (std::string(run) != "opened and closed") {
            QTest::keyClick(notes->memNotes, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(notes->memNotes, QStringLiteral("x"));
            QTest::keyClick(notes->memNotes, Qt::Key_Backspace);
        }
        QTest::keyClick(notes->memNotes, Qt::Key_Escape);
        EXPECT_FALSE(notes->isVisible());
        EXPECT_EQ(window->Undo().Count(), 0u) << "no route notes change to cancel";
        EXPECT_FALSE(Doc().Modified) << "closing would ask to save";
        EXPECT_EQ(Doc().Notes, read);
    }

    // A line typed is a change: one undo step, the document modified, and the notes saved
    // read back as typed.
    CtrlR();
    TfrmNotes* notes = Notes();
    ASSERT_TRUE(HasKeys(notes->memNotes));
    QTest::keyClick(notes->memNotes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(notes->memNotes, Qt::Key_Return);
    QTest::keyClicks(notes->memNotes, QStringLiteral("retour 18 h"));
    QTest::keyClick(notes->memNotes, Qt::Key_Escape);
    EXPECT_EQ(window->Undo().Count(), 1u);
    EXPECT_TRUE(Doc().Modified);
    EXPECT_EQ(NotesReadBack("saved.vmr"), read + "\r\nretour 18 h");
}

// A draft typed in the notes window, then File > Open of a GPS file that the import
// offer takes: the file opened is a new document, and the window closes without
// writing the draft into it, as it does when a document is opened. Declined, the
// document stays, and so do the window and its draft.
TEST_F(RouteNotesFromFiles, AFileOpenedThroughTheImportOfferClosesTheNotesWindow) {
    TOfferingServices offering(*window);
    const platform::TScopedHook<TGpsServices> hook(GpsServices(), &offering);
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "import accepted" : "import declined");
        Doc().Notes = "first";
        Doc().Modified = false;
        // The draft goes into the document before Open asks about it; No goes on.
        ui->answers = {platform::Answer::No};
        CtrlR();
        TfrmNotes* notes = Notes();
        ASSERT_NE(notes, nullptr);
        ASSERT_TRUE(HasKeys(notes->memNotes));
        QTest::keyClick(notes->memNotes, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(notes->memNotes, QStringLiteral(" draft"));
        ASSERT_EQ(notes->memNotes->toPlainText(), QStringLiteral("first draft"));

        QTimer::singleShot(0, [this, accepted] {
            auto* import = window->findChild<TfrmImport*>();
            ASSERT_NE(import, nullptr);
            QTest::mouseClick(accepted ? import->btOk : import->btCancel, Qt::LeftButton);
        });
        ui->fileAnswers.push_back({Gpx()});
        Item("mnuOpen")->trigger();
        if (!accepted) {
            EXPECT_EQ(Doc().Notes, "first draft") << "the draft went in before the question";
            EXPECT_TRUE(notes->isVisible()) << "nothing was opened";
            EXPECT_EQ(notes->memNotes->toPlainText(), QStringLiteral("first draft"));
            QTest::mouseClick(notes->findChild<QPushButton*>(QStringLiteral("btCancel")), Qt::LeftButton);
            ASSERT_FALSE(notes->isVisible());
            continue;
        }
        ASSERT_FALSE(Doc().Points.empty()) << "the track was imported";
        EXPECT_FALSE(notes->isVisible()) << "the window of the old document stayed open";
        const std::string notesNow = Doc().Notes;
        EXPECT_EQ(notesNow.find("draft"), std::string::npos);
        CtrlR();
        ASSERT_TRUE(notes->isVisible());
        EXPECT_EQ(notes->memNotes->toPlainText(), QString::fromStdString(notesNow));
        QTest::keyClick(notes->memNotes, Qt::Key_Escape);
        EXPECT_EQ(Doc().Notes, notesNow);
    }
}
