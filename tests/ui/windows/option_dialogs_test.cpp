// The dialogs of the options: palettes, slope speeds (with its curve view),
// releve colours and trips, through their OK and Cancel paths.
#include "foundation/settings_save.h"
#include "main_window_harness.h"
#include "platform/ini_file.h"
#include "window_shots.h"
#include "window_shown.h"

#include "route/range_palette.h"
#include "route/releve_palette.h"
#include "route/speed_computer.h"
#include "route/undo.h"
#include "ui/palette_editing.h"
#include "ui/profile_editing.h"
#include "ui/windows/colour_list.h"
#include "ui/windows/option_windows_openers.h"
#include "ui/windows/palettes_dialog.h"
#include "ui/windows/releve_colors_dialog.h"
#include "ui/windows/slope_speed_curve.h"
#include "ui/windows/slope_speeds_dialog.h"
#include "ui/windows/trips_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

using namespace mainWindowTest;
using windowShots::RunEvents;
using windowShots::SaveShot;

namespace {

// Builds a route whose points lie 100 apart along x and one minute apart in time, so the speed
// between neighbours is the same all along while the heights vary. Both the measured speeds and
// the time-stamping question need these dates.
TRoute DatedRoute(int count) {
    TRoute route;
    route.Name = "walk";
    for (int i = 0; i < count; ++i) {
        TPos pos;
        pos.x = 100.0 * i;
        // The second argument climbs from 100 to 160 in steps of 10 and drops back every seventh
        // point: i = 6 gives 160, i = 7 gives 100. The flag is true for the middle point alone, i
        // = 20 of 40, and the result list is later expected to cover two sections.
        route.AddPoint(pos, float(100 + 10 * (i % 7)), false, i == count / 2, "", "");
        // Dates count in days, so 60.0 / 86400.0 is one minute. Point 39 of a 40-point route is
        // thus 39 minutes after the first.
        route.Points.back().Date = 45000.0 + i * 60.0 / 86400.0;
    }
    route.ComputeDistances();
    return route;
}

} // namespace

// ---- Settings written on Ok ----

// A setting changed in a dialog closed with Ok is in the settings file at once,
// so that a program killed later keeps it; Cancel writes nothing.
TEST_F(MainWindow, SettingsOfADialogClosedWithOkAreWrittenAtOnce) {
    const std::string ini = GetOptions().GetIniPath();
    // The dialog is modal, so trigger() does not return until it closes. The zero timer is queued
    // first and fires inside the dialog's own event loop, where the field is filled and the button
    // pressed. Both pointers are captured by value because closeWith has returned by then.
    const auto closeWith = [](const char* dest, const char* button) {
        QTimer::singleShot(0, [dest, button] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>(QStringLiteral("txDest"))->setText(QString::fromLatin1(dest));
            dialog->findChild<QPushButton*>(QLatin1String(button))->click();
        });
    };
    // With the flag cleared and the file gone, a settings file found afterwards can only come from
    // closing the dialog.
    GetOptions().Modified = false;
    QFile::remove(QString::fromStdString(ini));
    closeWith("APZ111", "btCancel");
    Item("mnuAPRSConfig")->trigger();
    // The settings are saved once the dialog has closed, from the event loop. Without this the
    // missing file would prove nothing about Cancel.
    RunEvents();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ini)));

    closeWith("APZ777", "btOk");
    Item("mnuAPRSConfig")->trigger();
    RunEvents();
    // Read from the file itself with an empty default, so a missing key fails as well as a wrong
    // value. The text differs from the one typed before Cancel, so that one cannot pass for it.
    EXPECT_EQ(platform::ReadProfileString(ini, "Options", "SendAPRSDest", ""), "APZ777");
    EXPECT_FALSE(GetOptions().Modified);
}

// ---- Palettes ----

struct PalettesDialog : ::testing::Test {
    // The dialog edits the global palettes in place, so the slope and altitude ones are copied
    // before anything touches them. The known intervals are set before show(), since the tests
    // expect the list to open on them and Cancel to come back to them. The flags are cleared last,
    // so that Ok starts disabled.
    PalettesDialog() {
        slopes = *GetSlopePalette();
        altitudes = *GetAltitudePalette();
        dialog.AddPalette(GetSlopePalette(), "Slopes");
        dialog.AddPalette(GetAltitudePalette(), "Altitudes");
        dialog.AddPalette(GetSpeedPalette(), "Relative Speeds");
        // Each interval is min, max, colour. They are in order of min and each begins where the
        // one before ends, so row 2 is 100 to 400.
        GetSlopePalette()->Intervals = {{-10, 0, 0x0000FF}, {0, 100, 0x00FF00}, {100, 400, 0xFF0000}};
        GetSlopePalette()->Modified = false;
        GetAltitudePalette()->Modified = false;
        GetSpeedPalette()->Modified = false;
        dialog.show();
        RunEvents();
    }
    // Puts the copies back into the palettes the whole process shares, so the next test does not
    // inherit these intervals.
    ~PalettesDialog() override {
        *GetSlopePalette() = slopes;
        *GetAltitudePalette() = altitudes;
    }
    // Declared first so that it is in place before the dialog is built and is destroyed after it.
    ScopedRecordingUi ui;
    TSlopePalette slopes;
    TAltitudePalette altitudes;
    TfrmPalettes dialog{nullptr};
};

