#include "output/wren_tiles.h"

#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "geodesy/semicircle.h"
#include "output_test_support.h"
#include "peers.h"
#include "recording_ui.h"
#include "write_targets.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

#include <unistd.h>

using namespace wren;
using testing_support::RunPeer;
using testing_support::TempFolder;

namespace {

std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& n : QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name))
        names.push_back(n.toStdString());
    return names;
}

// Stops at the n-th question.
class StopAfter : public platform::TProgress {
public:
    explicit StopAfter(int n) : left_(n) {}
    bool Cancelled() const override { return --left_ < 0; }

private:
    mutable int left_;
};

class WrenTilesTest : public OutputTest {
protected:
    // The map's area (1000 x 800 m near 45.15 N, 1.73 E) at a zoom factor, tiles heightPixels high.
    TTilePlan Plan(double zoom, int heightPixels) {
        TPos tl;
        TPos br;
        route.Scaler.ScreenToMap(TPixelPos{0, 0}, tl);
        route.Scaler.ScreenToMap(TPixelPos{1000, 800}, br);
        return PlanTiles(route.Scaler, tl, br, zoom, 0.005, heightPixels);
    }
    // The file name of the first tile fully on the map; empty when none is.
    static std::string FullTileName(const TTilePlan& plan, const char* extension) {
        for (const TTile& t : plan.tiles)
            if (t.fullyOnMap) return TileFileName(t.west, t.north, t.east, t.south, extension);
        return {};
    }
};

} // namespace

TEST(WrenTiles, ZoomFactorsAndTileSizes) {
    EXPECT_DOUBLE_EQ(GetZoomFactor("2.5 %"), 0.025);
    EXPECT_DOUBLE_EQ(GetZoomFactor("0.1 %"), 0.001);
    EXPECT_DOUBLE_EQ(GetZoomFactor("100 %"), 1.0);
    struct Case {
        double latitude, zoom, w, h;
    } cases[] = {{29.9, 1.0, 0.005, 0.005}, {30.0, 1.0, 0.01, 0.005},  {-45.0, 1.0, 0.01, 0.005},
                 {60.0, 1.0, 0.02, 0.005},  {-75.0, 1.0, 0.02, 0.005}, {10.0, 0.01, 0.5, 0.5}};
    for (const Case& c : cases) {
        double w = 0;
        double h = 0;
        ComputeTileSize(c.latitude, c.zoom, 0.005, w, h);
        EXPECT_NEAR(w, c.w, 1e-12) << c.latitude;
        EXPECT_NEAR(h, c.h, 1e-12) << c.latitude;
    }
}

TEST(WrenTiles, NamesStateTheRectangle) {
    EXPECT_EQ(TileFileName(2.35, 45.305, 2.36, 45.3, "jpg"), "2.35_45.305_2.36_45.3.jpg");
    // Sums of steps carry rounding noise that the names do not show.
    EXPECT_EQ(TileFileName(-1.51, -20.0 + 0.005 * 3, -1.51 + 0.01, -20.0 + 0.005 * 2, "png"),
              "-1.51_-19.985_-1.5_-19.99.png");
    EXPECT_EQ(PartialTileFileName("2.35_45.305_2.36_45.3.jpg"), "2.35_45.305_2.36_45.3.JPG");
}

TEST(WrenTiles, ReuseRulesAndCaseBlindLookUp) {
    EXPECT_FALSE(TileFileUpToDate("", true));
    EXPECT_FALSE(TileFileUpToDate("", false));
    EXPECT_TRUE(TileFileUpToDate("1_2_3_4.jpg", true));
    EXPECT_FALSE(TileFileUpToDate("1_2_3_4.JPG", true)); // written as a partial tile: made again
    EXPECT_TRUE(TileFileUpToDate("1_2_3_4.JPG", false));
    EXPECT_TRUE(TileFileUpToDate("1_2_3_4.jpg", false));

    const std::string folder = TempFolder();
    testing_support::WriteBytes(folder + "1_2_3_4.JPG", "x");
    QDir().mkpath(QString::fromStdString(folder + "5_6_7_8.jpg"));
    EXPECT_EQ(StoredTileName(folder, "1_2_3_4.jpg"), "1_2_3_4.JPG");
    EXPECT_EQ(StoredTileName(folder, "1_2_3_4.JPG"), "1_2_3_4.JPG");
    EXPECT_EQ(StoredTileName(folder, "5_6_7_8.jpg"), ""); // a folder is no tile
    ASSERT_EQ(symlink("/dev/null", (folder + "9_9_9_9.jpg").c_str()), 0);
    EXPECT_EQ(StoredTileName(folder, "9_9_9_9.JPG"), ""); // nor a device
    EXPECT_EQ(StoredTileName(folder + "missing/", "1_2_3_4.jpg"), "");
    // Here a name of another case is another file: a user's, never the tile.
    testing_support::WriteBytes(folder + "2_3_4_5.Jpg", "theirs");
    EXPECT_EQ(StoredTileName(folder, "2_3_4_5.jpg"), "");
    testing_support::WriteBytes(folder + "2_3_4_5.jpg", "whole");
    testing_support::WriteBytes(folder + "2_3_4_5.JPG", "partial");
    EXPECT_EQ(StoredTileName(folder, "2_3_4_5.jpg"), "2_3_4_5.jpg"); // two files: the whole one
}

