// The main window as one program: every change of current point, releve, balise,
// page or document commits what was typed first, and every page and window shows
// the new current objects at once. Keys typed in a field belong to the field.
#include "map_editing_harness.h"

#include "calibration/windows/axis_frame_window.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/string_false_alarms.h"
#include "route/speed_computer.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/deniv_window.h"
#include "ui/windows/option_windows_openers.h"
#include "ui/windows/options_page.h"
#include "ui/windows/paint_box.h"
#include "ui/windows/point_notes_window.h"
#include "ui/windows/releve_dialog.h"
#include "ui/windows/releve_page.h"
#include "ui/windows/route_info_panel.h"
#include "ui/windows/slope_speeds_dialog.h"
#include "ui/zoom_steps.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace mainWindowTest;

namespace {

struct CurrentObjects : ::testing::Test, MapEditingHarness {
    void SetUp() override { ShowCalibratedRoute({kPoints[0], kPoints[1], kPoints[2]}); }

    TRoute& Doc() { return window->Document(); }
    TPointPanel& Panel() { return window->PointPanel(); }
    TWayPoint& PointAt(int i) { return *std::next(Doc().Points.begin(), i); }
    int CurrentIndex() { return int(std::distance(Doc().Points.begin(), Doc().Current)); }
    QString PageName() { return window->Pages()->currentWidget()->objectName(); }
    // The widget of the window that takes the keys while the window is active.
    std::string FocusName() {
        return window->focusWidget() ? window->focusWidget()->objectName().toStdString() : "none";
    }

    // Typed into a field, which keeps the focus (the map never takes it).
    static void Type(QLineEdit* field, const char* text) {
        field->setText(QString::fromUtf8(text));
        field->setModified(true);
    }

    // Two releves starting at the pixels given, 50 m to the east, commented "c" and "d".
    void AddReleves(QPoint first, QPoint second) {
        Doc().NewReleve(MapAt(first), 50.0, 90.0, "c");
        Doc().NewReleve(MapAt(second), 50.0, 90.0, "d");
        Doc().RecalcScreen();
        window->RefreshEditingPages();
    }

    // Balises of the document's own set at the pixels given, named b0, b1...
    STRING_FALSE_ALARMS_OFF
    void AddBalises(std::initializer_list<QPoint> places) {
        int n = 0;
        for (const QPoint p : places) {
            TWayPoint b(MapAt(p), TAltitude(500.0f), false, false, "b" + std::to_string(n++), "", "",
                        Doc().Scaler);
            Doc().BaliseSets[0].Points.push_back(b);
        }
        Doc().RecalcScreen();
        window->RefreshEditingPages();
    }
    STRING_FALSE_ALARMS_ON

    // One notch forward, turned over a window other than the map.
    static void WheelOver(QWidget* window) {
        ASSERT_NE(window, nullptr);
        const QPoint at(10, 10);
        QWheelEvent event(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &event);
    }

    static constexpr QPoint kPoints[] = {{100, 100}, {200, 100}, {300, 200}};
};

} // namespace

// Each way of moving the current point, with an altitude and a position typed and not applied.
TEST_F(CurrentObjects, TypedValuesGoToTheirPointBeforeTheCurrentPointMoves) {
    const std::pair<const char*, std::function<void(CurrentObjects&)>> moves[] = {
        {"Page Down", [](CurrentObjects& t) { t.window->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier); }},
        {"map click", [](CurrentObjects& t) { t.Click(kPoints[1]); }},
        {"wheel", [](CurrentObjects& t) { t.Wheel(120); }},
        {"> button", [](CurrentObjects& t) { t.Panel().btRight->click(); }},
        // Tool windows hand their wheel turns on to the main window, which steps as on the map.
        {"wheel over the point notes",
         [](CurrentObjects& t) {
             t.Item("mnuPointNotes")->trigger();
             t.WheelOver(t.window->findChild<TfrmPointNotes*>());
         }},
        {"wheel over the elevation window",
         [](CurrentObjects& t) {
             t.Item("mnuDeniv")->trigger();
             t.WheelOver(t.window->findChild<TfrmDeniv*>());
         }},
    };
    for (const auto& [name, move] : moves) {
        window->SetCurrentPoint(Doc().Points.begin());
        const std::size_t undos = window->Undo().Count();
        Type(Panel().txZ, "1500");
        Type(Panel().txY, "4830310");
        move(*this);
        EXPECT_EQ(CurrentIndex(), 1) << name;
        EXPECT_FLOAT_EQ(PointAt(0).Altitude, 1500.0f) << name;
        EXPECT_DOUBLE_EQ(PointAt(0).Pos.y, 4830310.0) << name;
        EXPECT_FLOAT_EQ(PointAt(1).Altitude, 1234.0f) << name << ": nothing lands on the next point";
        EXPECT_GT(window->Undo().Count(), undos) << name;
        EXPECT_EQ(Panel().txZ->text(), QStringLiteral("1234")) << name << ": the panel shows the new point";
        window->UndoCommand();
        window->UndoCommand();
        EXPECT_FLOAT_EQ(PointAt(0).Altitude, 1234.0f) << name;
    }
}

