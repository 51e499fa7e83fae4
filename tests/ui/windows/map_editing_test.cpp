// Editing on the map with synthetic events: selecting and dragging points, the
// selection rectangle, right-button panning and zooming, the wheel, the capture
// modes, the point panel's edits and the route tool bar.
#include "map_editing_harness.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_text.h"
#include "route/canvas.h"
#include "ui/hover_text.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/magnifier.h"
#include "ui/windows/releve_dialog.h"
#include "ui/windows/route_info_panel.h"
#include "ui/zoom_steps.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

using namespace mainWindowTest;

namespace {

// A 600 x 400 picture at one metre per pixel, its bottom-left corner at
// (440000, 4830000) in UTM zone 31, with points at the pixels given.
struct MapEditing : ::testing::Test, MapEditingHarness {
    void SetUp() override {
        GetOptions().ShowGpsFeature = false; // the status line without the other grids' positions
        ShowCalibratedRoute({kPoints[0], kPoints[1], kPoints[2]});
    }

    std::vector<TWayPoint> Points() {
        const auto& list = window->Document().Points;
        return {list.begin(), list.end()};
    }
    int CurrentIndex() {
        TRoute& doc = window->Document();
        return int(std::distance(doc.Points.begin(), doc.Current));
    }

    // The calibration page in its calibration-point method, with a point clicked at each place.
    TCalibrationPage& PlaceCalibrationPoints(std::initializer_list<QPoint> places) {
        TCalibrationPage& page = window->CalibrationPage();
        window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabScale")));
        page.cbMethod->setCurrentIndex(1);
        for (const QPoint p : places) {
            page.btAddCalPoint->click();
            Click(p);
        }
        return page;
    }

    static constexpr QPoint kPoints[] = {{100, 100}, {200, 100}, {300, 200}};
};

} // namespace

TEST_F(MapEditing, PressSelectsAndOnlyAMoveBeyondTwoPixelsDrags) {
    Click(kPoints[1]);
    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_EQ(window->Undo().Count(), 0u) << "a press without movement pushes nothing";

    Press(kPoints[1]);
    MoveHeld(kPoints[1] + QPoint(2, -2));
    EXPECT_FALSE(window->Dragging());
    Release(kPoints[1] + QPoint(2, -2));
    EXPECT_EQ(window->Undo().Count(), 0u);
    EXPECT_DOUBLE_EQ(Points()[1].Pos.x, MapAt(kPoints[1]).x);

    Press(kPoints[1]);
    MoveHeld(kPoints[1] + QPoint(3, 0));
    EXPECT_TRUE(window->Dragging());
    Release(kPoints[1] + QPoint(3, 0));
    EXPECT_EQ(window->Undo().Count(), 1u);
    EXPECT_NEAR(Points()[1].Pos.x, MapAt(kPoints[1]).x + 3, 1e-6);
    EXPECT_NEAR(Points()[1].Pos.y, MapAt(kPoints[1]).y, 1e-6);
    EXPECT_NEAR(Points()[0].Pos.x, MapAt(kPoints[0]).x, 1e-6) << "an unselected point stays";
}

TEST_F(MapEditing, OneUndoEntryRestoresAMultiPointDrag) {
    Click(kPoints[0]);
    // A Shift press adds the point to the selection and drags every selected point.
    Press(kPoints[2], Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(window->Document().SelectedCount(), 2);
    for (int step = 1; step <= 4; ++step)
        MoveHeld(kPoints[2] + QPoint(5 * step, 10 * step), Qt::LeftButton, Qt::ShiftModifier);
    // The drag feedback is painted over the map while the points move.
    const QImage during = Box()->grab(QRect(0, 0, 400, 300)).toImage();
    EXPECT_FALSE(during.isNull());
    Release(kPoints[2] + QPoint(20, 40), Qt::LeftButton, Qt::ShiftModifier);
    const std::vector<TWayPoint> moved = Points();
    EXPECT_NEAR(moved[0].Pos.x, MapAt(kPoints[0]).x + 20, 1e-6);
    EXPECT_NEAR(moved[0].Pos.y, MapAt(kPoints[0]).y - 40, 1e-6);
    EXPECT_NEAR(moved[2].Pos.x, MapAt(kPoints[2]).x + 20, 1e-6);
    EXPECT_NEAR(moved[1].Pos.x, MapAt(kPoints[1]).x, 1e-6);
    ASSERT_EQ(window->Undo().Count(), 1u);

    window->UndoCommand();
    const std::vector<TWayPoint> back = Points();
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_NEAR(back[i].Pos.x, MapAt(kPoints[i]).x, 1e-6) << i;
        EXPECT_NEAR(back[i].Pos.y, MapAt(kPoints[i]).y, 1e-6) << i;
    }
}