TEST_F(PalettesDialog, SplitAddDeleteAndCancelBringsBackTheOpening) {
    EXPECT_FALSE(dialog.btOk->isEnabled());
    EXPECT_EQ(dialog.lvPalette->topLevelItemCount(), 3);
    dialog.lvPalette->SelectRow(2);
    // The selected interval is cut at its middle: 100 to 400 gives (100 + 400) / 2 = 250, so 100
    // to 250 and 250 to 400, both keeping the colour.
    dialog.btSplitClick();
    // A reference to the palette's own list, so it follows every edit of the dialog. Positions in
    // it can shift when an interval is added, which is why the new one is searched for by value.
    auto& list = GetSlopePalette()->Intervals;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2], (TRangePalette::TInterval{100, 250, 0xFF0000}));
    EXPECT_EQ(list[3], (TRangePalette::TInterval{250, 400, 0xFF0000}));
    EXPECT_EQ(dialog.lvPalette->SelectedRow(), 2) << "the lower half stays selected";
    dialog.btAddClick();
    // The new interval starts at 0 like the existing 0 to 100. The order of two equal mins is left
    // open, hence either 1 or 2.
    const int added = FindInterval(list, kNewInterval);
    EXPECT_TRUE(added == 1 || added == 2) << "sorted among the intervals by its min 0";
    EXPECT_EQ(dialog.lvPalette->SelectedRow(), added) << "and selected";
    EXPECT_TRUE(dialog.btOk->isEnabled());
    // An edit typed in the fields goes into the selected interval.
    dialog.txTo->setText(QStringLiteral("-5"));
    // setText() clears the modified mark and does not emit editingFinished(), so both are done by
    // hand to act like a user who types and leaves the field.
    dialog.txTo->setModified(true);
    emit dialog.txTo->editingFinished();
    EXPECT_EQ(list[0].Min, -10.0);
    // The max -5 is below the interval's min 0 and is still taken as typed. The selection must
    // follow the interval wherever it now stands.
    EXPECT_EQ(FindInterval(list, {0, -5, 0x808080}), dialog.lvPalette->SelectedRow());
    // The altitude palette is edited too, then everything is cancelled.
    dialog.cbPalettes->setCurrentIndex(1);
    // Index 1 is the second palette added, the altitudes. It is shown explicitly so that the
    // Default button acts on it and not on the slopes.
    dialog.ShowPalette(dialog.CurrentPalette());
    dialog.btDefaultClick();
    EXPECT_TRUE(GetAltitudePalette()->Modified);
    // A copy and not a reference, so the comparison below does not depend on what Cancel does to
    // the palette.
    const auto altitudesAtOpening = GetAltitudePalette()->SavedIntervals;
    dialog.btCancelClick();
    // The split and the addition had made five intervals out of the three.
    EXPECT_EQ(GetSlopePalette()->Intervals.size(), 3u);
    EXPECT_EQ(GetAltitudePalette()->Intervals, altitudesAtOpening);
}

TEST_F(PalettesDialog, DeletingTheLastIntervalEmptiesTheEditors) {
    TSlopePalette* palette = GetSlopePalette(); // asked again when empty, it would read its settings
    palette->Intervals = {{0, 1, 0x123456}};
    // The list was replaced without the dialog knowing, so its rows have to be filled again before
    // one is selected.
    dialog.ShowPalette(palette);
    dialog.lvPalette->SelectRow(0);
    dialog.btDeleteClick();
    EXPECT_TRUE(palette->Intervals.empty());
    EXPECT_TRUE(dialog.txFrom->text().isEmpty());
    EXPECT_TRUE(dialog.txTo->text().isEmpty());
}

