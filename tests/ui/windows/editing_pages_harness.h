#pragma once
// The fixture of the tests of the main window's editing pages (editing_*_test.cpp):
// distances typed and shown in kilometres, and the balises, releves and points the
// tests put into the document.
#include "main_window_harness.h"

#include "platform/string_false_alarms.h"
#include "ui/windows/route_info_panel.h"

#include <initializer_list>
#include <string>

namespace editingPagesTest {

using namespace mainWindowTest;

struct EditingPages : MainWindow {
    // Distances typed and shown in kilometres.
    std::int16_t savedUnit = GetOptions().DistanceUnit;
    EditingPages() { GetOptions().DistanceUnit = duKilometers; }
    ~EditingPages() override { GetOptions().DistanceUnit = savedUnit; }
    TRoute& Doc() { return window->Document(); }

    void AddBalises(int set, std::initializer_list<const char*> names) {
        double x = 1000.0;
        for (const char* name : names) {
            TPos pos;
            pos.x = 500000.0 + x;
            pos.y = 4800000.0 - x;
            x += 100.0;
            TWayPoint b(pos, TAltitude(100.0f), false, false, name, "", "", Doc().Scaler);
            Doc().BaliseSets[set].Points.push_back(b);
        }
    }

    // Two releves from one start, commented "c" and "d".
    void AddTwoReleves() {
        TPos start;
        start.x = 500000.0;
        start.y = 4800000.0;
        Doc().NewReleve(start, 500.0, 90.0, "c");
        Doc().NewReleve(start, 800.0, 45.0, "d");
    }

    // The route information's 3D length line.
    std::string LengthRow() {
        for (const std::string& line : window->RouteInfoPanel()->Lines())
            if (line.rfind("3D length", 0) == 0) return line;
        return std::string();
    }

    STRING_FALSE_ALARMS_OFF
    void AddPoints(int count) {
        for (int i = 0; i < count; ++i) {
            TPos pos;
            pos.x = 500000.0 + 100.0 * i;
            pos.y = 4800000.0;
            Doc().AddPoint(pos, TAltitude(i % 2 ? 200.0f : 100.0f), false, false, "p" + std::to_string(i),
                           "");
        }
        Doc().ComputeDistances();
        Doc().SetCurrent(Doc().Points.begin());
    }
    STRING_FALSE_ALARMS_ON
};

} // namespace editingPagesTest
