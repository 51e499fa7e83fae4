// The options page in the main window: the transfer between the options and the
// controls over both item tables, the backup and its Undo (altitudes converted
// back with the unit), the defaults, the zone check and the size range.
#include "main_window_harness.h"

#include "route/gps_symbols.h"
#include "route/undo.h"
#include "ui/option_items.h"
#include "ui/windows/colour_panel.h"
#include "ui/windows/options_page.h"
#include "ui/windows/point_panel.h"
#include "ui/windows/route_info_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace mainWindowTest;

namespace {

struct OptionsPage : ::testing::Test, Harness {
    OptionsPage() {
        DropBackup();
        options = GetOptions();
        page = window->findChild<TOptionsPage*>(QStringLiteral("optionsPage"));
    }
    ~OptionsPage() override {
        DropBackup();
        GetOptions() = options; // the options as before
    }
    // Assigning the options leaves their backup; restoring it drops it.
    static void DropBackup() {
        if (GetOptions().HasBackup()) GetOptions().RestoreBackup();
    }
    void AddPoints() {
        for (int i = 0; i < 3; ++i) {
            TPos pos;
            pos.x = 100.0 * i;
            window->Document().AddPoint(pos, 100.0f * float(i + 1), false, false, "", "");
        }
    }
    void Choose(QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        page->OnChangeOption(combo);
    }

    TOptions options;
    TOptionsPage* page = nullptr;
};

} // namespace

TEST_F(OptionsPage, IsInTheTabControlWithItsTexts) {
    ASSERT_NE(page, nullptr);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabMain"));
    EXPECT_TRUE(tabs->widget(4)->isAncestorOf(page));
    EXPECT_EQ(page->btDefaultOptions->text(), QStringLiteral("Set &Defaults"));
    EXPECT_EQ(page->btRestoreOptions->text(), QStringLiteral("Undo"));
    EXPECT_EQ(page->cbColors->count(), 26);
    EXPECT_EQ(page->cbSizes->count(), 22);
    EXPECT_EQ(page->cbColors->itemText(2), QStringLiteral("Points"));
    EXPECT_EQ(page->cbCurvePalette->count(), 5);
    EXPECT_EQ(page->cbRoutePalette->count(), 5);
    EXPECT_EQ(page->cbFeet->count(), 2);
    EXPECT_EQ(page->cbDistance->count(), 5);
    EXPECT_GT(page->cbDefaultDatum->count(), 100);
    EXPECT_EQ(window->findChild<QGroupBox*>(QStringLiteral("grpUnits"))->title(), QStringLiteral("Units"));
}

// Every colour and size item shows its option and gives a new value back to it.
TEST_F(OptionsPage, TransferRoundTripOverTheItemTables) {
    TOptions& o = GetOptions();
    const auto colours = ColourOptionItems();
    for (int i = 0; i < int(colours.size()); ++i) {
        o.*colours[i].field = 0x010203 * std::uint32_t(i + 1);
        page->cbColors->setCurrentIndex(i);
        page->cbColorsClick();
        EXPECT_EQ(page->panColors->Colour(), o.*colours[i].field) << i;
        page->panColors->SetColour(0x00ABCDEF - std::uint32_t(i));
        page->OnChangeOption(page->panColors);
        EXPECT_EQ(o.*colours[i].field, 0x00ABCDEF - std::uint32_t(i)) << i;
    }
    const auto sizes = SizeOptionItems();
    for (int i = 0; i < int(sizes.size()); ++i) {
        o.*sizes[i].field = std::int16_t(i + 2);
        page->cbSizes->setCurrentIndex(i);
        page->cbColorsClick();
        EXPECT_EQ(page->udSize->value(), i + 2) << i;
        page->udSize->setValue(100 + i); // the spin box's change runs the page's handler
        EXPECT_EQ(o.*sizes[i].field, 100 + i) << i;
    }
    EXPECT_TRUE(o.Modified);
}

// The font the settings name shows in the list, installed on this machine or not,
// and stays the setting when the page is read back.
TEST_F(OptionsPage, FontListShowsTheSettingsFont) {
    for (const char* name : {"Tervolen Missing Sans", "DejaVu Sans"}) {
        GetOptions().FontName = name;
        page->TransferOptions(true);
        EXPECT_EQ(page->cbFont->currentText().toStdString(), name);
        page->TransferOptions(false);
        EXPECT_EQ(GetOptions().FontName, name);
    }
}

TEST_F(OptionsPage, SizesCannotGoBelowZero) {
    page->cbSizes->setCurrentIndex(0);
    page->cbColorsClick();
    page->udSize->setValue(-5);
    EXPECT_EQ(page->udSize->value(), 0);
    EXPECT_EQ(GetOptions().PenWidth, 0);
    GetOptions().PenWidth = -7; // from a hand-edited settings file
    page->TransferOptions(true);
    EXPECT_EQ(page->udSize->value(), 0);
}

