// The sheet of the print preview: the page's proportions in the preview area,
// the printable area at the same scale, and paper cm per preview pixel.
#include "foundation/print_params.h"
#include "output/preview_layout.h"

#include <QPageLayout>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace {

// An A4 page at 300 dpi: 2480 x 3508 pixels, printable from (59, 59).
TPageGeometry A4At300() {
    TPageGeometry page;
    page.physicalWidth = 2480;
    page.physicalHeight = 3508;
    page.printable = QRect(59, 59, 2362, 3390);
    page.dpiX = page.dpiY = 300;
    return page;
}

TEST(PreviewLayout, SheetKeepsThePageProportions) {
    struct Case {
        int areaWidth, areaHeight;
        QRect sheet;
    } cases[] = {
        {600, 400, QRect(159, 0, 282, 400)}, // full height, centred across
        {200, 400, QRect(0, 59, 200, 282)},  // too wide at full height: full width, centred down
    };
    for (const Case& c : cases) {
        TPreviewLayout layout;
        TPrintParams params;
        ASSERT_TRUE(LayoutPreview(c.areaWidth, c.areaHeight, A4At300(), layout, params));
        EXPECT_EQ(layout.sheet, c.sheet) << c.areaWidth << " x " << c.areaHeight;
        // One preview pixel is as much paper across as down.
        EXPECT_NEAR(params.CmPerPixelX, params.CmPerPixelY, 0.001);
        EXPECT_NEAR(params.CmPerPixelX * layout.sheet.width(), 21.0, 0.1);
    }
}

TEST(PreviewLayout, PrintableAreaAtTheSheetsScale) {
    TPreviewLayout layout;
    TPrintParams params;
    ASSERT_TRUE(LayoutPreview(600, 400, A4At300(), layout, params));
    const double k = 282.0 / 2480;
    EXPECT_EQ(layout.printable,
              QRect(int(59 * k), int(59 * (400.0 / 3508)), int(2362 * k), int(3390 * (400.0 / 3508))));
}

TEST(PreviewLayout, PageOrAreaWithoutSizeChangesNothing) {
    TPageGeometry flat = A4At300();
    flat.physicalHeight = 0; // a printer reporting no height
    TPageGeometry narrow = A4At300();
    narrow.physicalWidth = 0;
    struct Case {
        int w, h;
        TPageGeometry page;
    } cases[] = {{600, 400, flat}, {600, 400, narrow}, {0, 400, A4At300()}, {600, 0, A4At300()}};
    for (const Case& c : cases) {
        TPreviewLayout layout;
        TPrintParams params;
        params.CmPerPixelX = params.CmPerPixelY = 0.5;
        EXPECT_FALSE(LayoutPreview(c.w, c.h, c.page, layout, params));
        EXPECT_EQ(params.CmPerPixelX, 0.5);
        EXPECT_TRUE(layout.sheet.isNull());
    }
}

TEST(PreviewLayout, GeometryOfAPdfPage) {
    QPdfWriter writer(QStringLiteral("/dev/null"));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5),
                                     QPageLayout::Millimeter));
    const TPageGeometry page = PageGeometryOf(writer);
    EXPECT_NEAR(page.physicalWidth, 3508, 1);
    EXPECT_NEAR(page.physicalHeight, 2480, 1);
    EXPECT_NEAR(page.printable.left(), 59, 1);
    EXPECT_EQ(page.dpiX, 300);
}

} // namespace