TEST_F(MapEditing, ShiftRectangleAbove8PixelsAddsToTheSelection) {
    Click(kPoints[0]);
    const int zoom = window->findChild<QComboBox*>(QStringLiteral("cbZoom"))->currentIndex();
    // The rectangles start beyond the hit tolerance of the third point and its segment.
    const QPoint corner = kPoints[2] + QPoint(-8, 9);
    // 8 x 8: nothing.
    Press(corner, Qt::LeftButton, Qt::ShiftModifier);
    MoveHeld(corner, Qt::LeftButton, Qt::ShiftModifier); // the first move anchors the rectangle
    MoveHeld(corner + QPoint(8, -8), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(window->RubberBand().has_value());
    Release(corner + QPoint(8, -8), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(window->RubberBand().has_value());
    EXPECT_EQ(window->Document().SelectedCount(), 1);
    // 9 x 9 holding the third point: it joins the selection, the current point stays selected.
    Press(corner, Qt::LeftButton, Qt::ShiftModifier);
    MoveHeld(corner, Qt::LeftButton, Qt::ShiftModifier); // the first move anchors the rectangle
    MoveHeld(corner + QPoint(9, -9), Qt::LeftButton, Qt::ShiftModifier);
    Release(corner + QPoint(9, -9), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(window->Document().SelectedCount(), 2);
    EXPECT_TRUE(Points()[0].Selected);
    EXPECT_TRUE(Points()[2].Selected);
    EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("cbZoom"))->currentIndex(), zoom);

    // Without Shift the rectangle zooms to itself.
    Press(QPoint(400, 250));
    MoveHeld(QPoint(401, 251));
    MoveHeld(QPoint(700, 530));
    Release(QPoint(700, 530));
    EXPECT_GT(window->findChild<QComboBox*>(QStringLiteral("cbZoom"))->currentIndex(), zoom);
}

// The rectangle fits the view by its height (no wider than high) or its width, to the
// nearest step, centred on it; one that would zoom beyond three times does nothing.
TEST_F(MapEditing, RectangleZoomFollowsTheFitRuleAndStopsAtThreeTimes) {
    window->resize(1600, 724); // a view wider than high beside the side panel
    QCoreApplication::processEvents();
    auto* cbZoom = window->findChild<QComboBox*>(QStringLiteral("cbZoom"));
    const int start = cbZoom->currentIndex();
    ASSERT_EQ(zoomSteps::FactorOf(start), 1.0);
    const auto drag = [&](QPoint from, QPoint to) {
        Press(from);
        MoveHeld(from + QPoint(1, 1));
        MoveHeld(to);
        Release(to);
    };
    drag(QPoint(400, 250), QPoint(410, 260));
    EXPECT_EQ(cbZoom->currentIndex(), start) << "10 x 10 pixels would ask for far more than 300 %";
    EXPECT_DOUBLE_EQ(window->Document().Scaler.zoom, 1.0);

    const TRect visible = window->GetVisibleRect();
    const int w = visible.right - visible.left, h = visible.bottom - visible.top;
    ASSERT_GT(w, h) << "the view is wider than high";
    // Half the view's width, a third of its height: the width decides, 200 %. The band's
    // centre (300, 180) is one the view at 200 % can be centred on: the picture's middle
    // across, above its middle (keeping the view's centre would scroll to the bottom).
    const QPoint centre(300, 180);
    ASSERT_GE(2 * centre.y(), h / 2) << "the scroll range reaches the band";
    ASSERT_LE(2 * centre.y() + 50, 2 * 400 - h / 2) << "and tells it from the bottom";
    const QPoint from = centre - QPoint(w / 4, h / 6);
    drag(from, from + QPoint(w / 2, h / 3));
    EXPECT_EQ(cbZoom->currentText(), QStringLiteral("200 %"));
    const int slack = window->MapView()->BarExtent() + 10;
    const TRect after = window->GetVisibleRect();
    EXPECT_NEAR((after.left + after.right) / 2.0, 2.0 * centre.x(), slack) << "centred on the band";
    EXPECT_NEAR((after.top + after.bottom) / 2.0, 2.0 * centre.y(), slack);

    // A band as wide as the view but a quarter of its height (no wider than high would
    // fit by the height, four times): the width decides and the zoom stays.
    window->SetZoomStep(start);
    drag(QPoint(20, 20), QPoint(20 + w - 1, 20 + h / 4));
    EXPECT_EQ(cbZoom->currentIndex(), start);
}

TEST_F(MapEditing, RightButtonZoomsAtTheClickOrPansWithoutZooming) {
    auto* cbZoom = window->findChild<QComboBox*>(QStringLiteral("cbZoom"));
    const int start = cbZoom->currentIndex();
    Press(QPoint(350, 200), Qt::RightButton);
    Release(QPoint(350, 200), Qt::RightButton);
    EXPECT_EQ(cbZoom->currentIndex(), start + 1);
    // The clicked place is now in the middle of the view (as CenterOn places it, within a scroll bar).
    const TRect visible = window->GetVisibleRect();
    const double zoom = window->Document().Scaler.zoom;
    const int slack = window->MapView()->BarExtent() + 10;
    EXPECT_NEAR((visible.left + visible.right) / 2.0, 350 * zoom, slack);
    EXPECT_NEAR((visible.top + visible.bottom) / 2.0, 200 * zoom, slack);

    Press(QPoint(450, 300), Qt::RightButton, Qt::ShiftModifier);
    Release(QPoint(450, 300), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(cbZoom->currentIndex(), start);

    window->SetZoomStep(zoomSteps::IndexOfZoom(4.0));
    auto* h = window->MapView()->horizontalScrollBar();
    auto* v = window->MapView()->verticalScrollBar();
    h->setValue(500);
    v->setValue(500);
    const int zoomed = cbZoom->currentIndex();
    Press(QPoint(1000, 900), Qt::RightButton);
    MoveHeld(QPoint(1000, 900), Qt::RightButton);
    MoveHeld(QPoint(950, 880), Qt::RightButton);
    EXPECT_EQ(h->value(), 550);
    EXPECT_EQ(v->value(), 520);
    Release(QPoint(950, 880), Qt::RightButton);
    EXPECT_EQ(cbZoom->currentIndex(), zoomed) << "a pan ends without zooming";
}

TEST_F(MapEditing, WheelStepsPointsAndZoomsAndTouchpadDeltasAddUp) {
    Wheel(120);
    EXPECT_EQ(CurrentIndex(), 1);
    Wheel(-120);
    EXPECT_EQ(CurrentIndex(), 0);
    Wheel(59);
    EXPECT_EQ(CurrentIndex(), 0) << "less than half a notch alone does nothing";
    Wheel(-59); // a turn back starts afresh
    for (int i = 0; i < 6; ++i)
        Wheel(20);
    EXPECT_EQ(CurrentIndex(), 2) << "six touchpad deltas of 20 make two steps";
    auto* cbZoom = window->findChild<QComboBox*>(QStringLiteral("cbZoom"));
    const int zoom = cbZoom->currentIndex();
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(cbZoom->currentIndex(), zoom - 1);
}

TEST_F(MapEditing, AddModeAppendsAtEachClickUntilEscape) {
    TPointPanel& panel = window->PointPanel();
    panel.btAdd->click();
    ASSERT_EQ(window->CaptureTarget(), panel.btAdd);
    Click(QPoint(500, 300));
    Click(QPoint(520, 320));
    ASSERT_EQ(Points().size(), 5u);
    EXPECT_NEAR(Points()[3].Pos.x, MapAt(QPoint(500, 300)).x, 1e-6);
    EXPECT_NEAR(Points()[4].Pos.y, MapAt(QPoint(520, 320)).y, 1e-6);
    EXPECT_EQ(window->Undo().Count(), 2u);
    EXPECT_EQ(window->CaptureTarget(), panel.btAdd) << "the add mode stays on";
    window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(window->CaptureTarget(), nullptr);
    EXPECT_FALSE(Box()->testAttribute(Qt::WA_SetCursor));

    // Ctrl in the add mode snaps onto the point under the mouse: its own position and altitude.
    panel.btAdd->click();
    Click(kPoints[1] + QPoint(3, 2), Qt::ControlModifier);
    EXPECT_NEAR(Points().back().Pos.x, MapAt(kPoints[1]).x, 1e-6);
    EXPECT_FALSE(Points().back().Interp);
}

TEST_F(MapEditing, InsertBeforeASectionStartMovesTheMark) {
    window->Document().Points.back().SectionStart = true;
    window->OnBouge(+2);
    TPointPanel& panel = window->PointPanel();
    panel.btInsert->click();
    Click(QPoint(250, 250));
    const std::vector<TWayPoint> points = Points();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_TRUE(points[2].SectionStart);
    EXPECT_FALSE(points[3].SectionStart);
    EXPECT_EQ(window->Undo().Count(), 1u);
}

TEST_F(MapEditing, NameTypedIsOneUndoEntryAndABadAltitudeIsRefused) {
    TPointPanel& panel = window->PointPanel();
    const std::string name = "Col de la Croix Haute";
    for (std::size_t n = 1; n <= name.size(); ++n) {
        panel.txNom->setText(QString::fromStdString(name.substr(0, n)));
        panel.OnInputChange(panel.txNom);
    }
    EXPECT_EQ(Points()[0].Name, name);
    EXPECT_EQ(window->Undo().Count(), 1u) << "one entry for the whole name";
    window->UndoCommand();
    EXPECT_EQ(Points()[0].Name, "");

    window->Document().SelectInRect(false, nullptr, nullptr, nullptr); // every point
    window->RefreshPointPanel();
    panel.txZ->setText(QStringLiteral("abc"));
    panel.txZ->setModified(true);
    EXPECT_FALSE(panel.OnInputChange(panel.txZ));
    EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
    for (const TWayPoint& p : Points())
        EXPECT_FLOAT_EQ(p.Altitude, 1234.0f) << "no point becomes 0";
    EXPECT_EQ(window->Undo().Count(), 0u);
}

TEST_F(MapEditing, F5AndF6StepTheAltitude) {
    GetOptions().AltIncrement = 5;
    window->FormKeyDown(Qt::Key_F6, Qt::NoModifier);
    EXPECT_FLOAT_EQ(Points()[0].Altitude, 1235.0f);
    window->FormKeyDown(Qt::Key_F5, Qt::NoModifier);
    EXPECT_FLOAT_EQ(Points()[0].Altitude, 1230.0f);
    window->FormKeyDown(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(Points()[0].Altitude, 1229.0f);
    EXPECT_FALSE(Points()[0].Interp);
    window->FormKeyDown(Qt::Key_F7, Qt::NoModifier);
    EXPECT_TRUE(Points()[0].Interp);
    window->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_EQ(CurrentIndex(), 1);
    window->FormKeyDown(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(CurrentIndex(), 2);
}

// "Bad input format !" stays while a typed value does not read and goes once one
// does, from every field and key that reads one: the point panel's altitude
// stepped by F6, the calibration page's degree.
TEST_F(MapEditing, BadInputFormatGoesOnceTheValueReads) {
    const std::string bad = " " + LoadStr(strid::BadInputFormat);
    TPointPanel& panel = window->PointPanel();
    panel.txZ->setText(QStringLiteral("x12"));
    window->FormKeyDown(Qt::Key_F6, Qt::NoModifier);
    EXPECT_EQ(StatusText(), bad);
    panel.txZ->setText(QStringLiteral("1200"));
    window->FormKeyDown(Qt::Key_F6, Qt::NoModifier);
    EXPECT_NE(StatusText(), bad);

    TCalibrationPage& page = window->CalibrationPage();
    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabScale")));
    for (const auto& [typed, shown] : {std::pair{"x", true}, std::pair{"1", false}}) {
        page.txDegree->setText(QString::fromLatin1(typed));
        page.txDegree->setModified(true);
        page.OnScalerInputChange(page.txDegree);
        EXPECT_EQ(StatusText() == bad, shown) << typed << ": " << StatusText();
    }
}

TEST_F(MapEditing, RouteToolButtonsCarryTheMenuHintsAndWaitForTheirWindows) {
    const std::pair<const char*, const char*> buttons[] = {{"tbtNotes", "mnuRouteNotes"},
                                                           {"tbtDeniv", "mnuDeniv"},
                                                           {"tbt3D", "mnu3D"},
                                                           {"tbtDuration", "mnuSlopeSpeeds"},
                                                           {"tbtPointNotes", "mnuPointNotes"}};
    for (const auto& [name, menu] : buttons) {
        auto* button = window->findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->toolTip().toStdString(), qorUtil::PlainCaption(Item(menu)->text().toStdString()))
            << name;
        EXPECT_TRUE(button->isEnabled()) << name << ": its window exists";
    }
    int notes = 0;
    window->SetToolWindowOpeners([&] { ++notes; }, {}, {}, {});
    auto* tbtNotes = window->findChild<QToolButton*>(QStringLiteral("tbtNotes"));
    EXPECT_TRUE(tbtNotes->isEnabled());
    tbtNotes->click();
    EXPECT_EQ(notes, 1);
    EXPECT_FALSE(window->findChild<QToolButton*>(QStringLiteral("tbtDeniv"))->isEnabled())
        << "a button without an opener waits";
}

TEST_F(MapEditing, ToolButtonsOpenTheirWindows) {
    window->findChild<QToolButton*>(QStringLiteral("tbtDeniv"))->click();
    auto* deniv = window->findChild<QWidget*>(QStringLiteral("frmDeniv"));
    ASSERT_NE(deniv, nullptr);
    EXPECT_TRUE(deniv->isVisible()) << "the elevation window is shown";
    deniv->close();
    window->findChild<QToolButton*>(QStringLiteral("tbtNotes"))->click();
    auto* notes = window->findChild<QWidget*>(QStringLiteral("frmNotes"));
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->isVisible()) << "the notes window is shown";
    notes->close();
}

TEST_F(MapEditing, CalibrationThatGivesNoPositionIsNotApplied) {
    // Three calibration points on one line: no plane fits them.
    TCalibrationPage& page = PlaceCalibrationPoints({QPoint(100, 100), QPoint(200, 200), QPoint(300, 300)});
    ASSERT_EQ(page.liCalPoints->count(), 3);
    EXPECT_EQ(page.lbIsGps->text().toStdString(), LoadStr(strid::CalIncorrect));
    const std::vector<TWayPoint> before = Points();
    page.btApply->click();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->LastText(), LoadStr(strid::CalNotApplicable));
    EXPECT_EQ(window->Undo().Count(), 0u);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_DOUBLE_EQ(Points()[i].Pos.x, before[i].Pos.x);

    page.btCancel->click();
    EXPECT_FALSE(window->Document().Scaler.editing);
    EXPECT_EQ(page.cbMethod->currentIndex(), 0);
}

TEST_F(MapEditing, ColourSwatchChoosesThePointColourAndTheDefaultComesBack) {
    TPointPanel& panel = window->PointPanel();
    window->OnBouge(+1); // the first point opens its section: it keeps the default colour
    EXPECT_TRUE(panel.chkDefaultColor->isChecked());
    // Unchecking with no coloured point before opens the chooser.
    ui->colourAnswers.push_back(0x0000FF00);
    panel.chkDefaultColor->click();
    EXPECT_EQ(Points()[1].Color, 0x0000FF00u);
    EXPECT_EQ(window->Undo().Count(), 1u);
    // The next point takes the colour of the point before when its box is unchecked.
    window->OnBouge(+1);
    panel.chkDefaultColor->click();
    EXPECT_EQ(Points()[2].Color, 0x0000FF00u);
    // Space on the focused swatch opens the chooser.
    ui->colourAnswers.push_back(0x00FF0000);
    panel.panPointColor->setFocus();
    EXPECT_TRUE(window->FormKeyDown(Qt::Key_Space, Qt::NoModifier));
    EXPECT_EQ(Points()[2].Color, 0x00FF0000u);
    panel.chkDefaultColor->click();
    EXPECT_EQ(Points()[2].Color, clDefaultColor);
    EXPECT_EQ(window->Undo().Count(), 4u);
}

TEST_F(MapEditing, SelectAllAndTheShowAltitudeToggle) {
    Item("mnuSelectAll")->trigger();
    EXPECT_EQ(window->Document().SelectedCount(), 3);
    Click(QPoint(500, 50)); // empty map: the selection shrinks to the current point
    EXPECT_EQ(window->Document().SelectedCount(), 1);
    const bool shown = GetOptions().ShowAlt;
    Item("mnuShowAlt")->trigger();
    EXPECT_EQ(GetOptions().ShowAlt, !shown);
    Item("mnuShowAlt")->trigger();
    EXPECT_EQ(GetOptions().ShowAlt, shown);
}

TEST_F(MapEditing, AssistantFrameMovedByClicksAndAppliedKeepsTheDrawing) {
    TCalibrationPage& page = window->CalibrationPage();
    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabScale")));
    page.AutoReferential(25000, 150);
    TScaler& edit = *window->Document().Scaler.editCopy;
    ASSERT_TRUE(window->Document().Scaler.editing);
    EXPECT_DOUBLE_EQ(edit.frame[0].y, 390);
    EXPECT_NEAR(edit.frame[1].x - edit.frame[0].x, 236.22, 0.01);
    EXPECT_EQ(page.txScaleLen->text().toStdString(), edit.axisLength.GetText());
    EXPECT_NEAR(UnitToMeters(edit.axisLength.distance.Value, edit.axisLength.distance.Unit), 1000, 1e-9);
    EXPECT_TRUE(page.btApply->isEnabled());

    // The origin button moves the whole frame onto the click.
    page.btPoint1->click();
    Click(QPoint(50, 300));
    EXPECT_DOUBLE_EQ(edit.frame[0].x, 50);
    EXPECT_DOUBLE_EQ(edit.frame[0].y, 300);
    EXPECT_NEAR(edit.frame[1].x, 50 + 236.22, 0.01);
    EXPECT_EQ(window->CaptureTarget(), nullptr) << "a frame capture takes one click";

    page.btApply->click();
    EXPECT_EQ(page.lbIsGps->text().toStdString(), LoadStr(strid::CalLocalReferenceOk));
    EXPECT_EQ(window->Undo().Count(), 1u);
    // "Real coordinates": the points stay where they are drawn and get the new frame's coordinates.
    const double metresPerPixel = 1000 / (150 * (100 * 1000 / 25000.0) / 2.54);
    EXPECT_NEAR(Points()[0].Pos.x, (100 - 50) * metresPerPixel, 1e-6);
    EXPECT_NEAR(Points()[0].Pos.y, (300 - 100) * metresPerPixel, 1e-6);
    EXPECT_NEAR(Points()[0].Screen.x, 100, 1e-6);
    window->UndoCommand();
    EXPECT_NEAR(Points()[0].Pos.x, MapAt(kPoints[0]).x, 1e-6);
}

TEST_F(MapEditing, DragsRefreshTheInformationListAndTheBeaconTree) {
    window->RefreshEditingPages();
    const auto lines = [&] { return window->RouteInfoPanel()->Lines(); };
    const std::vector<std::string> before = lines();
    Press(kPoints[2]);
    MoveHeld(kPoints[2] + QPoint(40, 60));
    Release(kPoints[2] + QPoint(40, 60));
    EXPECT_NE(lines(), before) << "a longer route shows at once";

    TRoute& doc = window->Document();
    TWayPoint beacon;
    beacon.Pos = MapAt(QPoint(450, 100));
    beacon.RecalcScreen(doc.Scaler);
    doc.BaliseSets[0].Points.push_back(beacon);
    QTreeWidget* tree = window->BalisePage()->Tree();
    ASSERT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("no beacon")) << "not yet listed";
    Press(QPoint(450, 100));
    MoveHeld(QPoint(460, 120));
    Release(QPoint(460, 120));
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_NE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("no beacon"))
        << "the dragged beacon is listed";
}

