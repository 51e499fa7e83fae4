// The calibration page's controls: labels in the string table's texts, the
// axis-frame tool, the axis length unit, the check grid, the frame marks that
// centre the view, and a change of grid type that converts the origin.
#include "map_editing_harness.h"
#include "window_shown.h"

#include "calibration/mat_scaler.h"
#include "calibration/windows/axis_frame_window.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/windows/up_down.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/route_info_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

using namespace mainWindowTest;

namespace {

struct CalibrationPage : ::testing::Test, MapEditingHarness {
    TCalibrationPage& Page() { return window->CalibrationPage(); }
    TScaler& Edit() { return *window->Document().Scaler.editCopy; }
    void Type(QLineEdit* edit, const char* text) {
        edit->setText(QString::fromUtf8(text));
        edit->setModified(true);
        Page().OnScalerInputChange(edit);
    }
    // Seven calibration points in general position, which allow a degree of (7 - 1) / 2 = 3.
    void SevenPoints() {
        const double at[][2] = {{100, 100},  {2200, 150}, {300, 1600}, {2100, 1700},
                                {1200, 900}, {600, 400},  {1700, 1300}};
        for (const auto& p : at) {
            TGridPos grid;
            grid.gridType = GridUTM;
            grid.x = 447000.0 + p[0] * 2.0;
            grid.y = 4831000.0 - p[1] * 2.0;
            Edit().fit.points.push_back({TPixelPos{p[0], p[1]}, grid});
        }
        Page().Refresh(&Edit());
    }
    // A UTM frame on a picture larger than the view, origin 447000 4831000 in zone 31 north.
    void UtmFrame() {
        ShowPicture("big.png", QImage(2400, 1800, QImage::Format_RGB32));
        window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabScale")));
        Page().cbMethod->setCurrentIndex(0);
        Page().cbGrid->setCurrentIndex(GridUTM);
        Type(Page().txUTM, "31");
        Page().chkSouth->setChecked(false);
        Type(Page().txMapX, "447000");
        Type(Page().txMapY, "4831000");
    }
};

TEST_F(CalibrationPage, LabelsShowTheTextsOfTheirStringNumbers) {
    const std::pair<const char*, int> labels[] = {
        {"lbMethod", strid::LabelMethod}, {"lbGrid", strid::LabelGrid},
        {"lbUTM", strid::LabelUtmZone},   {"lbScaleLen", strid::LabelAxisLength},
        {"lbOrigin", strid::LabelOrigin}, {"lbXAxis", strid::LabelXAxis},
        {"lbYAxis", strid::LabelYAxis},   {"lbOriginCoordinates", strid::LabelOriginCoordinates},
        {"lbDegree", strid::LabelDegree}, {"lbStep", strid::LabelStep},
    };
    for (const auto& [name, id] : labels) {
        auto* label = Page().findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text().toStdString(), LoadStr(id)) << name;
    }
    EXPECT_EQ(Page().grpScale->title().toStdString(), LoadStr(strid::GroupReferential));
    EXPECT_EQ(Page().findChild<QGroupBox*>(QStringLiteral("grpSystem"))->title().toStdString(),
              LoadStr(strid::GroupGpsSystem));
    EXPECT_EQ(Page().chkShowGrid->text().toStdString(), LoadStr(strid::CheckShowGrid));
    EXPECT_EQ(Page().chkSouth->text().toStdString(), LoadStr(strid::CheckSouthern));
    EXPECT_EQ(Page().btCal->text().toStdString(), LoadStr(strid::ButtonGridChecking));
    EXPECT_EQ(Page().btAssist->text().toStdString(), LoadStr(strid::ButtonCompute));
}

// The calibration's state is written in the page's own text colour, or in red for
// a failure, whatever state the window was in when the page was refreshed:
// opening a document, which disables the window while it reads, leaves it as
// dark as the labels around it, not grey like a disabled one.
TEST_F(CalibrationPage, TheCalibrationStateKeepsItsColourAfterOpeningADocument) {
    window->OpenDocument(NewDocumentFile("opened"));
    QApplication::processEvents();
    const QLabel* state = Page().lbIsGps;
    ASSERT_TRUE(state->isEnabled());
    EXPECT_FALSE(state->text().isEmpty());
    const auto shown = [state](QPalette::ColorGroup group) {
        return state->palette().color(group, QPalette::WindowText).name().toStdString();
    };
    const QPalette around = state->parentWidget()->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(shown(group), around.color(group, QPalette::WindowText).name().toStdString()) << group;

    // Not enough points for the N-point method: red, also after a refresh in a disabled window.
    window->centralWidget()->setEnabled(false);
    Page().cbMethod->setCurrentIndex(1);
    Page().OnScalerInputChange(Page().cbMethod);
    window->centralWidget()->setEnabled(true);
    EXPECT_EQ(state->text().toStdString(), LoadStr(strid::CalNotEnoughPoints));
    EXPECT_EQ(shown(QPalette::Active), "#ff0000");
}

