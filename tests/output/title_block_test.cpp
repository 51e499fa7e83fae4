// The title block of printed pages, read back from a PDF by pdftotext: the
// name with the part or section numbers, the distance and the elevation lines.
#include "output_test_support.h"

#include "foundation/print_params.h"
#include "peers.h"
#include "route/canvas.h"

#include <QPainter>
#include <QPdfWriter>

#include <regex>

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

    // The block drawn on a PDF page of that resolution, bottom-left at (x, y) in its pixels.
    std::string TitlePdf(const TPrintParams* params, int resolution = 100, int x = 20, int y = 200) {
        const std::string pdf = testing_support::TempFolder() + "title.pdf";
        {
            QPdfWriter writer(QString::fromStdString(pdf));
            writer.setResolution(resolution);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageOrientation(QPageLayout::Landscape);
            writer.setPageMargins(QMarginsF(0, 0, 0, 0)); // device pixels from the page's corner
            QPainter painter(&writer);
            TCanvas canvas(painter, &route.Scaler);
            route.DrawTitle(&canvas, x, y, params);
        }
        return pdf;
    }
    // The block read back as text.
    std::string TitleText(const TPrintParams* params) {
        return testing_support::RunPeer("pdftotext", {TitlePdf(params), "-"}).out;
    }

    struct Word {
        std::string text;
        double xMin, yMin, xMax, yMax; // points
    };
    // Each word of the PDF with its box, as pdftotext -bbox reads them.
    static std::vector<Word> Words(const std::string& pdf) {
        const std::string html = testing_support::RunPeer("pdftotext", {"-bbox", pdf, "-"}).out;
        static const std::regex word(
            R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
        std::vector<Word> words;
        for (auto m = std::sregex_iterator(html.begin(), html.end(), word); m != std::sregex_iterator(); ++m)
            words.push_back(
                {(*m)[5], std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3]), std::stod((*m)[4])});
        return words;
    }
    static const Word* Find(const std::vector<Word>& words, const std::string& text) {
        for (const Word& w : words)
            if (w.text == text) return &w;
        return nullptr;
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

TEST_F(TitleBlockTest, LinesKeepTheirPlacesOnEveryDevice) {
    // The name, then beside it the distance line and under that the elevation
    // line, the whole block above the given bottom: at the preview's resolution
    // as on a printer's, whatever fonts the machine has.
    REQUIRE_PEER("pdftotext");
    const TPrintParams params = FitParams(TPrintParams::fmRoute, 2, 4, 2);
    for (int resolution : {72, 100, 300, 600, 1200}) {
        SCOPED_TRACE(resolution);
        const double point = 72.0 / resolution;           // points per device pixel
        const int x = resolution / 2, y = 3 * resolution; // half an inch in, three inches down
        const std::vector<Word> words = Words(TitlePdf(&params, resolution, x, y));
        const Word* name = Find(words, "Croix");
        const Word* first = Find(words, "Col");
        const Word* distance = Find(words, "Distance");
        const Word* elevation = Find(words, "Positive");
        ASSERT_TRUE(name && first && distance && elevation) << words.size() << " words";
        EXPECT_NEAR(first->xMin, x * point, 3.0);
        EXPECT_GT(distance->xMin, name->xMax + 3.0) << "the distance stands beside the name";
        EXPECT_LT(distance->yMin, name->yMax) << "on the name's line";
        EXPECT_GE(elevation->yMin, distance->yMax - 1.5) << "the elevation line under the distance line";
        EXPECT_NEAR(elevation->xMin, distance->xMin, 1.0) << "in the same column";
        EXPECT_LE(elevation->yMax, y * point) << "the block stands above its bottom";
        // Three title lines high, as on the screen: the name's top is that far above the bottom.
        EXPECT_GT(y * point - first->yMin, 2.0 * (name->yMax - name->yMin));
    }
}

} // namespace
