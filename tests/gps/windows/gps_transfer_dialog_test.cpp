// The transfer dialog offscreen: the simulator, and Garmin and Magellan units on
// pseudo-terminals, driven through its buttons; the document accepted with one
// undo entry, the drive list following the mounted volumes, the automatic port
// search, and every control but Stop disabled while a receiver works.
#include "../../support/recording_ui.h"
#include "../garmin_fake.h"
#include "../garmin_fake_records.h"
#include "../garmin_test_support.h"
#include "../gps_document_support.h"
#include "../gps_link_support.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/status_label.h"
#include "gps/com_share.h"
#include "gps/comm_port.h"
#include "gps/garmin_receiver.h"
#include "gps/gps_simulator.h"
#include "gps/mgn_message.h"
#include "gps/receiver_drives.h"
#include "gps/serial_devices.h"
#include "gps/windows/gps_transfer_dialog.h"
#include "peers.h"
#include "route/undo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <unistd.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

using gps_link_test::TFakeGarmin;
using gps_link_test::TFakeMagellan;
using gps_link_test::TFastClock;
using gps_link_test::TGarminPacket;
namespace rec = gps_link_test::garmin_records;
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
        // No serial device of the machine in the port lists: only the ones a test links.
        SetSerialDeviceFolder(testing_support::TempFolder());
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
        SetSerialDeviceFolder("");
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

class GpsTransferMagellan : public GpsTransferDialog {
protected:
    // Starts the unit, on COM2 at 4800 baud, and opens the dialog on it.
    TfrmGPS& OpenOn(TFakeMagellan& fake) {
        fake.Start();
        TMGNMessage::Initialized() = false;
        SetSerialDevicePath(2, fake.Path());
        GetOptions().DefaultGPSPort = "COM2";
        GetOptions().DefaultGPSBaud = 4800;
        GetOptions().DefaultGPSUSB = false;
        return Open(1);
    }
    TFastClock clock{10};
};

TEST_F(GpsTransferMagellan, InfoReadAndSendThroughTheDialog) {
    TFakeMagellan fake;
    fake.trackBodies = {"PMGNTRK,4500.000,N,00300.000,E,00100,M,120000.00,A,,010203",
                        "PMGNTRK,4500.100,N,00300.100,E,00110,M,120100.00,A,,010203"};
    TfrmGPS& d = OpenOn(fake);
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
    EXPECT_TRUE(d.cgProgress->isHidden()) << "the gauge goes with the read that ended";
    EXPECT_EQ(d.dtpFiltre->date(), QDate(2003, 2, 1)) << "the date of the first dated point";

    // For a person to look at: the dialog after a download (beside the test program).
    d.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/gps_transfer_dialog.png"));

    d.btSendRoute->click();
    bool routeSent = false;
    for (const std::string& body : fake.Received())
        routeSent = routeSent || body.rfind("PMGNRTE", 0) == 0;
    EXPECT_TRUE(routeSent);
    EXPECT_TRUE(d.cgProgress->isHidden()) << "the gauge goes with the transfer that ended";
    fake.Stop();
}

TEST_F(GpsTransferMagellan, ReadWaypointsAndReinitThroughTheDialog) {
    TFakeMagellan fake;
    fake.waypointBodies = {"PMGNWPL,4509.000,N,00300.000,E,0000100,M,ALPHA,first point,a",
                           "PMGNWPL,4509.100,N,00300.100,E,0000120,M,BRAVO,,a"};
    TfrmGPS& d = OpenOn(fake);

    d.btReadWaypoints->click();
    ASSERT_EQ(d.GpsData()->waypoints.size(), 2u) << Status();
    EXPECT_TRUE(d.cgProgress->isHidden()) << "the gauge goes with the read that ended";
    EXPECT_EQ(d.GpsData()->waypoints[0].name, "ALPHA");
    EXPECT_EQ(d.GpsData()->waypoints[0].comment, "first point");
    EXPECT_NEAR(SemicirclesToDegrees(d.GpsData()->waypoints[1].position.lat), 45.151667, 1e-5);
    EXPECT_TRUE(d.btOk->isEnabled());

    // A Magellan unit cannot be switched off: the button starts the link again.
    const auto handons = [&] {
        const std::vector<std::string> sent = fake.Received();
        return std::count(sent.begin(), sent.end(), std::string("PMGNCMD,HANDON"));
    };
    ASSERT_EQ(d.btPowerOff->text(), QStringLiteral("Reinit"));
    const auto before = handons();
    d.btPowerOff->click();
    EXPECT_EQ(handons(), before + 1);
    EXPECT_TRUE(d.pageGPS->isEnabled());

    d.btOk->click();
    std::vector<std::string> balises;
    for (const TWayPoint& b : doc.BaliseSets.front().Points)
        balises.push_back(b.Name);
    EXPECT_EQ(balises, (std::vector<std::string>{"ALPHA", "BRAVO"}));
    EXPECT_EQ(undo.Count(), 1u);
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
    EXPECT_EQ(lines.back(), "Found on COM3:130") << "the first rate of the list is set and answers";
    EXPECT_EQ(Status(), "Ok.");
    EXPECT_EQ(GetOptions().DefaultGPSPort, "COM3");
    EXPECT_EQ(GetOptions().DefaultGPSBaud, 130);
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
    EXPECT_EQ(d.cbBaud->currentText(), QStringLiteral("130"));
}