TEST_F(CalibrationPage, GridCheckingOpensTheAxisFrameTool) {
    UtmFrame();
    Page().btCal->click();
    QApplication::processEvents();
    auto* tool = window->findChild<TfrmCal*>();
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    testing_support::WaitUntilShown(*tool); // framed by the window manager where there is one
    EXPECT_TRUE(Edit().frameAdjusting) << "the tool draws the frame grid";
    // Captioned by its button, it stands over the pages, beside the map, its bottom at the
    // pages' bottom; where the main window reaches past the screen, as far there as the
    // screen goes, the whole tool on it.
    EXPECT_EQ(tool->windowTitle(), QStringLiteral("Grid checking"));
    const QWidget* panRight = window->findChild<QWidget*>(QStringLiteral("panRight"));
    const QWidget* pages = window->Pages();
    const QRect screen = tool->screen()->availableGeometry();
    const QRect frame = tool->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << "on the screen";
    EXPECT_EQ(frame.left(),
              std::min(panRight->mapToGlobal(QPoint(0, 0)).x(), screen.right() + 1 - frame.width()));
    EXPECT_EQ(frame.bottom(),
              std::min(pages->mapToGlobal(QPoint(0, pages->height())).y() - 1, screen.bottom()));
    Page().cbMethod->setCurrentIndex(1);
    EXPECT_FALSE(tool->isVisible()) << "nothing to adjust under the N-point method";
}

// A click on a frame point's mark centres the view on it, as its hint says; the
// origin's fields and the calibration point's fields are named after the grid's axes.
TEST_F(CalibrationPage, TheMarksSayWhatTheyDoAndTheFieldsNameTheirAxes) {
    for (const char* mark : {"imOrigin", "imX", "imY"}) {
        auto* button = Page().findChild<QPushButton*>(QLatin1String(mark));
        ASSERT_NE(button, nullptr) << mark;
        EXPECT_EQ(button->toolTip(), QStringLiteral("Click to show point at screen center")) << mark;
        EXPECT_EQ(button->toolTip().toStdString(), LoadStr(strid::HintShowAtCentre)) << mark;
    }
    UtmFrame();
    const auto names = [&](const char* x, const char* y) {
        for (const auto& [label, text] : {std::pair{Page().lbMapX, x}, std::pair{Page().lbMapY, y},
                                          std::pair{Page().lbCalX, x}, std::pair{Page().lbCalY, y}}) {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QLatin1String(text)) << label->objectName().toStdString();
        }
    };
    EXPECT_FALSE(Page().lbMapX->isHidden());
    names("x", "y");
    Page().cbGrid->setCurrentIndex(GridLatLon);
    names("lon", "lat");
    Page().cbMethod->setCurrentIndex(1);
    EXPECT_FALSE(Page().lbCalX->isHidden());
    names("lon", "lat");
    Page().cbGrid->setCurrentIndex(GridUTM);
    names("x", "y");
}

TEST_F(CalibrationPage, TheAxisLengthTakesTheUnitChosenAndAnglesForLatitudeLongitude) {
    UtmFrame();
    EXPECT_FALSE(Page().cbUnit->isHidden());
    EXPECT_TRUE(Page().lbDMS->isHidden());
    ASSERT_EQ(Page().cbUnit->count(), 5);
    Page().cbUnit->setCurrentIndex(duMeters);
    Type(Page().txScaleLen, "500");
    EXPECT_EQ(Edit().axisLength.distance.Unit, duMeters);
    EXPECT_DOUBLE_EQ(Edit().axisLength.distance.Value, 500.0);
    Page().cbUnit->setCurrentIndex(duKilometers);
    EXPECT_EQ(Edit().axisLength.distance.Unit, duKilometers);
    EXPECT_TRUE(Page().btApply->isEnabled());

    Page().cbGrid->setCurrentIndex(GridLatLon);
    EXPECT_TRUE(Edit().axisLength.angular);
    EXPECT_TRUE(Page().cbUnit->isHidden());
    EXPECT_FALSE(Page().lbDMS->isHidden());
    EXPECT_EQ(Page().lbDMS->text().toStdString(), Edit().axisLength.GetUnitName());
}

