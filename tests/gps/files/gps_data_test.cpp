// The GPS data container and its helpers.
#include "gps/files/gps_data.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <limits>
#include <random>

namespace {

TGPSWayPoint At(const char* name, double lat, double lon) {
    TGPSWayPoint w;
    w.name = name;
    w.position.lat = lat;
    w.position.lon = lon;
    return w;
}

TEST(GpsData, NewContainerHasItsDefaults) {
    TGPSFile data;
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_EQ(data.symbolSet, 1);
    EXPECT_TRUE(data.OnlyInMap);
    EXPECT_TRUE(data.SplitRoutes);
    EXPECT_FALSE(data.AllAltitudes);
    EXPECT_EQ(data.MaxRoutePoints, 0);
    EXPECT_EQ(data.NextNumber, 1);
}

TEST(GpsData, ClearKeepsOptionsAndAddNumbersFromTheNewCount) {
    TGPSFile data;
    data.AddTrack();
    data.AddTrack();
    EXPECT_EQ(data.AddTrack().name, "Track3");
    EXPECT_EQ(data.AddRoute().name, "Route1");
    data.waypoints.push_back(At("A", 0, 0));
    data.NextNumber = 7;
    data.OnlyInMap = false;
    data.Clear();
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_EQ(data.NextNumber, 7);
    EXPECT_FALSE(data.OnlyInMap);
}

TEST(GpsData, AddWaypointUniqueMatchesByPositionOnly) {
    std::vector<TGPSWayPoint> list;
    EXPECT_EQ(TGPSFile::AddWaypointUnique(At("A", 100, 200), list), nullptr);
    TGPSWayPoint* found = TGPSFile::AddWaypointUnique(At("B", 100 + 5e-7, 200 - 5e-7), list);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "A");
    EXPECT_EQ(TGPSFile::AddWaypointUnique(At("A", 100 + 2e-6, 200), list), nullptr);
    EXPECT_EQ(list.size(), 2u);
}

// The waypoint kept for a place takes the altitude and time it lacks from the one
// dropped there, through the scan and through the index alike; its own stay.
TEST(GpsData, WaypointKeptForAPlaceTakesWhatItLacks) {
    TGPSWayPoint bare = At("A", 100, 200);
    TGPSWayPoint full = At("B", 100, 200);
    full.position.alt = 2770.0f;
    full.position.date = 41469.5;
    TGPSWayPoint other = At("C", 100, 200);
    other.position.alt = 12.0f;
    other.position.date = 41470.0;
    for (const bool indexed : {false, true}) {
        std::vector<TGPSWayPoint> list;
        TWaypointIndex index;
        auto add = [&](const TGPSWayPoint& w) {
            return indexed ? index.AddUnique(w, list) : TGPSFile::AddWaypointUnique(w, list);
        };
        add(bare);
        add(full);
        add(other);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].name, "A");
        EXPECT_FLOAT_EQ(list[0].position.alt, 2770.0f) << indexed;
        EXPECT_DOUBLE_EQ(list[0].position.date, 41469.5) << indexed;
    }
}

TEST(GpsData, NamesAreCutAndNumberedWhenUsedElsewhere) {
    TGPSFile data;
    data.waypoints = {At("SUMMIT", 0, 0), At("SUMMIT", 5, 0), At("SUMMIT", 10, 0), At("SUMMIT", 10.5, 0)};
    data.MakeWaypointNamesUnique(6);
    EXPECT_EQ(data.waypoints[0].name, "SUMMIT");
    EXPECT_EQ(data.waypoints[1].name, "SUMMI2");
    EXPECT_EQ(data.waypoints[2].name, "SUMMI3");
    // Closer than one semicircle to the third: the same place, the same name.
    EXPECT_EQ(data.waypoints[3].name, "SUMMI3");
}

