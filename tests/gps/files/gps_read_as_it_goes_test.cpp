// GPS text files read as they go: a file cut while it is read is said damaged
// and keeps what was read; a receiver's clock without fix dates nothing.
#include "gps/files/gps_dates.h"
#include "gps/files/gps_formats.h"
#include "gps_test_support.h"
#include "time_zone.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

using gps_test::WriteFile;

// An OziExplorer track of count points.
std::string OziTrack(int count) {
    std::string text = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
                       "Reserved 3\r\n0,2,255,walk,0,0,2,8421376\r\n" +
                       std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i)
        text += "45." + std::to_string(100000 + i) + ",6.500000,0,1000.0,41469.4,,\r\n";
    return text;
}

// The file is cut at a line end a megabyte past what was read, at the first
// report of the read: every line it still holds is read, and only the file's
// end against its size at open tells it was cut (no line is cut short).
TEST(GpsReadAsItGoes, AFileCutWhileReadIsSaidDamagedAndKeepsWhatWasRead) {
    constexpr int kPoints = 200000;
    const std::string text = OziTrack(kPoints);
    const std::string path = WriteFile("shrinking.plt", text);
    const std::size_t header = text.find("\r\n45.") + 2; // the first point's line
    const std::size_t line = (text.size() - header) / kPoints;
    std::size_t kept = 0;
    platform::TCallbackProgress progress([&](std::int64_t done, std::int64_t) {
        if (kept || done <= 0) return;
        kept = (static_cast<std::size_t>(done) + (std::size_t{1} << 20) - header) / line;
        ASSERT_LT(kept, static_cast<std::size_t>(kPoints));
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(header + kept * line)), 0);
    });
    TGPSFile data;
    const platform::TOutcome read = data.Load(path, false, nullptr, true, progress);
    ASSERT_GT(kept, 0u);
    EXPECT_EQ(read.Message(),
              "'" + path +
                  "' is damaged: it became shorter while it was read, and what it held beyond "
                  "its new end is not read. What was read before is kept.");
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.tracks.front().points.size(), kept);
}

// A receiver restarting mid-log sends its default date without fix: the points
// after it keep the log's date, in a log of GPRMC and GPGGA and in one of GPGGA only.
TEST(GpsReadAsItGoes, ARmcWithoutFixDatesNothing) {
    const char* const zones[] = {"UTC", "Europe/Paris", "America/New_York"};
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        const testing_support::ScopedTimeZone inZone(zone); // given back however the case ends
        const struct {
            const char* name;
            std::string text;
        } logs[] = {
            {"rmc_gga.nmea", "$GPRMC,100000,A,4530.000,N,00615.000,E,0,0,140726,,*00\r\n"
                             "$GPGGA,100000,4530.000,N,00615.000,E,1,08,1.0,1000.0,M,,,,*00\r\n"
                             "$GPRMC,000006,V,,,,,,,060180,,,N*00\r\n"
                             "$GPGGA,100010,4530.100,N,00615.100,E,1,08,1.0,1010.0,M,,,,*00\r\n"
                             "$GPRMC,100020,A,4530.200,N,00615.200,E,0,0,140726,,*00\r\n"
                             "$GPGGA,100020,4530.200,N,00615.200,E,1,08,1.0,1020.0,M,,,,*00\r\n"},
            {"gga.nmea", "$GPRMC,100000,A,4530.000,N,00615.000,E,0,0,140726,,*00\r\n"
                         "$GPGGA,100000,4530.000,N,00615.000,E,1,08,1.0,1000.0,M,,,,*00\r\n"
                         "$GPRMC,000006,V,,,,,,,060180,,,N*00\r\n"
                         "$GPGGA,100010,4530.100,N,00615.100,E,1,08,1.0,1010.0,M,,,,*00\r\n"
                         "$GPGGA,100020,4530.200,N,00615.200,E,1,08,1.0,1020.0,M,,,,*00\r\n"},
        };
        for (const auto& log : logs) {
            SCOPED_TRACE(log.name);
            TGPSFile data;
            ASSERT_TRUE(data.Load(WriteFile(log.name, log.text), false, nullptr, true).Ok());
            ASSERT_EQ(data.tracks.size(), 1u);
            ASSERT_GE(data.tracks.front().points.size(), 3u);
            for (const TSemicircle& p : data.tracks.front().points) {
                const TDateParts d = DecodeDateTime(p.date);
                EXPECT_EQ(d.year, 2026);
                EXPECT_EQ(d.month, 7);
                EXPECT_EQ(d.day, 14);
            }
        }
    }
}

} // namespace
