#pragma once
// The current objects' tests: a calibrated route of three points on the map,
// with releves and balises added where a test needs them.
#include "map_editing_harness.h"

#include "calibration/windows/axis_frame_window.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/string_false_alarms.h"
#include "route/speed_computer.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/deniv_window.h"
#include "ui/windows/option_windows_openers.h"
#include "ui/windows/options_page.h"
#include "ui/windows/paint_box.h"
#include "ui/windows/point_notes_window.h"
#include "ui/windows/releve_dialog.h"
#include "ui/windows/releve_page.h"
#include "ui/windows/route_info_panel.h"
#include "ui/windows/slope_speeds_dialog.h"
#include "ui/zoom_steps.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace mainWindowTest {

struct CurrentObjects : ::testing::Test, MapEditingHarness {
    void SetUp() override { ShowCalibratedRoute({kPoints[0], kPoints[1], kPoints[2]}); }

    TRoute& Doc() { return window->Document(); }
    TPointPanel& Panel() { return window->PointPanel(); }
    TWayPoint& PointAt(int i) { return *std::next(Doc().Points.begin(), i); }
    int CurrentIndex() { return int(std::distance(Doc().Points.begin(), Doc().Current)); }
    QString PageName() { return window->Pages()->currentWidget()->objectName(); }
    // The widget of the window that takes the keys while the window is active.
    std::string FocusName() {
        return window->focusWidget() ? window->focusWidget()->objectName().toStdString() : "none";
    }

    // Typed into a field, which keeps the focus (the map never takes it).
    static void Type(QLineEdit* field, const char* text) {
        field->setText(QString::fromUtf8(text));
        field->setModified(true);
    }

    // Two releves starting at the pixels given, 50 m to the east, commented "c" and "d".
    void AddReleves(QPoint first, QPoint second) {
        Doc().NewReleve(MapAt(first), 50.0, 90.0, "c");
        Doc().NewReleve(MapAt(second), 50.0, 90.0, "d");
        Doc().RecalcScreen();
        window->RefreshEditingPages();
    }

    // Balises of the document's own set at the pixels given, named b0, b1...
    STRING_FALSE_ALARMS_OFF
    void AddBalises(std::initializer_list<QPoint> places) {
        int n = 0;
        for (const QPoint p : places) {
            TWayPoint b(MapAt(p), TAltitude(500.0f), false, false, "b" + std::to_string(n++), "", "",
                        Doc().Scaler);
            Doc().BaliseSets[0].Points.push_back(b);
        }
        Doc().RecalcScreen();
        window->RefreshEditingPages();
    }
    STRING_FALSE_ALARMS_ON

    // One notch forward, turned over a window other than the map.
    static void WheelOver(QWidget* window) {
        ASSERT_NE(window, nullptr);
        const QPoint at(10, 10);
        QWheelEvent event(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &event);
    }

    static constexpr QPoint kPoints[] = {{100, 100}, {200, 100}, {300, 200}};
};

} // namespace mainWindowTest