TEST_F(MapEditing, CaptureModesSayWhatAClickWillDo) {
    const auto hover = [&](QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, mods);
    };
    const auto endsWith = [](const std::string& text, int id) {
        const std::string suffix = LoadStr(id);
        return text.size() >= suffix.size() &&
               text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    TPointPanel& panel = window->PointPanel();
    panel.btAdd->click();
    hover(QPoint(400, 300));
    EXPECT_TRUE(endsWith(StatusText(), strid::HoverCreatingPoint)) << StatusText();
    EXPECT_EQ(Box()->cursor().shape(), Qt::CrossCursor);
    // Over a point without Ctrl the point is not offered; with Ctrl it is.
    hover(kPoints[1]);
    EXPECT_EQ(StatusText().find("Point "), std::string::npos) << StatusText();
    EXPECT_TRUE(endsWith(StatusText(), strid::HoverCreatingPoint));
    EXPECT_EQ(Box()->cursor().shape(), Qt::CrossCursor);
    hover(kPoints[1], Qt::ControlModifier);
    EXPECT_NE(StatusText().find("Point "), std::string::npos) << StatusText();
    EXPECT_TRUE(endsWith(StatusText(), strid::HoverCreatingOnExisting)) << StatusText();
    EXPECT_EQ(Box()->cursor().shape(), Qt::UpArrowCursor);
    window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);

    panel.btPointClic->click();
    hover(QPoint(400, 300));
    EXPECT_TRUE(endsWith(StatusText(), strid::HoverMovingPoint)) << StatusText();
    hover(kPoints[0], Qt::ControlModifier);
    EXPECT_TRUE(endsWith(StatusText(), strid::HoverMovingOnExisting)) << StatusText();
    window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
    hover(QPoint(400, 300));
    EXPECT_FALSE(endsWith(StatusText(), strid::HoverMovingPoint)) << "no capture, no suffix";
    EXPECT_NE(Box()->cursor().shape(), Qt::CrossCursor);

    // A calibration capture shows the picture pixel.
    TCalibrationPage& page = window->CalibrationPage();
    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabScale")));
    page.cbMethod->setCurrentIndex(1);
    page.btAddCalPoint->click();
    hover(QPoint(250, 150));
    EXPECT_EQ(StatusText(), " Scale Definition - X = 250.000, Y = 150.000");
}