// The case: 1500 typed, then a Shift rectangle over the three points.
TEST_F(CurrentObjects, AShiftSelectionRectangleCommitsWhatWasTypedFirst) {
    Type(Panel().txZ, "1500");
    Press(QPoint(50, 50), Qt::LeftButton, Qt::ShiftModifier);
    MoveHeld(QPoint(51, 51), Qt::LeftButton, Qt::ShiftModifier); // the rectangle's corner
    MoveHeld(QPoint(350, 250), Qt::LeftButton, Qt::ShiftModifier);
    Release(QPoint(350, 250), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Doc().SelectedCount(), 3);
    EXPECT_FLOAT_EQ(PointAt(0).Altitude, 1500.0f) << "the typed altitude went to its point";
    EXPECT_FLOAT_EQ(PointAt(1).Altitude, 1234.0f);
    EXPECT_EQ(Panel().txZ->text(), QString()) << "three points of different altitudes";
    EXPECT_EQ(window->Undo().Count(), 1u);
}

// A text that cannot be read keeps the user with it: no way of changing the current
// point, the page or the document goes on, the text stays to be mended, and mended it
// goes to its point as the change goes on.
TEST_F(CurrentObjects, AFieldThatCannotReadItsTextKeepsTheUserThereAndNothingMoves) {
    AddBalises({QPoint(450, 100)});
    const std::pair<const char*, std::function<void(CurrentObjects&)>> changes[] = {
        {"Page Down", [](CurrentObjects& t) { t.window->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier); }},
        {"map click", [](CurrentObjects& t) { t.Click(kPoints[1]); }},
        {"wheel", [](CurrentObjects& t) { t.Wheel(120); }},
        {"> button", [](CurrentObjects& t) { t.Panel().btRight->click(); }},
        {"Shift rectangle",
         [](CurrentObjects& t) {
             t.Press(QPoint(50, 50), Qt::LeftButton, Qt::ShiftModifier);
             t.MoveHeld(QPoint(51, 51), Qt::LeftButton, Qt::ShiftModifier);
             t.MoveHeld(QPoint(360, 260), Qt::LeftButton, Qt::ShiftModifier);
             t.Release(QPoint(360, 260), Qt::LeftButton, Qt::ShiftModifier);
         }},
        {"balise picked on the map", [](CurrentObjects& t) { t.Click(QPoint(450, 100)); }},
        {"the Balises tab",
         [](CurrentObjects& t) {
             t.window->Pages()->setCurrentWidget(t.window->findChild<QWidget*>(QStringLiteral("tabBalises")));
         }},
        {"New", [](CurrentObjects& t) { t.Item("mnuNouveau")->trigger(); }},
        {"Undo", [](CurrentObjects& t) { t.Item("mnuUndo")->trigger(); }},
    };
    PointAt(1).Altitude = 900.0f; // an undo entry to take back
    window->Undo().Push(Doc(), "setup");
    PointAt(1).Altitude = 1234.0f;
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Type(Panel().txZ, "15O0");
        window->SetStatusText("");
        change(*this);
        EXPECT_EQ(CurrentIndex(), 0);
        EXPECT_EQ(Doc().SelectedCount(), 1);
        EXPECT_EQ(Doc().Points.size(), 3u);
        EXPECT_FALSE(Doc().BaliseSets[0].Points[0].Selected);
        EXPECT_FLOAT_EQ(PointAt(0).Altitude, 1234.0f);
        EXPECT_FLOAT_EQ(PointAt(1).Altitude, 1234.0f) << "the undo went on";
        EXPECT_EQ(Panel().txZ->text(), QStringLiteral("15O0")) << "the text stays to be mended";
        EXPECT_EQ(PageName(), QStringLiteral("tabRoute"));
        EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
        EXPECT_EQ(window->Undo().Count(), 1u);
    }
    // Each refusal named the field and went back to it (the default answer).
    for (const auto& m : ui->messages)
        EXPECT_NE(m.text.find("'Alt.'"), std::string::npos) << m.text;
    Type(Panel().txZ, "1500");
    window->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_FLOAT_EQ(PointAt(0).Altitude, 1500.0f);
}