// Where the tile's two names lead to one file (a card that ignores case; here hard
// links, which also give one file many names), the name is the folder's entry of
// that file, told by the file and the entries, not by letters compared blind to case:
// the entry of the whole name itself, whatever other names the file has.
TEST(WrenTiles, OneFileUnderBothNamesIsNamedByTheFoldersOwnEntry) {
    const std::string folder = TempFolder();
    const std::string tile = folder + "1_2_3_4.jpg";
    testing_support::WriteBytes(tile, "whole");
    // Every other case of the extension, the partial name among them: the same file.
    for (const char* ext : {"JPG", "Jpg", "jPg", "jpG", "JPg", "JpG", "jPG"})
        ASSERT_EQ(::link(tile.c_str(), (folder + "1_2_3_4." + ext).c_str()), 0) << ext;
    EXPECT_EQ(StoredTileName(folder, "1_2_3_4.jpg"), "1_2_3_4.jpg");
    EXPECT_TRUE(TileFileUpToDate(StoredTileName(folder, "1_2_3_4.jpg"), true)) << "reused as a whole tile";

    // A partial tile linked under other cases, its whole name one of them too: the
    // whole name's own entry again.
    const std::string partial = folder + "5_6_7_8.JPG";
    testing_support::WriteBytes(partial, "partial");
    for (const char* ext : {"Jpg", "jPg", "jpG", "JPg", "JpG", "jPG", "jpg"})
        ASSERT_EQ(::link(partial.c_str(), (folder + "5_6_7_8." + ext).c_str()), 0) << ext;
    EXPECT_EQ(StoredTileName(folder, "5_6_7_8.jpg"), "5_6_7_8.jpg");

    // Two links of the tile's names to one file elsewhere: each name is an entry of
    // its own here, the whole one answers.
    const std::string elsewhere = TempFolder();
    testing_support::WriteBytes(elsewhere + "tile", "x");
    ASSERT_EQ(::symlink((elsewhere + "tile").c_str(), (folder + "9_9_9_9.JPG").c_str()), 0);
    ASSERT_EQ(::symlink((elsewhere + "tile").c_str(), (folder + "9_9_9_9.jpg").c_str()), 0);
    EXPECT_EQ(StoredTileName(folder, "9_9_9_9.jpg"), "9_9_9_9.jpg");
    EXPECT_EQ(StoredTileName(folder, "9_9_9_9.JPG"), "9_9_9_9.JPG");
}

// A file beside the tiles whose name differs from a tile's only in case is the
// user's on a file system that tells cases apart: neither reused nor removed.
TEST_F(WrenTilesTest, AFileOfAnotherCaseIsNotTheTileAndStays) {
    const TTilePlan plan = Plan(2.0, 30);
    const std::string name = FullTileName(plan, "png");
    ASSERT_FALSE(name.empty());
    const std::string folder = TempFolder();
    const std::string theirs = folder + name.substr(0, name.size() - 3) + "Png";
    testing_support::WriteBytes(theirs, testing_support::kTargetBefore);
    const TTileExportResult r = ExportTiles(route.Scaler, plan, folder, "png", 2, platform::NoProgress());
    EXPECT_TRUE(r.outcome.Ok()) << r.outcome.Message();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + name))) << "the tile is made";
    EXPECT_EQ(testing_support::ReadBytes(theirs), testing_support::kTargetBefore) << "their file went";
}