TEST_F(PalettesDialog, OkSavesOnlyTheModifiedPalettes) {
    dialog.lvPalette->SelectRow(0);
    dialog.btDeleteClick();
    EXPECT_TRUE(GetSlopePalette()->Modified);
    dialog.btOkClick();
    EXPECT_FALSE(GetSlopePalette()->Modified) << "saved";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A second palette object loads the settings, so the comparison is with what was written and
    // not with what the dialog still holds in memory.
    TSlopePalette reread;
    reread.Load();
    EXPECT_EQ(reread.Intervals, GetSlopePalette()->Intervals);
}

TEST_F(PalettesDialog, PreviewColoursTheSampleSummitAndScreenshot) {
    EXPECT_EQ(dialog.SampleRoute().Points.size(), 800u);
    const QImage preview = dialog.RenderPreview(QSize(300, 200));
    // Counts the pixels that are not white. More than 300 in a picture 300 wide means more than
    // one per column on average, too many for a few stray marks.
    int coloured = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            coloured += preview.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(coloured, 300) << "the curve is drawn";
    dialog.rdgRoute->setChecked(true);
    const QImage empty = dialog.RenderPreview(QSize(300, 200));
    EXPECT_EQ(empty.pixel(150, 100), qRgb(255, 255, 255)) << "no document route: empty preview";
    // Choosing a sample curve must release the route button: the choices exclude one another.
    dialog.findChild<QRadioButton*>(QStringLiteral("rdgCurve0"))->setChecked(true);
    EXPECT_FALSE(dialog.rdgRoute->isChecked());
    SaveShot(dialog, "palettes_dialog");
}

// ---- Slope speeds ----

struct SlopeSpeedsDialog : ::testing::Test {
    // Copies the global profiles and the current index before the dialog can change them, then
    // fixes the unit, because speeds are typed and shown in the unit the options name. The route
    // and the size are given before show(), so that the curve is first painted with both.
    SlopeSpeedsDialog() {
        saved = GetSpeedComputer()->Profiles;
        savedIndex = GetSpeedComputer()->Current;
        GetOptions().DistanceUnit = 0;
        dialog.FRoute = &route;
        dialog.resize(688, 447);
        dialog.show();
        RunEvents();
        // The curve view maps pixels to speeds as it last painted: the tests act on it once it is shown.
        testing_support::WaitUntilShown(dialog);
    }
    ~SlopeSpeedsDialog() override {
        // The list and its index go back together, as the index means nothing with another list.
        GetSpeedComputer()->Profiles = saved;
        GetSpeedComputer()->Current = savedIndex;
    }
    ScopedRecordingUi ui;
    std::vector<TSlopeSpeeds> saved;
    std::int16_t savedIndex = 0;
    // Declared before the dialog, which holds a pointer to it, so the route is still there while
    // the dialog is destroyed.
    TRoute route = DatedRoute(40);
    TfrmSlopeSpeeds dialog{nullptr};
};

TEST_F(SlopeSpeedsDialog, CancelPutsBackProfilesAndTheIndexOfTheOpening) {
    TSpeedComputer& computer = *GetSpeedComputer();
    const std::size_t count = computer.Profiles.size();
    ASSERT_GE(count, 4u);
    computer.Current = 0;
    // The constructor has already shown the dialog. It is opened again so that the opening Cancel
    // returns to is the one with index 0.
    dialog.hide();
    dialog.show();
    dialog.AddProfile(TfrmSlopeSpeeds::TNewProfile::Empty);
    dialog.AddProfile(TfrmSlopeSpeeds::TNewProfile::Empty);
    EXPECT_EQ(computer.Profiles.back().Name, "New 2");
    // The old profiles take 0 to count - 1, so the two new ones are at count and count + 1. With
    // four profiles the second new one has index 5.
    EXPECT_EQ(computer.Current, int(count) + 1);
    EXPECT_EQ(GetOptions().Profile, int(count) + 1);
    EXPECT_EQ(dialog.lvPalette->topLevelItemCount(), 51);
    dialog.btCancelClick();
    EXPECT_EQ(computer.Profiles.size(), count);
    EXPECT_EQ(computer.Current, 0) << "no index into a profile that is gone";
    EXPECT_EQ(GetOptions().Profile, 0);
}

TEST_F(SlopeSpeedsDialog, DeleteKeepsTheOptionWithTheIndex) {
    TSpeedComputer& computer = *GetSpeedComputer();
    // Index 2 is deleted below and the one before it, 1, becomes current. The computer, the
    // options and the combo box must all agree on it, otherwise the saved option would name
    // another profile.
    dialog.cbProfiles->setCurrentIndex(2);
    dialog.cbProfilesClick();
    EXPECT_EQ(GetOptions().Profile, 2);
    dialog.btDeleteProfileClick();
    EXPECT_EQ(computer.Current, 1);
    EXPECT_EQ(GetOptions().Profile, 1);
    EXPECT_EQ(dialog.cbProfiles->currentIndex(), 1);
    EXPECT_TRUE(dialog.btOk->isEnabled());
}

