// Values typed into the point panel and the balise panel, and points moved by hand:
// degrees with hemisphere letters read as the angle reader takes them, degrees it
// would read only in part and altitudes no altitude can hold are refused, a field's own undo never reaches
// past its filling, keys after stepping onto an interpolated point land somewhere, and a drag of N pixels
// moves a point N pixels.
#include "map_editing_harness.h"

#include "foundation/pixel.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "geodesy/grid_type.h"
#include "geodesy/semicircle.h"
#include "ui/windows/balise_page.h"
#include "ui/windows/releve_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <cmath>

using namespace mainWindowTest;

namespace {

struct TypedValues : ::testing::Test, MapEditingHarness {
    void SetUp() override { ShowCalibratedRoute({kPoints[0], kPoints[1], kPoints[2]}); }
    void TearDown() override { GetOptions() = saved; }

    TRoute& Doc() { return window->Document(); }
    TPointPanel& Panel() { return window->PointPanel(); }
    TWayPoint& PointAt(int i) { return *std::next(Doc().Points.begin(), i); }
    int CurrentIndex() { return int(std::distance(Doc().Points.begin(), Doc().Current)); }
    QLineEdit* BaliseField(const char* name) {
        return window->BalisePage()->findChild<QLineEdit*>(QLatin1String(name));
    }

    // A balise of the document's set at the pixel, picked on the map.
    TWayPoint& PickedBalise(QPoint at) {
        TWayPoint b(MapAt(at), TAltitude(500.0f), false, false, "b0", "", "", Doc().Scaler);
        Doc().BaliseSets[0].Points.push_back(b);
        Doc().RecalcScreen();
        window->RefreshEditingPages();
        Click(at);
        return Doc().BaliseSets[0].Points.back();
    }

    // Typed and left, as the user does.
    static void Enter(QLineEdit* field, const char* text) {
        field->setText(QString::fromUtf8(text));
        field->setModified(true);
        emit field->textEdited(field->text());
        emit field->editingFinished();
    }

    // Chooses latitude and longitude among the formats of a list, as the user does.
    static void ChooseDegreeFormat(QComboBox* formats) {
        int degrees = -1;
        for (int i = 0; i < formats->count() && degrees < 0; ++i)
            if (formats->itemText(i).startsWith(QString::fromStdString(GetGridTypeName(GridLatLon))))
                degrees = i;
        ASSERT_GE(degrees, 0) << "a latitude/longitude format";
        formats->setCurrentIndex(degrees);
        emit formats->activated(degrees);
    }
    void ChooseDegreeFormat() { ChooseDegreeFormat(window->BalisePage()->FormatCombo()); }

    // Latitude and longitude of a position of the document, in degrees on WGS 84.
    std::pair<double, double> LatLon(const TPos& pos) {
        TSemicircle gps{};
        EXPECT_TRUE(pos.GetSemicircle(gps, Doc().Scaler));
        double lat = 0.0, lon = 0.0;
        SemicircleToLatLon(gps, lat, lon, DatumWGS84);
        return {lat, lon};
    }

    static constexpr QPoint kPoints[] = {{100, 100}, {200, 100}, {300, 200}};
    // 43°37'23.9" N, 2°15'42.8" E lies on the test map (UTM 31, about 440430 4830320).
    static constexpr double kLat = 43.0 + 37.0 / 60 + 23.9 / 3600;
    static constexpr double kLon = 2.0 + 15.0 / 60 + 42.8 / 3600;
    TOptions saved = GetOptions();
};

} // namespace

