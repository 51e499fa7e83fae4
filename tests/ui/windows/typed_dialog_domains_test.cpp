// The numbers typed in the editing dialogs are taken only within what they can mean:
// a refusal names the field and says why, and what the field edits stays as it was.
#include "map_editing_harness.h"

#include "calibration/windows/grid_overlay_dialog.h"
#include "geodesy/grid_type.h"
#include "output/windows/print_dialog.h"
#include "route/range_palette.h"
#include "route/speed_computer.h"
#include "ui/windows/colour_list.h"
#include "ui/windows/palettes_dialog.h"
#include "ui/windows/releve_dialog.h"
#include "ui/windows/releve_page.h"
#include "ui/windows/slope_speeds_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

using namespace mainWindowTest;

namespace {

struct TypedDialogDomains : ::testing::Test, MapEditingHarness {
    void TearDown() override { GetOptions() = saved; }
    TOptions saved = GetOptions();
    // The text typed into the field and the field left: the message said, "" for none.
    std::string Typed(QLineEdit* edit, const char* text) {
        const std::size_t before = ui->messages.size();
        edit->setText(QString::fromUtf8(text));
        edit->setModified(true);
        emit edit->textEdited(edit->text());
        emit edit->editingFinished();
        return ui->messages.size() > before ? ui->LastText() : std::string();
    }
    struct Row {
        const char* field; // object name
        const char* text;
        const char* said; // "" when taken
    };
};

} // namespace

// A speed below standing still gave negative durations, "nan" as a slope broke the
// order of the points, and "abc" went back without a word: each is refused naming
// its field, and the point keeps its values.
TEST_F(TypedDialogDomains, TheDurationComputerTakesOnlySpeedsAndSlopesAPointCanHave) {
    ShowCalibratedRoute({{100, 100}, {200, 100}, {300, 200}});
    GetOptions().DistanceUnit = 0; // km/h
    const std::vector<TSlopeSpeeds> profiles = GetSpeedComputer()->Profiles;
    const std::int16_t current = GetSpeedComputer()->Current;
    const Row rows[] = {
        {"txSpeed", "-5", "Speed: '-5' is not between 0 and 1000."},
        {"txSpeed", "abc", "Speed: 'abc' is not a number."},
        {"txSpeed", "", "Speed: '' is not a number."},
        {"txSpeed", "nan", "Speed: 'nan' is not a number."},
        {"txSpeed", "1e12", "Speed: '1e12' is not between 0 and 1000."},
        {"txSpeed", "300,5", "Speed: '300,5' is not a number."},
        {"txSlope", "nan", "Slope: 'nan' is not a number."},
        {"txSlope", "inf", "Slope: 'inf' is not a number."},
        {"txSlope", "1e12", "Slope: '1e12' is not between -1000 and 1000."},
        {"txSlope", "12x", "Slope: '12x' is not a number."},
        {"txSpeed", "0", ""},
        {"txSpeed", "4.5", ""},
        {"txSlope", "-12.5", ""},
    };
    std::vector<std::string> said;
    std::vector<TSlopeSpeeds::TSSpeed> points; // the selected point after each row
    std::string perSecond;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmSlopeSpeeds*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->AddProfile(TfrmSlopeSpeeds::TNewProfile::Empty);
        dialog->SelectPoint(25); // slope 0, 10 km/h
        for (const Row& row : rows) {
            said.push_back(Typed(dialog->findChild<QLineEdit*>(QLatin1String(row.field)), row.text));
            points.push_back(dialog->SelectedPoint() ? *dialog->SelectedPoint()
                                                     : TSlopeSpeeds::TSSpeed{-1, -1});
        }
        // In metres the speeds are per second: the bound is said in m/s.
        GetOptions().DistanceUnit = 3;
        perSecond = Typed(dialog->txSpeed, "300");
        GetOptions().DistanceUnit = 0;
        dialog->btCancelClick();
    });
    Item("mnuSlopeSpeeds")->trigger();
    ASSERT_EQ(said.size(), std::size(rows));
    const TSlopeSpeeds::TSSpeed untouched{0.0, 10.0};
    for (std::size_t i = 0; i < said.size(); ++i) {
        SCOPED_TRACE(std::string(rows[i].field) + " '" + rows[i].text + "'");
        EXPECT_EQ(said[i], rows[i].said);
        if (*rows[i].said) {
            EXPECT_EQ(points[i], untouched) << points[i].Slope << " " << points[i].Speed;
        }
    }
    EXPECT_EQ(points.back(), (TSlopeSpeeds::TSSpeed{-12.5, 4.5}));
    EXPECT_EQ(perSecond, "Speed: '300' is not between 0 and 278.");
    GetSpeedComputer()->Profiles = profiles;
    GetSpeedComputer()->Current = current;
}

