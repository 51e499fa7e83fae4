// The current objects when the document, its map or its calibration changes,
// and the lists and durations that follow the route.
#include "current_objects_fixture.h"

using namespace mainWindowTest;

// A document read from its file on its map: New with the same map leaves the Route
// page empty and, nothing having changed since, New, Open and closing ask nothing.
TEST_F(CurrentObjects, NewWithTheSameMapAfterOpeningADocumentLeavesNothingBehind) {
    // The window reads and writes documents through these two callbacks, so the Open steps below
    // go through the real file format and not a stub.
    window->SetDocumentFiles({[](TRoute& doc, const std::string& file, platform::TProgress& progress) {
                                  return doc.ReadDocument(file, progress);
                              },
                              [](TRoute& doc, const std::string& file, platform::TProgress& progress) {
                                  return doc.WriteDocument(file, platform::TNameOrigin::User, progress);
                              }});
    // Set straight in the document, so the Route page can show "first" further down only if the
    // name came back from the file.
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
    // Emptying and disabling a focused field also takes its focus away, and that must not count as
    // an edit of the point that has just gone.
    Panel().txNom->setFocus(); // where the user last clicked

    Item("mnuNewKeepMap")->trigger();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_TRUE(Doc().Points.empty());
    EXPECT_FALSE(Doc().Scaler.picture->isNull()) << "the map stays";
    for (QLineEdit* field : {Panel().txX, Panel().txY, Panel().txZ, Panel().txNom}) {
        EXPECT_EQ(field->text(), QString()) << field->objectName().toStdString();
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    }
    // Lets events queued by the focus change arrive first, as a late one could still mark the
    // document modified.
    QApplication::processEvents();
    EXPECT_FALSE(Doc().Modified);
    EXPECT_FALSE(window->AskSaveChanges()) << "as closing asks";
    EXPECT_TRUE(ui->messages.empty()) << "closing: " << ui->LastText();
    Item("mnuNouveau")->trigger();
    EXPECT_TRUE(ui->messages.empty()) << "New: " << ui->LastText();
    // Queued as the reply to the file dialog that Open shows, so the test does not stop there.
    ui->fileAnswers.push_back({file});
    Item("mnuOpen")->trigger();
    EXPECT_TRUE(ui->messages.empty()) << "Open: " << ui->LastText();
    EXPECT_EQ(Doc().Points.size(), 3u);
}

// Goes through the question twice: Cancel must leave document and edit as they were, then Yes must
// apply the edit before the document is dropped.
TEST_F(CurrentObjects, UnappliedCalibrationChangesAreOfferedBeforeTheDocumentGoes) {
    TCalibrationPage& page = window->CalibrationPage();
    page.AutoReferential(25000, 150);
    ASSERT_TRUE(page.btApply->isEnabled());
    // With the flag cleared, only the pending calibration is left to ask about, hence exactly one
    // message below.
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
    // Answers are used in the order queued: the calibration question comes first, then the one
    // about saving. With the cancelled question before them, that makes three messages.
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
    // Opening the frame window is enough to enable Apply, before any arrow is pressed.
    EXPECT_TRUE(page.btApply->isEnabled());
    // The move must show up in the edit copy first; the scaler's own frame takes it over on Apply,
    // which also closes the window.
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
    // Counts clearly red pixels: (255, 0, 0) passes, while white fails because its green is 255.
    int red = 0;
    for (int y = 0; y < diagram.height(); ++y)
        for (int x = 0; x < diagram.width(); ++x)
            if (const QColor c = diagram.pixelColor(x, y); c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++red;
    EXPECT_GT(red, 40) << "the axes are drawn";
}

TEST_F(CurrentObjects, TheInformationListFollowsTheFirstRouteAsItIsDrawn) {
    // The options are shared by the whole program, so they are copied here and put back at the
    // end; the length is looked for in metres.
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
    // Level with the first click and 400 - 100 = 300 pixels to its right, which at one metre per
    // pixel gives the 300.0 m sought below.
    Click(QPoint(400, 300));
    ASSERT_EQ(Doc().Points.size(), 2u);
    bool length = false;
    for (const std::string& line : window->RouteInfoPanel()->Lines())
        length = length || line.find("300.0 m") != std::string::npos;
    EXPECT_TRUE(length) << "a 300 m route";
    GetOptions() = saved;
}

TEST_F(CurrentObjects, DurationsFollowAChangeOfSpeedProfile) {
    // The dialog changes the shared speed computer, so its profiles and current index are kept for
    // restoring.
    const std::vector<TSlopeSpeeds> profiles = GetSpeedComputer()->Profiles;
    const std::int16_t profile = GetSpeedComputer()->Current;
    // Adding a point directly bypasses the window, so the screen positions and the lists are
    // refreshed by hand before the first reading is taken.
    Doc().AddPoint(MapAt(QPoint(590, 390)), TAltitude(1500.0f), false, false, "", "");
    Doc().RecalcScreen();
    window->DocumentChangedByDialog();
    const std::vector<std::string> before = window->RouteInfoPanel()->Lines();
    // Must be queued before the menu item is triggered: the modal dialog holds up trigger() until
    // it closes, and this runs inside the dialog's own event loop, where OK ends it.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfrmSlopeSpeeds*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < 4; ++i)
            dialog->findChild<QPushButton*>(QStringLiteral("btSpeedUp"))->click();
        dialog->btOkClick();
    });
    Item("mnuSlopeSpeeds")->trigger();
    // The route is the same in both readings, so a difference in the lines comes from the speeds.
    EXPECT_NE(window->RouteInfoPanel()->Lines(), before) << "the durations are those of the faster profile";
    GetSpeedComputer()->Profiles = profiles;
    GetSpeedComputer()->Current = profile;
}
