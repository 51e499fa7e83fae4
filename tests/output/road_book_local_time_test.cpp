// The road book's releve table gives each releve's date and time as the releve
// holds it, whatever the process's time zone.
#include "output_test_support.h"

#include "gps/files/gps_dates.h"
#include "output/road_book.h"
#include "peers.h"
#include "route/releve.h"
#include "time_zone.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <optional>

namespace {

// The test stores one releve per listed wall time, then exports the road book once per time zone
// and looks for the same expected texts in each page. The releves are built once, before the zone
// loop, so every pass exports the same stored dates. The expected texts come from a separate QDate
// and QTime, which carry no zone.
class RoadBookLocalTime : public OutputTest {};

TEST_F(RoadBookLocalTime, TheReleveTableShowsTheTimeOfTheReleve) {
    AddPoint(100, 100, 1000.0f);
    AddPoint(300, 100, 1020.0f);
    const struct {
        QDate day;
        QTime time;
    } dates[] = {
        {QDate(2024, 7, 15), QTime(14, 3, 27)}, {QDate(2024, 1, 15), QTime(9, 5, 7)},
        {QDate(2024, 3, 31), QTime(2, 30, 0)}, // the hour Paris skips
        {QDate(2024, 10, 6), QTime(2, 30, 0)}, // the hour Sydney skips
        {QDate(2024, 4, 7), QTime(2, 30, 0)},  // the hour Sydney repeats
    };
    for (const auto& d : dates) {
        TReleve releve;
        releve.AddPoint(PointAt(400200, 5000800), route.Scaler);
        releve.AddPoint(PointAt(400600, 5000500), route.Scaler);
        releve.SetDate(EncodeDateTime(d.day.year(), d.day.month(), d.day.day(), d.time.hour(),
                                      d.time.minute(), d.time.second()));
        route.AddReleve(releve);
    }
    const std::string folder = testing_support::TempFolder();
    for (const char* zone : {static_cast<const char*>(nullptr), "Europe/Paris", "Australia/Sydney"}) {
        std::optional<testing_support::ScopedTimeZone> set;
        // A null zone leaves the optional empty, so the first pass runs in the environment's own
        // zone.
        if (zone) set.emplace(zone);
        SCOPED_TRACE(zone ? zone : "the environment's zone");
        const std::string file = folder + "book.htm";
        // Each pass writes the same file, so its path is also passed as already agreed to.
        ASSERT_TRUE(ExportRoadBook(route, TRoadBookOptions{}, file, nullptr, file).Ok());
        const std::string page = testing_support::ReadBytes(file);
        const QLocale system = QLocale::system();
        // The wall time, whatever zone is named after it.
        QString timeOnly = system.timeFormat(QLocale::LongFormat);
        // In a Qt time format "t" stands for the zone: "HH:mm:ss t" becomes "HH:mm:ss ", and
        // trimmed() drops the space left over.
        timeOnly.remove(QLatin1Char('t'));
        for (const auto& d : dates) {
            const std::string shown = (system.toString(d.day, QLocale::ShortFormat) + " " +
                                       system.toString(d.time, timeOnly.trimmed()))
                                          .toStdString();
            // No closing tag is matched, since a zone name may follow the time.
            EXPECT_NE(page.find("<td>" + shown), std::string::npos) << shown;
        }
    }
}

} // namespace
