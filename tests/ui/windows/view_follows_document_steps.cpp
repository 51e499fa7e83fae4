// The steps of receivers and stations, and of the document replaced or joined.
#include "view_follows_changes_fixture.h"

namespace mainWindowTest {

// Each entry is a name, a preparation and the step itself. The test draws the view between the
// two, then expects the step to change the map, so whatever must not count as the step's effect
// belongs in the preparation. The steps build on one another and cannot be reordered freely. File
// names are captured by copy, since the steps run after this function has returned.
std::vector<TStep> ViewFollowsChanges::DocumentSteps(const std::string& saved, const std::string& other) {
    // For steps that need nothing beyond what the step before them left.
    const auto none = [](T&) {};
    return {
        // ---- Receivers and stations ----
        {"GPS transfer, Accept",
         [](T& t) {
             TGPSTrack track;
             track.name = "Walk";
             for (const QPoint p : {QPoint(80, 250), QPoint(180, 280), QPoint(260, 330)})
                 track.points.push_back(t.At(p));
             track.points.front().newSegment = true;
             TGPSSimulator::Store().tracks.push_back(track);
             t.Doc().Modified = false; // Accept asks nothing of the changes before
         },
         [](T& t) {
             // The first function runs inside the dialog's event loop, once the dialog is up; the
             // second opens it and returns only after it has closed.
             t.WithDialog<TfrmGPS>(
                 [&t](TfrmGPS& transfer) {
                     transfer.btGetTrack->click();
                     // Queued before the OK click, which asks the question and needs the answer at
                     // once.
                     t.ui->answers.push_back(platform::Answer::Yes); // the releves are replaced
                     transfer.btOk->click();
                 },
                 [&t] { t.Item("mnuShowGPS")->trigger(); });
         }},
        {"live position shown",
         [](T& t) {
             TGPSTrack track;
             // Six fixes at x = 120, 160, up to 320, each 40 m from the one before.
             for (int i = 0; i < 6; ++i)
                 track.points.push_back(t.At(QPoint(120 + 40 * i, 370)));
             // Drops the track of the transfer step, so that the receiver plays this one alone.
             TGPSSimulator::Store() = {};
             TGPSSimulator::Store().tracks.push_back(track);
         },
         [](T& t) {
             t.Item("mnuRTPosition")->trigger();
             ASSERT_NE(t.window->LivePositionWindow(), nullptr);
             // From here on the fixes come only from direct calls, so their number does not depend
             // on how fast the test runs.
             t.window->LivePositionWindow()->timerRT->stop();
             // Opening may or may not have read a fix already; either way the step ends with the
             // first one shown.
             if (!t.window->LivePositionWindow()->GetCurrentPosition())
                 t.window->LivePositionWindow()->timerRTTimer();
         }},
        // 40 m a fix: the second is shown, the third recorded too.
        {"live recording step", none,
         [](T& t) {
             t.window->LivePositionWindow()->timerRTTimer();
             // Counted between the two fixes. With a threshold of 60 m, the second fix at 40 m
             // from the first is too near to be recorded, while the third at 80 m adds one point.
             const std::size_t points = t.Doc().Points.size();
             t.window->LivePositionWindow()->timerRTTimer();
             EXPECT_EQ(t.Doc().Points.size(), points + 1);
         }},
        {"live position moved", none, [](T& t) { t.window->LivePositionWindow()->timerRTTimer(); }},
        {"live point added", none, [](T& t) { t.window->LivePositionWindow()->btAdd->click(); }},
        {"live window closed", none, [](T& t) { t.window->LivePositionWindow()->close(); }},
        {"mobile heard",
         [](T& t) {
             // Made ahead of the menu command so that its source can be replaced by the scripted
             // one. The main window is its parent, which owns it and lets the step find it again.
             auto* stations = new TfrmMobiles(t.window.get());
             stations->SourceFactory = [&t] { return std::make_unique<TScriptedMobiles>(&t.mobiles); };
             TGPSWayPoint report;
             report.name = "F4ABC";
             report.position = t.At(QPoint(350, 260));
             report.position.date = 46000.5;
             t.mobiles.push_back(report);
         },
         [](T& t) {
             t.Item("mnuAPRS")->trigger();
             auto* stations = t.window->findChild<TfrmMobiles*>();
             // With the timer stopped, the report is taken by the one poll called here.
             stations->PollTimer()->stop();
             stations->tmMobilePollTimer();
             stations->close();
         }},
        {"Mobiles configuration, labels hidden, OK", none,
         [](T& t) {
             t.WithDialog<TfrmAPRSConfig>(
                 [](TfrmAPRSConfig& dialog) {
                     // Switched over instead of set to a fixed value, so the map changes whatever
                     // the setting was.
                     dialog.chkMobileLabel->setChecked(!dialog.chkMobileLabel->isChecked());
                     dialog.btOkClick();
                 },
                 [&t] { t.Item("mnuAPRSConfig")->trigger(); });
         }},
        // The route goes to the handheld's folder and its track comes back as the document.
        {"handheld transfer, Import and close",
         [](T& t) {
             // Creates the parent folders too. The dialog is later given the outer folder, sync.
             ASSERT_TRUE(QDir().mkpath(QString::fromStdString(t.folder + "sync/wrenGPS/Trace")));
             t.Doc().Modified = false; // the import asks nothing of the changes before
         },
         [](T& t) {
             t.WithDialog<TfrmTransfert>(
                 [&t](TfrmTransfert& transfer) {
                     transfer.findChild<QRadioButton*>(QStringLiteral("opSyncDirUser"))->setChecked(true);
                     // Checking a radio button in code emits no click, so its handler is called
                     // directly.
                     transfer.opSyncDirDeviceClick();
                     auto* sync = transfer.findChild<QLineEdit*>(QStringLiteral("txUserSyncDir"));
                     sync->setText(QString::fromStdString(t.folder + "sync"));
                     // setText clears the modified mark, so it has to be set afterwards for the
                     // text to look typed.
                     sync->setModified(true);
                     transfer.txUserSyncDirExit();
                     // The route has to be written to the folder first, as the import reads that
                     // same track back.
                     transfer.btRouteClick();
                     transfer.btImportRouteClick(
                         transfer.findChild<QPushButton*>(QStringLiteral("btImportRoute")));
                     EXPECT_FALSE(transfer.StatusIsError()) << transfer.StatusText();
                     transfer.btImportCloseClick();
                 },
                 [&t] { t.Item("mnuWrenGPS")->trigger(); });
             // The station heard earlier belonged to the old document, so an empty list shows that
             // the document was replaced.
             EXPECT_TRUE(t.Doc().Mobiles.empty()) << "the document is the track read back";
         }},
        // ---- The document replaced or joined ----
        {"Copy and Paste", [](T& t) { t.Open("tabRoute"); },
         [](T& t) {
             t.Item("mnuSelectAll")->trigger();
             t.Item("mnuCopy")->trigger();
             t.window->SetCurrentPoint(t.Doc().Points.begin());
             t.WithDialog<TfrmPaste>([](TfrmPaste& paste) { paste.accept(); },
                                     [&t] { t.Item("mnuPaste")->trigger(); });
         }},
        // The changes made so far are not to be saved: nothing is asked.
        {"Import, OK",
         [](T& t) {
             t.GpxFile("walk.gpx", {QPoint(50, 50), QPoint(550, 350)}, QPoint(300, 60));
             t.Doc().Modified = false;
         },
         [](T& t) {
             t.WithDialog<TfrmImport>(
                 [](TfrmImport& dialog) { dialog.btOk->click(); },
                 [&t] { ASSERT_TRUE(t.window->OpenImportDialog(t.folder + "walk.gpx")); });
         }},
        {"Open",
         [saved](T& t) {
             // The route is saved and then cleared from the map, so that opening the file brings
             // back something visible.
             ASSERT_TRUE(t.Doc().WriteDocument(saved, platform::TNameOrigin::User));
             t.Item("mnuNewKeepMap")->trigger();
         },
         [saved](T& t) {
             t.ui->fileAnswers.push_back({saved});
             t.Item("mnuOpen")->trigger();
         }},
        {"New with same map", none, [](T& t) { t.Item("mnuNewKeepMap")->trigger(); }},
        {"recent file", none, [](T& t) { t.VisibleRecentItems().front()->trigger(); }},
        {"file dropped", [](T& t) { t.Item("mnuNewKeepMap")->trigger(); },
         [saved](T& t) { t.window->OpenDroppedFiles({saved}); }},
        {"Open map",
         [other](T& t) {
             // The map has to look different from the one shown before, or the step would count as
             // having no effect.
             QImage picture(500, 300, QImage::Format_RGB32);
             picture.fill(qRgb(200, 225, 230));
             ASSERT_TRUE(picture.save(QString::fromStdString(other)));
         },
         [other](T& t) {
             t.ui->fileAnswers.push_back({other});
             t.Item("mnuFileOpenMap")->trigger();
         }},
        {"Undo of the map", none, [](T& t) { t.Item("mnuUndo")->trigger(); }},
        {"Open map with calibration", none,
         [](T& t) {
             t.ui->fileAnswers.push_back({WriteMap(t.folder, "shifted", 500, 439950, 4829950, 1.0)});
             t.Item("mnuFileOpenCalMap")->trigger();
         }},
        {"Undo of the calibrated map", none, [](T& t) { t.Item("mnuUndo")->trigger(); }},
        {"Find a more precise map",
         [](T& t) {
             t.Open("tabRoute");
             t.window->SetCurrentPoint(t.Doc().Points.begin());
             // The catalogue is shared by the whole program. It is copied before the map is added,
             // and TearDown puts the copy back.
             t.maps = GetMapArchive().maps;
             ASSERT_NE(GetMapArchive().AddMap(WriteMap(t.folder, "finer", 2000, 439500, 4829500, 0.5)),
                       nullptr);
         },
         [](T& t) {
             t.Item("mnuMapPlus")->trigger();
             // Another map in the catalogue could change the view as well, so the picture chosen
             // is checked by name.
             EXPECT_EQ(t.Doc().Scaler.picturePath, t.folder + "finer.png") << t.StatusText();
         }},
        {"New", [](T& t) { t.Doc().Modified = false; }, [](T& t) { t.Item("mnuNouveau")->trigger(); }},
    };
}

} // namespace mainWindowTest
