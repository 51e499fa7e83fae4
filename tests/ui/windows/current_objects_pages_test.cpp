// The pages, lists and panels follow the current point, releve and balise, and
// their fields refuse what they cannot read.
#include "current_objects_fixture.h"

using namespace mainWindowTest;

// The comment is typed but the field is not left before the other releve is clicked, so the click
// itself has to store the text in the first releve before the page is filled from the second.
TEST_F(CurrentObjects, AReleveCommentStaysWithItsReleveWhenAnotherIsPickedOnTheMap) {
    AddReleves(QPoint(450, 300), QPoint(450, 350));
    TRelevePage& page = *window->RelevePage();
    page.SelectReleve(0, -2);
    ASSERT_EQ(PageName(), QStringLiteral("tabReleve"));
    auto* comment = page.findChild<QLineEdit*>(QStringLiteral("txReleveComment"));
    ASSERT_EQ(comment->text(), QStringLiteral("c"));
    // Type marks the field as modified, which setText alone would clear, and sends no signal.
    // Until the click, nothing has told the page that there is a text to store.
    Type(comment, "typed for the first");
    Click(QPoint(450, 350));
    EXPECT_EQ(Doc().CurrentReleve, 1);
    EXPECT_EQ(Doc().Releves[0].GetComment(), "typed for the first");
    EXPECT_EQ(comment->text(), QStringLiteral("d")) << "the page shows the picked releve";
    EXPECT_EQ(page.List()->indexOfTopLevelItem(page.List()->currentItem()), 1);
    // This late signal comes when the field already shows "d" and releve 1 is current. A handler
    // still holding the earlier text would write it over releve 1 here.
    emit comment->editingFinished(); // the field is left at last
    EXPECT_EQ(Doc().Releves[1].GetComment(), "d");
}

// Both releves lie towards the right and the bottom of the map, so that at 400 % with the view at
// the top left the current one starts outside it. Changing the page must then scroll the map.
TEST_F(CurrentObjects, OpeningTheRelevesPageShowsTheCurrentReleve) {
    AddReleves(QPoint(590, 390), QPoint(450, 350));
    window->SetZoomStep(
        window->findChild<QComboBox*>(QStringLiteral("cbZoom"))->findText(QStringLiteral("400 %")));
    window->MapView()->horizontalScrollBar()->setValue(0);
    window->MapView()->verticalScrollBar()->setValue(0);
    // Screen is read again at each call rather than kept, as it depends on the zoom. CurrentReleve
    // is used as an index without a check, so a releve has to be current.
    const auto start = [&] {
        const TPixelPos screen = Doc().Releves[std::size_t(Doc().CurrentReleve)].GetFirstPoint()->Screen;
        return TPoint{int(screen.x), int(screen.y)};
    };
    // Without this check the test could pass with a page that does not scroll, the start being in
    // view from the beginning.
    ASSERT_FALSE(window->GetVisibleRect().Contains(start())) << "out of view at first";
    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabReleve")));
    EXPECT_TRUE(window->GetVisibleRect().Contains(start()));
}

// The three balises stand 50 pixels apart on one row, at indices 0, 1 and 2 of the set, so that
// each click picks one and the ranges can be followed by index.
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
    // setText does not emit textEdited, so the signal of a user's typing is sent by hand. No
    // editingFinished follows: 650 has to be in b0 once b1 is picked, without the field having
    // been left in the usual way.
    emit txBaliseZ->textEdited(txBaliseZ->text());
    Click(QPoint(500, 100));
    EXPECT_FLOAT_EQ(Doc().BaliseSets[0].Points[0].Altitude, 650.0f);
    EXPECT_FLOAT_EQ(Doc().BaliseSets[0].Points[1].Altitude, 500.0f);
    EXPECT_EQ(grpBalise->title().toStdString(), LoadStr(strid::BeaconPrefix) + "b1");
    // Shift selects from the first unselected balise after the first selected one to the clicked one.
    Click(QPoint(550, 100), Qt::ShiftModifier);
    // Before the Shift click b1 (index 1) was the one selected. The first unselected balise after
    // it is index 2, which is also the clicked one, so the range is 2 to 2: b2 joins b1 and b0
    // stays out.
    EXPECT_FALSE(Doc().BaliseSets[0].Points[0].Selected);
    EXPECT_TRUE(Doc().BaliseSets[0].Points[1].Selected);
    EXPECT_TRUE(Doc().BaliseSets[0].Points[2].Selected);
    // Shift on a balise before the first selected one changes nothing.
    Click(QPoint(450, 100), Qt::ShiftModifier);
    // The clicked index 0 lies before the first selected index 1, so there is no range to fill,
    // and the selection of b1 and b2 is not replaced by b0 either.
    EXPECT_FALSE(Doc().BaliseSets[0].Points[0].Selected);
    EXPECT_TRUE(Doc().BaliseSets[0].Points[2].Selected);
}