// Degrees typed for the origin or the axis length are read wholly or refused, with the
// message and the text kept, as are plain numbers in a metric grid.
TEST_F(CalibrationPage, PositionsAndLengthsThatDoNotReadWhollyAreRefused) {
    UtmFrame();
    Type(Page().txMapY, "48310O0");
    EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
    EXPECT_EQ(Page().RefusedField(), Page().txMapY);
    EXPECT_EQ(Edit().origin.y, 4831000.0);
    Type(Page().txMapY, "4831000");
    ASSERT_EQ(Page().RefusedField(), nullptr);

    Page().cbGrid->setCurrentIndex(GridLatLon);
    ASSERT_EQ(Edit().GridType(), GridLatLon);
    const TGridPos origin = Edit().origin;
    const double length = Edit().axisLength.angle;
    const std::pair<QLineEdit*, const char*> typos[] = {
        {Page().txMapY, "44 57'35.0"}, {Page().txMapY, "S 2331'18.7"}, {Page().txMapX, "S 2331'18.7"},
        {Page().txMapY, "E 2°20'00"},  {Page().txScaleLen, "0 30"},    {Page().txScaleLen, "0°1'30x"}};
    for (const auto& [field, text] : typos) {
        SCOPED_TRACE(text);
        Page().Refresh(&Edit());
        window->SetStatusText("");
        Type(field, text);
        EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
        EXPECT_EQ(Page().RefusedField(), field);
        EXPECT_EQ(field->text(), QString::fromUtf8(text));
        EXPECT_EQ(Edit().origin.x, origin.x);
        EXPECT_EQ(Edit().origin.y, origin.y);
        EXPECT_EQ(Edit().axisLength.angle, length);
    }
    // An arc of no length, or turned over, would collapse the map onto its origin or turn it over.
    for (const char* text : {"0°00'00", "-0°01'30"}) {
        SCOPED_TRACE(text);
        Page().Refresh(&Edit());
        window->SetStatusText("");
        Type(Page().txScaleLen, text);
        EXPECT_NE(StatusText().find(std::string("'") + text + "' is not between 0.0001 and 360."),
                  std::string::npos)
            << StatusText();
        EXPECT_EQ(Page().RefusedField(), Page().txScaleLen);
        EXPECT_EQ(Edit().axisLength.angle, length);
    }
    Page().Refresh(&Edit());
    Type(Page().txMapY, "N 43°37'23.9");
    EXPECT_EQ(Page().RefusedField(), nullptr);
    EXPECT_NEAR(Edit().origin.y, 43.0 + 37.0 / 60 + 23.9 / 3600, 1e-9);

    // A calibration point's coordinates, the same way.
    Page().cbMethod->setCurrentIndex(1);
    TGridPos point;
    point.gridType = GridLatLon;
    point.x = 2.3;
    point.y = 43.6;
    Edit().fit.points.push_back({TPixelPos{100, 100}, point});
    Page().Refresh(&Edit());
    Page().liCalPoints->setCurrentRow(0);
    for (QLineEdit* field : {Page().txCalX, Page().txCalY}) {
        window->SetStatusText("");
        Type(field, "S 2331'18.7");
        EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
        EXPECT_EQ(Page().RefusedField(), field);
        EXPECT_EQ(Edit().fit.points[0].second.x, 2.3);
        EXPECT_EQ(Edit().fit.points[0].second.y, 43.6);
        Page().Refresh(&Edit());
        Page().liCalPoints->setCurrentRow(0);
    }
}

TEST_F(CalibrationPage, ChangingTheGridConvertsTheOriginThroughItsPosition) {
    UtmFrame();
    ASSERT_EQ(Edit().origin.x, 447000.0);
    Page().cbGrid->setCurrentIndex(GridLatLon);
    EXPECT_EQ(Edit().GridType(), GridLatLon);
    // 53 km west of the 3° E meridian at about 43.6° N.
    EXPECT_NEAR(Edit().origin.x, 2.343, 0.01);
    EXPECT_NEAR(Edit().origin.y, 43.63, 0.02);
    EXPECT_FALSE(Page().txMapX->text().contains(QStringLiteral("447000")));
    EXPECT_TRUE(Page().btCancel->isEnabled());
}