TEST_F(TypedValues, DegreesWithHemisphereLettersMoveABaliseAndAPoint) {
    GetOptions().PositionUnit = 1; // degrees
    window->RefreshEditingPages();
    TWayPoint& balise = PickedBalise(QPoint(450, 100));
    ChooseDegreeFormat();
    const std::pair<const char*, const char*> forms[] = {
        {"E 2°15'42.8", "N 43°37'23.9"}, {"2°15'42.8 E", "43°37'23.9 N"}, {"E2.261889", "N43.623306"}};
    for (const auto& [x, y] : forms) {
        SCOPED_TRACE(x);
        balise.Pos = MapAt(QPoint(450, 100));
        window->BalisePage()->RefreshBalisePanel();
        window->SetStatusText("");
        Enter(BaliseField("txBaliseX"), x);
        Enter(BaliseField("txBaliseY"), y);
        EXPECT_EQ(StatusText(), " ");
        const auto [lat, lon] = LatLon(Doc().BaliseSets[0].Points.back().Pos);
        EXPECT_NEAR(lat, kLat, 1e-5);
        EXPECT_NEAR(lon, kLon, 1e-5);
    }

    window->SetCurrentPoint(Doc().Points.begin());
    window->ShowPage("tabRoute");
    window->SetStatusText("");
    Panel().txX->setText(QString::fromUtf8("E 2°15'42.8"));
    Panel().txY->setText(QString::fromUtf8("N 43°37'23.9"));
    Panel().txX->setModified(true);
    Panel().txY->setModified(true);
    emit Panel().txY->editingFinished();
    EXPECT_EQ(StatusText(), " ");
    const auto [lat, lon] = LatLon(PointAt(0).Pos);
    EXPECT_NEAR(lat, kLat, 1e-5);
    EXPECT_NEAR(lon, kLon, 1e-5);
}

// An angle of which a part would be skipped ("44 57'35.0" read as 44°) or that lies
// beyond a latitude's or a longitude's range is refused in either field of both
// panels: the text stays for the user to mend, and nothing moves.
TEST_F(TypedValues, DegreesThatDoNotReadWhollyAreRefused) {
    GetOptions().PositionUnit = 1; // degrees
    window->RefreshEditingPages();
    TWayPoint& balise = PickedBalise(QPoint(450, 100));
    ChooseDegreeFormat();
    const TPos balisePos = balise.Pos;
    window->SetCurrentPoint(Doc().Points.begin());
    const TPos pointPos = PointAt(0).Pos;
    const struct {
        const char* text;
        bool inX, inY; // refused as a longitude, as a latitude
    } typos[] = {{"44 57'35.0", true, true},
                 {"S 2331'18.7", true, true},
                 {"N 91", true, true},
                 {"E 43°37'23.9", false, true}};
    // Typed and left in a field: refused with the message, kept, and nothing moved.
    const auto refused = [&](QLineEdit* field, const char* text, QLineEdit* (*refusedField)(TypedValues&),
                             const TPos& now, const TPos& before) {
        window->SetStatusText("");
        Enter(field, text);
        EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
        EXPECT_EQ(refusedField(*this), field) << "the field the user goes back to";
        EXPECT_EQ(field->text(), QString::fromUtf8(text)) << "the text stays";
        EXPECT_EQ(now.x, before.x);
        EXPECT_EQ(now.y, before.y);
    };
    const auto baliseRefused = [](TypedValues& t) { return t.window->BalisePage()->RefusedField(); };
    const auto pointRefused = [](TypedValues& t) { return t.Panel().RefusedField(); };
    for (const auto& typo : typos) {
        SCOPED_TRACE(typo.text);
        if (typo.inX) refused(BaliseField("txBaliseX"), typo.text, baliseRefused, balise.Pos, balisePos);
        window->BalisePage()->RefreshBalisePanel();
        if (typo.inY) refused(BaliseField("txBaliseY"), typo.text, baliseRefused, balise.Pos, balisePos);
        window->BalisePage()->RefreshBalisePanel();
    }
    window->ShowPage("tabRoute");
    for (const auto& typo : typos) {
        SCOPED_TRACE(typo.text);
        if (typo.inX) refused(Panel().txX, typo.text, pointRefused, PointAt(0).Pos, pointPos);
        Panel().Refresh();
        if (typo.inY) refused(Panel().txY, typo.text, pointRefused, PointAt(0).Pos, pointPos);
        Panel().Refresh();
    }
    EXPECT_EQ(window->Undo().Count(), 0u);
}

