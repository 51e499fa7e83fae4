// The small windows of the main window: route notes, about box, paste options,
// shortcut chart, magnifier and point notes; and a picture of each, with the
// options page, in the build folder.
#include "main_window_harness.h"
#include "window_shots.h"
#include "window_texts.h"

#include "route/undo.h"
#include "ui/windows/about_window.h"
#include "ui/windows/magnifier.h"
#include "ui/windows/notes_window.h"
#include "ui/windows/option_windows_openers.h"
#include "ui/windows/paste_window.h"
#include "ui/windows/point_notes_window.h"
#include "ui/windows/shortcut_chart.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWheelEvent>

using namespace mainWindowTest;
using windowShots::RunEvents;
using windowShots::SaveShot;

namespace {

// Sends one key press, with no release, straight to the target, so it needs no keyboard focus.
// With key left at 0 the press carries only its text; Escape and Ctrl+Z are sent the other way, by
// key code with an empty text.
void Type(QWidget* target, const QString& text, int key = 0,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // sendEvent delivers before it returns, so the press can live on the stack and the caller can
    // check the effect on the next line.
    QCoreApplication::sendEvent(target, &press);
}

// Joins the main window and the recording user interface of the harness with helpers to add points
// and find the small windows.
struct SmallWindows : ::testing::Test, Harness {
    // Adds three points 1000 apart along x, at altitudes 100, 200 and 300. The middle one has no
    // name and is the only one given true for the flag after the altitude. The last one added,
    // "top", is the current point afterwards, which the point notes tests count on.
    void AddPoints() {
        const char* names[] = {"start", "", "top"};
        for (int i = 0; i < 3; ++i) {
            TPos pos;
            pos.x = 1000.0 * i;
            window->Document().AddPoint(pos, 100.0f * float(i + 1), i == 1, false, names[i], "");
        }
    }
    // Finds a small window by its type alone among the direct children of the main window. The
    // result is null if there is none, and the first match if there are several.
    template <class W> W* Only() { return window->findChild<W*>(QString(), Qt::FindDirectChildrenOnly); }
};

} // namespace

TEST_F(SmallWindows, NotesDropATypedHashKeepAPastedOneAndOkRecordsOneUndoOnlyForAChange) {
    window->Document().Notes = "old";
    ShowNotesWindow(*window);
    TfrmNotes* notes = Only<TfrmNotes>();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->memNotes->toPlainText(), QStringLiteral("old"));
    // The count is taken before the first OK, so both checks below measure from the same start: no
    // entry for the unchanged text, exactly one for the edit.
    const std::size_t entries = window->Undo().Count();
    notes->btOkClick();
    EXPECT_EQ(window->Undo().Count(), entries) << "unchanged: nothing recorded";
    // The pointer found above is used again after this call, so the test relies on the window
    // being hidden and shown again, not built anew.
    ShowNotesWindow(*window);
    // The keys go in at the cursor, which must stand after "old" for the result to read "old!".
    notes->memNotes->moveCursor(QTextCursor::End);
    Type(notes->memNotes, QStringLiteral("#"));
    Type(notes->memNotes, QStringLiteral("!"));
    EXPECT_EQ(notes->memNotes->toPlainText(), QStringLiteral("old!")) << "a typed # is dropped";
    // insertPlainText changes the text without a key press, as a paste does, so the filter on
    // typed keys does not see this #.
    notes->memNotes->insertPlainText(QStringLiteral("\n#ROUTE pasted"));
    notes->btOkClick();
    EXPECT_EQ(window->Document().Notes, "old!\n#ROUTE pasted") << "a pasted # is kept";
    EXPECT_EQ(window->Undo().Count(), entries + 1);
    EXPECT_FALSE(notes->isVisible());
}

TEST_F(SmallWindows, NotesCancelAndEscape) {
    ShowNotesWindow(*window);
    TfrmNotes* notes = Only<TfrmNotes>();
    notes->memNotes->setPlainText(QStringLiteral("draft"));
    // Cleared after the draft is set, so that the check below shows whether Cancel itself marks
    // the document as changed.
    window->Document().Modified = false;
    notes->btCancelClick();
    EXPECT_EQ(window->Document().Notes, "");
    EXPECT_FALSE(window->Document().Modified);
    ShowNotesWindow(*window);
    notes->memNotes->setPlainText(QStringLiteral("kept"));
    // The key goes to the text field, where the focus is when a user types, and must still close
    // the window with its text kept.
    Type(notes->memNotes, QString(), Qt::Key_Escape);
    EXPECT_EQ(window->Document().Notes, "kept") << "Escape keeps the text, like OK";
}