// A pick's words on the status line say what the click will do, and go when the
// pick ends, however it ends, without waiting for the mouse to move: the releve
// dialog's pick of its start (a button named as the point panel's) is no point
// move, and its words go with the click that answers it.
TEST_F(MapEditing, APicksWordsSayWhatItPicksAndEndWithIt) {
    const auto hover = [&](QPoint at) { Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); };
    const auto shows = [&](const std::string& words) {
        return StatusText().find(words) != std::string::npos;
    };
    const std::string moving = LoadStr(strid::HoverMovingPoint);
    const std::string releveStart = CaptureSuffix(TCaptureTarget::OtherWindow, false);

    window->ReleveManuelCommand();
    auto* dialog = window->findChild<TfrmReleve*>();
    ASSERT_NE(dialog, nullptr);
    dialog->btPointClic->click();
    ASSERT_EQ(window->CaptureTarget(), dialog->btPointClic);
    hover(QPoint(400, 300));
    EXPECT_FALSE(shows(moving)) << StatusText();
    EXPECT_TRUE(shows(releveStart)) << StatusText();
    Click(QPoint(400, 300));
    EXPECT_EQ(window->CaptureTarget(), nullptr);
    EXPECT_FALSE(shows(releveStart)) << StatusText();
    EXPECT_FALSE(shows(moving)) << StatusText();
    EXPECT_FALSE(StatusText().empty()) << "the position under the mouse stays";
    dialog->close();

    // The point panel's pick, ended by Escape.
    window->PointPanel().btPointClic->click();
    hover(QPoint(400, 300));
    EXPECT_TRUE(shows(moving)) << StatusText();
    window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(shows(moving)) << StatusText();
}