// A typo in a balise's coordinate or altitude, or in a releve's bearing or distance,
// is refused with the program's message, not read up to the typo.
TEST_F(CurrentObjects, PageNumberFieldsThatCannotReadTheirTextSaySoAndKeepTheOldValue) {
    AddBalises({QPoint(450, 100)});
    Click(QPoint(450, 100));
    ASSERT_EQ(PageName(), QStringLiteral("tabBalises"));
    // The reference reads the live balise at each check, while pos is a copy taken before the
    // typing and gives the values to compare with.
    const TWayPoint& balise = Doc().BaliseSets[0].Points[0];
    const TPos pos = balise.Pos;
    const std::size_t undos = window->Undo().Count();
    // The typos are a letter O among the digits, a sign at the end and a letter in front. A reader
    // stopping at the first bad character would take 440 from "440O50", 65 from "65O" and the
    // whole 4830700 from "4830700+", so the result has to show that the entire text was judged.
    const std::pair<const char*, const char*> typed[] = {
        {"txBaliseX", "440O50"}, {"txBaliseY", "4830700+"}, {"txBaliseZ", "65O"}, {"txBaliseX", "x440450"}};
    for (const auto& [name, text] : typed) {
        auto* field = window->BalisePage()->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(field, nullptr) << name;
        // Cleared in each round, or the message of the round before would satisfy the check on the
        // status text.
        window->SetStatusText("");
        field->setText(QString::fromLatin1(text));
        // The two signals are sent in the order a user's typing and then leaving the field would
        // give them, since setText sends neither.
        emit field->textEdited(field->text());
        emit field->editingFinished();
        EXPECT_DOUBLE_EQ(balise.Pos.x, pos.x) << name << " " << text;
        EXPECT_DOUBLE_EQ(balise.Pos.y, pos.y) << name << " " << text;
        EXPECT_FLOAT_EQ(balise.Altitude, 500.0f) << name << " " << text;
        EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat)) << name << " " << text;
        // A refused text must not leave an undo entry either, or the user would have an Undo that
        // changes nothing.
        EXPECT_EQ(window->Undo().Count(), undos) << name << " " << text;
        // The panel is refreshed before the next typo, so that a bad text left in one field does
        // not take part in the trial of another.
        window->BalisePage()->RefreshBalisePanel();
    }
    // A number that reads whole still applies, and the message goes with the fault.
    auto* txBaliseX = window->BalisePage()->findChild<QLineEdit*>(QStringLiteral("txBaliseX"));
    // The test does not clear the status text here, after the refusals above, so the check below
    // fails if the message outlives the valid edit.
    txBaliseX->setText(QStringLiteral("440460"));
    emit txBaliseX->textEdited(txBaliseX->text());
    emit txBaliseX->editingFinished();
    EXPECT_DOUBLE_EQ(balise.Pos.x, 440460.0);
    EXPECT_EQ(StatusText(), " ") << "the corrected value leaves no \"Bad input format !\"";

    AddReleves(QPoint(450, 300), QPoint(450, 350));
    window->RelevePage()->SelectReleve(0, -2);
    // Bearing and distance are worked out from the releve through the Scaler at each call. They
    // are therefore compared within 1e-6, and with the values found before the typing rather than
    // with the 90 and 50 given to NewReleve.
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
        window->SetStatusText("");
        // Read up to the letter O, this text would give 1, a valid bearing and a valid distance,
        // so a partial read would show up in the measures.
        Type(field, "1O0");
        emit field->editingFinished();
        EXPECT_NEAR(measures().first, before.first, 1e-6) << name;
        EXPECT_NEAR(measures().second, before.second, 1e-6) << name;
        EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat)) << name;
        EXPECT_EQ(field->text(), QStringLiteral("1O0")) << name << ": what was typed stays, to be corrected";
        EXPECT_EQ(window->Undo().Count(), releveUndos) << name;
    }
    // The first loop leaves "1O0" in the distance field, and the bearing is corrected first: its
    // message has to go once its own text reads. The status is not cleared by the test between the
    // typo and the 100, and the ASSERT makes sure that there was a message to remove.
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

