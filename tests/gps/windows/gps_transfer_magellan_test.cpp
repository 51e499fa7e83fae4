// The transfer dialog with a Magellan unit on a pseudo-terminal: information, waypoints,
// the automatic port search and a unit on a USB serial device.
#include "gps_transfer_dialog_fixture.h"

using namespace gpsTransferTest;

namespace {

class GpsTransferMagellan : public GpsTransferDialog {
protected:
    GpsTransferMagellan() { fake.ackWaitMs = 2000; }
    // Starts the unit, on COM2 at 4800 baud, and opens the dialog on it.
    TfrmGPS& OpenOn() {
        fake.Start();
        TMGNMessage::Initialized() = false;
        SetSerialDevicePath(2, fake.Path());
        GetOptions().DefaultGPSPort = "COM2";
        GetOptions().DefaultGPSBaud = 4800;
        GetOptions().DefaultGPSUSB = false;
        return Open(1);
    }
    // Time runs at its own pace, and the unit waits for the host's acknowledgement as
    // long as a busy machine may hold the host back: sped up, a fake held back under
    // load missed the link's waits, and one sending again met the host's next exchange.
    TFastClock clock{1};
    TFakeMagellan fake;
};

TEST_F(GpsTransferMagellan, InfoReadAndSendThroughTheDialog) {
    fake.trackBodies = {"PMGNTRK,4500.000,N,00300.000,E,00100,M,120000.00,A,,010203",
                        "PMGNTRK,4500.100,N,00300.100,E,00110,M,120100.00,A,,010203"};
    TfrmGPS& d = OpenOn();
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
    fake.waypointBodies = {"PMGNWPL,4509.000,N,00300.000,E,0000100,M,ALPHA,first point,a",
                           "PMGNWPL,4509.100,N,00300.100,E,0000120,M,BRAVO,,a"};
    TfrmGPS& d = OpenOn();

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

} // namespace