TEST_F(MapEditing, LabelAndBeaconDragsMoveWhatWasPressed) {
    // A label, away from its point.
    TRoute& doc = window->Document();
    auto second = std::next(doc.Points.begin());
    second->Name = "Refuge";
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    painter.setFont(Box()->font());
    TCanvas canvas(painter, &doc.Scaler);
    TRect label;
    second->GetLabelRect(canvas, false, false, label);
    ASSERT_FALSE(label.IsEmpty());
    const QPoint grab(label.right - 2, (label.top + label.bottom) / 2);
    ASSERT_GT((grab - kPoints[1]).manhattanLength(), 12) << "the label lies beyond the point's reach";
    Press(grab);
    MoveHeld(grab + QPoint(10, 5));
    Release(grab + QPoint(10, 5));
    EXPECT_EQ(second->LabelDx, 10);
    EXPECT_EQ(second->LabelDy, 5);
    EXPECT_NE(Item("mnuUndo")->text().toStdString().find(LoadStr(strid::UndoTextMove)), std::string::npos);

    // A beacon of the document's own set.
    TWayPoint beacon;
    beacon.Pos = MapAt(QPoint(450, 100));
    beacon.RecalcScreen(doc.Scaler);
    doc.BaliseSets[0].Points.push_back(beacon);
    Press(QPoint(450, 100));
    ASSERT_TRUE(doc.BaliseSets[0].Points[0].Selected);
    MoveHeld(QPoint(460, 120));
    Release(QPoint(460, 120));
    EXPECT_NEAR(doc.BaliseSets[0].Points[0].Pos.x, MapAt(QPoint(460, 120)).x, 1e-6);
    EXPECT_NEAR(doc.BaliseSets[0].Points[0].Pos.y, MapAt(QPoint(460, 120)).y, 1e-6);
    EXPECT_NE(Item("mnuUndo")->text().toStdString().find(LoadStr(strid::UndoBaliseDrag)), std::string::npos);
    EXPECT_EQ(window->Undo().Count(), 2u);
}