TEST_F(OptionsPage, UndoBringsBackTheOptionsBeforeTheFirstChange) {
    TOptions& o = GetOptions();
    o.Modified = false;
    const bool showRef = o.ShowRef;
    const std::int16_t distance = o.DistanceUnit;
    EXPECT_FALSE(page->btRestoreOptions->isEnabled());
    page->chkRepere->setChecked(!showRef);
    page->OnChangeOption(page->chkRepere);
    Choose(page->cbDistance, (distance + 1) % 5);
    EXPECT_TRUE(o.Modified);
    EXPECT_TRUE(page->btRestoreOptions->isEnabled());
    EXPECT_EQ(o.ShowRef, !showRef);
    page->btRestoreOptions->click();
    EXPECT_EQ(o.ShowRef, showRef);
    EXPECT_EQ(o.DistanceUnit, distance);
    EXPECT_FALSE(o.HasBackup());
    EXPECT_FALSE(page->btRestoreOptions->isEnabled());
    EXPECT_EQ(page->chkRepere->isChecked(), showRef);
}

TEST_F(OptionsPage, DefaultsAreMarkedToBeSavedAndUndone) {
    TOptions& o = GetOptions();
    o.Modified = false;
    o.MobilePort = "COM7"; // a key the page does not show
    o.PenWidth = 55;
    page->btDefaultOptions->click();
    EXPECT_TRUE(o.Modified) << "the defaults are written at exit";
    EXPECT_EQ(o.PenWidth, 8);
    EXPECT_TRUE(page->btRestoreOptions->isEnabled());
    page->btRestoreOptions->click();
    EXPECT_EQ(o.PenWidth, 55);
    EXPECT_EQ(o.MobilePort, "COM7");
    EXPECT_FALSE(page->btRestoreOptions->isEnabled());
}

// The unit change converts the altitudes with one undo entry, and the page's
// Undo converts them back with the unit.
TEST_F(OptionsPage, AltitudeConversionIsUndoneWithTheUnit) {
    GetOptions().Feet = false;
    page->TransferOptions(true);
    AddPoints();
    const std::size_t entries = window->Undo().Count();
    ui->answers.push_back(platform::Answer::Yes);
    Choose(page->cbFeet, 1);
    EXPECT_TRUE(GetOptions().Feet);
    EXPECT_EQ(window->Undo().Count(), entries + 1);
    EXPECT_NEAR(float(window->Document().Points.front().Altitude), 100.0 / 0.3048, 0.01);
    EXPECT_EQ(ui->messages.back().text, "Do you want to convert altitudes in current route ?");
    page->btRestoreOptions->click();
    EXPECT_FALSE(GetOptions().Feet);
    EXPECT_NEAR(float(window->Document().Points.front().Altitude), 100.0, 0.01);
    EXPECT_NEAR(float(window->Document().Points.back().Altitude), 300.0, 0.01);
}

TEST_F(OptionsPage, AnsweringNoKeepsTheNumbersAndUndoLeavesThemToo) {
    GetOptions().Feet = false;
    page->TransferOptions(true);
    AddPoints();
    const std::size_t entries = window->Undo().Count();
    ui->answers.push_back(platform::Answer::No);
    Choose(page->cbFeet, 1);
    EXPECT_EQ(window->Undo().Count(), entries);
    EXPECT_NEAR(float(window->Document().Points.front().Altitude), 100.0, 1e-3);
    page->btRestoreOptions->click();
    EXPECT_NEAR(float(window->Document().Points.front().Altitude), 100.0, 1e-3);
}

TEST_F(OptionsPage, EmptyRouteAsksNothing) {
    GetOptions().Feet = false;
    page->TransferOptions(true);
    Choose(page->cbFeet, 1);
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_TRUE(GetOptions().Feet);
}

// A zone that is not a number is said when its field is left, and the page goes
// on transferring the options after it.
TEST_F(OptionsPage, ZoneIsCheckedWhenLeft) {
    TOptions& o = GetOptions();
    const std::int16_t zone = o.DefaultZone;
    page->txDefaultZone->setText(QStringLiteral("3l"));
    page->txDefaultZone->setModified(true);
    emit page->txDefaultZone->editingFinished();
    EXPECT_EQ(ui->LastText(), "UTM Zone: '3l' is not a number.");
    EXPECT_EQ(page->txDefaultZone->text(), QString::number(zone));
    EXPECT_EQ(o.DefaultZone, zone);
    page->chkDefaultSouth->setChecked(!o.DefaultSouth);
    const bool south = page->chkDefaultSouth->isChecked();
    page->OnChangeOption(page->chkDefaultSouth);
    EXPECT_EQ(o.DefaultSouth, south) << "later options still go through";
    page->txDefaultZone->setText(QStringLiteral("44"));
    page->txDefaultZone->setModified(true);
    emit page->txDefaultZone->editingFinished();
    EXPECT_EQ(o.DefaultZone, 44);
}

