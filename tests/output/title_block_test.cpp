// The title block of printed pages, read back from a PDF by pdftotext: the
// name with the part or section numbers, the distance and the elevation lines.
#include "output_test_support.h"

#include "foundation/print_params.h"
#include "peers.h"
#include "route/canvas.h"

#include <QPainter>
#include <QPdfWriter>

namespace {

class TitleBlockTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        GetOptions().DistanceUnit = duKilometers; // before the distances are computed
        AddPoint(150, 150, 100.0f);
        AddPoint(600, 300, 350.0f);
        AddPoint(800, 650, 200.0f, true);
        AddPoint(850, 700, 210.0f);
    }

    // The block drawn on a PDF page and read back as text.
    std::string TitleText(const TPrintParams* params) {
        const std::string pdf = testing_support::TempFolder() + "title.pdf";
        {
            QPdfWriter writer(QString::fromStdString(pdf));
            writer.setResolution(100);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageOrientation(QPageLayout::Landscape);
            QPainter painter(&writer);
            TCanvas canvas(painter, &route.Scaler);
            route.DrawTitle(&canvas, 20, 200, params);
        }
        return testing_support::RunPeer("pdftotext", {pdf, "-"}).out;
    }
};

TEST_F(TitleBlockTest, TextsFollowTheFitMode) {
    REQUIRE_PEER("pdftotext");
    // 537 m (450 x 150 m and 250 m up), no length for the jump into section 2, 71 m (50 x 50 m, 10 m up).
    struct Case {
        std::uint8_t mode;
        std::vector<std::string> present, absent;
    } cases[] = {
        {TPrintParams::fmRoute,
         {"Col de la Croix\n", "Distance : 0 km 608\n",
          "Positive elevation: 260 m, negative elevation: 0 m\n"},
         {"(Section", "(2/4)"}},
        {TPrintParams::fmPart, {"Col de la Croix (2/4)"}, {"(Section"}},
        {TPrintParams::fmSection,
         {"Col de la Croix (section 2/2)", "Distance : 0 km 608 (Section : 0 km 071)",
          "negative elevation: 0 m (Section : 10 m)"},
         {}},
    };
    for (const Case& c : cases) {
        const TPrintParams params = FitParams(c.mode, 2, 4, 2);
        const std::string text = TitleText(&params);
        for (const std::string& s : c.present)
            EXPECT_NE(text.find(s), std::string::npos) << "fit mode " << int(c.mode) << ": " << s << "\n"
                                                       << text;
        for (const std::string& s : c.absent)
            EXPECT_EQ(text.find(s), std::string::npos) << "fit mode " << int(c.mode) << ": " << s << "\n"
                                                       << text;
    }
}

TEST_F(TitleBlockTest, WithoutParamsOrPointsOnlyTheName) {
    REQUIRE_PEER("pdftotext");
    route.Points.clear();
    route.Current = route.Points.end();
    const std::string text = TitleText(nullptr);
    EXPECT_NE(text.find("Col de la Croix"), std::string::npos) << text;
    EXPECT_NE(text.find("Positive elevation: 0 m, negative elevation: 0 m"), std::string::npos) << text;
}

} // namespace
