// The live-position window end to end: NMEA sentences written into a
// pseudo-terminal drive the window through a real serial port and the NMEA
// receiver; the map follows, the route records, and the position forwarded as
// NMEA to a second pseudo-terminal is read by gpsd's gpsdecode.
#include "../gps_document_support.h"
#include "../gps_link_support.h"
#include "../live_host_fake.h"
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "geodesy/datums.h"
#include "gps/windows/live_position_window.h"
#include "peer_wait.h"
#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <regex>
#include <thread>

namespace {

using gps_link_test::Sentence;
using gps_link_test::TPtyPair;

class LiveWindowEndToEnd : public GpsDocumentTest {
protected:
    void SetUp() override {
        GpsDocumentTest::SetUp();
        host.doc.Clear();
        MakeUtmFrame(host.doc.Scaler, 500000, 5000000, 1000);
        *host.doc.Scaler.picture = QImage(2000, 2000, QImage::Format_RGB32);
        host.formats.push_back(std::make_unique<TScaler>());
        host.formats.back()->Assign(host.doc.Scaler);
        TOptions& o = GetOptions();
        o.DefaultGPSModel = 1; // NMEA on a serial port
        o.DefaultGPSPort = receiver.slavePath;
        o.DefaultGPSBaud = 4800;
        o.DefaultGPSUSB = false;
        o.MagellanSimuFile.clear();
        o.SendAPRSPosition = true;
        o.SendAPRSWith = 0;
        o.SendAPRSDataType = 0;
        o.SendAPRSPort = forward.slavePath;
        o.SendAPRSBaud = 4800;
        o.SendAPRSSeconds = 1;
        o.APRSDatum = DatumWGS84;
        o.DefaultRTScroll = true;
        o.DefaultRTCenter = true;
        o.DefaultRTAutoMap = false;
        o.DefaultRTDist = true;
        o.DefaultDistanceThreshold = 50.0;
        o.DefaultRTAngle = false;
        o.DefaultAngleThreshold = 10.0;
    }

    // A GGA sentence of a map position of the document, at 12:00:i UTC, 300 m up.
    std::string Gga(double x, double y, int i, double& lat, double& lon) {
        const TSemicircle p = At(x, y);
        SemicircleToLatLon(p, lat, lon, DatumWGS84);
        return Sentence(qorUtil::FormatC("GPGGA,1200%02d.00,%s,1,08,0.9,300.0,M,47.0,M,,", i,
                                         gps_link_test::NmeaPosition(lat, lon).c_str()));
    }

    TFakeLiveHost host;
    TPtyPair receiver;
    TPtyPair forward;
    testing_support::ScopedRecordingUi ui;
};

TEST_F(LiveWindowEndToEnd, NmeaDrivesTheWindowTheMapTheRouteAndTheForwarding) {
    TfrmRTPosition window(nullptr, host);
    bool open = false;
    window.onOpenChanged = [&](bool o) { open = o; };
    window.show();
    ASSERT_TRUE(open);
    ASSERT_TRUE(window.Live().IsOpen());
    EXPECT_EQ(window.txPosition->text().toStdString(), "Waiting for data...");
    EXPECT_FALSE(window.btReccord->isEnabled()) << "recording starts with the window";
    EXPECT_TRUE(window.chkMinDist->isChecked());
    EXPECT_EQ(window.txDistance->text().toStdString(), "50");
    EXPECT_EQ(host.undoLabels.size(), 1u);
    EXPECT_TRUE(host.doc.Points.empty());
    EXPECT_TRUE(ui->messages.empty());
    window.timerRT->stop(); // the test runs the updates itself
    std::uint32_t clock = 0;
    window.Live().tickCount = [&clock] { return clock += 1500; };

    std::vector<std::pair<double, double>> sent;
    for (int i = 0; i < 11; ++i) {
        double lat = 0, lon = 0;
        receiver.WriteMaster(Gga(502000, 4996000 + 20.0 * i, i, lat, lon));
        sent.emplace_back(lat, lon);
        // The bytes cross the pseudo-terminal: update until the position arrives.
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
        const std::string before = window.txPosition->text().toStdString();
        while (std::chrono::steady_clock::now() < end) {
            window.timerRTTimer();
            if (window.txPosition->text().toStdString() != before) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(window.txPosition->text().toStdString(),
                  qorUtil::FormatC("x=502000, y=%.0f", 4996000 + 20.0 * i))
            << i;
    }
    EXPECT_EQ(window.windowTitle().toStdString().rfind("NMEA ", 0), 0u);
    EXPECT_EQ(window.txAltitude->text().toStdString(), "300 m");

    // The route: the first position, then one every 60 m (more than 50 m); not the last, 20 m on.
    std::vector<double> norths;
    for (const TWayPoint& p : host.doc.Points)
        norths.push_back(std::round(p.Pos.y));
    EXPECT_EQ(norths, (std::vector<double>{4996000, 4996060, 4996120, 4996180}));
    // The map follows: centred on the marker at each position.
    ASSERT_EQ(host.centred.size(), 11u);
    EXPECT_EQ(host.centred.back().second,
              std::lround(std::round(host.doc.Position.Screen.y) / host.doc.Scaler.zoom));
    EXPECT_TRUE(host.doc.Position.Selected);

    // Forwarding: one GLL sentence per position, read by gpsd after a date from RMC.
    std::string forwarded;
    testing_support::WaitUntil([&] {
        forwarded += forward.ReadMaster(1 << 16, 1);
        return std::count(forwarded.begin(), forwarded.end(), '\n') >= 11;
    });
    const std::regex gll(R"(\$GPGLL,[^*]*\*[0-9A-F]{2}\r\n)");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(forwarded.begin(), forwarded.end(), gll), std::sregex_iterator()),
        11)
        << forwarded;
    REQUIRE_PEER("gpsdecode");
    const std::string dated =
        Sentence("GPRMC,115959.00,A,4500.000,N,00500.000,E,0.0,0.0,010524,,") + forwarded;
    const auto echoed = testing_support::RunPeer("gpsdecode", {"-D", "2"}, forwarded);
    ASSERT_EQ(echoed.exitCode, 0) << echoed.err;
    EXPECT_EQ(echoed.err.find("bad checksum"), std::string::npos) << echoed.err;
    const auto decoded = testing_support::RunPeer("gpsdecode", {"-j"}, dated);
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    const std::regex tpv(R"("class":"TPV".*?"lat":(-?[0-9.]+),"lon":(-?[0-9.]+))");
    int fixes = 0;
    for (auto it = std::sregex_iterator(decoded.out.begin(), decoded.out.end(), tpv);
         it != std::sregex_iterator(); ++it) {
        const double lat = testing_support::ParseNumber((*it)[1].str());
        const double lon = testing_support::ParseNumber((*it)[2].str());
        bool matched = false;
        for (const auto& [sLat, sLon] : sent)
            matched = matched || (std::fabs(lat - sLat) < 2e-6 && std::fabs(lon - sLon) < 2e-6);
        EXPECT_TRUE(matched) << (*it)[0].str();
        ++fixes;
    }
    EXPECT_GE(fixes, 1) << decoded.out;