TEST_F(CurrentObjects, ANumberFieldThatCannotReadItsTextSaysSoAndKeepsTheOldValue) {
    const double y = PointAt(0).Pos.y;
    Panel().txY->setFocus();
    Type(Panel().txY, "4830300+");
    emit Panel().txY->editingFinished();
    EXPECT_DOUBLE_EQ(PointAt(0).Pos.y, y);
    EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
    Type(Panel().txZ, "1300+");
    emit Panel().txZ->editingFinished();
    EXPECT_FLOAT_EQ(PointAt(0).Altitude, 1234.0f);
    EXPECT_EQ(window->Undo().Count(), 0u);
}

TEST_F(CurrentObjects, MovingBetweenPointsLeavesTheFocusOutOfTheFields) {
    window->activateWindow();
    Panel().btRight->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != Panel().btRight) GTEST_SKIP() << "no keyboard focus on this platform";
    window->FormKeyDown(Qt::Key_End, Qt::ControlModifier); // the > button is disabled at the last point
    ASSERT_EQ(CurrentIndex(), 2);
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr)
        << "the focus went into " << QApplication::focusWidget()->objectName().toStdString();
    // The next + starts the add mode instead of typing into a field.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window.get(), Qt::Key_Plus);
    EXPECT_EQ(window->CaptureTarget(), Panel().btAdd);
}

// Sent through QTest, the keys meet the window's shortcuts as a user's keys do.
TEST_F(CurrentObjects, EditingKeysInAFieldActOnTheFieldNotOnThePoints) {
    Item("mnuSelectAll")->trigger();
    window->SetCurrentPoint(Doc().Points.begin()); // one point selected again
    window->activateWindow();
    Panel().txNom->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != Panel().txNom) GTEST_SKIP() << "no keyboard focus on this platform";
    QTest::keyClicks(Panel().txNom, QStringLiteral("Col"));
    QTest::keyClick(Panel().txNom, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Doc().SelectedCount(), 1) << "Ctrl+A selected the points";
    EXPECT_EQ(Panel().txNom->selectedText(), QStringLiteral("Col"));
    QTest::keyClicks(Panel().txNom, QStringLiteral("Refuge"));
    QTest::keyClick(Panel().txNom, Qt::Key_Return);
    EXPECT_EQ(PointAt(0).Name, "Refuge");
    EXPECT_EQ(PointAt(1).Name, "") << "a name typed for one point stays with it";
    // Ctrl+Z in a field undoes the typing of the field, not the document.
    Panel().txZ->setFocus();
    QTest::keyClicks(Panel().txZ, QStringLiteral("7"));
    const std::size_t undos = window->Undo().Count();
    QTest::keyClick(Panel().txZ, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->Undo().Count(), undos);
    EXPECT_EQ(Panel().txZ->text(), QStringLiteral("1234"));
    // + and Insert: a character for the field, a key of the window.
    QTest::keyClick(Panel().txZ, Qt::Key_Plus);
    EXPECT_EQ(window->CaptureTarget(), nullptr);
    EXPECT_EQ(Panel().txZ->text(), QStringLiteral("1234+"));
    QTest::keyClick(Panel().txZ, Qt::Key_Insert);
    EXPECT_EQ(window->CaptureTarget(), Panel().btInsert);
}

TEST_F(CurrentObjects, AReleveCommentStaysWithItsReleveWhenAnotherIsPickedOnTheMap) {
    AddReleves(QPoint(450, 300), QPoint(450, 350));
    TRelevePage& page = *window->RelevePage();
    page.SelectReleve(0, -2);
    ASSERT_EQ(PageName(), QStringLiteral("tabReleve"));
    auto* comment = page.findChild<QLineEdit*>(QStringLiteral("txReleveComment"));
    ASSERT_EQ(comment->text(), QStringLiteral("c"));
    Type(comment, "typed for the first");
    Click(QPoint(450, 350));
    EXPECT_EQ(Doc().CurrentReleve, 1);
    EXPECT_EQ(Doc().Releves[0].GetComment(), "typed for the first");
    EXPECT_EQ(comment->text(), QStringLiteral("d")) << "the page shows the picked releve";
    EXPECT_EQ(page.List()->indexOfTopLevelItem(page.List()->currentItem()), 1);
    emit comment->editingFinished(); // the field is left at last
    EXPECT_EQ(Doc().Releves[1].GetComment(), "d");
}