TEST(WrenTiles, BlendingUsesStandardBilinearWeights) {
    const std::uint32_t colours[2] = {0x000000, 0x0000FF};
    const double none[2] = {0, 0};
    EXPECT_EQ(BlendColors(colours, none, 2), 0x808080u);
    const double quarter[2] = {0.75, 0.25};
    EXPECT_EQ(BlendColors(colours, quarter, 2), 0x00003Fu);

    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(200, 0, 0));
    picture.setPixel(0, 1, qRgb(0, 100, 0));
    picture.setPixel(1, 1, qRgb(200, 100, 0));
    // x whole and y not (and the reverse): a blend of the neighbours, no grey seam.
    EXPECT_EQ(SampleBilinear(picture, 0.0, 0.5), 0x003200u);
    EXPECT_EQ(SampleBilinear(picture, 0.5, 0.0), 0x000064u);
    EXPECT_EQ(SampleBilinear(picture, 0.5, 0.5), 0x003264u);
    EXPECT_EQ(SampleBilinear(picture, 1.0, 1.0), 0x0064C8u);
    EXPECT_EQ(SampleBilinear(picture, -3.0, 0.0), 0xFFFFFFu); // off the picture: white
}

TEST_F(WrenTilesTest, PlanSnapsTheAreaToTheGridAndMarksCoverage) {
    const TTilePlan plan = Plan(1.0, 200);
    EXPECT_NEAR(plan.h, 0.005, 1e-12);
    EXPECT_NEAR(plan.w, 0.01, 1e-12); // 45 degrees north: twice as wide
    EXPECT_EQ(plan.heightPixels, 200);
    // A degree of longitude is cos(45 degrees) of one of latitude.
    EXPECT_NEAR(plan.widthPixels, 200 * 2 * std::cos(45.15 * M_PI / 180), 2.0);
    for (double edge : {plan.lonMin, plan.lonMax})
        EXPECT_NEAR(std::remainder(edge, plan.w), 0.0, 1e-9);
    for (double edge : {plan.latMin, plan.latMax})
        EXPECT_NEAR(std::remainder(edge, plan.h), 0.0, 1e-9);
    const int rows = static_cast<int>(std::lround((plan.latMax - plan.latMin) / plan.h));
    const int columns = static_cast<int>(std::lround((plan.lonMax - plan.lonMin) / plan.w));
    ASSERT_EQ(plan.tiles.size(), static_cast<std::size_t>(rows * columns));
    EXPECT_LT(plan.tiles.front().south, plan.tiles.back().south); // south to north
    int full = 0;
    int overlapping = 0;
    for (const TTile& t : plan.tiles) {
        if (t.fullyOnMap) {
            EXPECT_TRUE(t.overlaps);
        }
        full += t.fullyOnMap;
        overlapping += t.overlaps;
    }
    // 785 x 556 m tiles over a 1000 x 800 m map: at most one whole tile, and partial ones around it.
    EXPECT_LE(full, 1);
    EXPECT_GT(overlapping, full);
}

TEST_F(WrenTilesTest, AMapSmallerThanOneTileStillGivesItsTile) {
    // At the zoom 25 % a tile is 0.02 x 0.04 degrees: the whole map lies inside one tile.
    TTilePlan plan = Plan(0.25, 20);
    int overlapping = 0;
    int cornerless = 0; // on the map, yet none of its corners is
    for (const TTile& t : plan.tiles) {
        overlapping += t.overlaps;
        int corners = 0;
        for (double lat : {t.south, t.north})
            for (double lon : {t.west, t.east}) {
                TSemicircle point;
                LatLonToSemicircle(point, lat, lon, DatumWGS84);
                TPos pos;
                pos.SetSemicircle(point, route.Scaler);
                corners += route.Scaler.IsMapAvailable(pos);
            }
        cornerless += t.overlaps && corners == 0;
    }
    EXPECT_GE(cornerless, 1);
    const std::string folder = TempFolder();
    const TTileExportResult r = ExportTiles(route.Scaler, plan, folder, "png", 2, platform::NoProgress());
    EXPECT_TRUE(r.outcome.Ok());
    EXPECT_EQ(r.written, overlapping);
    EXPECT_EQ(static_cast<int>(Files(folder).size()), overlapping);
}