// The notes window never writes into a document other than the one it showed.
TEST_F(SmallWindows, NotesWindowClosesWhenTheDocumentIsReplaced) {
    window->Document().Notes = "first";
    ShowNotesWindow(*window);
    TfrmNotes* notes = Only<TfrmNotes>();
    notes->memNotes->setPlainText(QStringLiteral("typed for the first"));
    // The text goes into the document before the question; No lets it go.
    ui->answers.push_back(platform::Answer::No);
    window->NewDocument();
    EXPECT_FALSE(notes->isVisible());
    // The window is hidden but still exists, so a late OK can be tried: it must not carry the
    // first document's text into the new one.
    notes->btOkClick();
    EXPECT_EQ(window->Document().Notes, "");
}

TEST_F(SmallWindows, AboutBoxAndItsAddress) {
    // Built directly and not run as a modal dialog, so its labels can be read without a timer;
    // Localize is called by hand before the captions are checked.
    TfrmAbout about(window.get());
    about.Localize();
    // The program's own four-number version, the one its documents carry.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(about.findChild<QLabel*>(QStringLiteral("lbVersion"))->text())
                    .hasMatch());
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label3"))->text(),
              QStringLiteral("Info., suggestions, write to:"));
    // An address that ends in a slash gets the index page added. One that already names an html
    // page stays as it is, and the capitals in its ending make no difference.
    EXPECT_EQ(TfrmAbout::PageAddress("https://x.org/"), "https://x.org/index.html");
    EXPECT_EQ(TfrmAbout::PageAddress("https://x.org/Page.HTML"), "https://x.org/Page.HTML");
    // The harness records the address in ui->opened, where the test can read it.
    about.lbURLClick();
    ASSERT_EQ(ui->opened.size(), 1u);
    EXPECT_EQ(ui->opened[0], "https://tervolen.org/index.html");
    SaveShot(about, "about_window");
}

TEST_F(SmallWindows, PasteOptionsStartAfterAndKeepTheLastChoice) {
    // AskPasteOptions does not return until its dialog closes, so the answers are queued first.
    // The timer fires inside the dialog's own event loop, where the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [] {
        auto* paste = qobject_cast<TfrmPaste*>(QApplication::activeModalWidget());
        ASSERT_NE(paste, nullptr);
        EXPECT_TRUE(paste->rdgAfter->isChecked());
        EXPECT_FALSE(paste->chkReverse->isChecked());
        EXPECT_EQ(paste->chkReverse->text(), QStringLiteral("Reverse paste (return path)"));
        paste->rdgBefore->setChecked(true);
        paste->chkReverse->setChecked(true);
        SaveShot(*paste, "paste_window");
        paste->accept();
    });
    // The result tests false when the dialog is rejected, as the second call shows; when accepted
    // it holds the two choices.
    const auto first = AskPasteOptions(*window);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->before);
    EXPECT_TRUE(first->reverse);
    QTimer::singleShot(0, [] {
        auto* paste = qobject_cast<TfrmPaste*>(QApplication::activeModalWidget());
        ASSERT_NE(paste, nullptr);
        EXPECT_TRUE(paste->rdgBefore->isChecked()) << "the last choice stays";
        paste->reject();
    });
    EXPECT_FALSE(AskPasteOptions(*window));
}

// The paste window takes the room its captions need: neither radio button is cut,
// from the side or from above.
TEST_F(SmallWindows, PasteOptionsShowTheirTextsWhole) {
    QStringList cut;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* paste = qobject_cast<TfrmPaste*>(QApplication::activeModalWidget());
        ASSERT_NE(paste, nullptr);
        // Set once the dialog is found. Without it, a callback that never got that far would leave
        // the list of cut texts empty and look like success.
        shown = true;
        cut = windowTexts::CutTexts(paste);
        EXPECT_GE(paste->width(), 366);
        EXPECT_GE(paste->height(), 141);
        // A button lower than its minimum size hint would have its caption cut from above or
        // below.
        for (QRadioButton* b : {paste->rdgAfter, paste->rdgBefore})
            EXPECT_GE(b->height(), b->minimumSizeHint().height()) << b->text().toStdString();
        paste->reject();
    });
    EXPECT_FALSE(AskPasteOptions(*window));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// The about box opened from its command is captioned by it and the program's name.
TEST_F(SmallWindows, AboutBoxIsCaptionedWithTheProgramsName) {
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        caption = about->windowTitle();
        about->reject();
    });
    // The trigger returns only after the queued callback has closed the dialog, so the caption is
    // filled in by the next line.
    Item("mnuAbout")->trigger();
    EXPECT_EQ(caption, QStringLiteral("About Tervolen"));
}