TEST_F(CalibrationPage, ShowGridDrawsTheCheckGridAtTheChosenStep) {
    UtmFrame();
    ASSERT_GT(Page().cbStep->count(), 1);
    EXPECT_FALSE(Page().lbStepUnit->text().isEmpty());
    Page().cbStep->setCurrentIndex(1);
    Page().chkShowGrid->click();
    EXPECT_TRUE(Edit().frameAdjusting);
    EXPECT_EQ(QString::fromStdString(Edit().gridStep), Page().cbStep->itemText(1));
    Page().chkShowGrid->click();
    EXPECT_FALSE(Edit().frameAdjusting);
}

TEST_F(CalibrationPage, FrameMarksCentreTheViewOnTheirPoint) {
    UtmFrame();
    Edit().frame[0] = TPixelPos{300.0, 1500.0};
    Edit().frame[1] = TPixelPos{2000.0, 1500.0};
    Edit().frame[2] = TPixelPos{300.0, 200.0};
    auto* view = window->findChild<TMapView*>(QStringLiteral("scrollMain"));
    const int halfW = (view->width() - view->BarExtent()) / 2;
    const int halfH = (view->height() - view->BarExtent()) / 2;
    const std::pair<QPushButton*, TPixelPos> marks[] = {
        {Page().imX, Edit().frame[1]}, {Page().imY, Edit().frame[2]}, {Page().imOrigin, Edit().frame[0]}};
    // Centred as far as the scroll bars go.
    const auto centred = [](QScrollBar* bar, double at, int half) {
        return std::clamp(int(at) - half, 0, bar->maximum());
    };
    for (const auto& [mark, point] : marks) {
        mark->click();
        EXPECT_NEAR(view->horizontalScrollBar()->value(),
                    centred(view->horizontalScrollBar(), point.x, halfW), 19)
            << mark->objectName().toStdString();
        EXPECT_NEAR(view->verticalScrollBar()->value(), centred(view->verticalScrollBar(), point.y, halfH),
                    19)
            << mark->objectName().toStdString();
    }
}

TEST_F(CalibrationPage, TheAutomaticFrameIsNotOfferedInLatitudeLongitude) {
    UtmFrame();
    EXPECT_TRUE(Page().btAuto->isEnabled());
    Page().cbGrid->setCurrentIndex(GridLatLon);
    EXPECT_FALSE(Page().btAuto->isEnabled());
    Page().cbGrid->setCurrentIndex(GridUTM);
    EXPECT_TRUE(Page().btAuto->isEnabled());
}

TEST_F(CalibrationPage, TheDatumZoneAndHemisphereShowOnlyForTheirGrids) {
    UtmFrame();
    EXPECT_FALSE(Page().cbDatum->isHidden());
    EXPECT_FALSE(Page().chkSouth->isHidden());
    Page().cbGrid->setCurrentIndex(GridLambert);
    EXPECT_TRUE(Page().cbDatum->isHidden());
    EXPECT_TRUE(Page().txUTM->isHidden());
    EXPECT_TRUE(Page().chkSouth->isHidden());
    Page().cbGrid->setCurrentIndex(GridLatLon);
    EXPECT_FALSE(Page().cbDatum->isHidden());
    Page().cbGrid->setCurrentIndex(GridBNG);
    EXPECT_FALSE(Page().txUTM->isHidden()) << "the square letters";
    EXPECT_TRUE(Page().chkSouth->isHidden());
    EXPECT_FALSE(Page().lbSquare->isHidden());
    EXPECT_TRUE(Page().lbUTM->isHidden());
    Type(Page().txUTM, "tq");
    EXPECT_EQ(std::string(Edit().origin.square, 2), "TQ");
    Page().cbGrid->setCurrentIndex(GridUTM);
    EXPECT_TRUE(Page().lbSquare->isHidden());
    EXPECT_FALSE(Page().lbUTM->isHidden());
}

TEST_F(CalibrationPage, TheOriginAndItsCheckGridBelongToTheStandardReferential) {
    UtmFrame();
    EXPECT_FALSE(Page().panOrigin->isHidden());
    Page().cbMethod->setCurrentIndex(1);
    EXPECT_TRUE(Page().panOrigin->isHidden());
    Page().chkShowGrid->click();
    ASSERT_TRUE(Edit().frameAdjusting);
    // Back to the frame: its check grid is off until asked for again.
    Page().cbMethod->setCurrentIndex(0);
    EXPECT_FALSE(Page().panOrigin->isHidden());
    EXPECT_FALSE(Edit().frameAdjusting);
    EXPECT_FALSE(Page().chkShowGrid->isChecked());
}