// One notes window stays open through the whole test while the object it shows changes from point
// A to point B and then to a balise. Text must be stored in the object it was typed for before the
// window is filled again.
TEST_F(CurrentObjects, PointNotesFollowTheCurrentPointAndTheChosenBalise) {
    PointAt(0).Notes = "notes of A";
    window->findChild<QAction*>(QStringLiteral("mnuPointNotes"))->trigger();
    auto* notes = window->findChild<TfrmPointNotes*>();
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->memNotes->toPlainText(), QStringLiteral("notes of A"));
    notes->memNotes->setPlainText(QStringLiteral("notes of A, more"));
    // setPlainText resets the document's modified flag, so it is set by hand as typing would set
    // it.
    notes->memNotes->document()->setModified(true);
    // Nothing commits the notes explicitly here: moving to the next point has to do it, while A is
    // still the current one.
    window->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_EQ(PointAt(0).Notes, "notes of A, more");
    EXPECT_EQ(notes->memNotes->toPlainText(), QString()) << "the window shows B";
    notes->memNotes->setPlainText(QStringLiteral("notes of B"));
    notes->memNotes->document()->setModified(true);
    // This time the commit is made without a move. The checks on both points show that the window
    // now writes to B and has let go of A.
    notes->CommitNotes();
    EXPECT_EQ(PointAt(0).Notes, "notes of A, more");
    EXPECT_EQ(PointAt(1).Notes, "notes of B");

    AddBalises({QPoint(450, 100)});
    // The notes are written straight into the balise before it is clicked, as the window reads
    // them when the choice changes.
    Doc().BaliseSets[0].Points[0].Notes = "balise notes";
    Click(QPoint(450, 100));
    EXPECT_EQ(notes->memNotes->toPlainText(), QStringLiteral("balise notes"));
    EXPECT_FALSE(notes->memNotes->isReadOnly()) << "a balise of the document is editable";
    notes->close();
}

