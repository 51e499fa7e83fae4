// The transfer dialog with a Garmin unit on a pseudo-terminal: reading, sending,
// a unit plugged in again, uploads and a log download stopped or closed.
#include "gps_transfer_dialog_fixture.h"
#include "peer_wait.h"
#include "window_wait.h"

using namespace gpsTransferTest;

namespace {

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
    EXPECT_TRUE(testing_support::WaitUntil([&] { return fake.PoweredOff(); }));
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
    // A window manager fits a dialog taller than the screen to it some time after it
    // shows (xvfb-run's screen is 640 x 480): the sizes compared are taken once it has.
    ASSERT_TRUE(testing_support::UntilPlaced(d));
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