// The numbering as its rule reads, one waypoint after the other scanned against
// the list: the reference the indexed numbering must agree with.
void NumberByScan(TGPSFile& data, int maxLength) {
    const auto left = [](const std::string& text, int count) {
        const QString s = QString::fromStdString(text);
        return s.size() <= std::max(count, 0) ? text : s.left(std::max(count, 0)).toStdString();
    };
    const auto usedElsewhere = [&](const TGPSWayPoint& w) {
        for (const TGPSWayPoint& other : data.waypoints) {
            if (&other == &w) return false;
            if (QString::fromStdString(other.name)
                        .compare(QString::fromStdString(w.name), Qt::CaseInsensitive) == 0 &&
                std::fabs(other.position.lat - w.position.lat) +
                        std::fabs(other.position.lon - w.position.lon) >
                    1.0)
                return true;
        }
        return false;
    };
    const auto number = [&](std::vector<TGPSWayPoint>& list) {
        if (maxLength > 0)
            for (TGPSWayPoint& w : list)
                w.name = left(w.name, maxLength);
        for (TGPSWayPoint& w : list) {
            const std::string base = w.name;
            for (int counter = 1; usedElsewhere(w) && counter <= 99;) {
                const std::string digits = std::to_string(++counter);
                w.name =
                    (maxLength > 0 ? left(base, maxLength - static_cast<int>(digits.size())) : base) + digits;
            }
        }
    };
    number(data.waypoints);
    for (TGpsRoute& route : data.routes)
        number(route.waypoints);
}

// Names from a small set in several cases (one of them folding to ASCII), at
// places on a grid of quarter semicircles, some near one another, some far, and
// some that are no finite number: the index numbers them as the scan does.
TEST(GpsData, NumberingAgreesWithTheScanOfTheWaypoints) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const char* names[] = {"Summit", "SUMMIT",      "summit-north", "Col",           "COL", "\u212Aey",
                           "key",    "\u00C9glise", "\u00E9glise",  "Refuge du lac", "R"};
    const double specials[] = {inf, -inf, nan};
    std::mt19937 random(45);
    for (int round = 0; round < 60; ++round) {
        TGPSFile data;
        const auto make = [&] {
            TGPSWayPoint w = At(names[random() % std::size(names)], 0.25 * static_cast<int>(random() % 17),
                                0.25 * static_cast<int>(random() % 17));
            if (random() % 3 == 0) w.position.lat += 1000.0 * static_cast<int>(random() % 3);
            if (random() % 15 == 0) w.position.lat = specials[random() % 3];
            if (random() % 15 == 0) w.position.lon = specials[random() % 3];
            return w;
        };
        for (int i = static_cast<int>(random() % 150); i > 0; --i)
            data.waypoints.push_back(make());
        for (int r = static_cast<int>(random() % 3); r > 0; --r) {
            TGpsRoute& route = data.AddRoute();
            for (int i = static_cast<int>(random() % 30); i > 0; --i)
                route.waypoints.push_back(make());
        }
        TGPSFile scanned = data;
        const int maxLength = round % 3 == 0 ? 0 : round % 3 == 1 ? 6 : 3;
        data.MakeWaypointNamesUnique(maxLength);
        NumberByScan(scanned, maxLength);
        ASSERT_EQ(data.waypoints.size(), scanned.waypoints.size());
        for (std::size_t i = 0; i < data.waypoints.size(); ++i)
            ASSERT_EQ(data.waypoints[i].name, scanned.waypoints[i].name) << round << " " << i;
        for (std::size_t r = 0; r < data.routes.size(); ++r)
            for (std::size_t i = 0; i < data.routes[r].waypoints.size(); ++i)
                ASSERT_EQ(data.routes[r].waypoints[i].name, scanned.routes[r].waypoints[i].name)
                    << round << " " << r << " " << i;
    }
}

// Many waypoints whose names are one once cut to 6 characters, each at its own
// place: numbered 2 to 100, and the numbering stops there.
TEST(GpsData, CollidingNamesAreNumberedUpToAHundred) {
    TGPSFile data;
    for (int i = 0; i < 5000; ++i)
        data.waypoints.push_back(At(("SUMMIT-" + std::to_string(i)).c_str(), 10.0 * i, 0));
    TGpsRoute& route = data.AddRoute();
    route.waypoints = {At("summit-far", -50, 0), At("SUMMIT", 10, 0.5)};
    data.MakeWaypointNamesUnique(6);
    EXPECT_EQ(data.waypoints[0].name, "SUMMIT");
    EXPECT_EQ(data.waypoints[1].name, "SUMMI2");
    EXPECT_EQ(data.waypoints[8].name, "SUMMI9");
    EXPECT_EQ(data.waypoints[9].name, "SUMM10");
    EXPECT_EQ(data.waypoints[98].name, "SUMM99");
    EXPECT_EQ(data.waypoints[99].name, "SUM100");
    EXPECT_EQ(data.waypoints[4999].name, "SUM100");
    // A route waypoint is compared with every waypoint: far from all, numbered
    // to the end; far from the first SUMMIT but near the second, numbered 2.
    EXPECT_EQ(route.waypoints[0].name, "sum100");
    EXPECT_EQ(route.waypoints[1].name, "SUMMI2");
}

