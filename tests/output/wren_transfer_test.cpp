#include "output/wren_transfer.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/wren_area.h"
#include "output_test_support.h"
#include "peers.h"
#include "recording_ui.h"
#include "write_targets.h"

#include <QDir>

using namespace wren;
using testing_support::TempFolder;

namespace {
const QDateTime kApril15(QDate(2013, 4, 15), QTime(9, 30, 5));
} // namespace

TEST_F(OutputTest, RouteFileNamesCarryTagDateAndTime) {
    route.FileName.clear();
    EXPECT_EQ(RouteFileName(route, kApril15), "tr_VMR_z_20130415093005.txt");
    route.FileName = "/home/u/Tour du lac.vmr";
    route.Name = "Tour du lac";
    EXPECT_EQ(RouteFileName(route, kApril15), "tr_TOU_z_20130415093005.txt");
    route.Name = "é-a b";
    EXPECT_EQ(RouteFileName(route, kApril15), "tr_E-A_z_20130415093005.txt");
}

TEST_F(OutputTest, ExportedRoutesAreReadBackAsTracksAndSubFoldersAreNoFiles) {
    AddPoint(100, 100, 300.0f);
    AddPoint(400, 300, 420.0f);
    AddPoint(700, 600, 380.0f);
    const std::string folder = TempFolder();
    TGPSFile gps;
    const auto written = ExportRoute(gps, route, folder, kApril15);
    ASSERT_TRUE(written) << written.Message();
    EXPECT_EQ(written.Value(), folder + "tr_VMR_z_20130415093005.txt");
    QDir().mkpath(QString::fromStdString(folder + "older.txt"));
    const std::vector<std::string> files = ListTrackFiles(folder);
    ASSERT_EQ(files, std::vector<std::string>{written.Value()});
    std::vector<std::string> told;
    TGPSFile back;
    ReadTrackFiles(back, files, &route.Scaler, [&](const std::string& f) { told.push_back(f); });
    EXPECT_EQ(told, files);
    ASSERT_EQ(back.tracks.size(), 1u);
    EXPECT_EQ(back.tracks[0].points.size(), 3u);
    EXPECT_EQ(TrackEntries(back).size(), 1u);
}

// The files are read as shares of one progress, which Stop ends with nothing kept:
// before the first file, inside a long one, or between two.
TEST_F(OutputTest, StopWhileTheTrackFilesAreReadKeepsNoneOfThem) {
    const std::string folder = TempFolder();
    TGPSFile gps;
    for (int i = 0; i < 17000; ++i) // the reader tells its progress every 16384 lines
        route.Points.push_back(PointAt(400100 + i % 700, 5000900 - i / 700));
    ASSERT_TRUE(ExportRoute(gps, route, folder, kApril15));
    route.Points.resize(5);
    ASSERT_TRUE(ExportRoute(gps, route, folder, kApril15.addSecs(1)));
    const std::vector<std::string> files = ListTrackFiles(folder);
    ASSERT_EQ(files.size(), 2u);
    for (const int stopAt : {1, 2, 3, 0}) {
        std::vector<std::pair<std::int64_t, std::int64_t>> reports;
        platform::TCallbackProgress* self = nullptr;
        platform::TCallbackProgress progress([&](std::int64_t done, std::int64_t total) {
            reports.emplace_back(done, total);
            if (static_cast<int>(reports.size()) == stopAt) self->Stop();
        });
        self = &progress;
        TGPSFile back;
        back.tracks.emplace_back(); // what an earlier listing left
        const bool whole = ReadTrackFiles(back, files, &route.Scaler, {}, progress);
        // Before each file, then once inside the long one.
        ASSERT_GE(reports.size(), static_cast<std::size_t>(stopAt == 0 ? 3 : stopAt)) << stopAt;
        for (std::size_t i = 1; i < reports.size(); ++i)
            EXPECT_GT(reports[i].first, reports[i - 1].first) << stopAt;
        for (const auto& [done, total] : reports)
            EXPECT_LE(done, total) << stopAt;
        if (stopAt != 0) {
            EXPECT_FALSE(whole) << stopAt;
            EXPECT_TRUE(back.tracks.empty()) << stopAt;
            EXPECT_EQ(reports.size(), static_cast<std::size_t>(stopAt)) << stopAt;
            continue;
        }
        EXPECT_TRUE(whole);
        ASSERT_EQ(back.tracks.size(), 2u);
        EXPECT_EQ(back.tracks[0].points.size() + back.tracks[1].points.size(), 17005u);
    }
}