TEST_F(MapEditing, KeysReachTheWindowBeforeTheFocusedFieldAndActOnce) {
    TPointPanel& panel = window->PointPanel();
    ASSERT_TRUE(testing_support::GiveKeysTo(*panel.txNom));
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(panel.txNom, &pageDown);
    EXPECT_EQ(CurrentIndex(), 1);
    // Insert is not used up: the mode starts once, and the field still sees the key.
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(panel.txNom, &insert);
    EXPECT_EQ(window->CaptureTarget(), panel.btInsert);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(panel.txNom, &escape);
    EXPECT_EQ(window->CaptureTarget(), nullptr);
}

TEST_F(MapEditing, ClickOnACalibrationMarkSelectsItsPoint) {
    TCalibrationPage& page = PlaceCalibrationPoints({QPoint(450, 50), QPoint(550, 60), QPoint(500, 350)});
    ASSERT_EQ(page.liCalPoints->currentRow(), 2);
    Click(QPoint(451, 51)); // the first mark, on empty map
    EXPECT_EQ(page.liCalPoints->currentRow(), 0);
    EXPECT_EQ(window->Pages()->currentWidget()->objectName(), QStringLiteral("tabScale"));
}

// The magnifier shows the map where the mouse is, snaps with Ctrl in a capture like
// the click would, follows a drag, and magnifies to the next step of the zoom list.
TEST_F(MapEditing, MagnifierFollowsTheMouseTheDragAndTheZoomList) {
    window->findChild<QAction*>(QStringLiteral("mnuLoupe"))->trigger();
    auto* loupe = window->findChild<TfrmLoupe*>();
    ASSERT_NE(loupe, nullptr);
    ASSERT_TRUE(loupe->isVisible());
    const auto hover = [&](QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, mods);
    };
    hover(QPoint(350, 250));
    EXPECT_EQ(loupe->Position(), QPoint(350, 250));
    const int repaints = loupe->RepaintRequests();
    hover(QPoint(350, 250));
    EXPECT_EQ(loupe->RepaintRequests(), repaints) << "the same place again is not repainted";

    // A drag: nothing moves until the drag starts, then the magnifier moves with it.
    hover(kPoints[1]);
    Press(kPoints[1]);
    MoveHeld(kPoints[1] + QPoint(1, 1));
    EXPECT_EQ(loupe->Position(), kPoints[1]);
    MoveHeld(kPoints[1] + QPoint(6, 4));
    ASSERT_TRUE(window->Dragging());
    EXPECT_EQ(loupe->Position(), kPoints[1] + QPoint(6, 4));
    Release(kPoints[1] + QPoint(6, 4));

    // Adding points: with Ctrl the magnifier shows the point a click would snap to.
    window->SetCaptureMode(window->findChild<QPushButton*>(QStringLiteral("btAdd")));
    hover(kPoints[0] + QPoint(3, 2));
    EXPECT_EQ(loupe->Position(), kPoints[0] + QPoint(3, 2));
    hover(kPoints[0] + QPoint(3, 2), Qt::ControlModifier);
    EXPECT_EQ(loupe->Position(), kPoints[0]);
    window->CancelCaptureMode();

    // The zoom list reaches it with the moves: at 300 % it shows 400 %, not twice 300 %.
    loupe->SetZoomList({});
    window->SetZoomStep(zoomSteps::IndexOfZoom(3.0));
    hover(QPoint(500, 400));
    EXPECT_DOUBLE_EQ(loupe->MagnifiedZoom(), 4.0);
    loupe->close();
    EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("mnuLoupe"))->isChecked());
}
