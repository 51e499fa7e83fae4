// The pages show the document they are given: a map with its calibration put
// under the document shows its calibration on the Scale page, and an Apply made
// there keeps it.
#include "map_editing_harness.h"

#include <QCheckBox>
#include <QLineEdit>

#include <functional>

using namespace mainWindowTest;

namespace {

struct PagesFollowDocument : ::testing::Test, MapEditingHarness {
    void SetUp() override { ShowCalibratedRoute({QPoint(100, 100), QPoint(200, 300)}); }
    TCalibrationPage& Page() { return window->CalibrationPage(); }
};

} // namespace

// The calibrated map comes by File > Open map with calibration and by the calibration page's Map button.
TEST_F(PagesFollowDocument, ScalePageShowsTheCalibrationOfTheMapLoaded) {
    QPushButton* mapButton = window->findChild<QPushButton*>(QStringLiteral("btBitmap"));
    ASSERT_NE(mapButton, nullptr);
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"File > Open map with calibration", [this] { Item("mnuFileOpenCalMap")->trigger(); }},
        {"Map button", [mapButton] { mapButton->click(); }},
    };
    int n = 0;
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        window->ShowPage("tabScale");
        const double east = 439950 - 100 * n, north = 4829950 - 50 * n;
        ++n;
        ui->fileAnswers.push_back({WriteMap(folder, "shifted" + std::to_string(n), 500, east, north, 1.0)});
        command();
        ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
        const TScaler& loaded = window->Document().Scaler;
        ASSERT_NEAR(loaded.origin.x, east, 1e-6);
        const std::vector<TPixelPos> frame(std::begin(loaded.frame), std::end(loaded.frame));
        EXPECT_EQ(Page().txMapX->text().toDouble(), east);
        EXPECT_EQ(Page().txMapY->text().toDouble(), north);
        EXPECT_EQ(Page().txScaleLen->text().toDouble(), 500.0);
        // Southern ticked and unticked makes an edit of what the page shows: applied, it keeps the map's
        // calibration.
        Page().chkSouth->click();
        Page().chkSouth->click();
        ASSERT_TRUE(Page().btApply->isEnabled());
        Page().btApply->click();
        const TScaler& applied = window->Document().Scaler;
        EXPECT_NEAR(applied.origin.x, east, 1e-6);
        EXPECT_NEAR(applied.origin.y, north, 1e-6);
        EXPECT_NEAR(applied.axisLength.distance.Metres(), 500.0, 1e-6);
        EXPECT_FALSE(applied.southern);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(applied.frame[i].x, frame[std::size_t(i)].x, 1e-9);
            EXPECT_NEAR(applied.frame[i].y, frame[std::size_t(i)].y, 1e-9);
        }
        ui->messages.clear();
    }
}