// The releve dialog's bearing, distance and typed start position are refused the same way:
// the dialog stays open with the text, and no releve is added.
TEST_F(TypedValues, TheReleveDialogRefusesABearingDistanceOrPositionThatDoesNotReadWholly) {
    window->RefreshEditingPages(); // the formats of the calibrated map
    Item("mnuReleveManuel")->trigger();
    auto* dialog = window->findChild<TfrmReleve*>();
    ASSERT_NE(dialog, nullptr);
    dialog->opClic->setChecked(true);
    ChooseDegreeFormat(dialog->cbPointFormat);
    dialog->txReleve->setText(QStringLiteral("70"));
    dialog->chkAutoSave->setChecked(false);
    const std::size_t releves = Doc().Releves.size();
    const struct {
        QLineEdit* field;
        const char* text;
    } typos[] = {{dialog->txY, "44 57'35.0"}, {dialog->txY, "S 2331'18.7"}, {dialog->txX, "S 2331'18.7"},
                 {dialog->txAzimut, "45 30"}, {dialog->txAzimut, "45°"},    {dialog->txReleve, "abc"},
                 {dialog->txReleve, "1O0"},   {dialog->txReleve, "nan"},    {dialog->txReleve, "inf"}};
    for (const auto& typo : typos) {
        SCOPED_TRACE(typo.text);
        dialog->txX->setText(QString::fromUtf8("E 2°15'42.8"));
        dialog->txY->setText(QString::fromUtf8("N 43°37'23.9"));
        dialog->txAzimut->setText(QStringLiteral("45"));
        dialog->txReleve->setText(QStringLiteral("70"));
        typo.field->setText(QString::fromUtf8(typo.text));
        ui->messages.clear();
        dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
        // The box names the field it refuses.
        const std::string shown = typo.field->text().toStdString();
        const std::string name = typo.field == dialog->txAzimut   ? "Azimut"
                                 : typo.field == dialog->txReleve ? "Distance"
                                 : typo.field == dialog->txX      ? "lon"
                                                                  : "lat";
        EXPECT_EQ(ui->LastText(), name + ": '" + shown + "' is not a number.");
        EXPECT_EQ(Doc().Releves.size(), releves);
        EXPECT_EQ(typo.field->text(), QString::fromUtf8(typo.text));
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays for the text to be mended";
    }
    ui->messages.clear();
    dialog->txY->setText(QString::fromUtf8("N 43°37'23.9"));
    dialog->txAzimut->setText(QStringLiteral("45"));
    dialog->txReleve->setText(QStringLiteral("70"));
    dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    ASSERT_EQ(Doc().Releves.size(), releves + 1);
    const auto [lat, lon] = LatLon(Doc().Releves.back().GetFirstPoint()->Pos);
    EXPECT_NEAR(lat, kLat, 1e-5);
    EXPECT_NEAR(lon, kLon, 1e-5);
}

TEST_F(TypedValues, AltitudesNoAltitudeCanHoldAreRefused) {
    TWayPoint& balise = PickedBalise(QPoint(450, 100));
    window->SetCurrentPoint(Doc().Points.begin());
    for (const char* text : {"nan", "inf", "-inf", "NAN"}) {
        SCOPED_TRACE(text);
        window->SetStatusText("");
        Enter(Panel().txZ, text);
        EXPECT_FLOAT_EQ(PointAt(0).Altitude, 1234.0f);
        EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
        Panel().Refresh();
        window->SetStatusText("");
        Enter(BaliseField("txBaliseZ"), text);
        EXPECT_FLOAT_EQ(balise.Altitude, 500.0f);
        EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
        window->BalisePage()->RefreshBalisePanel();
    }
    EXPECT_EQ(window->Undo().Count(), 0u);
    // The altitude steps of F5 and F6 read the field the same way.
    Panel().txZ->setText(QStringLiteral("nan"));
    window->SetStatusText("");
    window->FormKeyDown(Qt::Key_F6, Qt::NoModifier);
    EXPECT_FLOAT_EQ(PointAt(0).Altitude, 1234.0f);
    EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
    Enter(Panel().txZ, "8848.5");
    EXPECT_FLOAT_EQ(PointAt(0).Altitude, 8848.5f) << "the altitudes a place can have still read";
}