TEST_F(OutputTest, AWriterFailureIsAFailure) {
    AddPoint(100, 100);
    TGPSFile gps;
    // A folder nobody can create files in, whoever runs the test.
    const auto written = ExportRoute(gps, route, "/proc/self/", kApril15);
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.Message().empty());
}

// The route's file in the synchronisation folder is named by the program: it
// never replaces the open document, asks before replacing a file it did not
// make, and meets links, protections, FIFOs, devices and unread files as every
// write does (before, it replaced them all without a word, a FIFO refused).
TEST_F(OutputTest, TheRouteFileInTheSyncFolderMeetsEachTargetAsEveryWriteDoes) {
    using namespace testing_support;
    using A = platform::Answer;
    AddPoint(100, 100);
    AddPoint(400, 300);
    const TTargetCase rows[] = {
        {TTarget::Held, {}, {}, strid::SaveHeldFile, false},
        {TTarget::Theirs, {A::No}, {strid::AskReplaceFile}, 0, false},
        {TTarget::Theirs, {A::Yes}, {strid::AskReplaceFile}, 0, true},
        {TTarget::Protected, {A::Yes, A::No}, {strid::AskReplaceFile, strid::CanNotSave}, 0, false},
        {TTarget::Protected, {A::Yes, A::Yes}, {strid::AskReplaceFile, strid::CanNotSave}, 0, true},
        {TTarget::LinkToFile, {A::Yes}, {strid::AskReplaceFile}, 0, true},
        {TTarget::LinkToNone, {}, {}, 0, true},
        {TTarget::Fifo, {}, {}, strid::SaveNotRegular, false},
        {TTarget::LinkToDevice, {}, {}, strid::SaveNotRegular, false},
        {TTarget::Unread, {A::No}, {strid::AskReplaceUnread}, 0, false},
    };
    ScopedRecordingUi ui;
    for (const TTargetCase& row : rows) {
        const std::string folder = TempFolder();
        RunTargetCase(
            row, folder + RouteFileName(route, kApril15), *ui,
            [&] {
                TGPSFile gps;
                return ExportRoute(gps, route, folder, kApril15).Outcome();
            },
            [](int id, const std::string& name) {
                return qorUtil::FormatC(LoadStr(id).c_str(), name.c_str());
            });
    }
}

TEST(WrenTracks, UnnamedTracksAreListedAsUntitled) {
    TGPSFile gps;
    gps.tracks.resize(2);
    gps.tracks[0].name = "Morning";
    EXPECT_EQ(TrackEntries(gps), (std::vector<std::string>{"Morning", "<untitled>"}));
}

TEST(WrenZoom, ScalesGroupTheirDigits) {
    EXPECT_EQ(ZoomScaleText(1.0), "1/ 25 000");
    EXPECT_EQ(ZoomScaleText(0.001), "1/ 25 000 000");
    EXPECT_EQ(ZoomScaleText(0.5), "1/ 50 000");
    EXPECT_EQ(ZoomScaleText(100.0), "1/ 250");
}

TEST_F(OutputTest, BestZoomMatchesTheViewPixelsAndAreaFollowsTheRoute) {
    // One metre per picture pixel: tiles of 0.005 degree (556 m) in 200 pixels
    // are 2.78 m a pixel at 100 %; the nearest item to 1 m is 100 % (2.78 m).
    route.Scaler.zoom = 1.0;
    EXPECT_EQ(ChooseBestZoom(route.Scaler, 0.005, 200), 10);
    EXPECT_NEAR(ComputeNominalPixelSize(route.Scaler, 0.005, 200), 2.78, 0.01);
    // Zoomed out to 1 %, a view pixel is 100 m: "1 %" tiles are 278 m a pixel,
    // "2.5 %" 111 m: the second is nearer.
    route.Scaler.zoom = 0.01;
    route.Scaler.Recalculate();
    EXPECT_EQ(ChooseBestZoom(route.Scaler, 0.005, 200), 5);
    route.Scaler.zoom = 1.0;
    route.Scaler.Recalculate();

    AddPoint(100, 100);
    AddPoint(300, 200);
    TPos tl;
    TPos br;
    ASSERT_TRUE(ChooseTileArea(route, TRect{0, 0, 500, 400}, tl, br));
    EXPECT_NEAR(tl.x, 400100 - 10, 1e-6); // widened by 5 % each side
    EXPECT_NEAR(br.y, 5000800 - 5, 1e-6);
}