TEST_F(CurrentObjects, OpeningTheRelevesPageShowsTheCurrentReleve) {
    AddReleves(QPoint(590, 390), QPoint(450, 350));
    window->SetZoomStep(
        window->findChild<QComboBox*>(QStringLiteral("cbZoom"))->findText(QStringLiteral("400 %")));
    window->MapView()->horizontalScrollBar()->setValue(0);
    window->MapView()->verticalScrollBar()->setValue(0);
    const auto start = [&] {
        const TPixelPos screen = Doc().Releves[std::size_t(Doc().CurrentReleve)].GetFirstPoint()->Screen;
        return TPoint{int(screen.x), int(screen.y)};
    };
    ASSERT_FALSE(window->GetVisibleRect().Contains(start())) << "out of view at first";
    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabReleve")));
    EXPECT_TRUE(window->GetVisibleRect().Contains(start()));
}

TEST_F(CurrentObjects, ABalisePickedOnTheMapIsShownInTheEditPanelAndShiftExtendsTheRange) {
    AddBalises({QPoint(450, 100), QPoint(500, 100), QPoint(550, 100)});
    TBalisePage& page = *window->BalisePage();
    auto* txBaliseZ = page.findChild<QLineEdit*>(QStringLiteral("txBaliseZ"));
    auto* grpBalise = page.findChild<QGroupBox*>(QStringLiteral("grpBalise"));
    Click(QPoint(450, 100));
    EXPECT_EQ(PageName(), QStringLiteral("tabBalises"));
    EXPECT_EQ(grpBalise->title().toStdString(), LoadStr(strid::BeaconPrefix) + "b0");
    EXPECT_EQ(txBaliseZ->text(), QStringLiteral("500"));
    // An altitude typed for b0 stays with it when b1 is picked on the map.
    txBaliseZ->setText(QStringLiteral("650"));
    emit txBaliseZ->textEdited(txBaliseZ->text());
    Click(QPoint(500, 100));
    EXPECT_FLOAT_EQ(Doc().BaliseSets[0].Points[0].Altitude, 650.0f);
    EXPECT_FLOAT_EQ(Doc().BaliseSets[0].Points[1].Altitude, 500.0f);
    EXPECT_EQ(grpBalise->title().toStdString(), LoadStr(strid::BeaconPrefix) + "b1");
    // Shift selects from the first unselected balise after the first selected one to the clicked one.
    Click(QPoint(550, 100), Qt::ShiftModifier);
    EXPECT_FALSE(Doc().BaliseSets[0].Points[0].Selected);
    EXPECT_TRUE(Doc().BaliseSets[0].Points[1].Selected);
    EXPECT_TRUE(Doc().BaliseSets[0].Points[2].Selected);
    // Shift on a balise before the first selected one changes nothing.
    Click(QPoint(450, 100), Qt::ShiftModifier);
    EXPECT_FALSE(Doc().BaliseSets[0].Points[0].Selected);
    EXPECT_TRUE(Doc().BaliseSets[0].Points[2].Selected);
}

// A typo in a balise's coordinate or altitude, or in a releve's bearing or distance,
// is refused with the program's message, not read up to the typo.
TEST_F(CurrentObjects, PageNumberFieldsThatCannotReadTheirTextSaySoAndKeepTheOldValue) {
    AddBalises({QPoint(450, 100)});
    Click(QPoint(450, 100));
    ASSERT_EQ(PageName(), QStringLiteral("tabBalises"));
    const TWayPoint& balise = Doc().BaliseSets[0].Points[0];
    const TPos pos = balise.Pos;
    const std::size_t undos = window->Undo().Count();
    const std::pair<const char*, const char*> typed[] = {
        {"txBaliseX", "440O50"}, {"txBaliseY", "4830700+"}, {"txBaliseZ", "65O"}, {"txBaliseX", "x440450"}};
    for (const auto& [name, text] : typed) {
        auto* field = window->BalisePage()->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(field, nullptr) << name;
        window->SetStatusText("");
        field->setText(QString::fromLatin1(text));
        emit field->textEdited(field->text());
        emit field->editingFinished();
        EXPECT_DOUBLE_EQ(balise.Pos.x, pos.x) << name << " " << text;
        EXPECT_DOUBLE_EQ(balise.Pos.y, pos.y) << name << " " << text;
        EXPECT_FLOAT_EQ(balise.Altitude, 500.0f) << name << " " << text;
        EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat)) << name << " " << text;
        EXPECT_EQ(window->Undo().Count(), undos) << name << " " << text;
        window->BalisePage()->RefreshBalisePanel();
    }
    // A number that reads whole still applies, and the message goes with the fault.
    auto* txBaliseX = window->BalisePage()->findChild<QLineEdit*>(QStringLiteral("txBaliseX"));
    txBaliseX->setText(QStringLiteral("440460"));
    emit txBaliseX->textEdited(txBaliseX->text());
    emit txBaliseX->editingFinished();
    EXPECT_DOUBLE_EQ(balise.Pos.x, 440460.0);
    EXPECT_EQ(StatusText(), " ") << "the corrected value leaves no \"Bad input format !\"";

    AddReleves(QPoint(450, 300), QPoint(450, 350));
    window->RelevePage()->SelectReleve(0, -2);
    const auto measures = [&] {
        double bearing = 0.0, distance = 0.0;
        Doc().Releves[0].GetAzimuthDistance(bearing, distance, Doc().Scaler);
        return std::pair{bearing, distance};
    };
    const auto before = measures();
    const std::size_t releveUndos = window->Undo().Count();
    for (const char* name : {"txReleveAzimut", "txReleveDistance"}) {
        auto* field = window->RelevePage()->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(field, nullptr) << name;
        const QString shown = field->text();
        window->SetStatusText("");
        Type(field, "1O0");
        emit field->editingFinished();
        EXPECT_NEAR(measures().first, before.first, 1e-6) << name;
        EXPECT_NEAR(measures().second, before.second, 1e-6) << name;
        EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat)) << name;
        EXPECT_EQ(field->text(), shown) << name << ": the field shows the kept value";
        EXPECT_EQ(window->Undo().Count(), releveUndos) << name;
    }
    for (const char* name : {"txReleveAzimut", "txReleveDistance"}) {
        auto* field = window->RelevePage()->findChild<QLineEdit*>(QLatin1String(name));
        Type(field, "1O0");
        emit field->editingFinished();
        ASSERT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat)) << name;
        Type(field, "100");
        emit field->editingFinished();
        EXPECT_EQ(StatusText(), " ") << name << ": the corrected value leaves no \"Bad input format !\"";
    }
}