// A number that reads is still refused when no place has that altitude (1e9 m, or the
// 99999999999 a float would keep as 99999997952), with a message that names the field,
// and a field emptied over the altitude it showed is refused rather than left blank
// over the altitude kept.
TEST_F(TypedValues, AltitudesNoPlaceCanHaveAreRefusedNamingTheField) {
    GetOptions().Feet = false; // the bounds below are in metres
    TWayPoint& balise = PickedBalise(QPoint(450, 100));
    window->SetCurrentPoint(Doc().Points.begin());
    for (const char* text : {"1e9", "99999999999", "1e39", "3.4e38", "-20000"}) {
        SCOPED_TRACE(text);
        window->SetStatusText("");
        Enter(Panel().txZ, text);
        EXPECT_FLOAT_EQ(PointAt(0).Altitude, 1234.0f);
        EXPECT_EQ(StatusText(), std::string(" Alt.: '") + text + "' is not between -11000 and 100000.");
        EXPECT_EQ(Panel().RefusedField(), Panel().txZ);
        Panel().Refresh();
        window->SetStatusText("");
        Enter(BaliseField("txBaliseZ"), text);
        EXPECT_FLOAT_EQ(balise.Altitude, 500.0f);
        EXPECT_NE(StatusText().find(std::string("'") + text + "' is not between -11000 and 100000."),
                  std::string::npos)
            << StatusText();
        window->BalisePage()->RefreshBalisePanel();
    }
    EXPECT_EQ(window->Undo().Count(), 0u);

    // Emptied over the altitude shown: refused, the point keeps its altitude and the
    // field its emptiness until the user types one.
    window->SetStatusText("");
    Enter(Panel().txZ, "");
    EXPECT_FLOAT_EQ(PointAt(0).Altitude, 1234.0f);
    EXPECT_EQ(Panel().RefusedField(), Panel().txZ);
    EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
    Enter(Panel().txZ, "1250");
    EXPECT_FLOAT_EQ(PointAt(0).Altitude, 1250.0f);
    EXPECT_EQ(StatusText(), " ");
    window->SetStatusText("");
    Enter(BaliseField("txBaliseZ"), "  ");
    EXPECT_FLOAT_EQ(balise.Altitude, 500.0f);
    EXPECT_EQ(StatusText(), " " + LoadStr(strid::BadInputFormat));
    window->BalisePage()->RefreshBalisePanel();

    // Points whose altitudes differ show a blank field: left empty, it changes nothing.
    PointAt(1).Altitude = 900.0f;
    for (TWayPoint& p : Doc().Points)
        p.Selected = true;
    Panel().Refresh();
    ASSERT_TRUE(Panel().txZ->text().isEmpty());
    window->SetStatusText("");
    Enter(Panel().txZ, "");
    EXPECT_EQ(Panel().RefusedField(), nullptr);
    EXPECT_FLOAT_EQ(PointAt(1).Altitude, 900.0f);
}

