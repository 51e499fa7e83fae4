#pragma once
// Shared by the route tests: the options at their defaults and the settings in
// a temporary folder for each test, and small builders of points.
#include "../calibration/calibration_test_support.h"
#include "../foundation/settings_test_folder.h"
#include "calibration/scaler.h"
#include "foundation/options.h"
#include "route/waypoint.h"

#include <gtest/gtest.h>

#include <memory>

class RouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<SettingsTestFolder>();
        saved_ = GetOptions();
        // Every setting as a program started without settings has it (SetDefault
        // leaves the receiver, printing, catalogue and window settings as they
        // are: in a test program, empty), read from the empty settings folder.
        GetOptions() = TOptions();
        GetOptions().Load();
        GetOptions().UseMapPlugin = false;
        GetOptions().MapPlugin.clear();
        GetOptions().Feet = false; // altitudes in metres unless a test says otherwise
    }
    void TearDown() override {
        GetOptions() = saved_;
        folder_.reset();
    }
    SettingsTestFolder& Folder() { return *folder_; }

private:
    std::unique_ptr<SettingsTestFolder> folder_;
    TOptions saved_;
};

// A metric point at (x, y) with a measured altitude.
inline TWayPoint PointAt(double x, double y, float altitude = 0.0f) {
    TWayPoint p;
    p.Pos.x = x;
    p.Pos.y = y;
    p.Altitude = altitude;
    p.Interp = false;
    return p;
}