// The grid drawn over the map takes a zone of the 60, or 0 for the polar UPS grid:
// "abc" and "" were zone 0 and 99 drew the grid of no zone, saved into the options
// without a word.
TEST_F(TypedDialogDomains, TheGridOverTheMapTakesAZoneOfTheSixtyOrUps) {
    ShowCalibratedRoute({{100, 100}, {200, 100}});
    ShowUtmGrid(); // zone 31
    struct Zone {
        const char* typed;
        const char* said; // "" when taken
    };
    const Zone zones[] = {
        {"99", "UTM Zone: '99' is not between 0 and 60."},
        {"-5", "UTM Zone: '-5' is not between 0 and 60."},
        {"abc", "UTM Zone: 'abc' is not a number."},
        {"", "UTM Zone: '' is not a number."},
        {"31.5", "UTM Zone: '31.5' is not a whole number."},
        {"0", ""},
        {"32", ""},
    };
    std::vector<std::string> said;
    std::vector<int> stored;
    std::vector<bool> open;
    for (const Zone& zone : zones) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmSpecialGrid*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->cbGrid->setCurrentIndex(GridUTM);
            dialog->cbGridClick();
            dialog->txUTM->setText(QString::fromLatin1(zone.typed));
            const std::size_t before = ui->messages.size();
            dialog->btOk->click();
            said.push_back(ui->messages.size() > before ? ui->LastText() : std::string());
            open.push_back(dialog->isVisible());
            if (dialog->isVisible()) dialog->reject();
        });
        Item("mnuSpecialGrid")->trigger();
        stored.push_back(GetOptions().SpecialGridZone);
    }
    ASSERT_EQ(said.size(), std::size(zones));
    for (std::size_t i = 0; i < said.size(); ++i) {
        SCOPED_TRACE(zones[i].typed);
        EXPECT_EQ(said[i], zones[i].said);
        EXPECT_EQ(open[i], *zones[i].said != 0) << "a refused zone keeps the dialog open";
        EXPECT_EQ(stored[i], *zones[i].said ? 31 : std::atoi(zones[i].typed));
    }
}

// The print window's numbers: a curve on a paper length of 0 folded onto one line and a
// negative scale drew it off the page, "nan" fell back to a scale of its own and a margin
// of "abc" went back, all without a word. Each is refused on the status line naming its
// field, and the field shows the value printed again; the margin and sizes are still
// held within their up-down buttons' range.
TEST_F(TypedDialogDomains, ThePrintWindowTakesOnlyNumbersItCanPrint) {
    ShowCalibratedRoute({{100, 100}, {200, 100}, {300, 200}});
    // The margin carries over from one opening of the print window to the next: set
    // first, so that the "20" typed below is a change whatever the window held.
    const Row rows[] = {
        {"txMargin", "15", ""},
        {"txPaperScale", "0", "For: '0' is not between 0.01 and 1000."},
        {"txPaperScale", "-5", "For: '-5' is not between 0.01 and 1000."},
        {"txPaperScale", "nan", "For: 'nan' is not a number."},
        {"txScaleX", "0", "Horizontally: '0' is not between 0.001 and 1000000000."},
        {"txScaleX", "1e12", "Horizontally: '1e12' is not between 0.001 and 1000000000."},
        {"txScaleX", "", "Horizontally: '' is not a number."},
        {"txScaleY", "-300", "Vertically: '-300' is not between 0.001 and 1000000000."},
        {"txScaleY", "300,5", "Vertically: '300,5' is not a number."},
        {"txMargin", "abc", "Margin: 'abc' is not a number."},
        {"txPercent", "", "Sizes \u00d7: '' is not a number."},
        {"txCorridor", "1e12", "Corridor: '1e12' is not between 0 and 9999."},
        {"txCorridor", "-5", "Corridor: '-5' is not between 0 and 9999."},
        {"txMargin", "20", ""},
        {"txScaleY", "250", ""},
    };
    std::vector<std::string> said;
    std::vector<QString> shownBefore, shownAfter;
    QTimer::singleShot(0, [&] {
        auto* print = qobject_cast<TfrmPrint*>(QApplication::activeModalWidget());
        ASSERT_NE(print, nullptr);
        for (const Row& row : rows) {
            auto* edit = print->findChild<QLineEdit*>(QLatin1String(row.field));
            ASSERT_NE(edit, nullptr) << row.field;
            shownBefore.push_back(edit->text());
            edit->setText(QString::fromUtf8(row.text));
            print->OnInputChange(edit);
            said.push_back(print->StatusText());
            shownAfter.push_back(edit->text());
        }
        print->reject();
    });
    Item("mnuPrint")->trigger();
    ASSERT_EQ(said.size(), std::size(rows));
    for (std::size_t i = 0; i < said.size(); ++i) {
        SCOPED_TRACE(std::string(rows[i].field) + " '" + rows[i].text + "'");
        EXPECT_EQ(said[i], rows[i].said);
        EXPECT_EQ(shownAfter[i], *rows[i].said ? shownBefore[i] : QString::fromUtf8(rows[i].text))
            << "a refused field shows the value printed";
    }
}

