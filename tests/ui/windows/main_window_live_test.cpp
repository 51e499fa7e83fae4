// The live-position window opened from the main window's menu, driven by the
// receiver simulator replaying a track: the transfer command is off meanwhile,
// the view follows the marker, the route records, and a manual point leaves
// the focus on the point's name.
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/gps_simulator.h"
#include "gps/windows/live_position_window.h"
#include "gps_link_support.h"
#include "live_window_harness.h"
#include "main_window_harness.h"
#include "peer_wait.h"
#include "route/undo.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/point_panel.h"
#include "ui/windows/releve_dialog.h"
#include "utm_map_window.h"
#include "window_wait.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <thread>

#include <sys/ioctl.h>

using namespace mainWindowTest;

namespace {

// The live window on an NMEA receiver at a pseudo-terminal, which the tests write into.
struct MainWindowNmea : MainWindowLive {
    MainWindowNmea() {
        ShowOnUtmMap(*window);
        TOptions& o = GetOptions();
        o.DefaultGPSModel = 1; // NMEA on a serial port
        o.DefaultGPSPort = receiver.slavePath;
        o.DefaultGPSBaud = 4800;
        o.DefaultGPSUSB = false;
        o.MagellanSimuFile.clear();
        o.SendAPRSPosition = false;
        o.DefaultRTScroll = true;
        o.DefaultRTCenter = false;
        o.DefaultRTAutoMap = false;
        o.DefaultRTDist = true;
        o.DefaultDistanceThreshold = 50.0;
        o.DefaultRTAngle = false;
        o.Feet = false; // the distance threshold in metres
        o.DistanceUnit = duKilometers;
    }

    TfrmRTPosition* Open() {
        Item("mnuRTPosition")->trigger();
        TfrmRTPosition* live = window->LivePositionWindow();
        EXPECT_NE(live, nullptr);
        if (live) live->timerRT->stop(); // the test runs the updates itself
        return live;
    }

    // One fix as a receiver sends it, GPRMC (speed and course) then GPGGA
    // (altitude), at 12:mm:ss UTC on the map position (east, north).
    std::string Fix(int second, double east, double north, double metres, double knots) {
        TPos pos;
        pos.x = east;
        pos.y = north;
        TSemicircle p{};
        EXPECT_TRUE(pos.GetSemicircle(p, window->Document().Scaler));
        double lat = 0, lon = 0;
        SemicircleToLatLon(p, lat, lon, DatumWGS84);
        const std::string time = qorUtil::FormatC("12%02d%02d.00", second / 60, second % 60);
        const std::string where = gps_link_test::NmeaPosition(lat, lon);
        return gps_link_test::Sentence(
                   qorUtil::FormatC("GPRMC,%s,A,%s,%.3f,0.0,140713,,", time.c_str(), where.c_str(), knots)) +
               gps_link_test::Sentence(qorUtil::FormatC("GPGGA,%s,%s,1,08,0.9,%.1f,M,47.0,M,,", time.c_str(),
                                                        where.c_str(), metres)) +
               gps_link_test::Sentence("GPGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0");
    }