TEST_F(WrenTilesTest, PartialTilesUpperCaseTheirFileNameOnlyAndAreReused) {
    const TTilePlan plan = Plan(2.0, 30);
    const std::string folder = TempFolder() + "Maps/";
    QDir().mkpath(QString::fromStdString(folder));
    const TTileExportResult first = ExportTiles(route.Scaler, plan, folder, "jpg", 3, platform::NoProgress());
    ASSERT_TRUE(first.outcome.Ok()) << first.outcome.Message();
    ASSERT_GT(first.written, 0);
    int full = 0;
    for (const TTile& t : plan.tiles) {
        const std::string name = TileFileName(t.west, t.north, t.east, t.south, "jpg");
        if (t.fullyOnMap) {
            ++full;
            EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + name))) << name;
        } else if (t.overlaps) {
            EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + PartialTileFileName(name)))) << name;
        }
    }
    EXPECT_GT(full, 0);
    EXPECT_EQ(static_cast<int>(Files(folder).size()), first.written);

    const TTileExportResult again = ExportTiles(route.Scaler, plan, folder, "jpg", 3, platform::NoProgress());
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.reused, first.written);

    // A tile now fully on the map whose file was written as a partial tile is made again, once.
    const TTile* tile = nullptr;
    for (const TTile& t : plan.tiles)
        if (t.fullyOnMap) tile = &t;
    const std::string name = TileFileName(tile->west, tile->north, tile->east, tile->south, "jpg");
    ASSERT_TRUE(QFile::rename(QString::fromStdString(folder + name),
                              QString::fromStdString(folder + PartialTileFileName(name))));
    const TTileExportResult third = ExportTiles(route.Scaler, plan, folder, "jpg", 3, platform::NoProgress());
    EXPECT_EQ(third.written, 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + name)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + PartialTileFileName(name))));
}

// A tile's name is the program's: a regular file there is the tile, reused as it
// is whoever made it (the open document, a protected or unread file, a link to
// one), never replaced; a FIFO or a device there is refused with its reason and
// left; a link to a new name is written where it leads. Tiles are written in the
// background, where nothing is asked.
TEST_F(WrenTilesTest, ATileMeetsEachTargetAsEveryWriteDoes) {
    using namespace testing_support;
    const TTilePlan plan = Plan(2.0, 30);
    const auto full =
        std::find_if(plan.tiles.begin(), plan.tiles.end(), [](const TTile& t) { return t.fullyOnMap; });
    ASSERT_NE(full, plan.tiles.end());
    const std::string name = TileFileName(full->west, full->north, full->east, full->south, "png");
    const TTargetCase rows[] = {
        {TTarget::Held, {}, {}, 0, false},
        {TTarget::Theirs, {}, {}, 0, false},
        {TTarget::Protected, {}, {}, 0, false},
        {TTarget::LinkToFile, {}, {}, 0, false},
        {TTarget::LinkToNone, {}, {}, 0, true},
        {TTarget::Fifo, {}, {}, strid::SaveNotRegular, false},
        {TTarget::LinkToDevice, {}, {}, strid::SaveNotRegular, false},
        {TTarget::Unread, {}, {}, 0, false},
    };
    ScopedRecordingUi ui;
    for (const TTargetCase& row : rows) {
        const std::string folder = TempFolder();
        TTileExportResult r;
        RunTargetCase(
            row, folder + name, *ui,
            [&] {
                r = ExportTiles(route.Scaler, plan, folder, "png", 2, platform::NoProgress());
                return r.outcome;
            },
            [](int id, const std::string& path) {
                return qorUtil::FormatC(LoadStr(id).c_str(), path.c_str());
            });
        // Every other tile is made all the same.
        EXPECT_EQ(r.written + r.reused + r.skipped + (row.refused ? 1 : 0),
                  static_cast<int>(plan.tiles.size()))
            << TargetName(row.target);
    }
}

// A tile now fully on the map replaces its partial tile (upper case), unless
// that file is one the program holds open: it is the map the user is working on.
TEST_F(WrenTilesTest, APartialTileHeldOpenIsNotRemovedWhenItsTileIsMadeAgain) {
    const TTilePlan plan = Plan(2.0, 30);
    const std::string name = FullTileName(plan, "png");
    ASSERT_FALSE(name.empty());
    const std::string folder = TempFolder();
    const std::string partial = folder + PartialTileFileName(name);
    testing_support::WriteBytes(partial, testing_support::kTargetBefore);
    const testing_support::ScopedHeldFiles held({partial});
    const TTileExportResult r = ExportTiles(route.Scaler, plan, folder, "png", 2, platform::NoProgress());
    EXPECT_TRUE(r.outcome.Ok()) << r.outcome.Message();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + name)));
    EXPECT_EQ(testing_support::ReadBytes(partial), testing_support::kTargetBefore) << "the held file went";
}