TEST_F(CurrentObjects, PointNotesFollowTheCurrentPointAndTheChosenBalise) {
    PointAt(0).Notes = "notes of A";
    window->findChild<QAction*>(QStringLiteral("mnuPointNotes"))->trigger();
    auto* notes = window->findChild<TfrmPointNotes*>();
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->memNotes->toPlainText(), QStringLiteral("notes of A"));
    notes->memNotes->setPlainText(QStringLiteral("notes of A, more"));
    notes->memNotes->document()->setModified(true);
    window->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_EQ(PointAt(0).Notes, "notes of A, more");
    EXPECT_EQ(notes->memNotes->toPlainText(), QString()) << "the window shows B";
    notes->memNotes->setPlainText(QStringLiteral("notes of B"));
    notes->memNotes->document()->setModified(true);
    notes->CommitNotes();
    EXPECT_EQ(PointAt(0).Notes, "notes of A, more");
    EXPECT_EQ(PointAt(1).Notes, "notes of B");

    AddBalises({QPoint(450, 100)});
    Doc().BaliseSets[0].Points[0].Notes = "balise notes";
    Click(QPoint(450, 100));
    EXPECT_EQ(notes->memNotes->toPlainText(), QStringLiteral("balise notes"));
    EXPECT_FALSE(notes->memNotes->isReadOnly()) << "a balise of the document is editable";
    notes->close();
}

// Every command that replaces or rewrites the points leaves the panel showing the document.
TEST_F(CurrentObjects, ThePointPanelFollowsTheRouteCommands) {
    const std::pair<const char*, std::function<void(CurrentObjects&)>> commands[] = {
        {"New", [](CurrentObjects& t) { t.window->NewDocument(); }},
        {"New with same map", [](CurrentObjects& t) { t.window->NewKeepMap(); }},
        {"Delete all",
         [](CurrentObjects& t) {
             t.ui->answers.push_back(platform::Answer::Yes);
             t.window->DeleteAllPoints();
         }},
        {"Reverse", [](CurrentObjects& t) { t.window->ReverseRoute(); }},
        {"Delete names", [](CurrentObjects& t) { t.window->DeletePointNames(); }},
    };
    for (const auto& [name, command] : commands) {
        if (Doc().Points.empty()) {
            for (const QPoint p : kPoints)
                Doc().AddPoint(MapAt(p), TAltitude(1234.0f), false, false, "", "");
            Doc().RecalcScreen();
        }
        PointAt(0).Name = "first";
        PointAt(0).Altitude = 900.0f;
        window->SetCurrentPoint(std::next(Doc().Points.begin(), 2));
        window->SetCurrentPoint(Doc().Points.begin());
        Doc().Modified = false;
        ASSERT_EQ(Panel().txNom->text(), QStringLiteral("first")) << name;
        Panel().btAdd->click();
        command(*this);
        const bool has = !Doc().Points.empty() && Doc().Current != Doc().Points.end();
        EXPECT_EQ(Panel().txNom->text().toStdString(), has ? Doc().Current->Name.str() : "") << name;
        EXPECT_EQ(Panel().txZ->text().toStdString(), has ? Doc().Current->Altitude.Text() : "") << name;
        EXPECT_EQ(Panel().txNom->isEnabled(), has) << name;
        EXPECT_EQ(Panel().btSuppr->isEnabled(), has) << name;
        EXPECT_EQ(Panel().btRight->isEnabled(), has && std::next(Doc().Current) != Doc().Points.end())
            << name;
        if (name == std::string("New") || name == std::string("New with same map")) {
            EXPECT_EQ(window->CaptureTarget(), nullptr) << name << ": the add mode ends";
            EXPECT_TRUE(ui->messages.empty()) << name << ": " << ui->LastText();
            EXPECT_FALSE(window->AskSaveChanges()) << name;
            EXPECT_TRUE(ui->messages.empty()) << name << ": nothing changed, nothing asked";
        }
        window->CancelCaptureMode();
    }
    // New refreshes the calibration page from the new document.
    std::string x, y;
    Doc().Scaler.origin.Format(x, y, Doc().Scaler.datum);
    EXPECT_EQ(window->CalibrationPage().txMapX->text().toStdString(), x);
}