    // Writes the fix and updates the window until it shows the position.
    void Feed(TfrmRTPosition& live, const std::string& fix) {
        const std::string before = live.txPosition->text().toStdString();
        receiver.WriteMaster(fix);
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(testing_support::kPeerWaitMs);
        while (std::chrono::steady_clock::now() < end && live.txPosition->text().toStdString() == before) {
            live.timerRTTimer();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::vector<double> Norths() {
        std::vector<double> norths;
        for (const TWayPoint& p : window->Document().Points)
            norths.push_back(std::round(p.Pos.y));
        return norths;
    }

    gps_link_test::TPtyPair receiver;
};

// A receiver sends each fix as a GPRMC (speed and course) and a GPGGA (altitude)
// of one time of day: the window shows them together, and "Dist. >" records one
// point per 50 m with its altitude, at the speed the receiver gave.
TEST_F(MainWindowNmea, EachFixOfTheStreamIsOnePositionWithItsAltitudeAndSpeed) {
    TfrmRTPosition* live = Open();
    ASSERT_NE(live, nullptr);
    for (int i = 0; i < 10; ++i) {
        // 20 m north and 1 m up a second: 72 km/h, 38.88 knots.
        Feed(*live, Fix(i, 505000, 4805000 + 20.0 * i, 300.0 + i, 38.88));
        ASSERT_NE(live->GetCurrentPosition(), nullptr) << i;
        ASSERT_NEAR(live->GetCurrentPosition()->Pos.y, 4805000 + 20.0 * i, 0.01) << i;
        EXPECT_EQ(live->txAltitude->text().toStdString(), qorUtil::FormatC("%d m", 300 + i)) << i;
        EXPECT_NEAR(live->txSpeed->text().section(' ', 0, 0).toDouble(), 72.0, 0.01)
            << live->txSpeed->text().toStdString();
    }
    live->close();

    // 3-D distances: 40.05 m after two fixes, 60.07 m after three.
    EXPECT_EQ(Norths(), (std::vector<double>{4805000, 4805060, 4805120, 4805180}));
    for (const TWayPoint& p : window->Document().Points) {
        EXPECT_FALSE(p.Interp) << p.Pos.y;
        EXPECT_NEAR(float(p.Altitude), 300.0 + (p.Pos.y - 4805000) / 20.0, 0.01) << p.Pos.y;
    }
    EXPECT_NEAR(window->Document().MaxSpeed(), 3.6 * std::hypot(60.0, 3.0) / 3.0, 0.02);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// After a first use, New with same map and the window again: the fixes that the
// port queued while the window was closed, and the figures of the first use, are
// older than the new opening; neither is shown nor recorded.
TEST_F(MainWindowNmea, FixesFromBeforeTheOpeningAreNeitherShownNorRecorded) {
    TfrmRTPosition* live = Open();
    ASSERT_NE(live, nullptr);
    for (int i = 0; i < 3; ++i)
        Feed(*live, Fix(1200 + i, 505000, 4805000 + 100.0 * i, 900.0, 10.0));
    ASSERT_EQ(live->txAltitude->text().toStdString(), "900 m");
    live->close();
    ASSERT_EQ(Norths(), (std::vector<double>{4805000, 4805100, 4805200}));
    // The receiver goes on while nobody reads; the port stays open.
    std::string queued;
    for (int i = 3; i < 6; ++i)
        queued += Fix(1200 + i, 505000, 4805000 + 100.0 * i, 900.0, 10.0);
    receiver.WriteMaster(queued);
    // Until they have crossed the pseudo-terminal, which a busy machine does some time after the write.
    ASSERT_TRUE(testing_support::WaitUntil([&] {
        int waiting = 0;
        return ioctl(receiver.slave, FIONREAD, &waiting) == 0 && waiting >= int(queued.size());
    }));

    ui->answers.push_back(platform::Answer::No); // the recorded route is not saved
    Item("mnuNewKeepMap")->trigger();
    ASSERT_TRUE(window->Document().Points.empty());
    live = Open();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->txPosition->text().toStdString(), "Waiting for data...");
    EXPECT_EQ(live->txAltitude->text().toStdString(), "");
    EXPECT_EQ(live->txSpeed->text().toStdString(), "");
    for (int i = 0; i < 20; ++i)
        live->timerRTTimer();
    EXPECT_TRUE(window->Document().Points.empty());
    EXPECT_EQ(live->txAltitude->text().toStdString(), "");

    // The receiver's log started again, earlier in the day.
    for (int i = 0; i < 2; ++i)
        Feed(*live, Fix(i, 505000, 4804000 + 100.0 * i, 500.0, 10.0));
    live->close();
    EXPECT_EQ(Norths(), (std::vector<double>{4804000, 4804100}));
}

// A simulator run, then the receiver on its port: the NMEA receiver's first fix
// comes after the window opened and started recording, and it opens a section of
// its own instead of a leg from where the simulator's route ended, 2 km away.
TEST_F(MainWindowNmea, ARecordingRunAfterAnotherStartsASectionAtItsFirstFix) {
    TSemicircle far{};
    TPos start;
    start.x = 503000;
    start.y = 4803000;
    ASSERT_TRUE(start.GetSemicircle(far, window->Document().Scaler));
    far.alt = 100.0f;
    TGPSSimulator::Store() = {};
    TGPSSimulator::Store().tracks.push_back(TGPSTrack{{far, far}, "SIM"});
    GetOptions().DefaultGPSModel = 2;
    TfrmRTPosition* live = Open();
    ASSERT_NE(live, nullptr);
    live->timerRTTimer();
    live->close();
    ASSERT_EQ(Norths(), (std::vector<double>{4803000}));

    GetOptions().DefaultGPSModel = 1;
    live = Open();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->btStop->isEnabled()) << "recording runs from the opening";
    for (int i = 0; i < 3; ++i)
        Feed(*live, Fix(i, 505000, 4805000 + 100.0 * i, 300.0, 10.0));
    live->close();
    const TRoute& doc = window->Document();
    ASSERT_EQ(Norths(), (std::vector<double>{4803000, 4805000, 4805100, 4805200}));
    EXPECT_TRUE(std::next(doc.Points.begin())->SectionStart) << "no 2.8 km leg from the simulator's end";
    EXPECT_FALSE(std::next(doc.Points.begin(), 2)->SectionStart);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// The first fix's date enters the caption without widening or moving the window:
// a click aimed at Record still lands on it.
TEST_F(MainWindowNmea, TheFirstFixNeitherWidensNorMovesTheWindow) {
    TfrmRTPosition* live = Open();
    ASSERT_NE(live, nullptr);
    const QRect placed = live->geometry();
    const QPoint record = live->btReccord->mapToGlobal(QPoint(0, 0));
    Feed(*live, Fix(0, 505000, 4805000, 300.0, 10.0));
    ASSERT_TRUE(live->windowTitle().startsWith(QLatin1String("NMEA "))) << live->windowTitle().toStdString();
    EXPECT_EQ(live->geometry(), placed);
    EXPECT_EQ(live->btReccord->mapToGlobal(QPoint(0, 0)), record);
}

TEST_F(MainWindowLive, SimulatorTrackFollowedAndRecordedFromTheMenu) {
    TRoute& doc = window->Document();
    TfrmRTPosition* live = StartLivePosition();
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(Item("mnuShowGPS")->isEnabled());
    EXPECT_EQ(live->windowTitle().toStdString().rfind("Simulator", 0), 0u)
        << live->windowTitle().toStdString();
    // Against the right edge, title bar and frame included on the screen.
    const QRect screen = live->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(live->frameGeometry())) << live->frameGeometry().x() << " " << screen.width();
    EXPECT_EQ(live->frameGeometry().right(), screen.right());

    // The first position with the window, then every 120 m.
    std::vector<double> easts;
    for (const TWayPoint& p : doc.Points)
        easts.push_back(std::round(p.Pos.x));
    EXPECT_EQ(easts, (std::vector<double>{505000, 505120, 505240}));
    EXPECT_EQ(window->Undo().Count(), 1u);
    ASSERT_NE(live->GetCurrentPosition(), nullptr);
    EXPECT_NEAR(live->GetCurrentPosition()->Pos.x, 505280, 0.01);
    // The view is centred on the marker (picture pixel 1056 across, 1000 down).
    auto* view = window->MapView();
    const int halfW = (view->width() - view->BarExtent()) / 2;
    const int halfH = (view->height() - view->BarExtent()) / 2;
    EXPECT_NEAR(view->horizontalScrollBar()->value(), 1056 - halfW, 19);
    EXPECT_NEAR(view->verticalScrollBar()->value(), 1000 - halfH, 19);
    EXPECT_EQ(live->cbFormat->count(), window->BalisePage()->FormatCombo()->count());

    live->btAdd->click();
    EXPECT_EQ(doc.Points.size(), 4u);
    EXPECT_EQ(window->Undo().Count(), 2u);
    EXPECT_EQ(window->Pages()->currentIndex(), 0);

    live->close();
    EXPECT_TRUE(Item("mnuShowGPS")->isEnabled());
    EXPECT_FALSE(doc.Position.Selected);
    EXPECT_TRUE(ui->messages.empty());
}

// An altitude typed for the current point and not yet applied goes to that point
// before the live recording makes another one current, and the panel then shows
// the new point.
// What a glyph button draws inside its frame: how many pixels are plainly red, and
// the grey level of its darkest pixel.
struct TGlyph {
    int red = 0;
    int darkest = 255;
};

TGlyph GlyphOf(QWidget* button) {
    const QImage image = button->grab().toImage();
    TGlyph glyph;
    for (int y = image.height() / 4; y < 3 * image.height() / 4; ++y)
        for (int x = image.width() / 4; x < 3 * image.width() / 4; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++glyph.red;
            glyph.darkest = std::min(glyph.darkest, qGray(c.rgb()));
        }
    return glyph;
}

// The record and stop buttons show whether they can be clicked: the red circle
// and the black square while they can, both grey while they cannot.
TEST_F(MainWindowLive, RecordAndStopShowWhetherTheyCanBeClicked) {
    TfrmRTPosition* live = StartLivePosition();
    ASSERT_NE(live, nullptr);
    QApplication::processEvents();
    ASSERT_FALSE(live->btReccord->isEnabled()) << "recording starts with the window";
    ASSERT_TRUE(live->btStop->isEnabled());
    const TGlyph recordOff = GlyphOf(live->btReccord), stopOn = GlyphOf(live->btStop);
    live->btStop->click();
    QApplication::processEvents();
    ASSERT_TRUE(live->btReccord->isEnabled());
    ASSERT_FALSE(live->btStop->isEnabled());
    const TGlyph recordOn = GlyphOf(live->btReccord), stopOff = GlyphOf(live->btStop);
    EXPECT_GT(recordOn.red, 10) << "a red circle";
    EXPECT_EQ(recordOff.red, 0) << "no red circle while recording runs";
    EXPECT_LT(stopOn.darkest, 80) << "a dark square";
    EXPECT_GT(stopOff.darkest, stopOn.darkest + 60) << "a grey square while nothing records";
    EXPECT_GT(recordOff.darkest, 60) << "a grey circle";
}
// A text typed for the current point and not yet left stays with its point: the fixes
// are recorded behind it, and it lands on its point when the field is left; the next fix
// then becomes current. A manual point, the user's act, takes the typed text first.
TEST_F(MainWindowLive, WhatWasTypedLandsOnItsPointAndTheRecordingGoesOnBehindIt) {
    TRoute& doc = window->Document();
    TfrmRTPosition* live = StartLivePosition(6);
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(doc.Points.size(), 3u);
    TPointPanel& panel = window->PointPanel();
    const auto typedFor = doc.Current;
    panel.txZ->setFocus();
    panel.txZ->selectAll();
    QTest::keyClicks(panel.txZ, QStringLiteral("777"));
    live->timerRTTimer(); // 80 m on: not recorded
    live->timerRTTimer(); // 120 m on
    ASSERT_EQ(doc.Points.size(), 4u) << "the fix is recorded";
    EXPECT_EQ(doc.Current, typedFor);
    EXPECT_NEAR(float(typedFor->Altitude), 120.0f, 0.5f) << "nothing typed is taken by a fix";
    EXPECT_EQ(panel.txZ->text(), QStringLiteral("777"));
    EXPECT_EQ(window->focusWidget(), panel.txZ) << "the field keeps the main window's focus";

    emit panel.txZ->editingFinished(); // left
    EXPECT_NEAR(float(typedFor->Altitude), 777.0f, 0.01f);
    for (int i = 0; i < 3; ++i)
        live->timerRTTimer(); // 120 m on
    ASSERT_EQ(doc.Points.size(), 5u);
    EXPECT_EQ(doc.Current, std::prev(doc.Points.end()));
    EXPECT_EQ(panel.txZ->text().toStdString(), doc.Current->Altitude.Text());

    const auto manualFor = doc.Current;
    panel.txZ->setFocus();
    panel.txZ->selectAll();
    QTest::keyClicks(panel.txZ, QStringLiteral("888"));
    live->timerRTTimer(); // 40 m on: not recorded
    live->btAdd->click();
    ASSERT_EQ(doc.Points.size(), 6u);
    EXPECT_NEAR(float(manualFor->Altitude), 888.0f, 0.01f) << "the typed altitude went to its point first";
    EXPECT_EQ(doc.Current, std::prev(doc.Points.end()));
    EXPECT_NEAR(float(doc.Current->Altitude), 120.0f, 0.5f) << "the new point keeps its own";
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// A text typed for the current point that cannot be read never stops the recording and
// is never asked about by a fix: the fixes are recorded behind the current point, which
// keeps the typed text. The user's own acts ask: a manual point is held back when the
// user goes back to the field; mended and left, the value goes to its point and the next
// fix becomes current; dropped when the page changes, the next fix goes on as usual.
TEST_F(MainWindowLive, AnUnreadableTypedTextNeverStopsTheRecording) {
    TRoute& doc = window->Document();
    TfrmRTPosition* live = StartLivePosition(14);
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(doc.Points.size(), 3u);
    TPointPanel& panel = window->PointPanel();
    const auto typedFor = doc.Current;
    const std::size_t undos = window->Undo().Count();
    const auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i)
            live->timerRTTimer();
    };
    panel.txZ->setText(QStringLiteral("12O"));
    panel.txZ->setModified(true);
    ticks(2); // 120 m on
    ticks(3); // 120 m on again
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(doc.Points.size(), 5u) << "every fix is recorded";
    EXPECT_EQ(doc.Current, typedFor);
    EXPECT_EQ(panel.txZ->text(), QStringLiteral("12O"));