TEST_F(WrenTilesTest, StopLeavesNoHalfDrawnTileAndALaterExportFinishes) {
    const TTilePlan plan = Plan(2.0, 30);
    const std::string folder = TempFolder();
    StopAfter stop(3);
    const TTileExportResult stopped = ExportTiles(route.Scaler, plan, folder, "png", 1, stop);
    EXPECT_TRUE(stopped.stopped);
    // Every file left is a whole tile: the same bytes as the tile made without Stop.
    const std::string whole = TempFolder();
    const TTileExportResult all = ExportTiles(route.Scaler, plan, whole, "png", 1, platform::NoProgress());
    EXPECT_LT(static_cast<int>(Files(folder).size()), all.written);
    for (const std::string& name : Files(folder))
        EXPECT_EQ(testing_support::ReadBytes(folder + name), testing_support::ReadBytes(whole + name))
            << name;
    const TTileExportResult resumed =
        ExportTiles(route.Scaler, plan, folder, "png", 1, platform::NoProgress());
    EXPECT_EQ(Files(folder), Files(whole));
    EXPECT_EQ(resumed.written + resumed.reused, all.written);
}

TEST_F(WrenTilesTest, ParallelTilesAreTheSameFilesAsOneThreadMakes) {
    const TTilePlan plan = Plan(2.0, 30);
    const std::string one = TempFolder();
    const std::string many = TempFolder();
    int64_t lastDone = -1;
    int64_t lastTotal = -1;
    platform::TCallbackProgress progress([&](int64_t done, int64_t total) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
    });
    const TTileExportResult a = ExportTiles(route.Scaler, plan, one, "png", 1, platform::NoProgress());
    const TTileExportResult b = ExportTiles(route.Scaler, plan, many, "png", 4, progress);
    EXPECT_EQ(a.written, b.written);
    EXPECT_EQ(lastDone, lastTotal);
    EXPECT_EQ(lastTotal, static_cast<int64_t>(plan.tiles.size()) * 30);
    ASSERT_EQ(Files(one), Files(many));
    for (const std::string& name : Files(one))
        EXPECT_EQ(testing_support::ReadBytes(one + name), testing_support::ReadBytes(many + name)) << name;
}

TEST_F(WrenTilesTest, TilesAgreeWithGdalwarpOfTheSameCalibration) {
    REQUIRE_PEER("gdalwarp");
    REQUIRE_PEER("gdal_translate");
    const std::string folder = TempFolder();
    // The map as a GeoTIFF of the same calibration: pixel (i, j) centred on UTM 31N (400000 + i, 5001000 -
    // j).
    ASSERT_TRUE(route.Scaler.picture->save(QString::fromStdString(folder + "map.png")));
    const auto translated =
        RunPeer("gdal_translate", {"-q", "-a_srs", "EPSG:32631", "-a_ullr", "399999.5", "5001000.5",
                                   "400999.5", "5000200.5", folder + "map.png", folder + "map.tif"});
    ASSERT_EQ(translated.exitCode, 0) << translated.err;

    // Tiles of about one map pixel per tile pixel, where bilinear sampling means the same for both.
    TTilePlan plan = Plan(5.0, 111);
    std::vector<TTile> full;
    for (const TTile& t : plan.tiles)
        if (t.fullyOnMap && full.size() < 2) full.push_back(t);
    ASSERT_EQ(full.size(), 2u);
    plan.tiles = full;
    const std::string tiles = folder + "tiles/";
    QDir().mkpath(QString::fromStdString(tiles));
    ASSERT_EQ(ExportTiles(route.Scaler, plan, tiles, "png", 0, platform::NoProgress()).written, 2);

    const int width = static_cast<int>(plan.widthPixels);
    const int height = static_cast<int>(plan.heightPixels);
    for (const TTile& t : full) {
        const double dLon = (t.east - t.west) / width;
        const double dLat = (t.north - t.south) / height;
        // Our pixels sample their north-west corners, GDAL's their centres: shift by half a pixel.
        const std::string out = folder + "gdal.tif";
        QFile::remove(QString::fromStdString(out));
        const auto warped = RunPeer("gdalwarp", {"-q",
                                                 "-t_srs",
                                                 "EPSG:4326",
                                                 "-te",
                                                 qorUtil::FormatFixed(t.west - dLon / 2, 10),
                                                 qorUtil::FormatFixed(t.south + dLat / 2, 10),
                                                 qorUtil::FormatFixed(t.east - dLon / 2, 10),
                                                 qorUtil::FormatFixed(t.north + dLat / 2, 10),
                                                 "-ts",
                                                 std::to_string(width),
                                                 std::to_string(height),
                                                 "-r",
                                                 "bilinear",
                                                 "-et",
                                                 "0",
                                                 "-wo",
                                                 "XSCALE=1",
                                                 "-wo",
                                                 "YSCALE=1",
                                                 folder + "map.tif",
                                                 out});
        ASSERT_EQ(warped.exitCode, 0) << warped.err;
        QImage ours(QString::fromStdString(tiles + TileFileName(t.west, t.north, t.east, t.south, "png")));
        QImage theirs(QString::fromStdString(out));
        ASSERT_EQ(ours.size(), QSize(width, height));
        ASSERT_EQ(theirs.size(), QSize(width, height));
        double squares = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb a = ours.pixel(x, y);
                const QRgb b = theirs.pixel(x, y);
                for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)})
                    squares += d * d;
            }
        const double mse = squares / (3.0 * width * height);
        const double psnr = mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
        EXPECT_GT(psnr, 45.0) << TileFileName(t.west, t.north, t.east, t.south, "png");
    }
}