// A document read from its file on its map: New with the same map leaves the Route
// page empty and, nothing having changed since, New, Open and closing ask nothing.
TEST_F(CurrentObjects, NewWithTheSameMapAfterOpeningADocumentLeavesNothingBehind) {
    window->SetDocumentFiles({[](TRoute& doc, const std::string& file, platform::TProgress& progress) {
                                  return doc.ReadDocument(file, progress);
                              },
                              [](TRoute& doc, const std::string& file, platform::TProgress& progress) {
                                  return doc.WriteDocument(file, platform::TNameOrigin::User, progress);
                              }});
    PointAt(0).Name = "first";
    PointAt(0).Altitude = 900.0f;
    const std::string file = folder + "walk.vmr";
    ASSERT_TRUE(Doc().WriteDocument(file, platform::TNameOrigin::User));
    window->NewDocument();
    ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
    window->OpenDocument(file);
    ASSERT_EQ(Doc().Points.size(), 3u);
    ASSERT_EQ(Panel().txNom->text(), QStringLiteral("first"));
    ASSERT_FALSE(Doc().Modified);
    Panel().txNom->setFocus(); // where the user last clicked

    Item("mnuNewKeepMap")->trigger();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_TRUE(Doc().Points.empty());
    EXPECT_FALSE(Doc().Scaler.picture->isNull()) << "the map stays";
    for (QLineEdit* field : {Panel().txX, Panel().txY, Panel().txZ, Panel().txNom}) {
        EXPECT_EQ(field->text(), QString()) << field->objectName().toStdString();
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    }
    QApplication::processEvents();
    EXPECT_FALSE(Doc().Modified);
    EXPECT_FALSE(window->AskSaveChanges()) << "as closing asks";
    EXPECT_TRUE(ui->messages.empty()) << "closing: " << ui->LastText();
    Item("mnuNouveau")->trigger();
    EXPECT_TRUE(ui->messages.empty()) << "New: " << ui->LastText();
    ui->fileAnswers.push_back({file});
    Item("mnuOpen")->trigger();
    EXPECT_TRUE(ui->messages.empty()) << "Open: " << ui->LastText();
    EXPECT_EQ(Doc().Points.size(), 3u);
}

TEST_F(CurrentObjects, UnappliedCalibrationChangesAreOfferedBeforeTheDocumentGoes) {
    TCalibrationPage& page = window->CalibrationPage();
    page.AutoReferential(25000, 150);
    ASSERT_TRUE(page.btApply->isEnabled());
    Doc().Modified = false;
    ui->answers.push_back(platform::Answer::Cancel);
    window->NewDocument();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->LastText(), LoadStr(strid::AskApplyScaleChanges));
    EXPECT_EQ(Doc().Points.size(), 3u) << "Cancel keeps the document";
    EXPECT_TRUE(Doc().Scaler.editing);
    // A point drag while editing keeps the page on the edited calibration.
    Press(kPoints[2]);
    MoveHeld(kPoints[2] + QPoint(10, 10));
    Release(kPoints[2] + QPoint(10, 10));
    EXPECT_TRUE(page.btApply->isEnabled());
    ui->answers.push_back(platform::Answer::Yes); // apply
    ui->answers.push_back(platform::Answer::No);  // do not save
    window->NewDocument();
    EXPECT_EQ(ui->messages.size(), 3u);
    EXPECT_TRUE(Doc().Points.empty());
    EXPECT_FALSE(page.btApply->isEnabled());
}

