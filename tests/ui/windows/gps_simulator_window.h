#pragma once
// The main window on a UTM map with the GPS simulator as receiver and a document
// "mine" of three points OWN0 to OWN2, 200 m apart eastward at (504000, 4804000):
// what the tests of GPS > Transfer data start from.
#include "gps/gps_simulator.h"
#include "main_window_harness.h"
#include "utm_map_window.h"

#include <string>

namespace mainWindowTest {

struct SimulatorWindow : Harness {
    SimulatorWindow() {
        GetOptions().DefaultGPSModel = 2; // the simulator
        TGPSSimulator::Store() = {};
        FreshDocument();
    }
    // The map and the three points again, in place of what the window shows.
    void FreshDocument() {
        ShowOnUtmMap(*window);
        TRoute& doc = window->Document();
        doc.Points.clear();
        doc.Name = "mine";
        for (int i = 0; i < 3; ++i) {
            TWayPoint p;
            p.Pos.x = 504000 + 200.0 * i;
            p.Pos.y = 4804000;
            p.Name = "OWN" + std::to_string(i);
            p.SectionStart = i == 0;
            doc.Points.push_back(p);
        }
        doc.SetCurrent(doc.Points.begin());
        doc.RecalcScreen();
        doc.ComputeDistances();
        doc.Modified = false;
    }
    ~SimulatorWindow() {
        TGPSSimulator::Store() = {};
        GetOptions() = saved;
    }
    SimulatorWindow(const SimulatorWindow&) = delete;
    SimulatorWindow& operator=(const SimulatorWindow&) = delete;

    // The GPS position of map position (x, y), 100 m high.
    TSemicircle At(double x, double y) {
        TPos pos;
        pos.x = x;
        pos.y = y;
        TSemicircle p{};
        EXPECT_TRUE(pos.GetSemicircle(p, window->Document().Scaler));
        p.alt = 100.0f;
        return p;
    }

    TOptions saved = GetOptions();
};

} // namespace mainWindowTest