// Two zeros too many put a point 30000 km off its zone, where the grid's series fold
// back onto a latitude of -158738 degrees: the position is refused, naming the field,
// in the point panel, the balise panel and the Add Record box.
TEST_F(TypedValues, PositionsThatNameNoPlaceOfTheGridAreRefused) {
    const TPos before = PointAt(0).Pos;
    const double length = Doc().Points.back().Dist3D.Value;
    window->SetCurrentPoint(Doc().Points.begin());
    for (const char* text : {"30030000", "1e12", "-9000000"}) {
        SCOPED_TRACE(text);
        window->SetStatusText("");
        Enter(Panel().txX, text);
        EXPECT_EQ(StatusText(), std::string(" x: '") + text + "' names no place of the map's grid.");
        EXPECT_EQ(Panel().RefusedField(), Panel().txX);
        EXPECT_DOUBLE_EQ(PointAt(0).Pos.x, before.x);
        EXPECT_DOUBLE_EQ(Doc().Points.back().Dist3D.Value, length) << "the route keeps its length";
        Panel().Refresh();
    }
    window->SetStatusText("");
    Enter(Panel().txY, "99000000");
    EXPECT_EQ(StatusText(), " y: '99000000' names no place of the map's grid.");
    Panel().Refresh();
    // An x refused, then y left as it was: the refusal still names x, not the y beside it.
    const std::string shownY = Panel().txY->text().toStdString();
    Enter(Panel().txX, "30030000");
    window->SetStatusText("");
    Enter(Panel().txY, shownY.c_str());
    EXPECT_EQ(StatusText(), " x: '30030000' names no place of the map's grid.");
    EXPECT_EQ(Panel().RefusedField(), Panel().txX);
    Panel().Refresh();
    // A neighbour zone's easting is still a place.
    Enter(Panel().txX, "200000");
    EXPECT_EQ(Panel().RefusedField(), nullptr);
    EXPECT_DOUBLE_EQ(PointAt(0).Pos.x, 200000.0);

    TWayPoint& balise = PickedBalise(QPoint(450, 100));
    const TPos baliseBefore = balise.Pos;
    window->SetStatusText("");
    const std::string baliseY = BaliseField("txBaliseY")->text().toStdString();
    Enter(BaliseField("txBaliseX"), "30030000");
    EXPECT_DOUBLE_EQ(balise.Pos.x, baliseBefore.x);
    EXPECT_EQ(StatusText(), " x: '30030000' names no place of the map's grid.");
    window->SetStatusText("");
    Enter(BaliseField("txBaliseY"), baliseY.c_str()); // left as it was: x is still the one named
    EXPECT_EQ(StatusText(), " x: '30030000' names no place of the map's grid.");
    window->BalisePage()->RefreshBalisePanel();

    window->RefreshEditingPages();
    Item("mnuReleveManuel")->trigger();
    auto* dialog = window->findChild<TfrmReleve*>();
    ASSERT_NE(dialog, nullptr);
    dialog->opClic->setChecked(true);
    dialog->chkAutoSave->setChecked(false);
    const std::size_t releves = Doc().Releves.size();
    dialog->txX->setText(QStringLiteral("30030000"));
    dialog->txY->setText(QStringLiteral("4830200"));
    dialog->txAzimut->setText(QStringLiteral("45"));
    dialog->txReleve->setText(QStringLiteral("70"));
    ui->messages.clear();
    dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
    EXPECT_EQ(ui->LastText(), "x: '30030000' names no place of the map's grid.");
    EXPECT_EQ(Doc().Releves.size(), releves);
    EXPECT_TRUE(dialog->isVisible());
    // A start picked on the map, then one coordinate typed: the field named is the typed one,
    // wherever the focus is; the other, left as it was picked, is not to blame.
    dialog->btPointClic->click();
    Click(QPoint(250, 200));
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_TRUE(dialog->opClic->isChecked());
    const QString pickedX = dialog->txX->text(), pickedY = dialog->txY->text();
    const struct {
        QString x, y;
        QLineEdit* focus;
        QLineEdit* named;
        std::string message;
    } typed[] = {
        {pickedX, QStringLiteral("99000000"), dialog->txX, dialog->txY,
         "y: '99000000' names no place of the map's grid."},
        {QStringLiteral("30030000"), pickedY, dialog->txY, dialog->txX,
         "x: '30030000' names no place of the map's grid."},
    };
    for (const auto& c : typed) {
        SCOPED_TRACE(c.message);
        dialog->txX->setText(c.x);
        dialog->txY->setText(c.y);
        c.focus->setFocus();
        ui->messages.clear();
        dialog->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
        EXPECT_EQ(ui->LastText(), c.message);
        EXPECT_EQ(dialog->UnreadField(), c.named);
        EXPECT_EQ(Doc().Releves.size(), releves);
    }
    dialog->reject();
}