TEST_F(CurrentObjects, TheAxisFrameWindowEnablesApplyAndThePageShowsItsFrame) {
    TCalibrationPage& page = window->CalibrationPage();
    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabScale")));
    EXPECT_TRUE(page.IsCalibrationButton(page.btPoint1));
    EXPECT_TRUE(page.IsCalibrationButton(page.btAddCalPoint));
    EXPECT_FALSE(page.IsCalibrationButton(page.btAuto));
    EXPECT_FALSE(page.IsCalibrationButton(page.btCal));
    page.btCal->click();
    auto* frame = window->findChild<TfrmCal*>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    EXPECT_TRUE(page.btApply->isEnabled());
    const double before = Doc().Scaler.frame[0].x;
    frame->btMoveClick(frame->btLeft);
    ASSERT_TRUE(Doc().Scaler.editCopy);
    EXPECT_NE(Doc().Scaler.editCopy->frame[0].x, before);
    EXPECT_TRUE(page.btApply->isEnabled());
    page.btApply->click();
    EXPECT_NE(Doc().Scaler.frame[0].x, before) << "the adjusted frame is applied";
    EXPECT_FALSE(frame->isVisible());

    // The diagram beside the frame buttons: the frame's red lines on the page.
    const QImage diagram = page.tpbScaler->grab().toImage();
    int red = 0;
    for (int y = 0; y < diagram.height(); ++y)
        for (int x = 0; x < diagram.width(); ++x)
            if (const QColor c = diagram.pixelColor(x, y); c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++red;
    EXPECT_GT(red, 40) << "the axes are drawn";
}

TEST_F(CurrentObjects, TheInformationListFollowsTheFirstRouteAsItIsDrawn) {
    const TOptions saved = GetOptions();
    GetOptions().Feet = false;
    GetOptions().DistanceUnit = duMeters;
    ui->answers.push_back(platform::Answer::No); // the drawn route is not saved
    window->NewKeepMap();
    ASSERT_TRUE(Doc().Points.empty());
    EXPECT_TRUE(window->RouteInfoPanel()->Lines().empty());
    Panel().btAdd->click();
    Click(QPoint(100, 300));
    EXPECT_FALSE(window->RouteInfoPanel()->Lines().empty()) << "the first point's figures show at once";
    Click(QPoint(400, 300));
    ASSERT_EQ(Doc().Points.size(), 2u);
    bool length = false;
    for (const std::string& line : window->RouteInfoPanel()->Lines())
        length = length || line.find("300.0 m") != std::string::npos;
    EXPECT_TRUE(length) << "a 300 m route";
    GetOptions() = saved;
}

TEST_F(CurrentObjects, DurationsFollowAChangeOfSpeedProfile) {
    const std::vector<TSlopeSpeeds> profiles = GetSpeedComputer()->Profiles;
    const std::int16_t profile = GetSpeedComputer()->Current;
    Doc().AddPoint(MapAt(QPoint(590, 390)), TAltitude(1500.0f), false, false, "", "");
    Doc().RecalcScreen();
    window->DocumentChangedByDialog();
    const std::vector<std::string> before = window->RouteInfoPanel()->Lines();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfrmSlopeSpeeds*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < 4; ++i)
            dialog->findChild<QPushButton*>(QStringLiteral("btSpeedUp"))->click();
        dialog->btOkClick();
    });
    Item("mnuSlopeSpeeds")->trigger();
    EXPECT_NE(window->RouteInfoPanel()->Lines(), before) << "the durations are those of the faster profile";
    GetSpeedComputer()->Profiles = profiles;
    GetSpeedComputer()->Current = profile;
}

// Picked on the map or in the list, the releve's list takes the keys: the arrows
// pick the next one and F2 renames it.
TEST_F(CurrentObjects, APickedReleveGivesItsListTheKeys) {
    AddReleves(QPoint(450, 300), QPoint(450, 350));
    QTreeWidget* list = window->RelevePage()->List();
    Panel().txNom->setFocus();
    ASSERT_EQ(window->focusWidget(), Panel().txNom);
    Click(QPoint(450, 300));
    ASSERT_EQ(Doc().CurrentReleve, 0);
    ASSERT_EQ(PageName(), QStringLiteral("tabReleve"));
    EXPECT_EQ(window->focusWidget(), list) << FocusName();
    window->findChild<QLineEdit*>(QStringLiteral("txReleveComment"))->setFocus();
    list->setCurrentItem(list->topLevelItem(1));
    ASSERT_EQ(Doc().CurrentReleve, 1);
    EXPECT_EQ(window->focusWidget(), list) << FocusName();
}

