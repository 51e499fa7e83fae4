// Track names that carry a date (a Cetus track named None, a lap of an activity)
// write it in the user's short date and long time formats. The formats come from
// the locale, which a running program reads once: the names are read by a copy
// of this test program started under the locale and zone each case sets.
#include "foundation/date_text.h"
#include "gps_test_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

const char kCetus[] = "Cetus GPS trackdata\r\nDescription : None\r\nGPS receiver : eTrex\r\n"
                      "Track date : 2005-06-21\r\nrecord fix hh mm ss lat lon alt\r\n"
                      "1 3 10 00 00 45.5 6.5 1200\r\n";
// Two laps: one that starts at 11:00 universal time, one at midnight.
const char kTcx[] = "<?xml version=\"1.0\"?>\n<TrainingCenterDatabase><Activities><Activity Sport=\"Biking\">"
                    "<Lap StartTime=\"2013-07-14T11:00:00Z\"><Track><Trackpoint><Position>"
                    "<LatitudeDegrees>45.5</LatitudeDegrees><LongitudeDegrees>6.5</LongitudeDegrees>"
                    "</Position></Trackpoint></Track></Lap>"
                    "<Lap StartTime=\"2013-07-15T00:00:00Z\"><Track><Trackpoint><Position>"
                    "<LatitudeDegrees>45.6</LatitudeDegrees><LongitudeDegrees>6.6</LongitudeDegrees>"
                    "</Position></Trackpoint></Track></Lap>"
                    "</Activity></Activities></TrainingCenterDatabase>\n";

// A lap in July and one in January, both at 11:00 universal time.
const char kSeasonsTcx[] =
    "<?xml version=\"1.0\"?>\n<TrainingCenterDatabase><Activities><Activity Sport=\"Biking\">"
    "<Lap StartTime=\"2013-07-14T11:00:00Z\"><Track><Trackpoint><Position>"
    "<LatitudeDegrees>45.5</LatitudeDegrees><LongitudeDegrees>6.5</LongitudeDegrees>"
    "</Position></Trackpoint></Track></Lap>"
    "<Lap StartTime=\"2013-01-14T11:00:00Z\"><Track><Trackpoint><Position>"
    "<LatitudeDegrees>45.6</LatitudeDegrees><LongitudeDegrees>6.6</LongitudeDegrees>"
    "</Position></Trackpoint></Track></Lap>"
    "</Activity></Activities></TrainingCenterDatabase>\n";

// The names of a copy of this program run with the filter, under the locale and zone given.
std::vector<std::string> NamesOfACopy(const char* filter, const char* locale, const char* zone) {
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", locale);
    environment.insert("LANG", locale);
    environment.insert("TZ", zone);
    copy.setProcessEnvironment(environment);
    copy.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", std::string("--gtest_filter=").append(filter).c_str()});
    EXPECT_TRUE(copy.waitForFinished(60000));
    std::istringstream out(copy.readAllStandardOutput().toStdString());
    std::vector<std::string> names;
    for (std::string line; std::getline(out, line);)
        if (line.starts_with("NAME ")) names.push_back(line.substr(5));
    return names;
}

std::vector<std::string> TrackNames() {
    std::vector<std::string> names;
    for (const auto& [name, text] : {std::pair{"c.txt", kCetus}, std::pair{"a.tcx", kTcx}}) {
        TGPSFile data;
        EXPECT_TRUE(data.Load(gps_test::WriteFile(name, text), false, nullptr, true).Ok()) << name;
        for (const TGPSTrack& t : data.tracks)
            names.push_back(t.name);
    }
    return names;
}

struct TLocaleCase {
    const char* locale;
    std::vector<std::string> names;
};

const TLocaleCase kLocales[] = {
    {"fr_FR.UTF-8",
     {"Cetus eTrex 21/06/2005", "Sport-Biking (14/07/2013 11:00:00 UTC)", "Sport-Biking (15/07/2013)"}},
    {"en_US.UTF-8",
     {"Cetus eTrex 6/21/05", "Sport-Biking (7/14/13 11:00:00 AM UTC)", "Sport-Biking (7/15/13)"}},
    {"de_DE.UTF-8",
     {"Cetus eTrex 21.06.05", "Sport-Biking (14.07.13 11:00:00 UTC)", "Sport-Biking (15.07.13)"}},
};

} // namespace

// Run by the test below in a copy of this program: the names, one a line.
TEST(TrackNameDates, DISABLED_PrintNames) {
    for (const std::string& name : TrackNames())
        std::printf("NAME %s\n", name.c_str());
    std::fflush(stdout);
}

TEST(TrackNameDates, AreWrittenInTheUserFormats) {
    for (const TLocaleCase& c : kLocales) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(NamesOfACopy("TrackNameDates.DISABLED_PrintNames", c.locale, "UTC"), c.names);
    }
}

// Run by the test below in a copy of this program: the names of the July and January laps.
TEST(TrackNameDates, DISABLED_PrintSeasonNames) {
    TGPSFile data;
    EXPECT_TRUE(data.Load(gps_test::WriteFile("seasons.tcx", kSeasonsTcx), false, nullptr, true).Ok());
    for (const TGPSTrack& t : data.tracks)
        std::printf("NAME %s\n", t.name.c_str());
    std::fflush(stdout);
}

// Each lap's time names the zone in force on its own date, whatever today's season.
TEST(TrackNameDates, NameTheZoneOfTheirOwnDate) {
    EXPECT_EQ(NamesOfACopy("TrackNameDates.DISABLED_PrintSeasonNames", "fr_FR.UTF-8", "Europe/Paris"),
              (std::vector<std::string>{"Sport-Biking (14/07/2013 13:00:00 CEST)",
                                        "Sport-Biking (14/01/2013 12:00:00 CET)"}));
    EXPECT_EQ(NamesOfACopy("TrackNameDates.DISABLED_PrintSeasonNames", "en_US.UTF-8", "America/New_York"),
              (std::vector<std::string>{"Sport-Biking (7/14/13 7:00:00 AM EDT)",
                                        "Sport-Biking (1/14/13 6:00:00 AM EST)"}));
}

// In the locale this run has: the same texts as the program's date helpers give.
TEST(TrackNameDates, AreThoseOfTheProgramsDateTexts) {
    const gps_test::TimeZone zone("UTC");
    EXPECT_EQ(TrackNames(), (std::vector<std::string>{
                                "Cetus eTrex " + ShortDateText(EncodeDateTime(2005, 6, 21)),
                                "Sport-Biking (" + DateTimeText(EncodeDateTime(2013, 7, 14, 11, 0, 0)) + ")",
                                "Sport-Biking (" + ShortDateText(EncodeDateTime(2013, 7, 15)) + ")"}));
}