TEST_F(SlopeSpeedsDialog, SpeedsInMetresPerSecondAndThePointEdit) {
    GetOptions().DistanceUnit = 3;
    dialog.AddProfile(TfrmSlopeSpeeds::TNewProfile::Empty);
    dialog.SelectPoint(0);
    dialog.txSpeed->setText(QStringLiteral("1"));
    dialog.txSpeed->setModified(true);
    emit dialog.txSpeed->editingFinished();
    // Points hold km/h whatever the unit shown: 1 m/s is typed, 1 x 3.6 = 3.6 is stored, and the
    // list converts it back to 1.00 m/s.
    EXPECT_DOUBLE_EQ(dialog.CurrentProfile()->Points[0].Speed, 3.6);
    EXPECT_EQ(dialog.lvPalette->topLevelItem(0)->text(1), QStringLiteral("1.00 m/s"));
    GetOptions().DistanceUnit = 0;
}

TEST_F(SlopeSpeedsDialog, MeasuredSpeedsMakeAGeneratedProfile) {
    EXPECT_TRUE(dialog.chkShowCurRoute->isEnabled());
    EXPECT_FALSE(dialog.btGenerate->isEnabled());
    dialog.chkShowCurRoute->setChecked(true);
    dialog.chkShowCurRouteClick();
    // 40 points have 39 steps between them. The bound of 30 leaves room for some steps that give
    // no measure.
    EXPECT_GT(dialog.FMeasured.size(), 30u);
    EXPECT_EQ(dialog.FMeasured, MeasuredSpeeds(route));
    EXPECT_TRUE(dialog.btGenerate->isEnabled());
    dialog.AddProfile(TfrmSlopeSpeeds::TNewProfile::Generated);
    EXPECT_EQ(dialog.CurrentProfile()->Name, "Auto");
    EXPECT_TRUE(dialog.FDurationsChanged);
    EXPECT_GT(dialog.liResult->count(), 3) << "whole route and both sections";
    EXPECT_EQ(dialog.liResult->item(0)->text(), QStringLiteral("Result for route walk : "));
}

TEST_F(SlopeSpeedsDialog, TimeStepsStayWithinTheDay) {
    // A step is one hour and is dropped when it would cross midnight: 23:30 up and 00:30 down stay
    // as they are, while 22:30 up gives 23:30. A text that is not a time is left alone.
    const struct {
        const char* before;
        bool up;
        const char* after;
    } cases[] = {{"23:30:00", true, "23:30:00"},
                 {"22:30:00", true, "23:30:00"},
                 {"00:30:00", false, "00:30:00"},
                 {"09:00:00", false, "08:00:00"},
                 {"nine", true, "nine"}};
    for (const auto& c : cases) {
        dialog.dtpTime->setText(QLatin1String(c.before));
        dialog.StepTime(c.up);
        EXPECT_EQ(dialog.dtpTime->text(), QLatin1String(c.after)) << c.before;
    }
}

// The start time of the time-stamping shows whole beside the date.
TEST_F(SlopeSpeedsDialog, StartTimeShowsWhole) {
    QLineEdit* time = dialog.dtpTime;
    time->setText(QStringLiteral("23:58:58"));
    RunEvents();
    // The edit keeps its frame and two pixels on each side of the text.
    const int room = time->width() - 2 * time->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
    EXPECT_GE(room, time->fontMetrics().horizontalAdvance(time->text()))
        << "the time field is " << time->width() << " pixels wide";
}

TEST_F(SlopeSpeedsDialog, TimeStampingAskedOverDatesAndAnsweredNoChangesNothing) {
    TUndo undo(nullptr);
    dialog.FUndo = &undo;
    // The route already has dates, so the dialog asks before replacing them. Each click takes one
    // queued answer: No must leave no undo step and the same dates, Yes makes one step for the
    // whole route.
    ui->answers.push_back(platform::Answer::No);
    const double first = route.Points.front().Date;
    dialog.btDateTimeRouteClick();
    EXPECT_EQ(undo.Count(), 0u);
    EXPECT_EQ(route.Points.front().Date, first);
    ui->answers.push_back(platform::Answer::Yes);
    dialog.btDateTimeRouteClick();
    EXPECT_EQ(undo.Count(), 1u);
    EXPECT_NE(route.Points.front().Date, first);
    EXPECT_EQ(ui->LastText(), "Route has been time-stamped");
}

