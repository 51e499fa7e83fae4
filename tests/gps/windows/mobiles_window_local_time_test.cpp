// The mobiles list and status line show the time of day of a report as the
// report's date holds it, whatever the process's time zone.
#include "../geographic_frame.h"
#include "../scripted_mobiles.h"
#include "gps/files/gps_dates.h"
#include "gps/windows/mobiles_window.h"
#include "recording_ui.h"
#include "route/route.h"
#include "time_zone.h"

#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace {

TEST(MobilesWindowLocalTime, TheListAndTheStatusShowTheTimeOfTheReport) {
    struct Case {
        const char* what;
        double date;
        const char* shown;
    };
    // Summer and winter in Paris and in Sydney, and the hours a change of daylight saving skips.
    const Case cases[] = {
        {"July", EncodeDateTime(2024, 7, 15, 14, 3, 27), "14:03:27"},
        {"January", EncodeDateTime(2024, 1, 15, 9, 5, 7), "09:05:07"},
        {"Paris spring gap", EncodeDateTime(2024, 3, 31, 2, 30, 0), "02:30:00"},
        {"Sydney spring gap", EncodeDateTime(2024, 10, 6, 2, 30, 0), "02:30:00"},
        {"Sydney autumn", EncodeDateTime(2024, 4, 7, 23, 59, 59), "23:59:59"},
    };
    // The environment's zone (UTC in the plain run; Paris or Sydney in the zone runs), then both.
    for (const char* zone : {static_cast<const char*>(nullptr), "Europe/Paris", "Australia/Sydney"}) {
        std::optional<testing_support::ScopedTimeZone> set;
        if (zone) set.emplace(zone);
        testing_support::ScopedRecordingUi ui;
        TRoute document;
        MakeGeographicFrame(document.Scaler, 2.0, 49.0);
        std::deque<TGPSWayPoint> script;
        TfrmMobiles window(nullptr);
        window.SourceFactory = [&script] { return std::make_unique<TScriptedMobiles>(&script); };
        window.SetDocument(&document);
        window.show();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in " + (zone ? zone : "the environment's zone"));
            TGPSWayPoint report;
            report.name = c.what;
            report.position.lat = DegreesToSemicircles(48.9);
            report.position.lon = DegreesToSemicircles(2.1);
            report.position.date = c.date;
            script = {report};
            window.tmMobilePollTimer();
            const QList<QTreeWidgetItem*> lines =
                window.List()->findItems(QString::fromUtf8(c.what), Qt::MatchExactly, 0);
            ASSERT_EQ(lines.size(), 1);
            EXPECT_EQ(lines.front()->text(1).toStdString(), c.shown);
            EXPECT_EQ(window.Status()->text().toStdString(),
                      std::string("Data received from ") + c.what + " at " + c.shown);
        }
        window.close();
    }
}

} // namespace