    ui->answers = {platform::Answer::Yes}; // back to the field
    live->btAdd->click();                  // the user's own point: asked, and held back
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].question);
    EXPECT_NE(ui->messages[0].text.find("'Alt.'"), std::string::npos) << ui->messages[0].text;
    EXPECT_EQ(doc.Points.size(), 5u);
    EXPECT_EQ(window->Undo().Count(), undos) << "no undo entry for a manual point held back";
    EXPECT_EQ(doc.Current, typedFor);
    EXPECT_EQ(panel.txZ->text(), QStringLiteral("12O"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lbStatus"))->text().toStdString(),
              " " + LoadStr(strid::BadInputFormat));

    // Mended: behind the point while it is typed, on its point once left.
    panel.txZ->setText(QStringLiteral("130"));
    panel.txZ->setModified(true);
    ticks(3);
    ASSERT_EQ(doc.Points.size(), 6u);
    EXPECT_EQ(doc.Current, typedFor);
    emit panel.txZ->editingFinished();
    EXPECT_NEAR(float(typedFor->Altitude), 130.0f, 0.01f);
    ticks(3);
    ASSERT_EQ(doc.Points.size(), 7u);
    EXPECT_EQ(doc.Current, std::prev(doc.Points.end()));

    // Dropped when the user opens another page: the next fix becomes current.
    const auto before = doc.Current;
    const float altitude = float(before->Altitude);
    panel.txZ->setText(QStringLiteral("1x"));
    panel.txZ->setModified(true);
    ui->answers = {platform::Answer::No};
    EXPECT_TRUE(window->ShowPage("tabReleve"));
    EXPECT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(float(before->Altitude), altitude);
    ticks(3);
    ASSERT_EQ(doc.Points.size(), 8u);
    EXPECT_EQ(doc.Current, std::prev(doc.Points.end()));
    EXPECT_EQ(panel.txZ->text().toStdString(), doc.Current->Altitude.Text());
    EXPECT_EQ(ui->messages.size(), 2u) << ui->LastText();
    // No gap: every recorded point is 120 m from the one before.
    for (auto p = std::next(doc.Points.begin()); p != doc.Points.end(); ++p)
        EXPECT_NEAR(p->Pos.x - std::prev(p)->Pos.x, 120.0, 0.5);
}