TEST_F(CalibrationPage, TheDegreeUpDownStopsAtTheHighestDegreeThePointsAllow) {
    UtmFrame();
    Page().cbMethod->setCurrentIndex(1);
    SevenPoints();
    ASSERT_EQ(Page().udDegree->Maximum(), 3);
    for (int expected : {2, 3, 3}) {
        Page().udDegree->Click(1);
        EXPECT_EQ(Page().txDegree->text().toInt(), expected);
        EXPECT_EQ(Edit().degree, expected);
    }
    Page().udDegree->Click(-1);
    EXPECT_EQ(Edit().degree, 2);
    EXPECT_TRUE(Page().btApply->isEnabled());

    // With four points the degree cannot go above 1.
    Edit().fit.points.resize(4);
    Page().Refresh(&Edit());
    EXPECT_EQ(Page().udDegree->Maximum(), 1);
    Page().udDegree->Click(1);
    EXPECT_EQ(Page().txDegree->text().toInt(), 1);
}

// However many points, the up-down and the field stop at the highest degree of any fit.
TEST_F(CalibrationPage, TheDegreeStopsAtTheHighestOfAnyFitWhateverThePoints) {
    UtmFrame();
    Page().cbMethod->setCurrentIndex(1);
    for (int i = 0; i < 1601; ++i) {
        const double x = 10.0 + 2380.0 * ((i * 37) % 1601) / 1601.0, y = 10.0 + 1780.0 * i / 1601.0;
        TGridPos grid;
        grid.gridType = GridUTM;
        grid.x = 447000.0 + x * 2.0;
        grid.y = 4831000.0 - y * 2.0;
        Edit().fit.points.push_back({TPixelPos{x, y}, grid});
    }
    Page().Refresh(&Edit());
    const int most = TMatScaler::MaxUsableDegree;
    ASSERT_EQ(Page().udDegree->Maximum(), most);
    for (int i = 0; i < most + 2; ++i)
        Page().udDegree->Click(1);
    EXPECT_EQ(Page().txDegree->text().toInt(), most);
    EXPECT_EQ(Edit().degree, most);
    Type(Page().txDegree, "800");
    EXPECT_EQ(Page().txDegree->text().toInt(), most);
    EXPECT_EQ(Edit().degree, most);
    EXPECT_EQ(Edit().fit.pixelToGrid.size(), 2 * (2 * most + 1));
}

