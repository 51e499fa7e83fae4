// The live-position window opened from the main window's menu, driven by the
// receiver simulator replaying a track: the transfer command is off meanwhile,
// the view follows the marker, the route records, and a manual point leaves
// the focus on the point's name.
#include "calibration_test_support.h"
#include "gps/gps_simulator.h"
#include "gps/windows/live_position_window.h"
#include "main_window_harness.h"
#include "route/undo.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/point_panel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace mainWindowTest;

namespace {

struct MainWindowLive : ::testing::Test, Harness {
    void TearDown() override {
        TGPSSimulator::Store() = {};
        GetOptions() = saved;
    }
    TOptions saved = GetOptions();
};

TEST_F(MainWindowLive, SimulatorTrackFollowedAndRecordedFromTheMenu) {
    // A 2000-pixel map of UTM zone 31 at 5 m a pixel, its bottom-left corner at (500000, 4800000).
    TRoute& doc = window->Document();
    TScaler& s = doc.Scaler;
    *s.picture = QImage(2000, 2000, QImage::Format_RGB32);
    s.frame[0] = TPixelPos{0, 2000};
    s.frame[1] = TPixelPos{2000, 2000};
    s.frame[2] = TPixelPos{0, 0};
    MakeUtmFrame(s, 500000, 4800000, 10000);
    window->LayoutMapView();
    window->setWindowState(Qt::WindowNoState);
    window->resize(800, 600);
    window->show();

    // Eastward in 40 m steps from the middle of the map.
    TGPSTrack track;
    for (int i = 0; i < 8; ++i) {
        TPos pos;
        pos.x = 505000 + 40.0 * i;
        pos.y = 4805000;
        TSemicircle p{};
        ASSERT_TRUE(pos.GetSemicircle(p, s));
        p.alt = 120.0f;
        track.points.push_back(p);
    }
    TGPSSimulator::Store() = {};
    TGPSSimulator::Store().tracks.push_back(track);
    GetOptions().DefaultGPSModel = 2; // the simulator
    GetOptions().SendAPRSPosition = false;
    GetOptions().DefaultRTScroll = true;
    GetOptions().DefaultRTCenter = true;
    GetOptions().DefaultRTDist = true;
    GetOptions().DefaultDistanceThreshold = 100.0;
    GetOptions().DefaultRTAngle = false;
    GetOptions().Feet = false; // the distance threshold in metres

    Item("mnuRTPosition")->trigger();
    TfrmRTPosition* live = window->LivePositionWindow();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->isVisible());
    EXPECT_FALSE(Item("mnuShowGPS")->isEnabled());
    EXPECT_EQ(live->windowTitle().toStdString().rfind("Simulator", 0), 0u)
        << live->windowTitle().toStdString();
    // Against the right edge, title bar and frame included on the screen.
    const QRect screen = live->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(live->frameGeometry())) << live->frameGeometry().x() << " " << screen.width();
    EXPECT_EQ(live->frameGeometry().right(), screen.right());
    live->timerRT->stop();
    for (std::size_t i = 1; i < track.points.size(); ++i)
        live->timerRTTimer();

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

} // namespace
