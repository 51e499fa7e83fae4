// Names and comments through every GPS format the program writes: accented
// (Windows-1252) and beyond it, at the width of their column, and empty, each
// comes back as the format keeps it, never with the next column's text.
#include "gps/files/gps_formats.h"
#include "gps/files/gps_text_fields.h"
#include "gps_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gps_test::WriteFile;

namespace {

// What each writable format keeps of a text: at most so many characters (0: all),
// and whether it names its tracks.
struct TWidths {
    const char* key;
    int name;
    int comment;
    bool trackNames;
};

constexpr TWidths kWidths[] = {
    {"gpx", 0, 0, true},
    {"pcx5", 6, 40, false},
    {"gpstrack", 6, 20, true},
    {"ppc", 0, 0, true},
};

// The text a format of that width gives back: cut, and blanks trimmed as its reader trims them.
std::string Kept(const std::string& text, int width) {
    if (width == 0) return text;
    std::string cut = FixedColumns(text, width);
    while (!cut.empty() && cut.back() == ' ')
        cut.pop_back();
    return cut;
}

TEST(GpsFormatTexts, NamesAndCommentsComeBackAsTheirColumnsKeepThem) {
    // Characters counted, not bytes: 40 of them, of two bytes each in UTF-8.
    const std::string full40 = [] {
        std::string s;
        for (int i = 0; i < 40; ++i)
            s += i % 2 ? "é" : "à";
        return s;
    }();
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"Pré", "Pré de Madame Carle, été"}, {"Łódź", "Łódź – Ωmega ✓"}, {"éàèùçô", full40}, {"A", ""},
        {"B", "ends at twenty é"},
    };
    for (const TWidths& widths : kWidths) {
        const TGpsFormat* format = FindGpsFormat(widths.key);
        ASSERT_NE(format, nullptr) << widths.key;
        ASSERT_NE(format->write, nullptr) << widths.key;
        TGPSFile before;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            TGPSWayPoint w;
            w.name = texts[i].first;
            w.comment = texts[i].second;
            LatLonToSemicircle(w.position, 45.5 + 0.01 * static_cast<double>(i), 6.5, DatumWGS84);
            w.position.alt = 1000.0f;
            w.position.date = 0.0;
            w.symbol = NoSymbol;
            before.waypoints.push_back(w);
        }
        TGPSTrack& track = before.AddTrack();
        track.name = "Matin d'été à Łódź";
        for (int i = 0; i < 2; ++i) {
            TSemicircle p;
            LatLonToSemicircle(p, 45.1 + 0.01 * i, 6.2, DatumWGS84);
            p.alt = 900.0f;
            p.date = 0.0;
            p.newSegment = i == 0;
            track.points.push_back(p);
        }
        TGpsRoute& route = before.AddRoute();
        route.name = "Tour d'été à Łódź";
        route.waypoints = {before.waypoints[0], before.waypoints[1]};
        const std::string ext =
            std::string(format->extensions).substr(0, std::string(format->extensions).find(';'));
        const std::string path =
            WriteFile(std::string("texts.") + (ext == "txt" ? widths.key + std::string(".txt") : ext), "");
        ASSERT_TRUE(format->write(before, path, platform::TNameOrigin::User).Ok()) << widths.key;
        TGPSFile after;
        ASSERT_TRUE(after.Load(path, false, nullptr, true).Ok()) << widths.key;
        if (widths.trackNames) {
            ASSERT_FALSE(after.tracks.empty()) << widths.key;
            EXPECT_EQ(after.tracks[0].name, track.name) << widths.key;
        }
        if (!(format->writes & GpsWaypoints)) continue;
        ASSERT_EQ(after.waypoints.size(), texts.size()) << widths.key;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(after.waypoints[i].name, Kept(texts[i].first, widths.name)) << widths.key << " " << i;
            EXPECT_EQ(after.waypoints[i].comment, Kept(texts[i].second, widths.comment))
                << widths.key << " " << i;
        }
        if (!(format->writes & GpsRoutes)) continue;
        ASSERT_EQ(after.routes.size(), 1u) << widths.key;
        EXPECT_EQ(after.routes[0].name, route.name) << widths.key;
    }
}

TEST(GpsFormatTexts, FixedColumnsCountsCharacters) {
    EXPECT_EQ(FixedColumns("", 3), "   ");
    EXPECT_EQ(FixedColumns("é", 3), "é  ");
    EXPECT_EQ(FixedColumns("éàèù", 3), "éàè");
    EXPECT_EQ(FixedColumns("Ω✓😀x", 3), "Ω✓😀");
    EXPECT_EQ(Columns(FixedColumns("Pré", 6) + "|", 6), "|");
}

} // namespace
