// The map page printed as a PDF and read back by poppler: page size and
// orientation (pdfinfo), the title and the scale text (pdftotext), and the page
// rendered by pdftoppm against our own rendering of the same page, compared by
// ImageMagick within a tolerance.
#include "output_test_support.h"

#include "foundation/options.h"
#include "foundation/print_params.h"
#include "output/print_job.h"
#include "peers.h"
#include "platform/ui_provider.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <regex>

namespace {

using testing_support::RunPeer;

constexpr int kDpi = 100;

class PrintJobTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        AddPoint(150, 150, 100.0f);
        AddPoint(600, 300, 350.0f);
        AddPoint(800, 650, 200.0f);
        folder_ = testing_support::TempFolder();
        params.FitMode = TPrintParams::fmMap;
        params.FixedScale = true;
        params.MapScale = 25000;
    }

    // A page of the given size with 5 mm margins, printed; the PDF's path.
    std::string PrintPdf(const QPageSize& size, QPageLayout::Orientation orientation,
                         platform::TOutcome* outcome = nullptr,
                         platform::TProgress& progress = platform::NoProgress()) {
        const std::string path = folder_ + "page.pdf";
        QPdfWriter writer(QString::fromStdString(path));
        writer.setResolution(kDpi);
        writer.setPageLayout(QPageLayout(size, orientation, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
        const platform::TOutcome result = PrintRoute(route, writer, params, progress);
        if (outcome) *outcome = result;
        return path;
    }

    TPrintParams params;
    std::string folder_;
};

// "Page size:      297.638 x 419.528 pts (A6)" -> width and height.
std::pair<double, double> PageSize(const std::string& pdfinfo) {
    std::smatch m;
    const std::regex pattern(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)");
    if (!std::regex_search(pdfinfo, m, pattern)) return {0, 0};
    return {testing_support::ParseNumber(m[1]), testing_support::ParseNumber(m[2])};
}

// The normalised root mean square error between two pictures, by ImageMagick's
// compare, which writes "1234.5 (0.0188)" on its error output.
double Difference(const std::string& a, const std::string& b) {
    const auto compared = RunPeer("compare", {"-metric", "RMSE", a, b, "null:"});
    std::smatch m;
    if (!std::regex_search(compared.err, m, std::regex(R"(\(([0-9.e-]+)\))"))) {
        ADD_FAILURE() << "compare said: " << compared.err;
        return 1.0;
    }
    return testing_support::ParseNumber(m[1]);
}

TEST_F(PrintJobTest, PageSizeAndOrientationAsSetUp) {
    REQUIRE_PEER("pdfinfo");
    struct Case {
        QPageLayout::Orientation orientation;
        double width, height; // points
    } cases[] = {{QPageLayout::Portrait, 297.64, 419.53}, {QPageLayout::Landscape, 419.53, 297.64}};
    for (const Case& c : cases) {
        const std::string pdf = PrintPdf(QPageSize(QPageSize::A6), c.orientation);
        const auto info = RunPeer("pdfinfo", {pdf});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        EXPECT_TRUE(std::regex_search(info.out, std::regex(R"(Pages:\s+1\n)"))) << info.out;
        const auto [w, h] = PageSize(info.out);
        EXPECT_NEAR(w, c.width, 1.0) << info.out;
        EXPECT_NEAR(h, c.height, 1.0) << info.out;
    }
}

TEST_F(PrintJobTest, TitleAndScaleAreText) {
    REQUIRE_PEER("pdftotext");
    const std::string pdf = PrintPdf(QPageSize(QPageSize::A4), QPageLayout::Landscape);
    const auto text = RunPeer("pdftotext", {pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("1:25000"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Col de la Croix"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Positive elevation: 250 m, negative elevation: -150 m"), std::string::npos)
        << text.out;
}

TEST_F(PrintJobTest, PageLooksLikeOurRenderingOfIt) {
    REQUIRE_PEER("pdftoppm");
    REQUIRE_PEER("compare");
    params.FixedScale = false; // the map fills the page
    const QPageSize size(QSizeF(120, 100), QPageSize::Millimeter);
    const std::string pdf = PrintPdf(size, QPageLayout::Portrait);
    ASSERT_EQ(
        RunPeer("pdftoppm", {"-r", std::to_string(kDpi), "-png", "-singlefile", pdf, folder_ + "poppler"})
            .exitCode,
        0);

    // Our rendering: the printable page drawn by the same job on a picture of
    // the same resolution, placed on a white sheet at the margins.
    const QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    const QRect paint = layout.paintRectPixels(kDpi);
    QImage page(paint.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(qRound(kDpi / 0.0254));
    page.setDotsPerMeterY(qRound(kDpi / 0.0254));
    ASSERT_TRUE(PrintRoute(route, page, params).Ok());
    QImage sheet(layout.fullRectPixels(kDpi).size(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter(&sheet).drawImage(paint.topLeft(), page);

    // pdftoppm rounds the page up to whole pixels: the sheets may differ by one row or column.
    QImage poppler(QString::fromStdString(folder_ + "poppler.png"));
    ASSERT_FALSE(poppler.isNull());
    EXPECT_LE(std::abs(poppler.width() - sheet.width()), 1);
    EXPECT_LE(std::abs(poppler.height() - sheet.height()), 1);
    // Both are averaged over 4 x 4 pixels: where the two renderers sample the
    // scaled picture one pixel apart, the edges of its squares would otherwise count.
    const QSize common = poppler.size().boundedTo(sheet.size());
    const auto averaged = [&](const QImage& image) {
        return image.copy(QRect(QPoint(), common))
            .scaled(common / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    ASSERT_TRUE(averaged(poppler).save(QString::fromStdString(folder_ + "theirs.png")));
    ASSERT_TRUE(averaged(sheet).save(QString::fromStdString(folder_ + "ours.png")));

    QImage blank(common / 4, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(QString::fromStdString(folder_ + "blank.png")));

    const double error = Difference(folder_ + "theirs.png", folder_ + "ours.png");
    EXPECT_LT(error, 0.05);
    // The tolerance tells a page from another: a blank sheet is far off.
    EXPECT_GT(Difference(folder_ + "blank.png", folder_ + "ours.png"), 4 * error);

    // Not a blank page against a blank page: the map picture is printed.
    EXPECT_NE(poppler.pixel(poppler.width() / 2, poppler.height() / 2), qRgb(255, 255, 255));
}

TEST_F(PrintJobTest, FailureWhileDrawingIsReportedAndSizesComeBack) {
    GetOptions().AlwaysPrintClusteredBitmap = true; // the bands report progress
    GetOptions().PenWidth = 3;
    const double zoom = route.Scaler.zoom;
    ThrowingProgress failing;
    platform::TOutcome outcome;
    PrintPdf(QPageSize(QPageSize::A6), QPageLayout::Portrait, &outcome, failing);
    EXPECT_FALSE(outcome.Ok());
    EXPECT_EQ(outcome.Message(), "band failed");
    EXPECT_EQ(GetOptions().PenWidth, 3);
    EXPECT_DOUBLE_EQ(route.Scaler.zoom, zoom);
}

TEST_F(PrintJobTest, UnwritablePdfIsAFailure) {
    QPdfWriter writer(QString::fromStdString(folder_ + "missing/folder/page.pdf"));
    EXPECT_FALSE(PrintRoute(route, writer, params).Ok());
}

TEST_F(PrintJobTest, JobTitleNamesTheRoute) {
    platform::SetApplicationTitle("Tervolen");
    EXPECT_EQ(PrintJobTitle(route), "Tervolen - Col de la Croix");
}

} // namespace