// The about box, opened from the menu, shows the program's icon, which the main window
// and the application carry too.
TEST_F(SmallWindows, AboutBoxShowsTheProgramsIcon) {
    QImage shown;
    QTimer::singleShot(0, [&shown] {
        auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        // The picture is copied out while the dialog is open, as its label may not outlive the
        // dialog.
        shown = about->findChild<QLabel*>(QStringLiteral("imApp"))->pixmap().toImage();
        about->reject();
    });
    Item("mnuAbout")->trigger();
    ASSERT_FALSE(shown.isNull()) << "no icon in the about box";
    EXPECT_EQ(shown.size(), QSize(32, 32));
    // Counts the pixels that are not fully transparent. More than 512 of the 1024 must be painted,
    // so an icon of the right size but nearly empty does not pass.
    int painted = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            painted += qAlpha(shown.pixel(x, y)) > 0;
    EXPECT_GT(painted, 32 * 32 / 2) << "an icon that is mostly blank";
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST_F(SmallWindows, ShortcutChartPassesKeysToTheMainWindow) {
    // Leaves one entry on the undo list, so the Ctrl+Z sent to the chart has something to take
    // back and the count falls from 1 to 0.
    window->Undo().Push(window->Document(), "first");
    window->Document().Name = "changed";
    ShowShortcutChart(*window);
    TfrmShortCuts* chart = Only<TfrmShortCuts>();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Lines().size(), 51u);
    Type(chart, QString(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->Undo().Count(), 0u) << "Ctrl+Z undid in the main window";
    const QImage picture = chart->Render();
    // The rendered picture has one row for each of the 51 lines, with no margin above or below.
    EXPECT_EQ(picture.height(), 51 * chart->RowHeight());
    SaveShot(*chart, "shortcut_chart");
}

TEST_F(SmallWindows, MagnifierRepaintsOnlyOnAChangeAndShowsTheNextZoom) {
    ToggleMagnifier(*window);
    TfrmLoupe* loupe = Only<TfrmLoupe>();
    ASSERT_NE(loupe, nullptr);
    EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("mnuLoupe"))->isChecked());
    TScaler& scaler = window->Document().Scaler;
    window->SetZoomStep(10); // 100 %
    loupe->SetPosition(40, 50, &scaler);
    const int repaints = loupe->RepaintRequests();
    // The same position and scaler again must not ask for a repaint, so the count stays where the
    // first call left it.
    loupe->SetPosition(40, 50, &scaler);
    EXPECT_EQ(loupe->RepaintRequests(), repaints);
    // The magnifier shows twice the map's zoom at both ends tried: 1.0 gives 2.0 here, and 20.0
    // gives 40.0 below.
    EXPECT_DOUBLE_EQ(loupe->MagnifiedZoom(), 2.0);
    window->SetZoomStep(22); // 2000 %
    EXPECT_DOUBLE_EQ(loupe->MagnifiedZoom(), 40.0);
    window->SetZoomStep(10);
    SaveShot(*loupe, "magnifier");
    // Closing the window itself, not through the command, must also clear the command's check
    // mark.
    loupe->close();
    EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("mnuLoupe"))->isChecked());
}

TEST_F(SmallWindows, PointNotesCaptionAndCommitBeforeTheWheelMovesThePoint) {
    // The captions below are in kilometres and metres, so the units are set here and not left to
    // whatever the options held.
    GetOptions().DistanceUnit = 0;
    GetOptions().Feet = false;
    AddPoints();
    ShowPointNotesWindow(*window);
    TfrmPointNotes* notes = Only<TfrmPointNotes>();
    ASSERT_NE(notes, nullptr);
    // The distance follows the slope: each leg is 1000 m along and 100 m up, the root of
    // 1,010,000, about 1004.99 m. Two legs give 2009.98, shown as 2 km 010, and one gives 1 km
    // 005.
    EXPECT_EQ(notes->windowTitle(), QStringLiteral("top - 2 km 010 - 300 m"));
    window->Document().SetCurrent(std::next(window->Document().Points.begin()));
    // The current point was changed on the document directly, so the window is told to read it
    // again.
    notes->Refresh();
    EXPECT_EQ(notes->windowTitle(), QStringLiteral("(no name) - 1 km 005")) << "interpolated: no altitude";
    EXPECT_EQ(notes->panPicture->text(), QStringLiteral("No picture"));
    EXPECT_FALSE(notes->btCancel->isEnabled());

    const std::size_t entries = window->Undo().Count();
    notes->CommitNotes();
    EXPECT_EQ(window->Undo().Count(), entries) << "nothing typed, nothing recorded";
    notes->memNotes->setPlainText(QStringLiteral("bridge"));
    // setPlainText leaves the text marked as unmodified, so the mark that typing would set is put
    // on by hand before the wheel turns.
    notes->memNotes->document()->setModified(true);
    // One notch of the wheel, -120, moves from the second point to the first. The notes must be
    // stored before that move, or "bridge" would be lost or land on the wrong point.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(notes, &wheel);
    EXPECT_EQ(std::next(window->Document().Points.begin())->Notes, "bridge");
    EXPECT_EQ(window->Undo().Count(), entries + 1) << "one point notes change";
    // The main window takes the turn as its own: back to the first point, which the window shows.
    EXPECT_EQ(window->Document().Current, window->Document().Points.begin());
    const QString shown = notes->memNotes->toPlainText();
    EXPECT_EQ(shown.toStdString(), window->Document().Points.front().Notes);
    Type(notes->memNotes, QStringLiteral("#"));
    EXPECT_EQ(notes->memNotes->toPlainText(), shown);
}