// Tile sizes that the settings no longer give, handed straight to the plan: no
// endless loop, no plan of billions of tiles, but the message.
TEST_F(WrenTilesTest, ATileSizeOfNoUseOrTooManyTilesGivesNoPlanButItsMessage) {
    TPos tl;
    TPos br;
    route.Scaler.ScreenToMap(TPixelPos{0, 0}, tl);
    route.Scaler.ScreenToMap(TPixelPos{1000, 800}, br);
    struct Case {
        double degrees;
        int pixels;
        const char* message;
    };
    for (const Case& c :
         {Case{-0.005, 200, "of no use"}, Case{0, 200, "of no use"}, Case{std::nan(""), 200, "of no use"},
          Case{0.005, 0, "of no use"}, Case{1e-9, 200, "too many"}, Case{1e-6, 200, "too many"}}) {
        const TTilePlan plan = PlanTiles(route.Scaler, tl, br, 1.0, c.degrees, c.pixels);
        EXPECT_TRUE(plan.tiles.empty()) << c.degrees;
        EXPECT_FALSE(plan.outcome) << c.degrees;
        EXPECT_NE(plan.outcome.Message().find(c.message), std::string::npos) << plan.outcome.Message();
    }
    EXPECT_TRUE(Plan(1.0, 200).outcome); // the map's own sizes plan as before
}

// A tile picture too large to allocate is the export's message, never a write
// into a null picture.
TEST_F(WrenTilesTest, ATilePictureThatCannotBeAllocatedIsTheMessage) {
    TTilePlan plan = Plan(2.0, 30);
    ASSERT_FALSE(plan.tiles.empty());
    plan.heightPixels = plan.widthPixels = 100000; // 40 GB
    const std::string folder = TempFolder();
    const TTileExportResult r = ExportTiles(route.Scaler, plan, folder, "png", 2, platform::NoProgress());
    EXPECT_FALSE(r.outcome);
    EXPECT_NE(r.outcome.Message().find("Not enough memory for a picture of 100000 x 100000"),
              std::string::npos)
        << r.outcome.Message();
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.written, 0);
    EXPECT_TRUE(Files(folder).empty());
}

TEST_F(WrenTilesTest, NoPictureNoTiles) {
    const TTilePlan plan = Plan(2.0, 30);
    *route.Scaler.picture = QImage();
    const std::string folder = TempFolder();
    const TTileExportResult r = ExportTiles(route.Scaler, plan, folder, "png", 2, platform::NoProgress());
    EXPECT_FALSE(r.outcome);
    EXPECT_EQ(r.outcome.Message(), "No map !");
    EXPECT_TRUE(Files(folder).empty());
}