// The name is applied as it is typed; picking the same point again fills the field
// anew, and the field then has nothing of its own to undo: Ctrl+Z there is the
// document's undo, which takes the typed name back, never a text the field once held.
TEST_F(TypedValues, CtrlZInTheNameFieldNeverGoesPastTheFieldsFilling) {
    PointAt(0).Name = "Col";
    window->SetCurrentPoint(Doc().Points.begin());
    ASSERT_TRUE(testing_support::GiveKeysTo(*Panel().txNom));
    Panel().txNom->selectAll();
    QTest::keyClicks(Panel().txNom, QStringLiteral("Refuge"));
    ASSERT_EQ(PointAt(0).Name, "Refuge");
    Click(kPoints[0]); // the same point, picked again on the map
    ASSERT_EQ(QApplication::focusWidget(), Panel().txNom);
    ASSERT_FALSE(Panel().txNom->isUndoAvailable());
    QTest::keyClick(Panel().txNom, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(PointAt(0).Name, "Col") << "the document's undo";
    EXPECT_EQ(Panel().txNom->text(), QStringLiteral("Col"));
    // Another point and back, nothing left to undo: the field keeps what it shows.
    window->Undo().Clear();
    window->FormKeyDown(Qt::Key_PageDown, Qt::NoModifier);
    window->FormKeyDown(Qt::Key_PageUp, Qt::NoModifier);
    Panel().txNom->setFocus();
    QTest::keyClick(Panel().txNom, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(PointAt(0).Name, "Col");
    EXPECT_EQ(Panel().txNom->text(), QStringLiteral("Col"));

    // Two balises at different places show empty coordinates: Ctrl+Z there brings back
    // nothing of the first balise shown, and leaving the fields moves neither.
    PickedBalise(QPoint(450, 100));
    TWayPoint second(MapAt(QPoint(500, 150)), TAltitude(500.0f), false, false, "b1", "", "", Doc().Scaler);
    Doc().BaliseSets[0].Points.push_back(second);
    Doc().RecalcScreen();
    window->RefreshEditingPages();
    Click(QPoint(450, 100));
    Click(QPoint(500, 150), Qt::ShiftModifier);
    ASSERT_TRUE(Doc().BaliseSets[0].Points[0].Selected && Doc().BaliseSets[0].Points[1].Selected);
    window->Undo().Clear(); // Ctrl+Z in the fields would be the document's undo
    for (const char* name : {"txBaliseX", "txBaliseY"}) {
        QLineEdit* field = BaliseField(name);
        ASSERT_EQ(field->text(), QString()) << name;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(field->text(), QString()) << name;
        emit field->editingFinished();
    }
    EXPECT_DOUBLE_EQ(Doc().BaliseSets[0].Points[0].Pos.x, MapAt(QPoint(450, 100)).x);
    EXPECT_DOUBLE_EQ(Doc().BaliseSets[0].Points[1].Pos.x, MapAt(QPoint(500, 150)).x);
}

// Typing altitudes point after point with Page Down: at an interpolated point the
// altitude field is off, and the box that governs it takes the keys (Space turns it off
// and hands the focus back), so the altitude typed next lands on the point.
TEST_F(TypedValues, KeysAfterPageDownToAnInterpolatedPointLandSomewhere) {
    PointAt(1).Interp = true;
    window->SetCurrentPoint(Doc().Points.begin());
    ASSERT_TRUE(testing_support::GiveKeysTo(*Panel().txZ));
    QTest::keyClick(Panel().txZ, Qt::Key_PageDown);
    ASSERT_EQ(CurrentIndex(), 1);
    EXPECT_FALSE(Panel().txZ->isEnabled());
    ASSERT_EQ(QApplication::focusWidget(), Panel().chkInter) << "the keys go nowhere visible";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(PointAt(1).Interp);
    ASSERT_EQ(QApplication::focusWidget(), Panel().txZ);
    Panel().txZ->selectAll();
    QTest::keyClicks(Panel().txZ, QStringLiteral("1650"));
    QTest::keyClick(Panel().txZ, Qt::Key_PageDown);
    EXPECT_FLOAT_EQ(PointAt(1).Altitude, 1650.0f);
    EXPECT_EQ(CurrentIndex(), 2);
}

// A five-point calibration gives screen positions such as 329.99999999 for 330: a drag
// of 25 x 10 pixels at 25 % moves the point by exactly that, 100 x 40 picture pixels.
TEST_F(TypedValues, ADragOfNPixelsMovesThePointNPixels) {
    TScaler& s = Doc().Scaler;
    TCalPointList points;
    // Five points of one affine map, at uneven pixels: the fit is exact but for rounding.
    const double pixels[5][2] = {{3.7, 397.1}, {596.3, 401.2}, {1.1, 2.9}, {599.7, 0.3}, {301.3, 198.7}};
    for (const auto& p : pixels) {
        TGridPos grid;
        grid.gridType = GridUTM;
        grid.x = 440000 + 1.0370370 * p[0] + 0.0123 * p[1];
        grid.y = 4830400 - 0.9876543 * p[1] + 0.0045 * p[0];
        points.push_back({TPixelPos{p[0], p[1]}, grid});
    }
    ASSERT_TRUE(s.SetCalibrationPoints(points));
    Doc().Points.resize(1); // nothing else under the mouse
    window->SetZoomStep(
        window->findChild<QComboBox*>(QStringLiteral("cbZoom"))->findText(QStringLiteral("25 %")));
    window->MapView()->horizontalScrollBar()->setValue(0);
    window->MapView()->verticalScrollBar()->setValue(0);
    // A point whose screen position comes back a hair below a whole pixel.
    TWayPoint* hair = nullptr;
    for (int i = 0; i < 2000 && !hair; ++i) {
        TPos pos;
        s.ScreenToMap(TPixelPos{double(20 + i % 100), double(20 + i / 100)}, pos);
        Doc().Points.front().Pos = pos;
        Doc().RecalcScreen();
        const double sx = Doc().Points.front().Screen.x;
        if (ToPixel(sx) != int(std::lround(sx))) hair = &Doc().Points.front();
    }
    ASSERT_NE(hair, nullptr) << "no screen position below a whole pixel on this calibration";
    const TPixelPos before = hair->Screen;
    window->SetCurrentPoint(Doc().Points.begin());
    const QPoint at(ToPixel(before.x), ToPixel(before.y));
    Press(at);
    MoveHeld(at + QPoint(10, 5));
    MoveHeld(at + QPoint(25, 10));
    Release(at + QPoint(25, 10));
    EXPECT_NEAR(hair->Screen.x - before.x, 25.0, 1e-4);
    EXPECT_NEAR(hair->Screen.y - before.y, 10.0, 1e-4);
    TPos expected;
    s.ScreenToMap(TPixelPos{std::round(before.x) + 25, std::round(before.y) + 10}, expected);
    EXPECT_NEAR(hair->Pos.x, expected.x, 1e-3);
    EXPECT_NEAR(hair->Pos.y, expected.y, 1e-3);
}
