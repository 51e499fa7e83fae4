// Handheld tiles of a map drawn by the tests' affine plug-in (UTM zone 31,
// 2 m per view pixel, its north-west corner at 400000 E, 5000000 N), framed by
// the viewport: each tile shows the plug-in's 100 m squares where they are.
#include "output/wren_plugin_tiles.h"

#include "calibration/map_plugin.h"
#include "calibration/scaler.h"
#include "geodesy/semicircle.h"
#include "output/wren_area.h"
#include "output_test_support.h"
#include "peers.h"
#include "plugin/affine_map_plugin_test_api.h"

#include <QDir>
#include <QLibrary>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace wren;
using testing_support::TempFolder;

namespace {

class WrenPluginTilesTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        mapPlugin::Unload();
        library_.setFileName(QStringLiteral(TERVOLEN_TEST_PLUGIN));
        ASSERT_TRUE(library_.load()) << library_.errorString().toStdString();
        auto get = reinterpret_cast<TAffinePluginStateFunction>(library_.resolve("AffinePluginState"));
        *get() = TAffinePluginState{};
        GetOptions().UseMapPlugin = true;
        GetOptions().MapPlugin = TERVOLEN_TEST_PLUGIN;
        route.Scaler.Reset();
        *route.Scaler.picture = QImage(); // the plug-in draws the map
        ASSERT_TRUE(route.Scaler.PluginInUse());
        route.Points.clear();
        route.Current = route.Points.end();
    }
    void TearDown() override {
        GetOptions().UseMapPlugin = false;
        mapPlugin::Unload();
        OutputTest::TearDown();
    }

    // The tiles of a viewport of 500 x 400 view pixels (1000 x 800 m) at 100 %.
    TTilePlan Plan() {
        TPos tl, br;
        EXPECT_TRUE(ChooseTileArea(route, TRect{0, 0, 500, 400}, tl, br));
        return PlanTiles(route.Scaler, tl, br, 1.0, 0.005, 60);
    }

    // The map position (UTM of the plug-in's grid) that a tile pixel samples.
    TPos Sampled(const TTile& t, int width, int height, int x, int y) {
        TSemicircle point;
        LatLonToSemicircle(point, t.north - y * (t.north - t.south) / height,
                           t.west + x * (t.east - t.west) / width, DatumWGS84);
        TPos pos;
        pos.SetSemicircle(point, route.Scaler);
        return pos;
    }

    QLibrary library_;
};

TEST_F(WrenPluginTilesTest, TilesShowThePluginsDrawingWhereItIs) {
    const TTilePlan plan = Plan();
    ASSERT_FALSE(plan.tiles.empty());
    const std::string folder = TempFolder();
    std::vector<std::pair<TTile, QImage>> shown;
    const TTileExportResult r =
        ExportPluginTiles(route.Scaler, plan, folder, "png", platform::NoProgress(),
                          [&](const TTile& t, const QImage& p) { shown.emplace_back(t, p); });
    ASSERT_TRUE(r.outcome) << r.outcome.Message();
    EXPECT_GT(r.written, 0);
    EXPECT_EQ(r.written + r.skipped, static_cast<int>(plan.tiles.size()));
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(r.written));
    EXPECT_TRUE(route.Scaler.PluginInUse()) << "the document keeps its plug-in";

    const int width = static_cast<int>(plan.widthPixels), height = static_cast<int>(plan.heightPixels);
    int checked = 0;
    for (const TTile& t : plan.tiles) {
        if (!t.overlaps) continue;
        // The name tells a tile partly off the map (west or north of the plug-in's corner).
        std::string name = TileFileName(t.west, t.north, t.east, t.south, "png");
        if (!t.fullyOnMap) name = PartialTileFileName(name);
        const QImage tile(QString::fromStdString(folder + name));
        ASSERT_FALSE(tile.isNull()) << name;
        ASSERT_EQ(tile.size(), QSize(width, height)) << name;
        for (int y = 0; y < height; y += 7)
            for (int x = 0; x < width; x += 7) {
                const TPos pos = Sampled(t, width, height, x, y);
                const double e = std::fmod(pos.x, 100.0), n = std::fmod(pos.y, 100.0);
                // Away from the squares' edges and on the map.
                if (e < 15 || e > 85 || n < 15 || n > 85 || pos.x < 400010 || pos.y > 4999990) continue;
                // The blend of equal colours may truncate one unit below them.
                const QRgb got = tile.pixel(x, y), want = AffinePluginSquareColour(pos.x, pos.y);
                EXPECT_LE(std::max({std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                                    std::abs(qBlue(got) - qBlue(want))}),
                          1)
                    << name << " pixel " << x << "," << y << " at " << pos.x << " E " << pos.y << " N";
                ++checked;
            }
    }
    EXPECT_GT(checked, 100);

    // A second export finds every tile again.
    const TTileExportResult again =
        ExportPluginTiles(route.Scaler, plan, folder, "png", platform::NoProgress());
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.reused, r.written);
}

TEST_F(WrenPluginTilesTest, StopEndsTheExportAndLeavesNoHalfTile) {
    const TTilePlan plan = Plan();
    const std::string folder = TempFolder();
    platform::TCallbackProgress progress;
    progress.Stop();
    const TTileExportResult r = ExportPluginTiles(route.Scaler, plan, folder, "png", progress);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.written, 0);
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).entryList(QDir::Files).isEmpty());
}

} // namespace