// A unit on a USB serial adapter: the port list offers its device beside COM1 to
// COM19, a stored device path is chosen again, and the automatic search tries it.
TEST_F(GpsTransferMagellan, AUnitOnAUsbSerialDeviceIsChosenAndFound) {
    TFakeMagellan fake;
    fake.Start();
    TMGNMessage::Initialized() = false;
    for (int n = 1; n <= TComShare::kPortCount; ++n)
        SetSerialDevicePath(n, "/nonexistent/tty" + std::to_string(n));
    const std::string devices = testing_support::TempFolder();
    const std::string adapter = devices + "ttyUSB0";
    SetSerialDeviceFolder(devices);
    ASSERT_TRUE(QFile::link(QString::fromStdString(fake.Path()), QString::fromStdString(adapter)));
    GetOptions().DefaultGPSPort = adapter;
    GetOptions().DefaultGPSBaud = 4800;
    GetOptions().DefaultGPSUSB = false;
    drives.clear();
    TfrmGPS& d = Open(1);
    ASSERT_EQ(d.cbCOM->count(), TComShare::kPortCount + 1);
    EXPECT_EQ(d.cbCOM->itemText(0), QStringLiteral("COM1"));
    EXPECT_EQ(d.cbCOM->currentText().toStdString(), adapter);

    d.btTest->pressed();
    const std::vector<std::string> info = Lines(*d.liStatus);
    ASSERT_GE(info.size(), 3u) << Status();
    EXPECT_EQ(info[info.size() - 3], "GPS = MERIDIAN GPS");

    // Searched for from COM1, the unit is found on its device at the first rate.
    d.cbCOM->setCurrentIndex(0);
    d.btAutoPort->click();
    const std::vector<std::string> lines = Lines(*d.liStatus);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Found on " + adapter + ":130");
    EXPECT_EQ(GetOptions().DefaultGPSPort, adapter);
    fake.Stop();
}

// A Garmin unit on a pseudo-terminal, on COM2, with D108 waypoints and A301 tracks.
class GpsTransferGarmin : public GpsTransferDialog {
protected:
    void SetUp() override {
        GpsTransferDialog::SetUp();
        InstallGarminReceiver();
        fake.protocols = rec::EtrexProtocols();
        // The host runs on the wall clock: held back by a busy machine, it may take
        // longer than a unit would to acknowledge, and a packet sent again would then
        // be met half-way by the host's next exchange.
        fake.ackWaitMs = 2000;
    }
    void TearDown() override {
        dialog.reset();
        fake.Stop();
        TGPS::SetGarminFactory(nullptr);
        GpsTransferDialog::TearDown();
    }
    TfrmGPS& OpenOnFake() {
        fake.Start();
        SetSerialDevicePath(2, fake.Path());
        GetOptions().DefaultGPSPort = "COM2";
        GetOptions().DefaultGPSBaud = 9600;
        GetOptions().DefaultGPSUSB = false;
        return Open(0);
    }
    // The unit holds one track of 100 points, long enough to be stopped midway.
    TfrmGPS& OpenOnFakeWithLongLog() {
        fake.tracks.push_back({99, rec::D310("LONG")});
        for (int i = 0; i < 100; ++i)
            fake.tracks.push_back({34, rec::D301(45.1 + i * 1e-4, 3.0, 500.0f, 1000000000u + i, i == 0)});
        return OpenOnFake();
    }
    // The records of a point of the document's map, in degrees.
    std::pair<double, double> Degrees(double x, double y) {
        const TSemicircle p = At(x, y);
        return {SemicirclesToDegrees(p.lat), SemicirclesToDegrees(p.lon)};
    }
    // The packets the unit received after the last product request, stopping it.
    std::vector<TGarminPacket> SentSinceProductRequest() {
        std::vector<TGarminPacket> sent = fake.Received();
        std::size_t last = 0;
        for (std::size_t i = 0; i < sent.size(); ++i)
            if (sent[i].id == 254) last = i + 1;
        sent.erase(sent.begin(), sent.begin() + static_cast<long>(last));
        return sent;
    }
    static std::vector<int> Ids(const std::vector<TGarminPacket>& packets) {
        std::vector<int> ids;
        for (const TGarminPacket& p : packets)
            ids.push_back(p.id);
        return ids;
    }