// The degree reads as every whole-number field reads and as its up-down buttons step
// from it: "2.0" and "1e0" are 2 and 1; "+-3", "1.5" and "2x" are refused, the degree
// staying, and the buttons do not step from them either.
TEST_F(CalibrationPage, TheDegreeReadsAsItsUpDownButtonsStep) {
    UtmFrame();
    Page().cbMethod->setCurrentIndex(1);
    SevenPoints();
    ASSERT_EQ(Page().udDegree->Maximum(), 3);
    const std::string bad = " " + LoadStr(strid::BadInputFormat);
    const struct {
        const char* typed;
        int degree;       // 0: refused
        int stepped;      // the degree one click up gives; 0: no step
        const char* said; // the refusal said; "" for "Bad input format !"
    } rows[] = {
        {"2.0", 2, 3, nullptr}, {"1e0", 1, 2, nullptr}, {" 2 ", 2, 3, nullptr},
        {"+-3", 0, 0, ""},      {"2x", 0, 0, ""},       {"1.5", 0, 0, "'1.5' is not a whole number."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        Type(Page().txDegree, "1");
        ASSERT_EQ(Edit().degree, 1);
        Type(Page().txDegree, row.typed);
        if (row.degree) {
            EXPECT_EQ(Edit().degree, row.degree);
            EXPECT_NE(StatusText(), bad);
        } else {
            EXPECT_EQ(Edit().degree, 1) << "the degree stays";
            if (*row.said)
                EXPECT_NE(StatusText().find(row.said), std::string::npos) << StatusText();
            else
                EXPECT_EQ(StatusText(), bad);
        }
        Page().txDegree->setText(QString::fromLatin1(row.typed));
        Page().udDegree->Click(1);
        EXPECT_EQ(Edit().degree, row.stepped ? row.stepped : 1);
    }
}

// The calibration's state says one thing or two (its gap once there is a fit): the
// list, the fields under it and the buttons beside them stay where they are, so
// that a point typed or a click aimed at one of them as the state changes lands
// where it was aimed.
TEST_F(CalibrationPage, ThePointsControlsKeepTheirPlaceWhateverTheStateSays) {
    UtmFrame();
    Page().cbMethod->setCurrentIndex(1);
    const auto point = [](double x, double y) {
        TGridPos grid;
        grid.gridType = GridUTM;
        grid.x = 447000.0 + x * 2.0;
        grid.y = 4831000.0 - y * 2.0;
        return std::pair<TPixelPos, TGridPos>{TPixelPos{x, y}, grid};
    };
    // None, one (too few), three in a line (incorrect), three and four that fit.
    const std::vector<std::vector<std::pair<TPixelPos, TGridPos>>> states = {
        {},
        {point(100, 100)},
        {point(100, 100), point(200, 200), point(300, 300)},
        {point(100, 100), point(2200, 150), point(300, 1600)},
        {point(100, 100), point(2200, 150), point(300, 1600), point(2100, 1700)},
    };
    QWidget* const controls[] = {Page().liCalPoints,    Page().txCalX,        Page().txCalY,
                                 Page().btCalPointClic, Page().btAddCalPoint, Page().btDelCalPoint,
                                 Page().txDegree};
    std::vector<QRect> first;
    std::set<bool> precisionShown;
    for (std::size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        Edit().fit.points = states[i];
        Edit().fitted = true;
        Edit().Recalculate();
        Page().Refresh(&Edit());
        if (!states[i].empty()) Page().liCalPoints->setCurrentRow(0);
        QApplication::processEvents();
        precisionShown.insert(Page().lbPrecision->isVisible());
        std::vector<QRect> places;
        for (QWidget* w : controls)
            places.push_back(QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()));
        if (first.empty()) first = places;
        for (std::size_t c = 0; c < places.size(); ++c)
            EXPECT_EQ(places[c], first[c]) << controls[c]->objectName().toStdString();
    }
    EXPECT_EQ(precisionShown.size(), 2u) << "the states shown say one thing and two";
}

TEST_F(CalibrationPage, ASelectedCalibrationPointIsBroughtIntoView) {
    UtmFrame();
    Page().cbMethod->setCurrentIndex(1);
    TGridPos grid;
    grid.x = 447000.0;
    grid.y = 4831000.0;
    Edit().fit.points.push_back({TPixelPos{50.0, 50.0}, grid});
    Edit().fit.points.push_back({TPixelPos{2300.0, 1700.0}, grid});
    Page().Refresh(&Edit());
    auto* view = window->findChild<TMapView*>(QStringLiteral("scrollMain"));
    const auto shows = [view](TPixelPos p) {
        const int x = view->horizontalScrollBar()->value();
        const int y = view->verticalScrollBar()->value();
        return p.x >= x && p.x < x + view->width() - view->BarExtent() && p.y >= y &&
               p.y < y + view->height() - view->BarExtent();
    };
    for (int row : {1, 0, 1}) {
        Page().liCalPoints->setCurrentRow(row);
        EXPECT_TRUE(shows(Edit().fit.points[std::size_t(row)].first)) << row;
    }
}

TEST_F(CalibrationPage, ApplyingRefreshesTheRouteInformation) {
    UtmFrame();
    Page().cbUnit->setCurrentIndex(duMeters);
    Type(Page().txScaleLen, "500");
    Page().btApply->click();
    ASSERT_FALSE(window->Document().Scaler.editing);
    TRoute& doc = window->Document();
    for (double dx : {0.0, 400.0}) {
        TPos pos;
        pos.x = 447000.0 + dx;
        pos.y = 4831000.0;
        doc.AddPoint(pos, 100.0f, false, false, "", "");
    }
    doc.RecalcScreen();
    doc.ComputeDistances();
    window->RefreshEditingPages();
    const std::vector<std::string> before = window->RouteInfoPanel()->Lines();

    // The same picture at another scale: the points keep their place on the picture, so the lengths change.
    Type(Page().txScaleLen, "1000");
    Page().rdgApresReal->setChecked(true);
    Page().btApply->click();
    ASSERT_NE(doc.Points.front().Pos.x, doc.Points.back().Pos.x);
    EXPECT_NE(window->RouteInfoPanel()->Lines(), before);
}

} // namespace