// A drag in the curve view changes the grabbed point's speed only.
TEST_F(SlopeSpeedsDialog, DraggingAPointChangesItsSpeedAndScreenshot) {
    dialog.AddProfile(TfrmSlopeSpeeds::TNewProfile::Empty);
    TSlopeSpeedCurve* curve = dialog.tpbCurve;
    // Pixels are mapped as the curve was last painted, so the profile just added must be painted
    // before a point's place is asked for. repaint() does it at once, where update() would wait
    // for the event loop.
    curve->repaint();
    const QPointF at = curve->PixelOf(dialog.CurrentProfile()->Points[25]);
    // Pixel rows grow downwards, so 40 less is a higher speed.
    const QPointF to(at.x(), at.y() - 40);
    QMouseEvent press(QEvent::MouseButtonPress, at, curve->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(curve, &press);
    // A move names no button of its own and carries the held one in the button state. The release
    // is the reverse: it names the left button and its state is empty.
    QMouseEvent move(QEvent::MouseMove, to, curve->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(curve, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, curve->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(curve, &release);
    const auto& points = dialog.CurrentProfile()->Points;
    // The speed must be the one under the pointer at release. The new profile is flat at 10, so
    // the grabbed point has to rise above it while its neighbour, 24, stays at exactly 10.
    EXPECT_NEAR(points[25].Speed, curve->SpeedAtPixel(to.y()), 1e-9);
    EXPECT_GT(points[25].Speed, 10.0);
    EXPECT_EQ(points[24].Speed, 10.0);
    EXPECT_EQ(dialog.SelectedIndex(), 25);
    EXPECT_TRUE(dialog.btOk->isEnabled());
    dialog.chkShowCurRoute->setChecked(true);
    dialog.chkShowCurRouteClick();
    SaveShot(dialog, "slope_speeds_dialog");
}

// Pairs are slope, speed. A range is refused when there is no point, when the slopes span too
// little or when the speeds do; the plot then uses fixed limits.
TEST(SlopeSpeedCurve, RangesFallBackWhenTooNarrow) {
    double maxSpeed, minSpeed, minSlope, maxSlope;
    EXPECT_FALSE(TSlopeSpeedCurve::ComputeRange({}, maxSpeed, minSpeed, minSlope, maxSlope));
    EXPECT_FALSE(TSlopeSpeedCurve::ComputeRange({{-2, 5}, {2, 5}}, maxSpeed, minSpeed, minSlope, maxSlope))
        << "slopes spanning 4 % only";
    // The slopes span 40 as in the next case, so it is the speeds that refuse it: 1 and 1 here, 1
    // and 6 there.
    EXPECT_FALSE(TSlopeSpeedCurve::ComputeRange({{-20, 1}, {20, 1}}, maxSpeed, minSpeed, minSlope, maxSlope));
    EXPECT_TRUE(TSlopeSpeedCurve::ComputeRange({{-20, 1}, {20, 6}}, maxSpeed, minSpeed, minSlope, maxSlope));
    EXPECT_EQ(maxSpeed, 6.0);
    // The speed axis starts at 0 and not at the lowest speed, 1.
    EXPECT_EQ(minSpeed, 0.0);
    TSlopeSpeedCurve view(nullptr);
    TSlopeSpeeds one;
    one.Points = {{0, 1}};
    view.Profile = &one;
    // One point has no span. The result is false, yet the limits are filled in with the defaults,
    // so a caller can draw with them all the same.
    EXPECT_FALSE(view.GetPlotRange(maxSpeed, minSpeed, minSlope, maxSlope));
    EXPECT_EQ(maxSpeed, 25.0);
    EXPECT_EQ(minSlope, -100.0);
}

// ---- Releve colours ----

struct ReleveColorsDialog : ::testing::Test {
    // Starts from one known rule in the global palette, copied first and put back by the
    // destructor. The callback stands for the map: it counts how often the dialog asks for the
    // releves to be redrawn.
    ReleveColorsDialog() {
        saved = *GetRelevePalette();
        GetRelevePalette()->Rules = {{"fox", 0x0000FF}};
        GetRelevePalette()->Modified = false;
        dialog.InvalidateReleves = [this] { ++invalidations; };
        dialog.SetPalette(GetRelevePalette());
        dialog.show();
        RunEvents();
    }
    ~ReleveColorsDialog() override { *GetRelevePalette() = saved; }
    ScopedRecordingUi ui;
    TRelevePalette saved;
    int invalidations = 0;
    TfrmReleveColors dialog{nullptr};
};

TEST_F(ReleveColorsDialog, EditsShowAtOnceAndTheTitleBarCloseIsCancel) {
    EXPECT_FALSE(dialog.btOk->isEnabled());
    dialog.btAddClick();
    // The second addition equals the first, giving fox, <id>, <id>. The row to select is found by
    // value, so it is the first match, row 1, and the edit below changes that rule.
    dialog.btAddClick();
    auto& rules = GetRelevePalette()->Rules;
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[1].ID, "<id>");
    EXPECT_EQ(dialog.lvPalette->SelectedRow(), 1) << "the first of the equal rules";
    dialog.txFrom->setText(QStringLiteral("  owl "));
    dialog.txFrom->setModified(true);
    emit dialog.txFrom->editingFinished();
    // The blanks around the typed name are cut off.
    EXPECT_EQ(rules[1].ID, "owl");
    // Two additions and one edit, each redrawn once. Opening the dialog counts for nothing, and
    // the close below adds the fourth.
    EXPECT_EQ(invalidations, 3);
    EXPECT_TRUE(dialog.btOk->isEnabled());
    SaveShot(dialog, "releve_colors_dialog");
    dialog.close(); // the title-bar button
    EXPECT_EQ(GetRelevePalette()->Rules, (std::vector<TRelevePalette::TColoredID>{{"fox", 0x0000FF}}));
    EXPECT_EQ(invalidations, 4) << "the map shows the colours of the opening again";
}

TEST_F(ReleveColorsDialog, DeletingTheLastRuleEmptiesTheEditorAndOkSaves) {
    dialog.lvPalette->SelectRow(0);
    dialog.btDeleteClick();
    EXPECT_TRUE(GetRelevePalette()->Rules.empty());
    EXPECT_TRUE(dialog.txFrom->text().isEmpty());
    dialog.btOkClick();
    EXPECT_FALSE(GetRelevePalette()->Modified);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The map redraws as each rule goes, asking for the palette: rules deleted down
// to none must not come back from the settings before Ok saves none.
TEST_F(ReleveColorsDialog, TheLastRuleDeletedStaysDeletedWhileTheMapRedraws) {
    // The fox rule must be in the settings first: with nothing stored, a palette that wrongly read
    // them again when empty would go unnoticed.
    ASSERT_TRUE(GetRelevePalette()->Save());
    // Replaces the fixture's callback with one that asks the palette for a colour in the middle of
    // the deletion, as the map does when it draws. The count checked below proves that it ran.
    dialog.InvalidateReleves = [this] {
        ++invalidations;
        EXPECT_EQ(GetRelevePalette()->GetColor("a fox"), clDefaultColor) << "the fox rule is gone";
    };
    dialog.lvPalette->SelectRow(0);
    dialog.btDeleteClick();
    EXPECT_EQ(invalidations, 1);
    EXPECT_TRUE(GetRelevePalette()->Rules.empty());
    EXPECT_EQ(dialog.lvPalette->topLevelItemCount(), 0);
    dialog.btOkClick();
    EXPECT_TRUE(GetRelevePalette()->Rules.empty()) << "none saved, none read back";
    // A new object with no rules of its own reads the settings, which shows that Ok stored the
    // empty list over the fox rule.
    TRelevePalette read;
    read.Transfer(true, false);
    EXPECT_TRUE(read.Rules.empty());
}

// ---- Trips ----

struct TripsDialog : ::testing::Test, Harness {
    TripsDialog() {
        TRoute trip;
        trip.IsTrip = true;
        // The trip lies in a folder below the document's, so the dialog can be expected to show
        // its path relative to the document: sub/first.vmr.
        trip.FileName = folder + "sub/first.vmr";
        window->Document().FileName = folder + "doc.vmr";
        window->Document().Trips.push_back(trip);
    }
};

TEST_F(TripsDialog, CancelLeavesTheDocumentAndOkTakesTheListWithOneUndo) {
    // The steps already there are the base to compare with: none more after Cancel, one more after
    // Ok.
    const std::size_t entries = window->Undo().Count();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfrmTrips*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->lvPalette->topLevelItem(0)->text(0), QStringLiteral("sub/first.vmr"));
        dialog->lvPalette->SelectRow(0);
        EXPECT_TRUE(dialog->btDelete->isEnabled());
        EXPECT_FALSE(dialog->btDefaultColor->isEnabled());
        // The deletion touches the dialog's own list. The document must still have its trip after
        // reject().
        dialog->btDeleteClick();
        dialog->reject();
    });
    ShowTrips(*window);
    EXPECT_EQ(window->Document().Trips.size(), 1u);
    EXPECT_EQ(window->Undo().Count(), entries);

    // Answers the colour dialog that the Colour button opens. Until then the trip has no colour of
    // its own, and so nothing for the Default button to undo.
    ui->colourAnswers.push_back(0x00FF00);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfrmTrips*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->lvPalette->SelectRow(0);
        dialog->btColorClick();
        EXPECT_TRUE(dialog->btDefaultColor->isEnabled());
        // A second change beside the colour: both must end up in the same single undo step.
        dialog->chkPoints->click();
        SaveShot(*dialog, "trips_dialog");
        dialog->accept();
    });
    ShowTrips(*window);
    EXPECT_EQ(window->Undo().Count(), entries + 1);
    ASSERT_EQ(window->Document().Trips.size(), 1u);
    EXPECT_EQ(window->Document().Trips[0].Color, 0x00FF00u);
}