// Every command that replaces or rewrites the points leaves the panel showing the document.
TEST_F(CurrentObjects, ThePointPanelFollowsTheRouteCommands) {
    // The commands run in this order on one window and one document, so each starts from what the
    // one before left. The setup at the head of the loop has to bring back a named first point for
    // all of them.
    const std::pair<const char*, std::function<void(CurrentObjects&)>> commands[] = {
        {"New", [](CurrentObjects& t) { t.window->NewDocument(); }},
        {"New with same map", [](CurrentObjects& t) { t.window->NewKeepMap(); }},
        {"Delete all",
         [](CurrentObjects& t) {
             // The answer is queued before the call because the command asks its question while it
             // runs.
             t.ui->answers.push_back(platform::Answer::Yes);
             t.window->DeleteAllPoints();
         }},
        {"Reverse", [](CurrentObjects& t) { t.window->ReverseRoute(); }},
        {"Delete names", [](CurrentObjects& t) { t.window->DeletePointNames(); }},
    };
    for (const auto& [name, command] : commands) {
        // A command that empties the route leaves nothing for the next one to act on, so the three
        // points are put back, with their screen positions worked out again.
        if (Doc().Points.empty()) {
            for (const QPoint p : kPoints)
                Doc().AddPoint(MapAt(p), TAltitude(1234.0f), false, false, "", "");
            Doc().RecalcScreen();
        }
        PointAt(0).Name = "first";
        PointAt(0).Altitude = 900.0f;
        // Name and altitude were written straight into the document, behind the panel's back.
        // Going to the third point and back makes a real change of current point, so that the
        // panel reads them.
        window->SetCurrentPoint(std::next(Doc().Points.begin(), 2));
        window->SetCurrentPoint(Doc().Points.begin());
        // Cleared last, after the edits of the setup, so that the New commands find nothing to
        // save and have no question to ask.
        Doc().Modified = false;
        ASSERT_EQ(Panel().txNom->text(), QStringLiteral("first")) << name;
        Panel().btAdd->click();
        command(*this);
        // Current is the end iterator when no point is current, so every use of it below is
        // guarded by has. In the check of btRight the && also keeps std::next from being applied
        // to the end.
        const bool has = !Doc().Points.empty() && Doc().Current != Doc().Points.end();
        EXPECT_EQ(Panel().txNom->text().toStdString(), has ? Doc().Current->Name.str() : "") << name;
        EXPECT_EQ(Panel().txZ->text().toStdString(), has ? Doc().Current->Altitude.Text() : "") << name;
        EXPECT_EQ(Panel().txNom->isEnabled(), has) << name;
        EXPECT_EQ(Panel().btSuppr->isEnabled(), has) << name;
        EXPECT_EQ(Panel().btRight->isEnabled(), has && std::next(Doc().Current) != Doc().Points.end())
            << name;
        // name is a const char*, so it is compared through std::string; a plain == would compare
        // addresses.
        if (name == std::string("New") || name == std::string("New with same map")) {
            EXPECT_EQ(window->CaptureTarget(), nullptr) << name << ": the add mode ends";
            EXPECT_TRUE(ui->messages.empty()) << name << ": " << ui->LastText();
            EXPECT_FALSE(window->AskSaveChanges()) << name;
            EXPECT_TRUE(ui->messages.empty()) << name << ": nothing changed, nothing asked";
        }
        // The end of the add mode is checked for the two New commands alone. It is cancelled here
        // for all, so that the next click on btAdd arms it afresh.
        window->CancelCaptureMode();
    }
    // New refreshes the calibration page from the new document.
    std::string x, y;
    // The expected text is formatted from the document's own origin and datum, so the check does
    // not depend on a fixed coordinate.
    Doc().Scaler.origin.Format(x, y, Doc().Scaler.datum);
    EXPECT_EQ(window->CalibrationPage().txMapX->text().toStdString(), x);
}

// Picked on the map or in the list, the releve's list takes the keys: the arrows
// pick the next one and F2 renames it.
TEST_F(CurrentObjects, APickedReleveGivesItsListTheKeys) {
    AddReleves(QPoint(450, 300), QPoint(450, 350));
    QTreeWidget* list = window->RelevePage()->List();
    // The focus is first put in a field of another panel, and checked, so that finding it in the
    // list afterwards is due to the click.
    Panel().txNom->setFocus();
    ASSERT_EQ(window->focusWidget(), Panel().txNom);
    Click(QPoint(450, 300));
    ASSERT_EQ(Doc().CurrentReleve, 0);
    ASSERT_EQ(PageName(), QStringLiteral("tabReleve"));
    EXPECT_EQ(window->focusWidget(), list) << FocusName();
    // The focus is taken away again before the second pick. setCurrentItem sends no mouse click
    // that could give the list the focus, so it has to come from the handling of the selection.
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
    // Checked while the dialog is still open: the mode has to end on opening, not on OK.
    EXPECT_EQ(window->CaptureTarget(), nullptr) << "the add mode does not wait behind the dialog";
    auto* dialog = window->findChild<TfrmReleve*>();
    ASSERT_NE(dialog, nullptr);
    TypeReleve(*dialog, QPoint(300, 300), QStringLiteral("70"), QStringLiteral("45"));
    dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
    // Two releves were there before, so the new one is the third, at index 2.
    ASSERT_EQ(Doc().Releves.size(), 3u);
    EXPECT_EQ(Doc().CurrentReleve, 2);
    EXPECT_EQ(PageName(), QStringLiteral("tabReleve"));
    QTreeWidget* list = window->RelevePage()->List();
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 2);
    // The keys go there once the window is active again.
    EXPECT_EQ(window->focusWidget(), list) << FocusName();
    // A map click now is a click, not a point.
    const std::size_t points = Doc().Points.size();
    // Were the add mode still armed, this click on a free spot would make the three points four.
    Click(QPoint(550, 380));
    EXPECT_EQ(Doc().Points.size(), points);
}