    // Time runs at its own pace: on a loaded machine the fake, a thread of its own,
    // must still answer within the link's waits (at twice the pace, a fake held back
    // a second under a busy test run made the host ask a packet again and read it twice).
    TFastClock clock{1};
    const garmin_test::ScopedProtocols keep{""};
    TFakeGarmin fake;
};

TEST_F(GpsTransferGarmin, InfoLogAndWaypointsReadAndAccepted) {
    const auto [latA, lonA] = Degrees(0, 0);
    const auto [latB, lonB] = Degrees(300, 400);
    const auto [latW, lonW] = Degrees(100, 100);
    const std::uint32_t t0 = 1000000000u; // seconds since 1989-12-31 UTC
    fake.tracks = {{99, rec::D310("ACTIVE LOG")},
                   {34, rec::D301(latA, lonA, 500.0f, t0, true)},
                   {34, rec::D301((latA + latB) / 2, (lonA + lonB) / 2, 510.0f, t0 + 60, false)},
                   {34, rec::D301(latB, lonB, 520.0f, t0 + 120, false)}};
    fake.waypoints = {{35, rec::D108("ALPHA", latW, lonW, 505.0f, "spring")},
                      {35, rec::D108("BRAVO", latB, lonB, 520.0f, "")}};
    TfrmGPS& d = OpenOnFake();
    EXPECT_EQ(d.btPowerOff->text().toStdString(), LoadStr(strid::ButtonPowerOff));

    d.btTest->pressed();
    const std::vector<std::string> info = Lines(*d.liStatus);
    ASSERT_GE(info.size(), 3u) << Status();
    EXPECT_EQ(
        std::vector<std::string>(info.end() - 3, info.end()),
        (std::vector<std::string>{"GPS = eTrex Vista Software Version 3.30", "Version = 3.30", "ID = 304"}));

    d.btGetTrack->click();
    ASSERT_EQ(d.GpsData()->tracks.size(), 1u) << Status();
    EXPECT_EQ(d.GpsData()->tracks[0].name, "ACTIVE LOG");
    EXPECT_EQ(d.GpsData()->tracks[0].points.size(), 3u);
    EXPECT_EQ(d.cbTracks->count(), 1);
    const QDate day = QDateTime(QDate(1989, 12, 31), QTime(0, 0), Qt::UTC).addSecs(t0).date();
    EXPECT_EQ(d.dtpFiltre->date(), day);

    d.btReadWaypoints->click();
    ASSERT_EQ(d.GpsData()->waypoints.size(), 2u) << Status();
    EXPECT_TRUE(d.cgProgress->isHidden()) << "the gauge goes with the read that ended";
    EXPECT_EQ(d.GpsData()->waypoints[0].name, "ALPHA");
    EXPECT_EQ(d.GpsData()->waypoints[0].comment, "spring");
    EXPECT_EQ(d.GpsData()->tracks.size(), 1u) << "reading waypoints keeps the track read";

    d.btOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(undo.Count(), 1u);
    ASSERT_GE(doc.Points.size(), 2u);
    EXPECT_NEAR(doc.Points.front().Pos.x, 0.0, 1.0);
    EXPECT_NEAR(doc.Points.front().Pos.y, 0.0, 1.0);
    EXPECT_NEAR(doc.Points.back().Pos.x, 300.0, 1.0);
    EXPECT_NEAR(doc.Points.back().Pos.y, 400.0, 1.0);
    // Each waypoint is in the document, as a balise or merged into the route.
    for (const std::string name : {"ALPHA", "BRAVO"}) {
        bool found = false;
        for (const TWayPoint& p : doc.Points)
            found = found || p.Name == name;
        for (const TWayPoint& b : doc.BaliseSets.front().Points)
            found = found || b.Name == name;
        EXPECT_TRUE(found) << name;
    }
}

