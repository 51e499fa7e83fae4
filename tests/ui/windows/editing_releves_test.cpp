// The main window's releve page and the releve entry dialog.
#include "editing_pages_harness.h"

#include "route/undo.h"
#include "ui/windows/releve_dialog.h"
#include "ui/windows/releve_page.h"
#include "window_wait.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

using namespace mainWindowTest;
using editingPagesTest::EditingPages;

// Drives the main window's releve page and entry dialog through their own widgets, then reads the
// outcome from the document, the undo count and the lists. Each test changes the document first
// and calls RefreshEditingPages before it looks at the page. From there it sets texts and boxes,
// presses keys, or calls the handler that ends an edit. The dialog is reached as a child of the
// window after ReleveManuelCommand, which returns while the dialog is still open.
TEST_F(EditingPages, ReleveDistanceRefusesATextThatIsNoNumber) {
    TPos start;
    start.x = 500000.0;
    start.y = 4800000.0;
    Doc().NewReleve(start, 500.0, 90.0, "c");
    window->RefreshEditingPages();
    TRelevePage& page = *window->RelevePage();
    QLineEdit* distance = page.DistanceEdit();
    // Counted after NewReleve, so that the comparisons below measure the distance edits alone.
    const std::size_t undos = window->Undo().Count();
    distance->setText(QStringLiteral("abc"));
    // QLineEdit::setText clears the modified flag, so it is set afterwards, as typing would set
    // it. Setting it before the text would have no effect.
    distance->setModified(true);
    page.AzimuthOrDistanceExit(true);
    EXPECT_EQ(Doc().Releves[0].GetPointCount(), 2) << "the end point stays";
    EXPECT_EQ(window->Undo().Count(), undos);
    EXPECT_EQ(distance->text(), QStringLiteral("abc")) << "what was typed stays, to be corrected";
    EXPECT_EQ(page.RefusedField(), distance);
    distance->setText(QStringLiteral("0"));
    distance->setModified(true);
    page.AzimuthOrDistanceExit(true);
    EXPECT_EQ(Doc().Releves[0].GetPointCount(), 1) << "an explicit 0 deletes the end point";
    // The refused text added no undo step and the 0 adds one, so the count is exactly one above
    // the start.
    EXPECT_EQ(window->Undo().Count(), undos + 1);
}

TEST_F(EditingPages, ReleveDialogAddsAReleveFromATypedPoint) {
    window->RefreshEditingPages();
    window->ReleveManuelCommand();
    auto* dialog = window->findChild<TfrmReleve*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->opClic->isChecked());
    dialog->chkAutoSave->setChecked(false);
    EXPECT_FALSE(dialog->Accept()) << "no point typed";
    // The literal is split because a hex escape takes every hex digit that follows it: in one
    // piece, the "c" or "e" after \xA9 would be read as part of the escape.
    EXPECT_EQ(ui->LastText(), "Position de d\xC3\xA9part non sp\xC3\xA9"
                              "cifi\xC3\xA9"
                              "e");
    dialog->txX->setText(QStringLiteral("500100"));
    dialog->txY->setText(QStringLiteral("4800200"));
    // The distance is typed in kilometres and kept in metres: 1.5 here reads back as 1500 below.
    dialog->txReleve->setText(QStringLiteral("1.5"));
    dialog->txAzimut->setText(QStringLiteral("90"));
    dialog->cbPointFormat->setCurrentIndex(-1); // nothing chosen: the document's own grid
    EXPECT_TRUE(dialog->Accept());
    ASSERT_EQ(Doc().Releves.size(), 1u);
    EXPECT_EQ(Doc().Releves[0].GetPointCount(), 2);
    double azimuth = 0.0, distance = 0.0;
    Doc().Releves[0].GetAzimuthDistance(azimuth, distance, Doc().Scaler);
    EXPECT_NEAR(azimuth, 90.0, 0.05);
    EXPECT_NEAR(distance, 1500.0, 1e-6);
    EXPECT_EQ(window->RelevePage()->List()->topLevelItemCount(), 1);
    dialog->close();
}

TEST_F(EditingPages, ReleveDialogTakesAPickedPoint) {
    window->RefreshEditingPages();
    window->ReleveManuelCommand();
    auto* dialog = window->findChild<TfrmReleve*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->btPointClic->isEnabled());
    // The other choice is made first, so that opClic found checked at the end shows that the pick
    // switched it.
    dialog->opRoute->setChecked(true);
    dialog->btPointClic->click();
    EXPECT_FALSE(dialog->isVisible()) << "the dialog steps aside for the map click";
    EXPECT_EQ(window->CaptureTarget(), dialog->btPointClic) << "the map waits for the click";
    TPos picked;
    picked.x = 500123.4;
    picked.y = 4800567.8;
    window->ReleveDialogPicked(picked);
    EXPECT_TRUE(dialog->opClic->isChecked());
    // Coordinates are shown rounded to the nearest metre: 500123.4 gives 500123, and 4800567.8
    // gives 4800568 where cutting off the decimals would give 4800567.
    EXPECT_EQ(dialog->txX->text(), QStringLiteral("500123"));
    EXPECT_EQ(dialog->txY->text(), QStringLiteral("4800568"));
    dialog->close();
}