    // A manual point at the last position, then closing: the marker goes and the settings keep the controls.
    window.btAdd->click();
    EXPECT_EQ(host.doc.Points.size(), 5u);
    EXPECT_NE(host.doc.Points.back().Name, "");
    window.chkAngle->setChecked(true);
    window.txDistance->setText("75");
    window.close();
    EXPECT_FALSE(open);
    EXPECT_FALSE(host.doc.Position.Selected);
    EXPECT_FALSE(window.Live().IsOpen());
    EXPECT_TRUE(GetOptions().DefaultRTAngle);
    EXPECT_DOUBLE_EQ(GetOptions().DefaultDistanceThreshold, 75.0);
    EXPECT_TRUE(ui->messages.empty());
}

// The angle threshold kept as the next default is one that was taken: "nan", "inf" or
// text that is no number, still typed as the window closes, is refused naming its check
// box, and the angle last taken stays.
TEST_F(LiveWindowEndToEnd, AnAngleThresholdThatIsNoNumberIsRefusedAtClosing) {
    for (const char* text : {"nan", "inf", "abc", "12.5"}) {
        SCOPED_TRACE(text);
        ui->messages.clear();
        GetOptions().DefaultAngleThreshold = 10.0;
        TfrmRTPosition window(nullptr, host);
        window.show();
        window.txAngle->setText(QString::fromLatin1(text));
        window.close();
        const bool taken = std::string(text) == "12.5";
        EXPECT_EQ(GetOptions().DefaultAngleThreshold, taken ? 12.5 : 10.0);
        if (taken) {
            EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
        } else {
            ASSERT_EQ(ui->messages.size(), 1u);
            EXPECT_EQ(ui->messages[0].text.rfind(std::string("Angle: '") + text + "'", 0), 0u)
                << ui->messages[0].text;
        }
    }
}

// A recording threshold typed and left is taken only where a fix can meet it: no number,
// a negative one, a distance beyond half the Earth or an angle beyond a turn about is
// refused naming its check box, and the field goes back to the value last taken.
TEST_F(LiveWindowEndToEnd, ARecordingThresholdIsTakenOnlyWhereAFixCanMeetIt) {
    TfrmRTPosition window(nullptr, host);
    window.show();
    const struct {
        QLineEdit* field;
        const char* text;
        const char* shown; // after the field is left
        const char* caption;
    } cases[] = {
        {window.txDistance, "abc", "50", "Dist."},  {window.txDistance, "-5", "50", "Dist."},
        {window.txDistance, "1e12", "50", "Dist."}, {window.txDistance, "nan", "50", "Dist."},
        {window.txDistance, "25", "25", nullptr},   {window.txDistance, "", "25", "Dist."},
        {window.txAngle, "200", "10", "Angle"},     {window.txAngle, "-1", "10", "Angle"},
        {window.txAngle, "12x", "10", "Angle"},     {window.txAngle, "15", "15", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption ? c.caption : "taken") + " '" + c.text + "'");
        ui->messages.clear();
        c.field->setText(QString::fromLatin1(c.text));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(c.field, &enter);
        EXPECT_EQ(c.field->text().toStdString(), c.shown);
        if (c.caption) {
            ASSERT_EQ(ui->messages.size(), 1u);
            EXPECT_EQ(ui->messages[0].text.rfind(std::string(c.caption) + ": '" + c.text + "'", 0), 0u)
                << ui->messages[0].text;
        } else {
            EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
        }
    }
    window.close();
    EXPECT_DOUBLE_EQ(GetOptions().DefaultDistanceThreshold, 25.0);
    EXPECT_DOUBLE_EQ(GetOptions().DefaultAngleThreshold, 15.0);
}

TEST_F(LiveWindowEndToEnd, MissingPortShowsTheConnexionMessageAndTheErrorState) {
    GetOptions().DefaultGPSPort = "/dev/tervolen-no-such-port";
    TfrmRTPosition window(nullptr, host);
    window.show();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, "Check GPS connexion in 'Transfert Data' window");
    EXPECT_EQ(window.txPosition->text().toStdString(), "Error");
    EXPECT_FALSE(window.timerRT->isActive());
    window.close();
}

} // namespace