// A releve's distance is from its start point up to half the Earth: 1e12 put its end
// point at no place and -5 behind its start. The releves page refuses it on the status
// line and the Add Record box in a message, each naming the field; the releve stays.
TEST_F(TypedDialogDomains, AReleveIsNoFartherThanHalfTheEarth) {
    ShowCalibratedRoute({{100, 100}, {200, 100}});
    GetOptions().DistanceUnit = 0; // km
    window->Document().NewReleve(MapAt(QPoint(300, 300)), 50.0, 90.0, "c");
    window->Document().RecalcScreen();
    window->RefreshEditingPages();
    const Row rows[] = {
        {"", "1e12", "Distance: '1e12' is not between 0 and 20000."},
        {"", "-5", "Distance: '-5' is not between 0 and 20000."},
        {"", "20001", "Distance: '20001' is not between 0 and 20000."},
        {"", "0.2", ""},
    };
    const auto distance = [&] {
        double bearing = 0.0, metres = 0.0;
        window->Document().Releves[0].GetAzimuthDistance(bearing, metres, window->Document().Scaler);
        return metres;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        window->SetStatusText("");
        Typed(window->RelevePage()->DistanceEdit(), row.text);
        EXPECT_EQ(QString::fromStdString(StatusText()).trimmed().toStdString(), row.said);
        EXPECT_NEAR(distance(), *row.said ? 50.0 : 200.0, 0.01);
    }

    // The Add Record box: the same distance, refused before any releve is added.
    std::vector<std::string> said;
    std::vector<std::size_t> releves;
    for (const char* typed : {"1e12", "-5", "3"}) {
        Item("mnuReleveManuel")->trigger();
        auto* dialog = window->findChild<TfrmReleve*>();
        ASSERT_NE(dialog, nullptr);
        TypeReleve(*dialog, QPoint(300, 300), QString::fromLatin1(typed), QStringLiteral("45"));
        const std::size_t before = ui->messages.size();
        dialog->Accept();
        said.push_back(ui->messages.size() > before ? ui->LastText() : std::string());
        releves.push_back(window->Document().Releves.size());
        if (dialog->isVisible()) dialog->close();
    }
    EXPECT_EQ(said, (std::vector<std::string>{"Distance: '1e12' is not between 0 and 20000.",
                                              "Distance: '-5' is not between 0 and 20000.", ""}));
    EXPECT_EQ(releves, (std::vector<std::size_t>{1, 1, 2}));
}

// A palette's bounds are finite numbers: "nan" broke the order of the intervals and
// "12x" was read as 12 without a word. Each is refused naming the field, and the
// interval keeps its bounds.
TEST_F(TypedDialogDomains, APaletteTakesOnlyBoundsItCanOrder) {
    ShowCalibratedRoute({{100, 100}, {200, 100}});
    const Row rows[] = {
        {"txFrom", "nan", "From: 'nan' is not a number."},
        {"txFrom", "12x", "From: '12x' is not a number."},
        {"txTo", "inf", "To: 'inf' is not a number."},
        {"txTo", "", "To: '' is not a number."},
        {"txTo", "1e12", "To: '1e12' is not between -1000000 and 1000000."},
        {"txFrom", "-120", ""},
    };
    std::vector<std::string> said;
    std::vector<std::pair<double, double>> bounds;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmPalettes*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->lvPalette->SelectRow(0);
        for (const Row& row : rows) {
            said.push_back(Typed(dialog->findChild<QLineEdit*>(QLatin1String(row.field)), row.text));
            const TRangePalette::TInterval* interval = dialog->SelectedInterval();
            bounds.emplace_back(interval ? interval->Min : -1, interval ? interval->Max : -1);
        }
        dialog->btCancelClick();
    });
    Item("mnuPalettes")->trigger();
    ASSERT_EQ(said.size(), std::size(rows));
    const std::pair<double, double> first = {-100.0, -50.0}; // the slopes' first interval
    for (std::size_t i = 0; i < said.size(); ++i) {
        SCOPED_TRACE(std::string(rows[i].field) + " '" + rows[i].text + "'");
        EXPECT_EQ(said[i], rows[i].said);
        if (*rows[i].said) {
            EXPECT_EQ(bounds[i], first);
        }
    }
    EXPECT_EQ(bounds.back(), (std::pair<double, double>{-120.0, -50.0}));
}
