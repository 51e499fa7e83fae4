#pragma once
// The live-position window opened from the main window's menu on the receiver
// simulator, which replays a track eastward over a UTM map.
#include "gps/gps_simulator.h"
#include "gps/windows/live_position_window.h"
#include "main_window_harness.h"
#include "utm_map_window.h"

#include <QTimer>

namespace mainWindowTest {

struct MainWindowLive : ::testing::Test, Harness {
    void TearDown() override {
        TGPSSimulator::Store() = {};
        GetOptions() = saved;
    }
    TOptions saved = GetOptions();

    // Fixes every `step` metres eastward from (x, y) of UTM zone 31, 120 m up.
    static TGPSTrack TrackEastward(double x, double y, double step, int count) {
        TScaler zone31;
        MakeUtmFrame(zone31, 500000, 4800000, 10000);
        TGPSTrack track;
        for (int i = 0; i < count; ++i) {
            TPos pos;
            pos.x = x + step * i;
            pos.y = y;
            TSemicircle p{};
            EXPECT_TRUE(pos.GetSemicircle(p, zone31));
            p.alt = 120.0f;
            track.points.push_back(p);
        }
        return track;
    }

    // The live-position window opened from the menu on the simulator replaying the
    // track, recording fixes 100 m apart; its timer is stopped: the test ticks it.
    TfrmRTPosition* OpenLiveOn(const TGPSTrack& track) {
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
        EXPECT_NE(live, nullptr);
        if (!live) return nullptr;
        EXPECT_TRUE(live->isVisible());
        live->timerRT->stop();
        return live;
    }

    // A 2000-pixel map of UTM zone 31 at 5 m a pixel, its bottom-left corner at (500000,
    // 4800000), and the live-position window opened from the menu on the simulator, which
    // replays a track eastward in 40 m steps from the middle of the map, up to 505280;
    // the fixes after it are left for later timer ticks.
    TfrmRTPosition* StartLivePosition(int later = 0) {
        ShowOnUtmMap(*window);
        TfrmRTPosition* live = OpenLiveOn(TrackEastward(505000, 4805000, 40.0, 8 + later));
        if (!live) return nullptr;
        for (int i = 1; i < 8; ++i)
            live->timerRTTimer();
        return live;
    }
};

} // namespace mainWindowTest
