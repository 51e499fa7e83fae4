// The map list window opened from the main window's menu on a catalogue of
// 100,000 maps: the list and the overview are made, and drawing the overview
// looks each outline's list item up once, not through the whole list.
#include "main_window_harness.h"

#include "geodesy/semicircle.h"
#include "ui/windows/map_archive_window.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

namespace {

using mainWindowTest::Harness;

// Maps side by side over a square of about one degree, each its own small square.
std::vector<TMapInfo> GridOfMaps(int perSide) {
    std::vector<TMapInfo> maps;
    maps.reserve(static_cast<std::size_t>(perSide) * static_cast<std::size_t>(perSide));
    const double step = 1.0 / perSide;
    auto s = [](double degrees) { return DegreesToSemicircles(degrees); };
    for (int row = 0; row < perSide; ++row)
        for (int column = 0; column < perSide; ++column) {
            TMapInfo m;
            m.file = "/maps/m" + std::to_string(row) + "_" + std::to_string(column) + ".vmr";
            m.precision = 1.0;
            m.enabled = true;
            // One map in a hundred covers a square large enough for its number.
            const double side = maps.size() % 100 == 0 ? 0.15 : step * 0.8;
            const double lat0 = 45.0 + row * step, lon0 = 5.0 + column * step;
            const double lat1 = lat0 + side, lon1 = lon0 + side;
            m.outline = {{s(lat1), s(lon0)}, {s(lat1), s(lon1)}, {s(lat0), s(lon1)}, {s(lat0), s(lon0)}};
            maps.push_back(std::move(m));
        }
    return maps;
}

struct MapListLargeCatalogue : ::testing::Test, Harness {
    void SetUp() override { saved = GetMapArchive().maps; }
    void TearDown() override {
        GetMapArchive().maps = saved;
        GetMapArchive().dirty = false;
    }
    std::vector<TMapInfo> saved;
};

TEST_F(MapListLargeCatalogue, TheOverviewOfAHundredThousandMapsIsDrawn) {
    constexpr int kPerSide = 317; // 100,489 maps
    TMapArchive& archive = GetMapArchive();
    archive.saveFile = folder + "maps.txt";
    archive.maps = GridOfMaps(kPerSide);
    archive.dirty = false;
    const std::size_t count = archive.maps.size();
    std::optional<std::size_t> listed, lookups;
    std::optional<bool> drawn;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmMapArchive*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        listed = static_cast<std::size_t>(dialog->lvMaps->topLevelItemCount());
        const std::size_t before = dialog->ItemsLookedAt();
        const QImage shown = dialog->ptbMaps->grab().toImage();
        lookups = dialog->ItemsLookedAt() - before;
        // Outlines fill the overview in the colour of buttons.
        const QColor fill = dialog->palette().color(QPalette::Button);
        int filled = 0;
        for (int y = 0; y < shown.height(); y += 5)
            for (int x = 0; x < shown.width(); x += 5)
                filled += shown.pixelColor(x, y) == fill ? 1 : 0;
        drawn = filled > 0;
        dialog->reject();
    });
    Item("mnuMapList")->trigger();
    ASSERT_TRUE(listed && lookups && drawn);
    EXPECT_EQ(*listed, count);
    EXPECT_TRUE(*drawn);
    EXPECT_GT(*lookups, 100u) << "the large outlines are labelled from their items";
    EXPECT_LE(*lookups, count) << "one item looked at per outline labelled";
}

} // namespace
