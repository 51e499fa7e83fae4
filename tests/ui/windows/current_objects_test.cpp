// The main window as one program: every change of current point, releve, balise,
// page or document commits what was typed first, and every page and window shows
// the new current objects at once. Keys typed in a field belong to the field.
#include "current_objects_fixture.h"

using namespace mainWindowTest;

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

// 1500 typed, then a Shift rectangle over the three points.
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
    ASSERT_TRUE(testing_support::GiveKeysTo(*Panel().btRight));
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
    ASSERT_TRUE(testing_support::GiveKeysTo(*Panel().txNom));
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