// The releve dialog ends the add mode armed before it, and its new releve is
// selected on its page, against the releve current before.
TEST_F(CurrentObjects, AddRecordEndsThePickModeAndShowsTheNewReleve) {
    AddReleves(QPoint(450, 300), QPoint(450, 350));
    Panel().btAdd->click();
    ASSERT_EQ(window->CaptureTarget(), Panel().btAdd);
    Item("mnuReleveManuel")->trigger();
    EXPECT_EQ(window->CaptureTarget(), nullptr) << "the add mode does not wait behind the dialog";
    auto* dialog = window->findChild<TfrmReleve*>();
    ASSERT_NE(dialog, nullptr);
    TypeReleve(*dialog, QPoint(300, 300), QStringLiteral("70"), QStringLiteral("45"));
    dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
    ASSERT_EQ(Doc().Releves.size(), 3u);
    EXPECT_EQ(Doc().CurrentReleve, 2);
    EXPECT_EQ(PageName(), QStringLiteral("tabReleve"));
    QTreeWidget* list = window->RelevePage()->List();
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 2);
    // The keys go there once the window is active again.
    EXPECT_EQ(window->focusWidget(), list) << FocusName();
    // A map click now is a click, not a point.
    const std::size_t points = Doc().Points.size();
    Click(QPoint(550, 380));
    EXPECT_EQ(Doc().Points.size(), points);
}

// The position fields are named as positions are shown: x and y, or longitude and
// latitude in degrees.
TEST_F(CurrentObjects, ThePointPanelNamesItsAxesAsPositionsAreShown) {
    const TOptions saved = GetOptions();
    auto* page = window->findChild<TOptionsPage*>(QStringLiteral("optionsPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Panel().lbX->text(), QStringLiteral("&x :"));
    EXPECT_EQ(Panel().lbY->text(), QStringLiteral("y :"));
    EXPECT_EQ(Panel().lbX->buddy(), Panel().txX);
    page->cbPosition->setCurrentIndex(PosDisplayDegrees);
    page->OnChangeOption(page->cbPosition);
    ASSERT_EQ(GetOptions().PositionUnit, PosDisplayDegrees);
    EXPECT_EQ(Panel().lbX->text(), QStringLiteral("&lon :"));
    EXPECT_EQ(Panel().lbY->text(), QStringLiteral("lat :"));
    page->cbPosition->setCurrentIndex(PosDisplayMeters);
    page->OnChangeOption(page->cbPosition);
    EXPECT_EQ(Panel().lbX->text(), QStringLiteral("&x :"));
    if (GetOptions().HasBackup()) GetOptions().RestoreBackup();
    GetOptions() = saved;
}

// An edit in the panel draws again only the marks, labels and segments of the
// points it changes, as a drawing made anew shows them; a typed position out of
// view is brought into view.
TEST_F(CurrentObjects, APointEditDrawsItsPointAgainAndATypedPositionComesIntoView) {
    const QRect visible = window->GetVisibleRect().ToQRect();
    const auto shown = [&] { return ShownView(); };
    window->InvalidateMap();
    shown();
    Type(Panel().txZ, "1500");
    emit Panel().txZ->editingFinished();
    ASSERT_FLOAT_EQ(PointAt(0).Altitude, 1500.0f);
    const QImage edited = shown();
    const TViewFrame& frame = window->MapViewFrame();
    ASSERT_TRUE(frame.DrewLastTime());
    const QRect redrawn = frame.RedrawnLastTime().boundingRect();
    EXPECT_TRUE(redrawn.contains(kPoints[0])) << "the point's mark";
    EXPECT_LT(redrawn.width() * redrawn.height(), visible.width() * visible.height() / 4)
        << "not the whole map: " << redrawn.width() << " x " << redrawn.height();
    Type(Panel().txNom, "Col");
    emit Panel().txNom->textEdited(Panel().txNom->text());
    const QImage named = shown();
    EXPECT_NE(named, edited) << "the label shows";
    EXPECT_TRUE(frame.RedrawnLastTime().boundingRect().contains(kPoints[0])) << "the point's label";
    window->InvalidateMap();
    EXPECT_EQ(named, shown()) << "as a drawing made anew";

    window->SetZoomStep(zoomSteps::IndexOfZoom(4.0));
    window->MapView()->horizontalScrollBar()->setValue(0);
    window->MapView()->verticalScrollBar()->setValue(0);
    const TPos far = MapAt(QPoint(560, 360));
    Type(Panel().txX, QString::number(far.x, 'f', 0).toUtf8().constData());
    Type(Panel().txY, QString::number(far.y, 'f', 0).toUtf8().constData());
    emit Panel().txY->editingFinished();
    ASSERT_NEAR(PointAt(0).Pos.x, far.x, 1e-6);
    const TPixelPos& screen = PointAt(0).Screen;
    EXPECT_TRUE(window->GetVisibleRect().Contains(TPoint{int(screen.x), int(screen.y)}))
        << "the point at " << screen.x << ", " << screen.y;
}
