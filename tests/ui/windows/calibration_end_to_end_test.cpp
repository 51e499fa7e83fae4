// Calibrating a map picture on the calibration page the way a person does: the
// route is drawn on the uncalibrated picture, three calibration points are
// placed with clicks and given their UTM coordinates, the calibration is
// applied keeping the drawing, and the coordinates the point panel then shows
// agree with PROJ's cs2cs for the places clicked. The window is left as a
// screenshot beside the test program.
#include "map_editing_harness.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "geodesy/angle_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainterPath>
#include <QRadioButton>

#include <sstream>

using namespace mainWindowTest;

namespace {

// A map sheet of 800 x 600 pixels at 10 m per pixel: kilometre grid lines with
// their labels, a road and a lake. Its bottom-left corner stands at
// (440000, 4830000) in UTM zone 31 north.
constexpr double kEast = 440000;
constexpr double kNorth = 4830000;
constexpr double kMetresPerPixel = 10;

QImage MapSheet() {
    QImage sheet(800, 600, QImage::Format_RGB32);
    sheet.fill(qRgb(244, 238, 214));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(160, 200, 230));
    p.setPen(QPen(QColor(60, 110, 170), 2));
    p.drawEllipse(QRect(520, 80, 160, 90));
    p.setPen(QPen(QColor(200, 60, 40), 4));
    p.setBrush(Qt::NoBrush);
    QPainterPath road(QPointF(0, 520));
    road.cubicTo(QPointF(250, 400), QPointF(450, 560), QPointF(800, 260));
    p.drawPath(road);
    p.setPen(QPen(QColor(40, 80, 160), 1));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    p.setFont(font);
    for (int x = 0; x <= 800; x += 100) {
        p.drawLine(x, 0, x, 600);
        p.drawText(x + 2, 12, QString::number(int(kEast + x * kMetresPerPixel) / 1000));
    }
    for (int y = 0; y <= 600; y += 100) {
        p.drawLine(0, y, 800, y);
        p.drawText(2, y - 2, QString::number(int(kNorth + (600 - y) * kMetresPerPixel) / 1000));
    }
    return sheet;
}

std::pair<double, double> Utm(QPoint pixel) {
    return {kEast + pixel.x() * kMetresPerPixel, kNorth + (600 - pixel.y()) * kMetresPerPixel};
}

struct CalibrationEndToEnd : ::testing::Test, MapEditingHarness {
    void SetUp() override {
        saved = GetOptions();
        GetOptions().PositionUnit = PosDisplayDegrees;
        GetOptions().DegreeUnit = DegreeFormatDecimal;
    }
    void TearDown() override {
        GetOptions().PositionUnit = saved.PositionUnit;
        GetOptions().DegreeUnit = saved.DegreeUnit;
    }
    TOptions saved;
};

} // namespace

TEST_F(CalibrationEndToEnd, ThreeClickedPointsCalibrateTheMapAsProjSays) {
    REQUIRE_PEER("cs2cs");
    ShowPicture("sheet.png", MapSheet());

    // The route, drawn before the map is calibrated.
    const QPoint route[] = {{400, 300}, {250, 150}, {650, 450}, {330, 520}};
    TPointPanel& panel = window->PointPanel();
    panel.btAdd->click();
    for (const QPoint p : route)
        Click(p);
    window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
    ASSERT_EQ(window->Document().Points.size(), std::size(route));

    // Three calibration points on grid crossings, each given its coordinates.
    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabScale")));
    TCalibrationPage& page = window->CalibrationPage();
    page.cbMethod->setCurrentIndex(1);
    page.cbGrid->setCurrentIndex(GridUTM);
    page.cbDatum->setCurrentIndex(DatumWGS84);
    page.txUTM->setText(QStringLiteral("31"));
    page.txUTM->setModified(true);
    page.OnScalerInputChange(page.txUTM);
    page.chkSouth->setChecked(false);
    ASSERT_FALSE(page.grpMatScaler->isHidden());
    const QPoint crossings[] = {{100, 500}, {700, 500}, {100, 100}};
    for (const QPoint c : crossings) {
        page.btAddCalPoint->click();
        ASSERT_EQ(window->CaptureTarget(), page.btAddCalPoint);
        Click(c);
        const auto [e, n] = Utm(c);
        page.txCalX->setText(QString::number(e, 'f', 0));
        page.txCalX->setModified(true);
        page.OnScalerInputChange(page.txCalX);
        page.txCalY->setText(QString::number(n, 'f', 0));
        page.txCalY->setModified(true);
        page.OnScalerInputChange(page.txCalY);
    }
    ASSERT_EQ(page.liCalPoints->count(), 3);
    EXPECT_EQ(page.lbIsGps->text().toStdString(), LoadStr(strid::CalGpsReferenceOk));
    EXPECT_EQ(page.liCalPoints->item(1)->text().toStdString(), "2- 447000,4831000 = 700.00,500.00");
    ASSERT_TRUE(page.btApply->isEnabled());
    ASSERT_TRUE(page.rdgApresReal->isChecked());
    page.btApply->click();
    ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(window->Undo().Count(), 6u) << "the picture, four points, then the calibration";
    EXPECT_NE(Item("mnuUndo")->text().toStdString().find(LoadStr(strid::UndoScaleChange)), std::string::npos);
    EXPECT_TRUE(window->Document().Scaler.fitted);
    EXPECT_FALSE(window->Document().Scaler.editing);

    // What PROJ says of the places clicked.
    std::string input;
    for (const QPoint p : route) {
        const auto [e, n] = Utm(p);
        input += qorUtil::FormatC("%.3f %.3f\n", e, n);
    }
    const auto proj = testing_support::RunPeer(
        "cs2cs",
        {"-f", "%.8f", "+proj=utm", "+zone=31", "+datum=WGS84", "+to", "+proj=longlat", "+datum=WGS84"},
        input);
    ASSERT_EQ(proj.exitCode, 0) << proj.err;
    std::istringstream expected(proj.out);

    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabRoute")));
    window->OnBouge(-2);
    for (std::size_t i = 0; i < std::size(route); ++i) {
        double lon = 0, lat = 0, h = 0;
        ASSERT_TRUE(expected >> lon >> lat >> h);
        EXPECT_NEAR(testing_support::ParseNumber(panel.txX->text().toStdString()), lon, 2e-6) << i;
        EXPECT_NEAR(testing_support::ParseNumber(panel.txY->text().toStdString()), lat, 2e-6) << i;
        window->OnBouge(+1);
    }

    window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabScale")));
    QApplication::processEvents();
    const QString shot =
        QCoreApplication::applicationDirPath() + QStringLiteral("/calibration_end_to_end.png");
    EXPECT_TRUE(window->grab().save(shot));
}
