// The map catalogue window on a catalogue of made-up outlines: the list, the
// overview's drawing order and picking, enabling, deleting, adding, OK and
// Cancel, and outlines without extent.
#include "main_window_harness.h"

#include "geodesy/semicircle.h"
#include "ui/windows/map_archive_window.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

using mainWindowTest::Harness;

// Builds an enabled entry whose outline is the rectangle spanned by two corners given in degrees.
// The tests pass the south-west corner first, then the north-east one.
TMapInfo Entry(const std::string& file, double lat0, double lon0, double lat1, double lon1,
               double precision) {
    TMapInfo m;
    m.file = file;
    m.precision = precision;
    m.enabled = true;
    auto s = [](double degrees) { return DegreesToSemicircles(degrees); };
    // Each corner is latitude then longitude, going north-west, north-east, south-east,
    // south-west. Equal corners collapse the four into one point, which the test without extent
    // relies on.
    m.outline = {{s(lat1), s(lon0)}, {s(lat1), s(lon1)}, {s(lat0), s(lon1)}, {s(lat0), s(lon0)}};
    return m;
}

// The catalogue is one global object, so its maps are set aside in SetUp and put back in TearDown;
// otherwise these entries would leak into later tests. The dialog is a member, built after the
// Harness base, so the window it takes as parent already exists.
struct MapArchiveWindow : ::testing::Test, Harness {
    void SetUp() override {
        TMapArchive& archive = GetMapArchive();
        saved = archive.maps;
        // OK then writes inside the test's own folder, where the tests look for the file.
        archive.saveFile = folder + "maps.txt";
        // The tests refer to these by index. Entry 1 lies wholly inside entry 0, while entry 2
        // starts at longitude 6.6, just east of entry 0's edge at 6.5, and overlaps neither.
        archive.maps = {Entry("/maps/large.vmr", 45.0, 5.0, 46.0, 6.5, 5.0),
                        Entry("/maps/small.vmr", 45.4, 5.5, 45.6, 5.8, 1.3),
                        Entry("/maps/east.vmr", 45.2, 6.6, 45.5, 7.0, 2.5)};
        archive.dirty = false;
        dialog.m_pRoute = &window->Document();
        dialog.resize(760, 480);
        dialog.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void TearDown() override {
        dialog.hide();
        GetMapArchive().maps = saved;
    }
    // Takes latitude first, whereas ToScreen takes longitude first. The layout is recomputed
    // before converting, so the pixel fits the entries enabled at that moment; a point kept from
    // before a change of bounds may no longer match.
    QPoint At(double lat, double lon) {
        dialog.ComputeLayout();
        return dialog.ToScreen(DegreesToSemicircles(lon), DegreesToSemicircles(lat));
    }
    QImage Overview() { return dialog.ptbMaps->grab().toImage(); }

    std::vector<TMapInfo> saved;
    TfrmMapArchive dialog{window.get()};
};

TEST_F(MapArchiveWindow, ListsTheEntriesWithTheirPrecisionAndNumber) {
    QTreeWidget* list = dialog.lvMaps;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("File"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Prec. (m)"));
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("#"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("small.vmr"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("1.3"));
    EXPECT_EQ(list->topLevelItem(2)->text(2), QStringLiteral("3"));
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_FALSE(dialog.btDelete->isEnabled());
    EXPECT_FALSE(dialog.btAddCurrent->isEnabled()) << "the document has no file";
    // Column 1 holds the precision: 1.3 comes before 2.5 and 5.0, so the small map moves from the
    // second row to the first.
    dialog.lvMapsColumnClick(1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("small.vmr")) << "sorted by precision";
    dialog.grab().save(QCoreApplication::applicationDirPath() + "/map_archive_window.png");
}

TEST_F(MapArchiveWindow, TheSmallerOutlineIsOnTopAndPicked) {
    // Just inside the small map's south-west corner (45.4, 5.5) and well within the large one, so
    // both outlines compete for this pixel.
    const QPoint inBoth = At(45.42, 5.52);
    EXPECT_EQ(dialog.EntryAt(inBoth.x(), inBoth.y()), 1);
    const QImage shown = Overview();
    EXPECT_EQ(shown.pixelColor(inBoth), dialog.palette().color(QPalette::Button));
    dialog.ptbMapsMouseDown(inBoth.x(), inBoth.y());
    ASSERT_NE(dialog.lvMaps->currentItem(), nullptr);
    EXPECT_TRUE(dialog.lvMaps->currentItem()->isSelected());
    EXPECT_EQ(dialog.lvMaps->currentItem()->text(0), QStringLiteral("small.vmr"));
    EXPECT_TRUE(dialog.btDelete->isEnabled());
    EXPECT_TRUE(dialog.btLoad->isEnabled());
    EXPECT_EQ(Overview().pixelColor(inBoth), dialog.palette().color(QPalette::Highlight)) << "selected look";
    // South and west of all three outlines, so the press hits no entry and clears the selection.
    const QPoint outside = At(44.0, 4.0);
    dialog.ptbMapsMouseDown(outside.x(), outside.y());
    EXPECT_FALSE(dialog.btDelete->isEnabled()) << "nothing selected";
}

TEST_F(MapArchiveWindow, UncheckingRedrawsWithNewBoundsAndNoneLeftDrawsNothing) {
    dialog.lvMaps->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(dialog.Copy()->maps[0].enabled);
    EXPECT_TRUE(GetMapArchive().maps[0].enabled) << "only the copy changes";
    // With the large map off, the remaining longitudes run from 5.5 to 7.0, which puts 5.5 at x =
    // 0.
    const QPoint small = At(45.6, 5.5);
    EXPECT_EQ(small.x(), 0) << "the small map now spans the overview's west edge";
    dialog.lvMaps->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    dialog.lvMaps->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(dialog.EntryAt(small.x(), small.y()), -1) << "no stale bounds or outlines";
    const QImage shown = Overview();
    // The centre pixel serves as the reference, so the loop checks for one uniform colour without
    // naming it.
    const QColor background = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    for (int y = 0; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); x += 7)
            ASSERT_EQ(shown.pixelColor(x, y), background) << x << "," << y;
}

TEST_F(MapArchiveWindow, OutlinesWithoutExtentStillDraw) {
    GetMapArchive().maps = {Entry("/maps/point.vmr", 45.0, 5.0, 45.0, 5.0, 1.0)};
    // SetUp has already shown the dialog with the three entries; showing it again makes it take up
    // the replaced catalogue.
    dialog.hide();
    dialog.show();
    const QImage shown = Overview();
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(dialog.EntryAt(0, 0), 0);
}

TEST_F(MapArchiveWindow, DeleteAndCancelLeaveTheCatalogueAlone) {
    dialog.btDeleteClick();
    EXPECT_EQ(dialog.Copy()->maps.size(), 3u) << "nothing selected: nothing deleted";
    dialog.lvMaps->setCurrentItem(dialog.lvMaps->topLevelItem(0));
    dialog.lvMaps->topLevelItem(0)->setSelected(true);
    dialog.btDeleteClick();
    ASSERT_EQ(dialog.Copy()->maps.size(), 2u);
    // Removing entry 0 shifts the others down, so the small map is now at index 0.
    EXPECT_EQ(dialog.Copy()->maps[0].file, "/maps/small.vmr");
    EXPECT_EQ(dialog.lvMaps->topLevelItemCount(), 2);
    dialog.btCancel->click();
    EXPECT_EQ(GetMapArchive().maps.size(), 3u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "maps.txt")));
}