// The unit unplugged and plugged in again at the same path, a link to a new
// pseudo-terminal: meanwhile a command says the receiver was lost; then the Type
// switch is done without a word and the next commands reach the unit, without
// closing the dialog.
TEST_F(GpsTransferGarmin, AUnitPluggedInAgainAnswersTheNextCommands) {
    const std::string link = testing_support::TempFolder() + "garmin-link";
    ::unlink(link.c_str());
    auto plug = [&link](TFakeGarmin& unit) {
        unit.protocols = rec::EtrexProtocols();
        unit.Start();
        ::unlink(link.c_str());
        return ::symlink(unit.Path().c_str(), link.c_str()) == 0;
    };
    auto first = std::make_unique<TFakeGarmin>();
    ASSERT_TRUE(plug(*first));
    SetSerialDevicePath(2, link);
    GetOptions().DefaultGPSPort = "COM2";
    GetOptions().DefaultGPSBaud = 9600;
    GetOptions().DefaultGPSUSB = false;
    TfrmGPS& d = Open(0);
    d.btTest->pressed();
    ASSERT_GE(Lines(*d.liStatus).size(), 3u) << Status();

    first.reset(); // unplugged
    ::unlink(link.c_str());
    d.btTest->pressed();
    EXPECT_EQ(Status(), LoadStr(strid::CommErrDeviceLost));

    auto second = std::make_unique<TFakeGarmin>();
    ASSERT_TRUE(plug(*second)); // plugged in again
    d.grpDevice->button(2)->click();
    d.grpDevice->button(0)->click();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(GetOptions().DefaultGPSModel, 0);
    EXPECT_EQ(d.btPowerOff->text().toStdString(), LoadStr(strid::ButtonPowerOff)) << "the switch is whole";
    d.btTest->pressed();
    std::vector<std::string> info = Lines(*d.liStatus);
    ASSERT_GE(info.size(), 3u) << Status();
    EXPECT_EQ(info[info.size() - 3], "GPS = eTrex Vista Software Version 3.30");

    // Unplugged and plugged in again between two commands, nothing done between.
    fake.tracks = {{99, rec::D310("ACTIVE LOG")}, {34, rec::D301(45.1, 3.0, 500.0f, 1000000000u, true)}};
    ASSERT_TRUE(plug(fake));
    second.reset();
    d.btGetTrack->click();
    ASSERT_EQ(d.GpsData()->tracks.size(), 1u) << Status();
    EXPECT_EQ(d.GpsData()->tracks[0].points.size(), 1u);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    dialog.reset();
    ::unlink(link.c_str());
}

TEST_F(GpsTransferGarmin, LogWaypointsAndRouteSentThenPowerOff) {
    TWayPoint balise = PointAt(150, 200, 100.0f);
    balise.RecalcScreen(doc.Scaler);
    balise.Name = "CAIRN";
    doc.BaliseSets[0].Points.push_back(balise);
    TfrmGPS& d = OpenOnFake();

    // The document's route as a track: records count, header, points, transfer complete.
    d.btWriteTrack->click();
    std::vector<TGarminPacket> sent = SentSinceProductRequest();
    ASSERT_FALSE(sent.empty()) << Status();
    std::vector<int> ids = Ids(sent);
    ASSERT_GE(ids.size(), 6u);
    EXPECT_EQ(std::vector<int>(ids.end() - 6, ids.end()), (std::vector<int>{27, 99, 34, 34, 34, 12}));
    EXPECT_EQ(sent.back().data, (std::vector<std::uint8_t>{6, 0}));
    EXPECT_FALSE(d.btOk->isEnabled()) << "a send leaves nothing to accept";

    // The checked beacon set's beacons as waypoints.
    d.btSendWP->click();
    sent = SentSinceProductRequest();
    bool cairn = false;
    for (const TGarminPacket& p : sent)
        cairn = cairn || (p.id == 35 && rec::D108Name(p.data) == "CAIRN");
    EXPECT_TRUE(cairn) << Status();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().data, (std::vector<std::uint8_t>{7, 0}));

    // The route with its named points: header, waypoints with links, transfer complete.
    d.btSendRoute->click();
    sent = SentSinceProductRequest();
    ids = Ids(sent);
    EXPECT_NE(std::find(ids.begin(), ids.end(), 29), ids.end()) << Status();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().id, 12);
    EXPECT_EQ(sent.back().data, (std::vector<std::uint8_t>{4, 0}));

    d.btPowerOff->click();
    // The command needs no acknowledgement: the fake reads it on its own thread.
    QElapsedTimer waited;
    waited.start();
    while (!fake.PoweredOff() && waited.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(fake.PoweredOff());
    ASSERT_FALSE(fake.Received().empty());
    EXPECT_EQ(fake.Received().back().data, (std::vector<std::uint8_t>{8, 0}));
    EXPECT_TRUE(d.pageGPS->isEnabled());
}

