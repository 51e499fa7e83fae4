#pragma once
// What the tables of writers share (every character of a field, every pair of
// code-page characters): the files of the catalogue of maps, the speed
// profiles, a map's calibration and the GPS formats, each written holding the
// texts under test and read back as the program reads it.
#include "calibration/map_catalogue.h"
#include "calibration/ozi_map_file.h"
#include "calibration/scaler.h"
#include "foundation/txt_file.h"
#include "geodesy/datums.h"
#include "gps/files/gps_data.h"
#include "gps/files/gps_formats.h"
#include "gps/files/gps_readers.h"
#include "peers.h"
#include "route/slope_speeds.h"
#include "route/speed_computer.h"
#include "route_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace writerRoundTrips {

// The catalogue at path written afresh, a map of the same outline for each file.
inline void SaveCatalogue(const std::string& path, const std::vector<std::string>& files) {
    std::remove(path.c_str());
    TMapArchive archive(path);
    for (const std::string& file : files) {
        TMapInfo map;
        map.file = file;
        map.outline = {{100, 200}, {100, 300}, {200, 300}, {200, 200}};
        map.precision = 2.5;
        map.enabled = true;
        archive.maps.push_back(map);
    }
    archive.dirty = true;
    EXPECT_TRUE(archive.Save());
}

// The speed profiles written as the program's only ones, one a name, then read
// back as the program reads them (the built-in profiles after them).
inline std::vector<TSlopeSpeeds> SpeedProfilesRoundTrip(const std::vector<std::string>& names,
                                                        std::string* bytes = nullptr) {
    {
        TSpeedComputer computer;
        computer.Profiles.clear();
        for (const std::string& name : names) {
            TSlopeSpeeds profile;
            profile.Name = name;
            profile.Points = {{-10, 4.5}, {10, 2.5}};
            computer.Profiles.push_back(profile);
        }
        computer.Transfer(false, false);
        EXPECT_FALSE(computer.WriteFailed);
    }
    if (bytes) *bytes = testing_support::ReadBytes(TSpeedComputer::WritePath());
    TSpeedComputer read;
    read.Transfer(true, false);
    return read.Profiles;
}

// The calibration file of a map whose picture is folder + picture + ".jpg",
// as the text reader gives its lines: a title line made of the picture's
// name, then its path, then the rest.
inline std::vector<std::string> OziMapLines(const std::string& folder, const std::string& picture,
                                            std::string* bytes = nullptr) {
    TScaler scaler;
    MakeUtmFrame(scaler, 448000, 5411000, 1000);
    scaler.picturePath = folder + picture + ".jpg";
    const std::string path = folder + "carte.map";
    EXPECT_TRUE(WriteOziMap(scaler, path, platform::TNameOrigin::User).Ok());
    if (bytes) *bytes = testing_support::ReadBytes(path);
    TtxtFile file;
    EXPECT_TRUE(file.OpenToRead(path).Ok());
    std::vector<std::string> lines;
    while (file.ReadLine())
        lines.push_back(file.Line);
    return lines;
}

inline TGPSWayPoint Waypoint(const std::string& name, const std::string& comment, double lat, double lon) {
    TGPSWayPoint w;
    w.name = name;
    w.comment = comment;
    LatLonToSemicircle(w.position, lat, lon, DatumWGS84);
    w.position.alt = 1200.0f;
    w.position.date = 0.0;
    w.symbol = 18;
    return w;
}

// A track of that name and two points, added to data.
inline void AddTrack(TGPSFile& data, const std::string& name) {
    TGPSTrack& t = data.AddTrack();
    t.name = name;
    for (int i = 0; i < 2; ++i) {
        TSemicircle p;
        LatLonToSemicircle(p, 45.0 + 0.01 * i, 6.0, DatumWGS84);
        p.alt = 100.0f + static_cast<float>(i);
        p.date = 0.0;
        t.points.push_back(p);
    }
}

// The data written in the GPS format to path, then read back as a file opened.
inline TGPSFile GpsRoundTrip(TGPSFile data, const char* format, const std::string& path,
                             std::string* bytes = nullptr) {
    const TGpsFormat* written = FindGpsFormat(format);
    EXPECT_TRUE(written && written->write(data, path, platform::TNameOrigin::User).Ok());
    if (bytes) *bytes = testing_support::ReadBytes(path);
    TGPSFile back;
    const platform::TOutcome read = back.Load(path, false, nullptr, true);
    EXPECT_TRUE(read.Ok()) << read.Message();
    return back;
}

} // namespace writerRoundTrips
