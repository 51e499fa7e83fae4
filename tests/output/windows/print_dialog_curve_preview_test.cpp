// The curve page's preview shows the page as it prints: its title takes the
// same share of the printable width in the preview as on paper (the PDF,
// rendered by poppler over the same area at the preview's resolution).
#include "windows_fixture.h"

#include "foundation/options.h"
#include "peers.h"

#include <QPageLayout>

#include <algorithm>
#include <cmath>

namespace {

class PrintDialogCurvePreview : public PrintDialogTest {};

// The columns of the title block: the grey to black ink (the curve is red, its grid and
// graduations blue, its points green) as a share of the picture's width. A small text
// drawn a few pixels high (a preview on a screen of 640 x 480) is grey more than black,
// the lighter on paper: every neutral pixel clearly darker than the sheet counts.
std::pair<double, double> TitleColumns(const QImage& image) {
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const int high = std::max({qRed(c), qGreen(c), qBlue(c)});
            const int low = std::min({qRed(c), qGreen(c), qBlue(c)});
            if (high < 200 && high - low < 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return {double(left) / image.width(), double(right + 1) / image.width()};
}

TEST_F(PrintDialogCurvePreview, TheTitleTakesTheShareOfThePageItTakesOnPaper) {
    REQUIRE_PEER("pdftoppm");
    TOptions& o = GetOptions();
    o.CurveColor = 0x0000FF;
    o.GridColor = 0xFF0000;
    o.PointColor = 0x00FF00;
    o.FontSize = 10;
    params.ScaleX = 0.1;
    params.ScaleXUnit = duKilometers;
    params.ScaleY = 100.0f;
    dialog.Setup(&route, &params);
    Child<QTabWidget>("tabPrint")->setCurrentWidget(Child<QWidget>("tsDeniv"));
    const QImage preview = Preview();
    ASSERT_FALSE(preview.isNull());
    const auto [previewLeft, previewRight] = TitleColumns(preview);
    ASSERT_LT(previewLeft, previewRight) << "a title on the preview";

    const std::string pdf = folder + "curve.pdf";
    ui->fileAnswers.push_back({pdf});
    dialog.btOkClick();
    // The printable area, rendered as many pixels wide as the preview.
    const QRectF printable = dialog.Printer().pageLayout().paintRect(QPageLayout::Point);
    const double dpi = preview.width() * 72.0 / printable.width();
    const auto at = [dpi](double points) { return std::to_string(std::lround(points * dpi / 72.0)); };
    const auto rendered = testing_support::RunPeer(
        "pdftoppm", {"-r", std::to_string(dpi), "-x", at(printable.left()), "-y", at(printable.top()), "-W",
                     std::to_string(preview.width()), "-H", std::to_string(preview.height()), "-png",
                     "-singlefile", pdf, folder + "paper"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    const QImage paper(QString::fromStdString(folder + "paper.png"));
    ASSERT_FALSE(paper.isNull());
    const auto [paperLeft, paperRight] = TitleColumns(paper);
    ASSERT_LT(paperLeft, paperRight) << "a title on paper";
    EXPECT_NEAR(previewLeft, paperLeft, 0.02) << "the curve starts where it prints";
    const double previewWidth = previewRight - previewLeft, paperWidth = paperRight - paperLeft;
    EXPECT_NEAR(previewWidth, paperWidth, 0.15 * paperWidth)
        << "preview " << previewWidth << " of the width, paper " << paperWidth;
}

} // namespace