TEST_F(TripsDialog, UnreadableFilesAddNothing) {
    TfrmTrips dialog(window.get());
    dialog.SetDocument(&window->Document());
    dialog.AddFiles({folder + "missing.vmr"});
    EXPECT_EQ(dialog.Trips().size(), 1u);
    EXPECT_FALSE(ui->messages.empty()) << "the reader said why";
}

// Add of trip files: read under the dialog's gauge and Stop; a Stop adds none of
// the files chosen, read whole they are all added.
TEST_F(TripsDialog, AStoppedAddAddsNoneOfTheFiles) {
    const std::string small = WriteMap(folder, "small", 100, 500000, 4800000, 5, {{500010, 4800010}});
    // A trip of many points, enough for the read to report how far it is.
    const std::string large = WriteMap(folder, "large", 100, 500000, 4800000, 5);
    constexpr std::size_t kPoints = 60000;
    {
        TRoute doc;
        ASSERT_TRUE(doc.ReadDocument(large));
        TWayPoint point;
        for (std::size_t i = 0; i < kPoints; ++i) {
            // Lays the points on a grid of 300 to a row, 200 rows for 60000 points: point 301 is
            // at 500001, 4800001.
            point.Pos.x = 500000.0 + static_cast<double>(i % 300);
            point.Pos.y = 4800000.0 + static_cast<double>(i / 300);
            doc.Points.push_back(point);
        }
        ASSERT_TRUE(doc.WriteDocument(large, platform::TNameOrigin::User));
    }
    // The stopped round comes first. It leaves the document with its one trip, which the round
    // read whole starts from to reach three.
    for (const bool stop : {true, false}) {
        struct {
            // The starting values are the opposite of what is expected, so a gauge that never
            // moves fails every check and cannot pass by default.
            bool reported = false, stopShown = false, addEnabled = true, okEnabled = true;
            std::size_t trips = 0;
        } seen;
        ui->fileAnswers.push_back({small, large});
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmTrips*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* add = dialog->findChild<QPushButton*>(QStringLiteral("btAdd"));
            // The first move of the gauge: what the dialog shows, and Stop pressed when asked.
            const QMetaObject::Connection moved =
                QObject::connect(dialog->cgProgress, &QProgressBar::valueChanged, [&] {
                    // Only the first move with the gauge visible is recorded, and Stop is pressed
                    // once, from inside the reading. Moves made while the gauge is hidden leave
                    // reported false, so the next one is looked at again.
                    if (seen.reported) return;
                    seen.reported = dialog->cgProgress->isVisible();
                    seen.stopShown = dialog->btStop->isVisible() && dialog->btStop->isEnabled();
                    seen.addEnabled = add->isEnabled();
                    seen.okEnabled = dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->isEnabled();
                    if (stop) dialog->btStop->click();
                });
            // Returns when the reading has ended or been stopped, so the list can be counted right
            // after it.
            add->click();
            // The slot refers to locals of this function, so it is taken off before they go.
            QObject::disconnect(moved);
            seen.trips = dialog->Trips().size();
            EXPECT_FALSE(dialog->btStop->isVisible());
            EXPECT_TRUE(add->isEnabled());
            dialog->accept();
        });
        ShowTrips(*window);
        EXPECT_TRUE(seen.reported) << stop;
        EXPECT_TRUE(seen.stopShown) << stop;
        EXPECT_FALSE(seen.addEnabled) << stop;
        EXPECT_FALSE(seen.okEnabled) << stop;
        EXPECT_TRUE(ui->messages.empty()) << stop;
        if (stop) {
            // Neither file is added, the small one included: a Stop is for the whole choice, not
            // for the file being read.
            EXPECT_EQ(seen.trips, 1u);
            continue;
        }
        ASSERT_EQ(seen.trips, 3u);
        ASSERT_EQ(window->Document().Trips.size(), 3u);
        EXPECT_EQ(window->Document().Trips[1].FileName, small);
        EXPECT_EQ(window->Document().Trips[2].FileName, large);
        EXPECT_EQ(window->Document().Trips[2].Points.size(), kPoints);
    }
}

