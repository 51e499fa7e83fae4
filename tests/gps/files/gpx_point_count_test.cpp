// The look ahead for the number of points of a GPX track.
#include "gps/files/gpx_point_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The counts at each track start tag of the text, as the reader asks for them.
std::vector<std::size_t> CountsAtEachTrack(const std::string& text, TGpxPointCount& count) {
    std::vector<std::size_t> counts;
    for (std::size_t at = text.find("<trk"); at != std::string::npos; at = text.find("<trk", at + 1)) {
        const char after = text[at + 4];
        if (after != '>' && after != ' ' && after != '/') continue;
        const std::size_t end = text.find('>', at) + 1;
        counts.push_back(count.Next(std::string_view(text).substr(end), static_cast<std::int64_t>(end)));
    }
    return counts;
}

TEST(GpxPointCount, PointsUpToTheNextTrackTag) {
    const std::string text = "<gpx><trk><name>a</name><trkseg><trkpt lat=\"1\"/><TRKPT lat=\"2\"></TRKPT>"
                             "<trkptx/><trkpt\n/></trkseg></trk>"
                             "<trk/><trk><trkpt/><trk><trkpt/><trkpt/></trk><trkpt/></trk></gpx>";
    TGpxPointCount count;
    EXPECT_EQ(CountsAtEachTrack(text, count), (std::vector<std::size_t>{3, 0, 1, 2}));
}

// A document of empty tracks, each followed by the points of a later track:
// every byte is looked at once however many tracks ask.
TEST(GpxPointCount, EachByteIsLookedAtOnce) {
    std::string text = "<gpx>";
    for (int i = 0; i < 80000; ++i)
        text += "<trk/>";
    text += "<trk><trkseg>";
    for (int i = 0; i < 1000; ++i)
        text += "<trkpt lat=\"1\" lon=\"2\"/>";
    text += "</trkseg></trk></gpx>";
    TGpxPointCount count;
    const std::vector<std::size_t> counts = CountsAtEachTrack(text, count);
    ASSERT_EQ(counts.size(), 80001u);
    EXPECT_EQ(counts.front(), 0u);
    EXPECT_EQ(counts.back(), 1000u);
    EXPECT_LE(count.Examined(), text.size());
}

} // namespace