// The live position is where a releve starts by default while its window is shown,
// and where the map search looks.
TEST_F(MainWindowLive, LivePositionStartsTheReleveAndIsTheMapSearchReference) {
    TRoute& doc = window->Document();
    TfrmRTPosition* live = StartLivePosition();
    ASSERT_NE(live, nullptr);
    ASSERT_NE(live->GetCurrentPosition(), nullptr);
    EXPECT_EQ(window->GetReferencePosition(), live->GetCurrentPosition());

    Item("mnuReleveManuel")->trigger();
    auto* dialog = window->findChild<TfrmReleve*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->opGPS->isEnabled());
    EXPECT_TRUE(dialog->opGPS->isChecked());
    dialog->chkAutoSave->setChecked(false);
    dialog->txAzimut->setText(QStringLiteral("0"));
    dialog->txReleve->setText(QStringLiteral("0"));
    ASSERT_TRUE(dialog->Accept());
    dialog->close();
    ASSERT_EQ(doc.Releves.size(), 1u);
    EXPECT_NEAR(doc.Releves[0].GetFirstPoint()->Pos.x, 505280, 0.01);
    EXPECT_NEAR(doc.Releves[0].GetFirstPoint()->Pos.y, 4805000, 0.01);

    // Hidden, the window no longer offers its position: the releve shown, else the route's point.
    live->close();
    ASSERT_EQ(window->Pages()->currentWidget()->objectName(), QStringLiteral("tabReleve"));
    EXPECT_EQ(window->GetReferencePosition(), doc.Releves[0].GetFirstPoint());
    window->Pages()->setCurrentIndex(0);
    EXPECT_EQ(window->GetReferencePosition(), &*doc.Current);
    Item("mnuReleveManuel")->trigger();
    EXPECT_FALSE(dialog->opGPS->isEnabled());
    EXPECT_TRUE(dialog->opRoute->isChecked());
    dialog->close();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// Closing the program stops the live position before it asks about saving, so that