// A trip file that cannot be read says so once the reading has ended, the
// gauge and Stop gone and the dialog's buttons back.
TEST_F(TripsDialog, AFileThatCannotBeReadSaysSoOnceTheReadingHasEnded) {
    TfrmTrips dialog(window.get());
    dialog.SetDocument(&window->Document());
    std::vector<bool> stopBehind, okBehind;
    // Runs while a message is on screen and notes what the dialog looks like behind it.
    ui->whileShown = [&] {
        // This dialog is never shown, so isVisible() is false for all its children whatever their
        // state. isHidden() tells whether the button itself was hidden.
        stopBehind.push_back(dialog.btStop->isVisible() || !dialog.btStop->isHidden());
        okBehind.push_back(dialog.findChild<QPushButton*>(QStringLiteral("btOk"))->isEnabled());
    };
    dialog.AddFiles({folder + "missing.vmr"});
    ui->whileShown = nullptr;
    // One element also means that a single message was shown.
    EXPECT_EQ(stopBehind, std::vector<bool>{false});
    EXPECT_EQ(okBehind, std::vector<bool>{true});
}

TEST_F(SlopeSpeedsDialog, OkWritesTheChangedProfilesAndReportsNewDurations) {
    TSpeedComputer& computer = *GetSpeedComputer();
    dialog.AddProfile(TfrmSlopeSpeeds::TNewProfile::Empty);
    // Raises the speeds of the new profile, flat at 10, by one step. The file checked below has
    // 10.50 for its first point, slope -100.
    dialog.btSpeedUpDownClick(true);
    EXPECT_TRUE(computer.IsModified());
    dialog.btOkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.FDurationsChanged);
    const std::string written = ReadBytes(TSpeedComputer::WritePath());
    EXPECT_NE(written.find("PROFILE\r\nNew\r\n-100.0,10.50\r\n"), std::string::npos) << written;
}