TEST(GpsData, AltitudeIsKnownBelowAMillionAndAwayFromTheMarker) {
    EXPECT_FALSE(IsAltitudeKnown(UnknownAltitude));
    EXPECT_FALSE(IsAltitudeKnown(2e6f));
    EXPECT_TRUE(IsAltitudeKnown(0.0f));
    EXPECT_TRUE(IsAltitudeKnown(-12.5f));
}

} // namespace

// The index gives what the scan of the whole list gives, point after point.
TEST(WaypointIndex, AgreesWithTheScanOfTheList) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double positions[][2] = {{1000.0, 2000.0},
                                   {1000.0000005, 2000.0},
                                   {1000.000001, 2000.0},
                                   {999.9999991, 1999.9999991},
                                   {-5.0, -5.0},
                                   {-5.0000009, -4.9999991},
                                   {nan, 3.0},
                                   {nan, 3.0},
                                   {1000.0, 2000.0000009},
                                   {3e9, -3e9},
                                   {3e9, -3e9 + 5e-7},
                                   {1e300, 5.0},
                                   {1e300, 5.0000005},
                                   {-1e300, 1e300},
                                   {std::numeric_limits<double>::infinity(), 3.0},
                                   {std::numeric_limits<double>::infinity(), 3.0},
                                   {1000.0, 2000.0}};
    std::vector<TGPSWayPoint> scanned, indexed;
    TWaypointIndex index;
    for (const auto& p : positions) {
        TGPSWayPoint w;
        w.position.lat = p[0];
        w.position.lon = p[1];
        w.name = std::to_string(scanned.size());
        const TGPSWayPoint* a = TGPSFile::AddWaypointUnique(w, scanned);
        const TGPSWayPoint* b = index.AddUnique(w, indexed);
        ASSERT_EQ(a == nullptr, b == nullptr) << p[0] << " " << p[1];
        if (a) {
            EXPECT_EQ(a - scanned.data(), b - indexed.data());
        }
        ASSERT_EQ(scanned.size(), indexed.size());
    }
    EXPECT_LT(scanned.size(), std::size(positions)) << "near points were merged";
    // A waypoint appended by other means is found too.
    TGPSWayPoint other;
    other.position.lat = 77.0;
    other.position.lon = 88.0;
    indexed.push_back(other);
    EXPECT_EQ(index.AddUnique(other, indexed), &indexed.back());
}

// Places chosen so that every cell had one hash under the key the index once
// used (a * 1000003 ^ b): the index still agrees with the scan of the list,
// merging only what lies within 1e-6, whatever the places.
TEST(WaypointIndex, PlacesWhoseCellsCollideAreIndexedAsAnyOthers) {
    std::vector<TGPSWayPoint> scanned, indexed;
    TWaypointIndex index;
    const std::uint64_t a0 = 540000000000000ull; // cells of about 45 degrees
    for (std::uint64_t i = 0; i < 3000; ++i) {
        const std::uint64_t a = a0 + 7 * i;
        const std::uint64_t key = a * 1000003u;
        const std::uint64_t b = (key >> 48 << 48) ^ key;
        TGPSWayPoint w;
        w.position.lat = (static_cast<double>(a) + 0.5) * 1e-6;
        w.position.lon = (static_cast<double>(b) + 0.5) * 1e-6;
        w.name = std::to_string(i);
        for (int twice = 0; twice < 2; ++twice) { // the second at the same place is merged
            const TGPSWayPoint* x = TGPSFile::AddWaypointUnique(w, scanned);
            const TGPSWayPoint* y = index.AddUnique(w, indexed);
            ASSERT_EQ(x == nullptr, y == nullptr) << i;
            if (x) {
                EXPECT_EQ(x - scanned.data(), y - indexed.data());
            }
        }
    }
    EXPECT_EQ(indexed.size(), 3000u);
    EXPECT_EQ(scanned.size(), indexed.size());
}