TEST_F(MapArchiveWindow, OkSavesTheCopy) {
    dialog.lvMaps->setCurrentItem(dialog.lvMaps->topLevelItem(2));
    dialog.lvMaps->topLevelItem(2)->setSelected(true);
    dialog.btDeleteClick();
    // OK must both replace the global catalogue with the edited copy and write it to the save
    // file; the checks below cover each.
    dialog.btOkClick();
    ASSERT_EQ(GetMapArchive().maps.size(), 2u);
    const std::string written = testing_support::ReadBytes(folder + "maps.txt");
    EXPECT_NE(written.find("/maps/small.vmr"), std::string::npos);
    EXPECT_EQ(written.find("/maps/east.vmr"), std::string::npos);
}

TEST_F(MapArchiveWindow, RejectedFilesAreListed) {
    const std::string bad = folder + "not_a_map.vmr";
    testing_support::WriteBytes(bad, "nothing here");
    // The answer is queued before the click because the add command asks for its files while it
    // runs.
    ui->fileAnswers.push_back({bad});
    dialog.btAddClick(false);
    ASSERT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_EQ(ui->fileRequests[0].title, "Add Map(s) (multi select allowed)");
    EXPECT_TRUE(ui->fileRequests[0].multiSelect);
    EXPECT_EQ(ui->fileRequests[0].defaultExt, "vmr");
    ASSERT_FALSE(ui->messages.empty());
    EXPECT_EQ(ui->messages.back().text, "Invalid map(s) :\n" + bad);
    EXPECT_EQ(dialog.Copy()->maps.size(), 3u);
}

} // namespace
