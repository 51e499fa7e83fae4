// The Windows-1252 table of the GPS formats whose names are short: PCX5 and
// the GPSTrack text cut waypoint names at 6 characters and number those that
// are the same without regard to case, and cut comments at 40 and 20. Each
// character and each pair of non-ASCII characters in names and comments reads
// back as written, or as that least change (cut, numbered, the blanks that pad
// a column dropped), and the other fields unchanged; route and track names
// whole. The bytes are also decoded by iconv, not only by our own reader.
#include "cp1252_cases.h"

#include "../support/peers.h"
#include "gps/files/gps_data.h"
#include "gps/files/gps_formats.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace cp1252Cases;

struct TShortNamesFormat {
    const char* format;
    const char* extension;
    int nameChars;
    int commentChars;
    bool trackNames; // written (PCX5 has none: its reader names tracks after the file)
};

const TShortNamesFormat kFormats[] = {
    {"pcx5", "grm", 6, 40, false},
    {"gpstrack", "txt", 6, 20, true},
};

// Blanks pad a column: the readers drop them at both ends.
std::string Unpadded(const QString& text) {
    std::string s = text.toStdString();
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.pop_back();
    return s;
}

// The names as the format holds them: the first characters, and a name that is
// the same as one before it without regard to case cut shorter for a number
// (2, 3 ...) that makes it a name of its own.
TValues ExpectedNames(const TValues& values, int width) {
    std::vector<QString> made;
    const auto used = [&made](const QString& name) {
        return std::any_of(made.begin(), made.end(),
                           [&](const QString& m) { return m.compare(name, Qt::CaseInsensitive) == 0; });
    };
    TValues names;
    for (const std::string& v : values) {
        const QString cut = QString::fromStdString(v).left(width);
        QString name = cut;
        for (int k = 2; used(name) && k <= 100; ++k) {
            const QString digits = QString::number(k);
            name = cut.left(width - static_cast<int>(digits.size())) + digits;
        }
        made.push_back(name);
        names.push_back(Unpadded(name));
    }
    return names;
}

TValues ExpectedComments(const TValues& values, int width) {
    TValues comments;
    for (const std::string& v : values)
        comments.push_back(Unpadded(QString::fromStdString(v).left(width)));
    return comments;
}