// nothing is recorded behind the question: after a Cancel the window stays open,
// the recording stopped.
TEST_F(MainWindowLive, ClosingStopsTheLivePositionBeforeTheSaveQuestion) {
    TfrmRTPosition* live = StartLivePosition(3);
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(window->Document().Modified) << "positions were recorded";
    ASSERT_TRUE(live->isVisible());
    ui->answers.push_back(platform::Answer::Cancel);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].question);
    EXPECT_TRUE(window->isVisible()) << "Cancel keeps the program running";
    EXPECT_FALSE(live->isVisible());
    EXPECT_FALSE(live->Running());
    EXPECT_FALSE(live->Live().IsOpen());
}

// However the window goes away, as the window manager closes, minimises or
// hides it, the receiver stops and every command comes back; the menu item
// shows it again with its receiver running.
TEST_F(MainWindowLive, EveryWayTheWindowGoesStopsTheReceiver) {
    GetOptions().DefaultGPSModel = 2; // the simulator
    GetOptions().SendAPRSPosition = false;
    window->setWindowState(Qt::WindowNoState);
    window->show();
    const struct {
        const char* way;
        std::function<void(TfrmRTPosition&)> act;
    } ways[] = {
        {"the window manager's close", [](TfrmRTPosition& w) { w.windowHandle()->close(); }},
        {"minimised", [](TfrmRTPosition& w) { w.showMinimized(); }},
        {"hidden", [](TfrmRTPosition& w) { w.hide(); }},
        {"Escape", [](TfrmRTPosition& w) { w.reject(); }},
        {"closed", [](TfrmRTPosition& w) { w.close(); }},
    };
    for (const auto& w : ways) {
        Item("mnuRTPosition")->trigger();
        TfrmRTPosition* live = window->LivePositionWindow();
        ASSERT_NE(live, nullptr);
        ASSERT_TRUE(live->isVisible()) << w.way;
        ASSERT_FALSE(live->isMinimized()) << w.way;
        ASSERT_TRUE(live->Live().IsOpen()) << w.way;
        EXPECT_TRUE(live->timerRT->isActive()) << w.way;
        EXPECT_FALSE(Item("mnuShowGPS")->isEnabled()) << w.way;
        w.act(*live);
        QCoreApplication::processEvents();
        // A window manager minimises a window some time after it is asked to, and
        // may keep a tool window of its owner from being minimised alone (openbox
        // does): then the window has not gone, and is closed to go on.
        (void)testing_support::EventsUntil([&] { return !live->Running(); });
        if (live->Running() && live->isVisible() && !live->isMinimized()) {
            live->close();
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(live->Running()) << w.way;
        EXPECT_FALSE(live->Live().IsOpen()) << w.way;
        EXPECT_FALSE(live->timerRT->isActive()) << w.way;
        EXPECT_TRUE(Item("mnuShowGPS")->isEnabled()) << w.way;
        EXPECT_FALSE(window->Document().Position.Selected) << w.way << ": the marker is gone";
    }
    EXPECT_TRUE(ui->messages.empty());
}

} // namespace

// The window is made at the size it shows with, wide enough for its widest caption: a
// window manager may keep the size it first saw.
TEST_F(MainWindowLive, TheWindowIsMadeAtTheSizeItShowsWith) {
    struct TMadeSize : QObject {
        QSize made;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::WinIdChange && made.isEmpty() &&
                qobject_cast<TfrmRTPosition*>(watched))
                made = static_cast<QWidget*>(watched)->size();
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    ShowOnUtmMap(*window);
    TfrmRTPosition* live = OpenLiveOn(TrackEastward(505000, 4805000, 40.0, 3));
    ASSERT_NE(live, nullptr);
    QApplication::processEvents();
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.made, live->size());
    live->close();
}