// A working folder with a blank at its end (which may be part of a folder's
// name) is no folder the settings keep as typed: leaving its field says so and
// the stored folder comes back, and the page goes on (before, it was taken and
// the next save said that the setting was not kept). The page has no Cancel:
// the message says that the field holds the stored folder (before, it said
// "Change it, or cancel.").
TEST_F(OptionsPage, AWorkingFolderTheSettingsCannotKeepIsSaidWhenLeft) {
    TOptions& o = GetOptions();
    o.WorkDir = "/data/maps";
    page->TransferOptions(true);
    const std::size_t before = ui->messages.size();
    page->txWorkDir->setText(QStringLiteral("/data/maps "));
    page->txWorkDir->setModified(true);
    emit page->txWorkDir->editingFinished();
    ASSERT_EQ(ui->messages.size(), before + 1);
    EXPECT_EQ(ui->LastText().rfind("'/data/maps ' can not be kept in the settings", 0), 0u) << ui->LastText();
    EXPECT_TRUE(
        ui->LastText().ends_with("It is not taken: the field holds the value that the settings keep."))
        << ui->LastText();
    EXPECT_EQ(ui->LastText().find("cancel"), std::string::npos) << ui->LastText();
    EXPECT_EQ(page->txWorkDir->text(), QStringLiteral("/data/maps"));
    EXPECT_EQ(o.WorkDir, "/data/maps");
    page->txWorkDir->setText(QStringLiteral("/data/other maps"));
    page->txWorkDir->setModified(true);
    emit page->txWorkDir->editingFinished();
    EXPECT_EQ(o.WorkDir, "/data/other maps");
    EXPECT_EQ(ui->messages.size(), before + 1);
}

TEST_F(OptionsPage, LeavingAnEditWithoutTypingTakesNoBackup) {
    emit page->txWorkDir->editingFinished();
    emit page->txDefaultZone->editingFinished();
    EXPECT_FALSE(GetOptions().HasBackup());
}

TEST_F(OptionsPage, SameWorkingFolderAgainChangesNothing) {
    GetOptions().WorkDir = "/data/Maps";
    page->TransferOptions(true);
    ui->folderAnswers.push_back("/data/maps/");
    page->btWorkDirClick();
    EXPECT_FALSE(GetOptions().HasBackup());
    ui->folderAnswers.push_back("/data/other");
    page->btWorkDirClick();
    EXPECT_EQ(GetOptions().WorkDir, "/data/other");
}

TEST_F(OptionsPage, AnotherSymbolSetRefillsThePointPanelsSymbols) {
    page->TransferOptions(true);
    ASSERT_GT(page->cbSymbolSet->count(), 1);
    QComboBox* symbols = window->PointPanel().cbPointSymbols;
    // A set whose list differs in length from the one shown, so that the refill shows.
    int other = -1;
    std::int8_t set = 0;
    std::vector<TSymbolListItem> expected;
    for (int i = 0; i < page->cbSymbolSet->count() && other < 0; ++i) {
        set = std::int8_t(page->cbSymbolSet->itemData(i).toInt());
        expected.clear();
        FillSymbolList(expected, set);
        if (int(expected.size()) != symbols->count()) other = i;
    }
    ASSERT_GE(other, 0);
    Choose(page->cbSymbolSet, other);
    EXPECT_EQ(GetOptions().SymbolSet, set);
    ASSERT_EQ(symbols->count(), int(expected.size()));
    for (int i = 0; i < symbols->count(); ++i)
        EXPECT_EQ(symbols->itemData(i).toInt(), expected[std::size_t(i)].Value) << i;
}

// A change of unit on the page reaches the other pages at once.
TEST_F(OptionsPage, UnitChangeRefreshesTheRouteInformation) {
    AddPoints();
    window->Document().ComputeDistances();
    window->RefreshEditingPages();
    const auto shows = [&](const QString& unit) {
        for (QLabel* label : window->RouteInfoPanel()->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("2D length")) && label->text().contains(unit))
                return true;
        return false;
    };
    Choose(page->cbDistance, 0);
    ASSERT_TRUE(shows(QStringLiteral(" km "))) << "kilometres first";
    Choose(page->cbDistance, 1);
    EXPECT_TRUE(shows(QStringLiteral(" mi"))) << "miles at once";
}