TEST_F(EditingPages, RenamingAReleveRowRenamesItsStartPoint) {
    AddTwoReleves();
    // The end point gets a name beforehand, so that the empty name expected after the rename is a
    // change and not the default.
    Doc().Releves[0].GetLastPoint()->Name = "end";
    window->RefreshEditingPages();
    QTreeWidget* list = window->RelevePage()->List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    list->topLevelItem(0)->setText(0, QStringLiteral("North"));
    EXPECT_EQ(Doc().Releves[0].GetFirstPoint()->Name, "North");
    EXPECT_EQ(Doc().Releves[0].GetLastPoint()->Name, "");
    // Deleting the last releve makes the one before it current.
    window->RelevePage()->SelectReleve(1, -2);
    window->RelevePage()->DeleteCurrentReleve();
    EXPECT_EQ(Doc().Releves.size(), 1u);
    EXPECT_EQ(Doc().CurrentReleve, 0);
    // The page is not refreshed by the test after the deletion, so the list must have followed it
    // by itself.
    EXPECT_EQ(list->topLevelItemCount(), 1);
}

// The page's lists head their columns in the program's language, the points'
// coordinate columns after the grid they are listed in.
TEST_F(EditingPages, ReleveListsHeadTheirColumnsInTheProgramsTexts) {
    AddTwoReleves();
    window->RefreshEditingPages();
    const struct {
        const char* list;
        QStringList headers;
    } lists[] = {
        {"lvReleves", {QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Hour")}},
        {"lvRelevePoints", {QStringLiteral("n\u00B0"), QStringLiteral("x"), QStringLiteral("y")}},
    };
    for (const auto& l : lists) {
        auto* list = window->RelevePage()->findChild<QTreeWidget*>(QLatin1String(l.list));
        ASSERT_NE(list, nullptr) << l.list;
        QStringList shown;
        // All the columns are gathered and compared as one list, so an extra, missing or misplaced
        // column fails as well as a wrong text.
        for (int c = 0; c < list->columnCount(); ++c)
            shown << list->headerItem()->text(c);
        EXPECT_EQ(shown, l.headers) << l.list;
    }
}

TEST_F(EditingPages, F2OnTheReleveListRenamesTheSelectedReleve) {
    AddTwoReleves();
    window->RefreshEditingPages();
    window->show();
    // The page must be in front in a shown window, because openEditor counts only visible editors.
    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabReleve")));
    QTreeWidget* list = window->RelevePage()->List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const auto f2 = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &press);
    };
    // Gives the visible line edit inside the list, or null when no row is being edited.
    const auto openEditor = [&]() -> QLineEdit* {
        for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    };
    // The date column is current: F2 still edits the name.
    list->setCurrentItem(list->topLevelItem(1), 1);
    ASSERT_TRUE(list->topLevelItem(1)->isSelected());
    f2();
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), list->topLevelItem(1)->text(0));
    editor->setText(QStringLiteral("Nord"));
    // The view may close its editor through posted events and a deferred delete, so both are
    // flushed before the checks. The editor pointer may dangle afterwards and must be fetched
    // again with openEditor.
    const auto key = [&](QWidget* to, int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &press);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    key(editor, Qt::Key_Return);
    EXPECT_EQ(Doc().Releves[1].GetLabel(), "Nord");
    EXPECT_NE(Doc().Releves[0].GetLabel(), "Nord");

    // Escape in the focused editor drops the typed name (it does not leave the field and keep it).
    f2();
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The keys in the editor, as after a click into it.
    ASSERT_TRUE(testing_support::GiveKeysTo(*editor));
    editor->setText(QStringLiteral("Sud"));
    key(editor, Qt::Key_Escape);
    EXPECT_EQ(openEditor(), nullptr);
    EXPECT_EQ(Doc().Releves[1].GetLabel(), "Nord");

    // Clearing the selection leaves the current item in place, so this shows that F2 goes by the
    // selection and not by the current row.
    list->clearSelection();
    f2();
    EXPECT_EQ(openEditor(), nullptr) << "nothing selected, nothing to rename";
}