// Ok saves the profiles with the options that hold the current profile's
// index: both failing are said in one message, the profiles' reason and the
// words "Failed to write file" with it (before, three messages: the profiles'
// reason, those words, then the options' failure when the dialog closed).
TEST_F(SlopeSpeedsDialog, OkSaysTheProfilesFailureWithTheOptionsInOneMessage) {
    ResetSettingsFailureReport();
    const std::string profiles = TSpeedComputer::WritePath();
    const std::string ini = GetOptions().GetIniPath();
    // A folder in the place of each file: nobody can write them, not even root.
    for (const std::string& path : {profiles, ini}) {
        // A file has to go before a folder can be made under the same name.
        QFile::remove(QString::fromStdString(path));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    }
    // Index 0 with a clean flag, so that adding a profile changes the index and marks the options
    // as modified. Both files then have something to save, and both saves fail.
    GetOptions().Profile = 0;
    GetOptions().Modified = false;
    dialog.AddProfile(TfrmSlopeSpeeds::TNewProfile::Empty);
    ASSERT_TRUE(GetSpeedComputer()->IsModified());
    ASSERT_TRUE(GetOptions().Modified) << "the new profile is the current one";
    ui->messages.clear();
    dialog.btOkClick();
    RunEvents(); // the settings of a dialog closed with Ok are saved once it has closed
    const auto cannotSave = [](const std::string& path) {
        return "Can not save '" + path + "': it is not a regular file.";
    };
    ASSERT_EQ(ui->messages.size(), 1u) << ui->LastText();
    EXPECT_EQ(ui->messages[0].text,
              cannotSave(profiles) + "\nFailed to write file : " + profiles + "\n\n" + cannotSave(ini));
    // The folders are taken away again, otherwise no later test could write its profiles or
    // settings.
    for (const std::string& path : {profiles, ini})
        EXPECT_TRUE(QDir(QString::fromStdString(path)).removeRecursively());
    GetOptions().Modified = false;
    ResetSettingsFailureReport();
}

TEST_F(PalettesDialog, ClosingTheWindowIsCancel) {
    dialog.lvPalette->SelectRow(0);
    dialog.btDeleteClick();
    EXPECT_EQ(GetSlopePalette()->Intervals.size(), 2u);
    // Closing the window must take the Cancel path, which brings the deleted interval back, and
    // not merely hide the dialog with the edit kept.
    dialog.close();
    EXPECT_EQ(GetSlopePalette()->Intervals.size(), 3u);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
