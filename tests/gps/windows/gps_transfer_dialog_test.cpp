// The transfer dialog offscreen: the simulator, and Garmin and Magellan units on
// pseudo-terminals, driven through its buttons; the document accepted with one
// undo entry, the drive list following the mounted volumes, the automatic port
// search, and every control but Stop disabled while a receiver works.
#include "gps_transfer_dialog_fixture.h"
#include "window_wait.h"

using namespace gpsTransferTest;

namespace {

TEST_F(GpsTransferDialog, TheDeviceChoosesTheInterfaceControls) {
    TfrmGPS& d = Open(1);
    EXPECT_TRUE(d.grpDevice->button(1)->isChecked());
    EXPECT_FALSE(d.cbDrive->isHidden());
    EXPECT_EQ(d.cbLogName->currentText(), QStringLiteral("Walk"));
    EXPECT_EQ(d.cbDrive->currentText(), QStringLiteral("/media/user/GPS"));

    d.grpDevice->button(2)->click();
    EXPECT_FALSE(d.grpPort->isEnabled());
    EXPECT_FALSE(d.chkUSB->isEnabled());
    EXPECT_FALSE(d.chkUSB->isChecked());
    EXPECT_TRUE(d.cbDrive->isHidden());
    EXPECT_EQ(GetOptions().DefaultGPSModel, 2);

    d.grpDevice->button(1)->click();
    d.chkUSB->click();
    EXPECT_TRUE(d.cbDrive->isEnabled());
    EXPECT_EQ(d.Receiver()->usbDrive, "/media/user/GPS");
    EXPECT_TRUE(GetOptions().DefaultGPSUSB);
}

// A drive whose folder the settings cannot keep (a blank at its end, part of
// the folder's name) is used for the link, and the settings keep the link they
// held: the message says so (before, it said "Change it, or cancel." where the
// dialog has nothing to cancel).
TEST_F(GpsTransferDialog, ADriveTheSettingsCannotKeepIsUsedAndSaid) {
    drives = {"/media/user/GPS "};
    GetOptions().DefaultGPSUSB = false;
    GetOptions().DefaultGPSDrive = "/media/user/OLD";
    TfrmGPS& d = Open(1);
    ui->messages.clear();
    d.chkUSB->click();
    ASSERT_EQ(ui->messages.size(), 1u);
    const std::string& said = ui->messages[0].text;
    EXPECT_EQ(said.rfind("'/media/user/GPS ' can not be kept in the settings", 0), 0u) << said;
    EXPECT_TRUE(said.ends_with("It is used in this window, and the settings keep the link they held."))
        << said;
    EXPECT_EQ(said.find("cancel"), std::string::npos) << said;
    EXPECT_EQ(d.Receiver()->usbDrive, "/media/user/GPS ");
    EXPECT_FALSE(GetOptions().DefaultGPSUSB);
    EXPECT_EQ(GetOptions().DefaultGPSDrive, "/media/user/OLD");
}

TEST_F(GpsTransferDialog, ANewlyMountedDriveAppearsWhileTheDialogShows) {
    TfrmGPS& d = Open(1);
    ASSERT_EQ(d.cbDrive->count(), 1);
    drives.insert(drives.begin(), "/media/user/NEW");
    // The dialog polls the mounted volumes while it shows.
    (void)testing_support::EventsUntil([&d] { return d.cbDrive->count() >= 2; });
    ASSERT_EQ(d.cbDrive->count(), 2);
    EXPECT_EQ(d.cbDrive->itemText(0), QStringLiteral("/media/user/NEW"));
    EXPECT_EQ(d.cbDrive->currentText(), QStringLiteral("/media/user/GPS")) << "the choice is kept";
}

TEST_F(GpsTransferDialog, SimulatorRoundTripIsAcceptedWithOneUndoEntry) {
    TfrmGPS& d = Open(2);
    d.btTest->pressed();
    EXPECT_EQ(Lines(*d.liStatus).front().rfind("GPS = ", 0), 0u);

    d.btWriteTrack->click();
    ASSERT_EQ(TGPSSimulator::Store().tracks.size(), 1u);
    EXPECT_EQ(TGPSSimulator::Store().tracks[0].name, GetOptions().DefaultLogName);
    EXPECT_FALSE(d.btOk->isEnabled()) << "a send leaves nothing to accept";

    d.btGetTrack->click();
    ASSERT_TRUE(d.btOk->isEnabled());
    ASSERT_GT(d.cbTracks->count(), 0);
    EXPECT_EQ(d.GpsData()->tracks[0].points.size(), 3u);

    // Accepting replaces the releves: asked first; No keeps everything.
    doc.NewReleve(doc.Points.front().Pos, 100.0, 45.0, "tower");
    ui->answers = {platform::Answer::No};
    d.btOk->click();
    EXPECT_EQ(doc.Releves.size(), 1u);
    EXPECT_EQ(undo.Count(), 0u);

    ui->answers = {platform::Answer::Yes};
    d.btOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(doc.Releves.empty());
    // The route is the track read back: it starts and ends where the sent one did.
    ASSERT_GE(doc.Points.size(), 2u);
    EXPECT_NEAR(doc.Points.front().Pos.x, 0.0, 1.0);
    EXPECT_NEAR(doc.Points.front().Pos.y, 0.0, 1.0);
    EXPECT_NEAR(doc.Points.back().Pos.x, 300.0, 1.0);
    EXPECT_NEAR(doc.Points.back().Pos.y, 400.0, 1.0);
    EXPECT_EQ(undo.Count(), 1u);
}

TEST_F(GpsTransferDialog, SendWaypointsSendsOnlyTheCheckedBeaconSets) {
    TWayPoint balise = PointAt(150, 200, 100.0f);
    balise.RecalcScreen(doc.Scaler);
    balise.Name = "CAIRN";
    doc.BaliseSets[0].Points.push_back(balise);
    TfrmGPS& d = Open(2);
    ASSERT_EQ(d.liBalises->count(), 1);
    d.liBalises->item(0)->setCheckState(Qt::Unchecked);
    d.btSendWP->click();
    for (const TGPSWayPoint& w : TGPSSimulator::Store().waypoints)
        EXPECT_NE(w.name, "CAIRN");
    d.liBalises->item(0)->setCheckState(Qt::Checked);
    d.btSendWP->click();
    bool sent = false;
    for (const TGPSWayPoint& w : TGPSSimulator::Store().waypoints)
        sent = sent || w.name == "CAIRN";
    EXPECT_TRUE(sent);
    // The route goes with its named points.
    d.btSendRoute->click();
    ASSERT_FALSE(TGPSSimulator::Store().routes.empty());
    EXPECT_TRUE(doc.BaliseSets[0].Visible) << "the document itself is not changed";
}

TEST_F(GpsTransferDialog, OnlyStopCanBeUsedWhileTheReceiverWorks) {
    TfrmGPS& d = Open(2);
    d.btWriteTrack->click();
    std::vector<bool> seen; // page enabled, close enabled, stop shown, for each status line
    QObject::connect(d.liStatus->model(), &QAbstractItemModel::rowsInserted, [&] {
        seen.push_back(d.pageGPS->isEnabled());
        seen.push_back(d.btCancel->isEnabled());
        seen.push_back(d.btStop->isVisible());
    });
    d.btGetTrack->click();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_FALSE(seen[0]);
    EXPECT_FALSE(seen[1]);
    EXPECT_TRUE(seen[2]);
    EXPECT_TRUE(d.pageGPS->isEnabled());
    EXPECT_TRUE(d.btCancel->isEnabled());
    EXPECT_FALSE(d.btStop->isVisible());
    EXPECT_EQ(d.btStop->text(), QStringLiteral("&Stop"));
}

TEST_F(GpsTransferDialog, ClosingWithDataAsksWhetherToAcceptThem) {
    TfrmGPS& d = Open(2);
    d.btWriteTrack->click();
    d.btGetTrack->click();
    ui->answers = {platform::Answer::Cancel};
    d.btCancel->click();
    EXPECT_TRUE(d.isVisible());
    ui->answers = {platform::Answer::No};
    d.btCancel->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(undo.Count(), 0u);
    EXPECT_EQ(ui->messages.back().text, LoadStr(strid::AskAcceptGpsData));
}

// GPS Info with a Garmin receiver on a port where nothing answers: the status
// line gives the link's reason and the list says where no receiver was found.
TEST_F(GpsTransferDialog, InfoWithoutAReceiverSaysNoneAnsweredOnThePort) {
    InstallGarminReceiver();
    gps_link_test::TPtyPair nothing; // nobody on the other side
    const TFastClock clock{50};
    SetSerialDevicePath(2, nothing.slavePath);
    GetOptions().DefaultGPSPort = "COM2";
    GetOptions().DefaultGPSBaud = 9600;
    GetOptions().DefaultGPSUSB = false;
    TfrmGPS& d = Open(0);
    d.btTest->pressed();
    EXPECT_EQ(Lines(*d.liStatus), (std::vector<std::string>{LoadStr(strid::GpsNotOn) + "COM2:9600"}));
    EXPECT_EQ(Status().rfind("GPS-Message Error : Time Out", 0), 0u) << Status();
    EXPECT_EQ(d.lbStatus->styleSheet(), QStringLiteral("color: red"));
    EXPECT_TRUE(d.pageGPS->isEnabled());
    dialog.reset();
    TGPS::SetGarminFactory(nullptr);
}

// A long warning (a map not calibrated for GPS data) is read whole: on the status
// line's two lines, or in its tool tip where they cannot hold it; the dialog keeps its size.
TEST_F(GpsTransferDialog, TheStatusLineShowsALongWarningWholeWithoutWideningTheDialog) {
    TfrmGPS& d = Open(0);
    const QString warning = QString::fromStdString(LoadStr(strid::GpsReferentialWarning));
    d.ShowError(LoadStr(strid::GpsReferentialWarning)); // as on a map not calibrated for GPS data
    QCoreApplication::processEvents();
    const QSize size = d.size();
    const QStringList shown =
        TStatusLabel::ShownLines(warning, d.lbStatus->fontMetrics(), d.lbStatus->contentsRect().width(), 2);
    ASSERT_FALSE(shown.isEmpty());
    const bool whole = shown.join(QLatin1Char(' ')) == warning;
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), d.lbStatus->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(d.lbStatus, &tip);
    EXPECT_TRUE(whole || d.lbStatus->toolTip() == warning) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_GE(shown.size(), 2) << "a long text goes on to the second line";
    d.ShowStatusText("Done.");
    QCoreApplication::processEvents();
    EXPECT_EQ(d.size(), size);
}

} // namespace
