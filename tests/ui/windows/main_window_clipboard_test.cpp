// Edit > Copy and Paste of the main window: GPX on the clipboard from the
// route and balises pages only, text fields keeping their own shortcuts, and a
// paste that joins the route with one undo step. The import opener on a GPS file.
#include "gps/windows/gpx_clipboard.h"
#include "gps/windows/import_dialog.h"
#include "main_window_harness.h"
#include "platform/string_false_alarms.h"
#include "route/undo.h"
#include "ui/windows/paste_window.h"
#include "window_wait.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace mainWindowTest {
namespace {

struct MainWindowClipboard : MainWindow {
    STRING_FALSE_ALARMS_OFF
    MainWindowClipboard() {
        TRoute& doc = window->Document();
        doc.Clear();
        doc.Scaler.origin.gridType = GridUTM;
        doc.Scaler.origin.x = 500000;
        doc.Scaler.origin.y = 5000000;
        doc.Scaler.zone = 31;
        doc.Scaler.datum = DatumWGS84;
        doc.Scaler.axisLength.angular = false;
        doc.Scaler.axisLength.distance = TDistance(1000, duMeters);
        doc.Scaler.Recalculate();
        for (int i = 0; i < 4; ++i) {
            TWayPoint p;
            p.Pos.x = 500100 + 100 * i;
            p.Pos.y = 4999900;
            p.Name = "R" + std::to_string(i + 1);
            p.SectionStart = i == 0;
            doc.Points.push_back(p);
        }
        doc.SetCurrent(std::next(doc.Points.begin()));
        doc.ComputeDistances();
        window->RefreshPointPanel(); // the window follows its document, as after an open
    }
    STRING_FALSE_ALARMS_ON
    void ShowPage(const char* name) {
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabMain"));
        tabs->setCurrentWidget(window->findChild<QWidget*>(QLatin1String(name)));
    }
    std::string Clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
};

TEST_F(MainWindowClipboard, CopyOnTheRoutePageTakesTheSelectedStretch) {
    ShowPage("tabRoute");
    Item("mnuCopy")->trigger();
    ASSERT_TRUE(ClipboardHasGPX());
    EXPECT_TRUE(Item("mnuPaste")->isEnabled());
    TRoute copied;
    copied.Clear();
    ASSERT_TRUE(ReadGPXDocumentFromClipboard(copied));
    ASSERT_EQ(copied.Points.size(), 1u); // the current point alone is selected
    EXPECT_EQ(copied.Points.front().Name, "R2");
}

TEST_F(MainWindowClipboard, CopyOnOtherPagesLeavesTheClipboardAlone) {
    QGuiApplication::clipboard()->setText(QStringLiteral("kept text"));
    EXPECT_FALSE(Item("mnuPaste")->isEnabled());
    for (const char* page : {"tabReleve", "tabScale", "tabOptions"}) {
        ShowPage(page);
        Item("mnuCopy")->trigger();
        EXPECT_EQ(Clipboard(), "kept text") << page;
    }
}

TEST_F(MainWindowClipboard, TextFieldsKeepCtrlCAndCtrlV) {
    window->show();
    ShowPage("tabRoute");
    auto* field = new QLineEdit(window->findChild<QWidget*>(QStringLiteral("tabRoute")));
    field->setText(QStringLiteral("typed words"));
    field->show();
    ASSERT_TRUE(testing_support::GiveKeysTo(*field));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "typed words");
    field->clear();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text().toStdString(), "typed words");
    EXPECT_EQ(window->Document().Points.size(), 4u);
}

// The menu's Copy, Paste and Select All act on the document while the point
// panel's fields have the focus, as they have right after a document opens.
TEST_F(MainWindowClipboard, TheEditMenuActsOnTheDocumentWhateverHasTheFocus) {
    window->show();
    ShowPage("tabRoute");
    auto* x = window->findChild<QLineEdit*>(QStringLiteral("txX"));
    auto* name = window->findChild<QLineEdit*>(QStringLiteral("txNom"));
    ASSERT_NE(x, nullptr);
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(testing_support::GiveKeysTo(*x));
    QGuiApplication::clipboard()->setText(QStringLiteral("kept text"));
    Item("mnuSelectAll")->trigger();
    Item("mnuCopy")->trigger();
    ASSERT_TRUE(ClipboardHasGPX()) << Clipboard();
    EXPECT_TRUE(Item("mnuPaste")->isEnabled());
    TRoute copied;
    copied.Clear();
    ASSERT_TRUE(ReadGPXDocumentFromClipboard(copied));
    EXPECT_EQ(copied.Points.size(), 4u) << "every point, selected by the menu's Select All";

    name->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), name);
    const std::string nameBefore = name->text().toStdString();
    const std::size_t steps = window->Undo().Count();
    bool asked = false;
    QTimer::singleShot(0, [&asked] {
        auto* paste = qobject_cast<TfrmPaste*>(QApplication::activeModalWidget());
        ASSERT_NE(paste, nullptr) << "the paste options are asked";
        asked = true;
        paste->accept();
    });
    Item("mnuPaste")->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(window->Undo().Count(), steps + 1);
    EXPECT_GT(window->Document().Points.size(), 4u);
    EXPECT_EQ(name->text().toStdString(), nameBefore) << "no GPX text in the field";
    for (const TWayPoint& p : window->Document().Points)
        EXPECT_EQ(p.Name.find('<'), std::string::npos) << p.Name;
}

