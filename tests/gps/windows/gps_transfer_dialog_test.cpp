// The transfer dialog offscreen: the simulator and a Magellan unit on a
// pseudo-terminal driven through its buttons, the document accepted with one
// undo entry, the drive list following the mounted volumes, the automatic port
// search, and every control but Stop disabled while a receiver works.
#include "../../support/recording_ui.h"
#include "../gps_document_support.h"
#include "../gps_link_support.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/com_share.h"
#include "gps/comm_port.h"
#include "gps/gps_simulator.h"
#include "gps/mgn_message.h"
#include "gps/receiver_drives.h"
#include "gps/windows/gps_transfer_dialog.h"
#include "route/undo.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

using gps_link_test::TFakeMagellan;
using gps_link_test::TFastClock;
using testing_support::ScopedRecordingUi;

std::vector<std::string> Lines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

class GpsTransferDialog : public GpsDocumentTest {
protected:
    void SetUp() override {
        GpsDocumentTest::SetUp();
        TGPSSimulator::Store() = {};
        drives = {"/media/user/GPS"};
        SetReceiverDriveSource([this] { return drives; });
        doc.Name = "Walk";
        Add(0, 0, "START", true);
        Add(300, 0);
        Add(300, 400, "END");
        doc.ComputeDistances();
    }
    void TearDown() override {
        SetReceiverDriveSource({});
        for (int n = 1; n <= TComShare::kPortCount; ++n)
            SetSerialDevicePath(n, "");
        GpsDocumentTest::TearDown();
    }
    // Opens the dialog with the receiver type given; returns once it shows.
    TfrmGPS& Open(int model) {
        GetOptions().DefaultGPSModel = static_cast<std::int16_t>(model);
        dialog = std::make_unique<TfrmGPS>();
        dialog->Setup(&doc, &undo);
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    std::string Status() const { return dialog->lbStatus->text().toStdString(); }

    ScopedRecordingUi ui;
    std::vector<std::string> drives;
    TUndo undo{nullptr};
    std::unique_ptr<TfrmGPS> dialog;
};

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

TEST_F(GpsTransferDialog, ANewlyMountedDriveAppearsWhileTheDialogShows) {
    TfrmGPS& d = Open(1);
    ASSERT_EQ(d.cbDrive->count(), 1);
    drives.insert(drives.begin(), "/media/user/NEW");
    // The dialog polls the mounted volumes while it shows.
    QElapsedTimer waited;
    waited.start();
    while (d.cbDrive->count() < 2 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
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

class GpsTransferMagellan : public GpsTransferDialog {
protected:
    TFastClock clock{10};
};

TEST_F(GpsTransferMagellan, InfoReadAndSendThroughTheDialog) {
    TFakeMagellan fake;
    fake.trackBodies = {"PMGNTRK,4500.000,N,00300.000,E,00100,M,120000.00,A,,010203",
                        "PMGNTRK,4500.100,N,00300.100,E,00110,M,120100.00,A,,010203"};
    fake.Start();
    TMGNMessage::Initialized() = false;
    SetSerialDevicePath(2, fake.Path());
    GetOptions().DefaultGPSPort = "COM2";
    GetOptions().DefaultGPSBaud = 4800;
    GetOptions().DefaultGPSUSB = false;
    TfrmGPS& d = Open(1);
    ASSERT_EQ(d.cbCOM->currentText(), QStringLiteral("COM2"));
    ASSERT_EQ(d.cbBaud->currentText(), QStringLiteral("4800"));

    d.btTest->pressed();
    const std::vector<std::string> info = Lines(*d.liStatus);
    ASSERT_GE(info.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(info.end() - 3, info.end()),
              (std::vector<std::string>{"GPS = MERIDIAN GPS", "Version = 1.23", "ID = 19"}));

    d.btGetTrack->click();
    ASSERT_EQ(d.GpsData()->tracks.size(), 1u);
    EXPECT_EQ(d.GpsData()->tracks[0].points.size(), 2u);
    EXPECT_EQ(d.dtpFiltre->date(), QDate(2003, 2, 1)) << "the date of the first dated point";

    // For a person to look at: the dialog after a download (beside the test program).
    d.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/gps_transfer_dialog.png"));

    d.btSendRoute->click();
    bool routeSent = false;
    for (const std::string& body : fake.Received())
        routeSent = routeSent || body.rfind("PMGNRTE", 0) == 0;
    EXPECT_TRUE(routeSent);
    fake.Stop();
}

TEST_F(GpsTransferMagellan, AutomaticSearchFindsTheUnitAndStopEndsIt) {
    TFakeMagellan fake;
    fake.Start();
    TMGNMessage::Initialized() = false;
    // Every other port names a device that does not exist, so its tries fail at once.
    for (int n = 1; n <= TComShare::kPortCount; ++n)
        SetSerialDevicePath(n, n == 3 ? fake.Path() : "/nonexistent/tty" + std::to_string(n));
    GetOptions().DefaultGPSPort = "COM1";
    GetOptions().DefaultGPSBaud = 9600;
    drives.clear();
    TfrmGPS& d = Open(1);

    d.btAutoPort->click();
    const std::vector<std::string> lines = Lines(*d.liStatus);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Not on USB");
    EXPECT_EQ(lines.back(), "Found on COM3:300") << "130 baud is refused, 300 answers";
    EXPECT_EQ(Status(), "Ok.");
    EXPECT_EQ(GetOptions().DefaultGPSPort, "COM3");
    EXPECT_EQ(GetOptions().DefaultGPSBaud, 300);
    fake.Stop();

    // Stop pressed while searching: the search ends, the old port comes back.
    int shown = 0;
    QObject::connect(d.liStatus->model(), &QAbstractItemModel::rowsInserted, [&] {
        if (++shown == 4) d.btStop->click();
    });
    d.cbCOM->setCurrentIndex(0);
    d.btAutoPort->click();
    const std::vector<std::string> stopped = Lines(*d.liStatus);
    EXPECT_EQ(stopped.back(), "User cancel");
    EXPECT_LE(stopped.size(), 6u);
    EXPECT_EQ(Status(), LoadStr(strid::GpsNoneFound));
    EXPECT_EQ(d.cbCOM->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(d.cbBaud->currentText(), QStringLiteral("300"));
}

} // namespace