bool IsUndefinedInCp1252(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

struct TWritten {
    TValues names, comments, routes, tracks;
};

class Cp1252ShortNamesTest : public TInMemoryFilesTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(Cp1252ShortNamesTest, NamesAndCommentsReadBackAsWrittenOrAsTheFormatCutsThem) {
    REQUIRE_PEER("iconv");
    const TShortNamesFormat& format = kFormats[GetParam()];
    const TGpsFormat* writer = FindGpsFormat(format.format);
    ASSERT_NE(writer, nullptr);
    const std::string path = Folder().root + "trip." + format.extension;
    constexpr std::size_t kPerFile = 64; // route numbers of two digits
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (std::size_t first = 0; first < c.values.size(); first += kPerFile) {
            const TValues values(
                c.values.begin() + static_cast<std::ptrdiff_t>(first),
                c.values.begin() + static_cast<std::ptrdiff_t>(std::min(c.values.size(), first + kPerFile)));
            SCOPED_TRACE(values.front());
            TGPSFile data;
            for (std::size_t i = 0; i < values.size(); ++i) {
                TGPSWayPoint w;
                w.name = w.comment = values[i];
                LatLonToSemicircle(w.position, 45.0 + 0.001 * static_cast<double>(i), 6.5, DatumWGS84);
                w.position.alt = 1200.0f + static_cast<float>(i);
                w.symbol = static_cast<std::uint16_t>(18 + i % 7);
                data.waypoints.push_back(w);
                data.routes.emplace_back().name = values[i];
                TGPSTrack& t = data.AddTrack();
                t.name = values[i];
                for (int k = 0; k < 2; ++k) {
                    TSemicircle p;
                    LatLonToSemicircle(p, 44.0 + 0.01 * k, 6.0 + 0.001 * static_cast<double>(i), DatumWGS84);
                    p.alt = 100.0f;
                    t.points.push_back(p);
                }
            }
            const TGPSFile sent = data; // the writer cuts and numbers the names it holds
            std::remove(path.c_str());
            ASSERT_TRUE(writer->write(data, path, platform::TNameOrigin::User).Ok());
            const std::string bytes = testing_support::ReadBytes(path);

            TWritten expected{ExpectedNames(values, format.nameChars),
                              ExpectedComments(values, format.commentChars), values, values};
            TGPSFile back;
            const platform::TOutcome read = back.Load(path, false, nullptr, true);
            ASSERT_TRUE(read.Ok()) << read.Message();
            ASSERT_EQ(back.waypoints.size(), values.size());
            TWritten got;
            for (std::size_t i = 0; i < values.size(); ++i) {
                const TGPSWayPoint& w = back.waypoints[i];
                got.names.push_back(w.name);
                got.comments.push_back(w.comment);
                double lat = 0, lon = 0;
                SemicircleToLatLon(w.position, lat, lon, DatumWGS84);
                EXPECT_NEAR(lat, 45.0 + 0.001 * static_cast<double>(i), 1e-5) << i;
                EXPECT_NEAR(lon, 6.5, 1e-5) << i;
                EXPECT_EQ(w.position.alt, sent.waypoints[i].position.alt) << i;
                EXPECT_EQ(w.symbol, sent.waypoints[i].symbol) << i;
            }
            EXPECT_EQ(got.names, expected.names);
            EXPECT_EQ(got.comments, expected.comments);
            for (const TGpsRoute& r : back.routes)
                got.routes.push_back(r.name);
            EXPECT_EQ(got.routes, expected.routes);
            ASSERT_EQ(back.tracks.size(), values.size());
            for (const TGPSTrack& t : back.tracks) {
                EXPECT_EQ(t.points.size(), 2u);
                got.tracks.push_back(t.name);
            }
            if (format.trackNames) EXPECT_EQ(got.tracks, expected.tracks);

            // The code page where every field's bytes read back, else UTF-8 with its mark.
            bool utf8 = c.utf8;
            for (const TValues* fields : {&expected.names, &expected.comments, &expected.routes})
                for (const std::string& v : *fields)
                    utf8 = utf8 || HoldsUtf8Pair(v);
            EXPECT_EQ(bytes.starts_with(platform::kUtf8Bom), utf8);
            // iconv reads every field in the bytes, as the file says they are (but for
            // the five bytes that Windows-1252 leaves undefined, which iconv refuses
            // and our codec takes for the control characters of those numbers).
            std::string input = bytes;
            if (!utf8) std::replace_if(input.begin(), input.end(), IsUndefinedInCp1252, '?');
            const auto decoded = testing_support::RunPeer(
                "iconv", {"-f", utf8 ? "UTF-8" : "WINDOWS-1252", "-t", "UTF-8"}, input);
            ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
            for (const TValues* fields : {&expected.names, &expected.comments, &expected.routes})
                for (const std::string& v : *fields)
                    if (const std::string b = platform::Utf8ToCp1252(v);
                        utf8 || std::none_of(b.begin(), b.end(), IsUndefinedInCp1252))
                        EXPECT_NE(decoded.out.find(v), std::string::npos) << v;
        }
        for (const testing_support::ShownMessage& shown : ui->messages)
            ADD_FAILURE() << shown.text;
        ui->messages.clear();
    }
}

std::string FormatName(const testing::TestParamInfo<std::size_t>& info) {
    return kFormats[info.param].format;
}

INSTANTIATE_TEST_SUITE_P(Writers, Cp1252ShortNamesTest, testing::Range<std::size_t>(0, std::size(kFormats)),
                         FormatName);

} // namespace