TEST_F(MainWindowClipboard, PasteJoinsTheRouteWithOneUndoStep) {
    ShowPage("tabRoute");
    Item("mnuCopy")->trigger();
    const std::size_t steps = window->Undo().Count();
    // Cancelling the paste options pastes nothing.
    QTimer::singleShot(0, [] {
        auto* paste = qobject_cast<TfrmPaste*>(QApplication::activeModalWidget());
        ASSERT_NE(paste, nullptr) << "the paste options are asked";
        paste->reject();
    });
    Item("mnuPaste")->trigger();
    EXPECT_EQ(window->Undo().Count(), steps);
    QTimer::singleShot(0, [] {
        auto* paste = qobject_cast<TfrmPaste*>(QApplication::activeModalWidget());
        ASSERT_NE(paste, nullptr);
        paste->accept();
    });
    Item("mnuPaste")->trigger();
    EXPECT_EQ(window->Undo().Count(), steps + 1);
    TRoute& doc = window->Document();
    // R2 pasted after the current point R2: the repeat is removed again.
    std::vector<std::string> names;
    for (const TWayPoint& p : doc.Points)
        names.push_back(p.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"R1", "R2", "R3", "R4"}));
    QGuiApplication::clipboard()->setText(QStringLiteral("no gpx"));
    Item("mnuPaste")->trigger(); // disabled: nothing happens
    EXPECT_EQ(window->Undo().Count(), steps + 1);
}

// A point pasted at the place of the point it follows goes: the point kept takes
// the altitude and time that only the pasted one had.
TEST_F(MainWindowClipboard, PastedRepeatLeavesItsAltitudeAndTimeToThePointKept) {
    ShowPage("tabRoute");
    TRoute& doc = window->Document();
    TWayPoint& current = *doc.Current; // R2
    current.Altitude = 1549.0f;
    current.Interp = false;
    current.Date = 45494.5;
    Item("mnuCopy")->trigger();
    current.Interp = true; // since then, R2 has lost its altitude and time
    current.Altitude = 0.0f;
    current.Date = kNoDate;
    QTimer::singleShot(0, [] {
        auto* paste = qobject_cast<TfrmPaste*>(QApplication::activeModalWidget());
        ASSERT_NE(paste, nullptr);
        paste->accept();
    });
    Item("mnuPaste")->trigger();
    ASSERT_EQ(doc.Points.size(), 4u);
    const TWayPoint& kept = *std::next(doc.Points.begin());
    EXPECT_EQ(kept.Name, "R2");
    EXPECT_FALSE(kept.Interp);
    EXPECT_NEAR(float(kept.Altitude), 1549.0f, 0.2); // feet, through a GPX ele of a tenth of a metre
    EXPECT_NEAR(kept.Date, 45494.5, 0.5 / 86400);
}

TEST_F(MainWindowClipboard, ImportCommandOpensTheDialogAndOkTakesTheData) {
    const std::string track = folder + "walk.gpx";
    WriteBytes(track, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Walk</name><trkseg>"
                      "<trkpt lat=\"45.1\" lon=\"3.1\"/><trkpt lat=\"45.11\" lon=\"3.11\"/>"
                      "</trkseg></trk></gpx>\n");
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = window->findChild<TfrmImport*>();
        ASSERT_NE(dialog, nullptr);
        shown = dialog->isVisible();
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Import");
        dialog->btOk->click();
    });
    EXPECT_TRUE(window->OpenImportDialog(track));
    EXPECT_TRUE(shown);
    EXPECT_EQ(window->Document().Name, "Walk");
    EXPECT_EQ(window->Document().Points.size(), 2u);
    EXPECT_EQ(window->Undo().Count(), 1u);
}

} // namespace
} // namespace mainWindowTest