// An upload comes and goes without moving anything: the dialog keeps its size and
// its right column its place while the long texts of the receiver's work and the
// gauge show, and once the upload has ended the status line no longer says what
// the receiver was doing.
TEST_F(GpsTransferGarmin, AnUploadMovesNothingAndLeavesNoStaleStatus) {
    TfrmGPS& d = OpenOnFake();
    QWidget* right = d.findChild<QWidget*>(QStringLiteral("panRight"));
    ASSERT_NE(right, nullptr);
    // A window manager fits a dialog taller than the screen to it some time after
    // it shows (xvfb-run's screen is 640 x 480): the sizes compared are taken once
    // it has stopped resizing the dialog.
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer steady;
    steady.start();
    for (QSize seen = d.size(); waited.elapsed() < 3000 && steady.elapsed() < 300;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (d.size() != seen) {
            seen = d.size();
            steady.restart();
        }
    }
    const QSize size = d.size();
    const QRect column = right->geometry();
    std::vector<std::string> during;
    QObject::connect(d.cgProgress, &QProgressBar::valueChanged, [&](int) {
        QCoreApplication::processEvents();
        during.push_back(Status());
        EXPECT_EQ(d.size(), size) << Status();
        EXPECT_EQ(right->geometry(), column) << Status();
    });
    d.btWriteTrack->click();
    QCoreApplication::processEvents();
    ASSERT_FALSE(during.empty());
    bool sending = false;
    for (const std::string& text : during)
        sending = sending || text.find("Sending message") != std::string::npos;
    EXPECT_TRUE(sending) << "the receiver's work was shown";
    EXPECT_EQ(Status(), "") << "the upload has ended";
    EXPECT_EQ(d.size(), size);
    EXPECT_EQ(right->geometry(), column);
    // Another transfer, and the dialog stays as it is.
    d.btWriteTrack->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.size(), size);
    EXPECT_EQ(right->geometry(), column);
}

TEST_F(GpsTransferGarmin, StopEndsALogDownload) {
    TfrmGPS& d = OpenOnFakeWithLongLog();
    int stops = 0;
    QObject::connect(d.cgProgress, &QProgressBar::valueChanged, [&](int value) {
        if (value >= 10 && stops++ == 0) d.btStop->click();
    });
    d.btGetTrack->click();
    EXPECT_EQ(stops, 1) << "progress was shown";
    std::size_t points = 0;
    for (const TGPSTrack& t : d.GpsData()->tracks)
        points += t.points.size();
    EXPECT_LT(points, 100u);
    EXPECT_EQ(Status(), "User cancel");
    EXPECT_TRUE(d.pageGPS->isEnabled());
    EXPECT_FALSE(d.btStop->isVisible());
}

// The points read before the close stay in the dialog: they are asked about as Close asks.
TEST_F(GpsTransferGarmin, ClosingDuringALogDownloadStopsItThenAsksAndCloses) {
    TfrmGPS& d = OpenOnFakeWithLongLog();
    int closes = 0;
    QObject::connect(d.cgProgress, &QProgressBar::valueChanged, [&](int value) {
        if (value >= 10 && closes++ == 0) d.reject(); // the close box or Escape
    });
    ui->answers = {platform::Answer::No};
    d.btGetTrack->click();
    EXPECT_EQ(closes, 1) << "progress was shown";
    ASSERT_FALSE(d.GpsData()->tracks.empty());
    EXPECT_GT(d.GpsData()->tracks[0].points.size(), 0u);
    EXPECT_LT(d.GpsData()->tracks[0].points.size(), 100u);
    EXPECT_FALSE(d.Busy());
    ASSERT_FALSE(ui->messages.empty());
    EXPECT_EQ(ui->messages.back().text, LoadStr(strid::AskAcceptGpsData));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(undo.Count(), 0u);
}

} // namespace