TEST_F(SmallWindows, PointNotesPictureLinkAndScreenshot) {
    AddPoints();
    const std::string picture = folder + "bridge.png";
    ASSERT_TRUE(PositionPicture(400, 100).save(QString::fromStdString(picture)));
    ShowPointNotesWindow(*window);
    TfrmPointNotes* notes = Only<TfrmPointNotes>();
    const std::size_t entries = window->Undo().Count();
    ui->fileAnswers.push_back({picture});
    notes->btBitmapClick();
    EXPECT_EQ(window->Document().Current->Picture, picture);
    EXPECT_EQ(window->Undo().Count(), entries + 1);
    EXPECT_EQ(notes->ShownPicture(), picture);
    EXPECT_TRUE(notes->imBitmap->isVisible());
    EXPECT_TRUE(notes->btCancel->isEnabled());
    // The count of loads is compared across a refresh, so a picture already shown is not read from
    // disk a second time.
    const int loads = notes->PictureLoads();
    notes->Refresh();
    EXPECT_EQ(notes->PictureLoads(), loads) << "the same picture is not loaded again";
    // Linking again starts from the linked picture, in its own folder.
    ui->fileAnswers.push_back({}); // the user cancels
    notes->btBitmapClick();
    // The request splits the linked path into a file name and a folder, so the file window opens
    // on the present picture.
    EXPECT_EQ(ui->fileRequests.back().fileName, "bridge.png");
    EXPECT_EQ(ui->fileRequests.back().initialFolder, folder);
    EXPECT_EQ(window->Document().Current->Picture, picture);
    SaveShot(*notes, "point_notes_window");
    // This button removes the picture's link; it does not close the window or undo the notes.
    notes->btCancelClick();
    EXPECT_EQ(window->Document().Current->Picture, "");
    EXPECT_EQ(notes->panPicture->text(), QStringLiteral("No picture"));
}

TEST_F(SmallWindows, MissingPictureKeepsItsLinkToBeRemoved) {
    AddPoints();
    // No file of this name is written, so the link points at nothing when the window opens.
    window->Document().Current->Picture = folder + "gone.jpg";
    ShowPointNotesWindow(*window);
    TfrmPointNotes* notes = Only<TfrmPointNotes>();
    EXPECT_EQ(notes->panPicture->text(), QStringLiteral("File does not exist"));
    // The button stays enabled although no picture can be shown, since it is the way to remove the
    // dead link.
    EXPECT_TRUE(notes->btCancel->isEnabled());
}

TEST_F(SmallWindows, NoPointNoSelection) {
    // Opened with no points in the document, the window must still appear, with its caption saying
    // so and its controls disabled.
    ShowPointNotesWindow(*window);
    TfrmPointNotes* notes = Only<TfrmPointNotes>();
    EXPECT_EQ(notes->windowTitle(), QStringLiteral("No sélection"));
    EXPECT_FALSE(notes->memNotes->isEnabled());
    EXPECT_FALSE(notes->btBitmap->isEnabled());
}

TEST_F(SmallWindows, NotesWindowAndOptionsPageScreenshots) {
    window->Document().Notes = "Leave the car at the bridge.\nWater at the hut.";
    ShowNotesWindow(*window);
    SaveShot(*Only<TfrmNotes>(), "notes_window");
    // A maximized window would not keep the size set next, and the picture's size would then
    // depend on the screen.
    window->setWindowState(Qt::WindowNoState);
    window->resize(1084, 724);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabMain"));
    tabs->setCurrentIndex(4);
    window->show();
    // Lets the showing and layout of the window take place before the page is grabbed.
    RunEvents();
    EXPECT_TRUE(tabs->currentWidget()->grab().save(QCoreApplication::applicationDirPath() +
                                                   QStringLiteral("/options_page.png")));
}