// The position fields are named as positions are shown: x and y, or longitude and
// latitude in degrees.
TEST_F(CurrentObjects, ThePointPanelNamesItsAxesAsPositionsAreShown) {
    // The options are shared by the whole program, so a copy is kept to be put back at the end for
    // the tests that follow.
    const TOptions saved = GetOptions();
    auto* page = window->findChild<TOptionsPage*>(QStringLiteral("optionsPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Panel().lbX->text(), QStringLiteral("&x :"));
    EXPECT_EQ(Panel().lbY->text(), QStringLiteral("y :"));
    // The & makes x the label's shortcut key, which Qt hands to the buddy: without it Alt+X would
    // not lead to the field.
    EXPECT_EQ(Panel().lbX->buddy(), Panel().txX);
    page->cbPosition->setCurrentIndex(PosDisplayDegrees);
    // setCurrentIndex does not emit activated, the signal of a user's choice, so the page's
    // handler is called directly.
    page->OnChangeOption(page->cbPosition);
    ASSERT_EQ(GetOptions().PositionUnit, PosDisplayDegrees);
    EXPECT_EQ(Panel().lbX->text(), QStringLiteral("&lon :"));
    EXPECT_EQ(Panel().lbY->text(), QStringLiteral("lat :"));
    page->cbPosition->setCurrentIndex(PosDisplayMeters);
    page->OnChangeOption(page->cbPosition);
    EXPECT_EQ(Panel().lbX->text(), QStringLiteral("&x :"));
    // A backup still held is restored first and the saved copy written last, so that the saved
    // values are the ones that remain.
    if (GetOptions().HasBackup()) GetOptions().RestoreBackup();
    GetOptions() = saved;
}

// An edit in the panel draws again only the marks, labels and segments of the
// points it changes, as a drawing made anew shows them; a typed position out of
// view is brought into view.
TEST_F(CurrentObjects, APointEditDrawsItsPointAgainAndATypedPositionComesIntoView) {
    const QRect visible = window->GetVisibleRect().ToQRect();
    const auto shown = [&] { return ShownView(); };
    // A complete drawing is made first and its image dropped. The next one then has just the
    // edited point to draw, which is what the area below measures.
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
    // The name shows after textEdited alone, whereas the altitude above was applied with
    // editingFinished.
    emit Panel().txNom->textEdited(Panel().txNom->text());
    const QImage named = shown();
    EXPECT_NE(named, edited) << "the label shows";
    EXPECT_TRUE(frame.RedrawnLastTime().boundingRect().contains(kPoints[0])) << "the point's label";
    window->InvalidateMap();
    // named came from a partial drawing over the older picture. Equality with a full one shows
    // that no trace of the former label or mark was left.
    EXPECT_EQ(named, shown()) << "as a drawing made anew";

    window->SetZoomStep(zoomSteps::IndexOfZoom(4.0));
    window->MapView()->horizontalScrollBar()->setValue(0);
    window->MapView()->verticalScrollBar()->setValue(0);
    const TPos far = MapAt(QPoint(560, 360));
    // The position is typed without decimals, so the 1e-6 check below holds because the map gives
    // whole coordinates at this pixel.
    Type(Panel().txX, QString::number(far.x, 'f', 0).toUtf8().constData());
    Type(Panel().txY, QString::number(far.y, 'f', 0).toUtf8().constData());
    // One signal, from the y field, applies both coordinates: the x typed before it is checked
    // next.
    emit Panel().txY->editingFinished();
    ASSERT_NEAR(PointAt(0).Pos.x, far.x, 1e-6);
    const TPixelPos& screen = PointAt(0).Screen;
    EXPECT_TRUE(window->GetVisibleRect().Contains(TPoint{int(screen.x), int(screen.y)}))
        << "the point at " << screen.x << ", " << screen.y;
}
