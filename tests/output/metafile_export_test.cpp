// EMF and WMF exports are real metafiles: emf2svg-conv and wmf2svg (libwmf)
// read them, and their pictures, rasterised by rsvg-convert, match our raster
// rendering of the same drawing within a tolerance.
#include "../support/peers.h"
#include "foundation/string_ids.h"
#include "output/map_exporter.h"
#include "output/metafile_writer.h"
#include "output_test_support.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::TempFolder;

namespace {

// Mean difference per channel (0..255) between two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

int ColourDistance(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// libwmf loads the 13 standard PostScript fonts before anything else, from
// their URW files; our metafiles hold no text records (text is drawn as
// outlines), so any font will do: DejaVu Sans stands for all of them, leaving
// the machine's own font choices alone.
std::string FontmapForLibwmf(const std::string& folder) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string map;
    for (const char* name : {"Times-Roman", "Times-Italic", "Times-Bold", "Times-BoldItalic", "Helvetica",
                             "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique", "Courier",
                             "Courier-Oblique", "Courier-Bold", "Courier-BoldOblique", "Symbol"})
        map += std::string("/") + name + " (" + font + ") ;\n";
    testing_support::WriteBytes(folder + "Fontmap", map);
    return folder + "Fontmap";
}

// The metafile through its peer into SVG, and the SVG into a picture on white.
QImage Rasterise(const std::string& metafile, int width, int height) {
    const std::string svg = metafile + ".svg", png = metafile + ".png";
    const bool enhanced = QString::fromStdString(metafile).endsWith(".emf", Qt::CaseInsensitive);
    const std::string folder = QFileInfo(QString::fromStdString(metafile)).path().toStdString() + "/";
    const auto converted =
        enhanced ? RunPeer("emf2svg-conv", {"-i", metafile, "-o", svg})
                 : RunPeer("wmf2svg",
                           {"--inline", "--wmf-gs-fontmap=" + FontmapForLibwmf(folder), "-o", svg, metafile});
    EXPECT_EQ(converted.exitCode, 0) << converted.err;
    if (!enhanced) {
        // Two faults of libwmf's SVG writer around inline pictures, mended
        // here: xlink:href without the prefix declared (librsvg refuses it), and
        // an <image> placed by x, y, width and height that also carries a
        // transform doing the placing once more.
        std::string text = testing_support::ReadBytes(svg);
        const std::size_t root = text.find("<svg ");
        if (root != std::string::npos && text.find("xmlns:xlink") == std::string::npos)
            text.insert(root + 5, "xmlns:xlink=\"http://www.w3.org/1999/xlink\" ");
        text = QString::fromStdString(text)
                   .replace(QRegularExpression(R"re((<image [^>]*?)\s*transform="matrix\([^"]*\)")re"), "\\1")
                   .toStdString();
        testing_support::WriteBytes(svg, text);
    }
    const auto rendered = RunPeer("rsvg-convert", {"-b", "white", "-w", std::to_string(width), "-h",
                                                   std::to_string(height), "-o", png, svg});
    EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
    return QImage(QString::fromStdString(png));
}

class MetafileExportTest : public OutputTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        REQUIRE_PEER("rsvg-convert");
        REQUIRE_PEER(std::string(GetParam()) == "emf" ? "emf2svg-conv" : "wmf2svg");
    }
    const std::string folder = TempFolder();
};

TEST_P(MetafileExportTest, ShapesLinesAndTextMatchTheRasterDrawing) {
    const int w = 240, h = 160;
    const auto draw = [](QPainter& p) {
        p.fillRect(QRect(10, 10, 100, 60), QColor(200, 30, 30));
        p.setPen(QPen(QColor(20, 20, 200), 6));
        p.drawLine(20, 140, 220, 90);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 160, 40));
        p.drawEllipse(QPoint(170, 45), 40, 30);
        p.setPen(QColor(0, 0, 0));
        QFont font("DejaVu Sans");
        font.setPixelSize(24);
        p.setFont(font);
        p.drawText(20, 120, "Col 1");
    };
    const std::string file = folder + "shapes." + GetParam();
    ASSERT_TRUE(WriteMetafile(file,
                              TMetafileHeader{w, h, std::string(GetParam()) == "emf", "me/host", "T : r"},
                              platform::TNameOrigin::User, draw)
                    .Ok());
    QImage raster(w, h, QImage::Format_RGB32);
    raster.fill(Qt::white);
    {
        QPainter p(&raster);
        draw(p);
    }
    const QImage read = Rasterise(file, w, h);
    ASSERT_EQ(read.size(), raster.size());
    EXPECT_LT(MeanDifference(read, raster), 6.0);
    // The fill colours are there (libwmf's SVG names the nearest SVG colour).
    EXPECT_LE(ColourDistance(read.pixel(50, 40), qRgb(200, 30, 30)), 40);
    EXPECT_LE(ColourDistance(read.pixel(170, 45), qRgb(30, 160, 40)), 40);
}

TEST_P(MetafileExportTest, MapWithRouteMatchesTheRasterExport) {
    // A transparent route masks the map on raster devices only (raster
    // operations); the metafile's pen copies.
    GetOptions().RouteTransparent = false;
    AddPoint(100, 100);
    AddPoint(600, 200);
    AddPoint(700, 700);
    const int w = 250, h = 200;
    TMapExporter raster(&route, w, h);
    raster.params = FitParams(0, 0, 1, 0);
    ASSERT_TRUE(raster.Export(folder + "map.png").Ok());
    TMapExporter vector(&route, w, h);
    vector.params = raster.params;
    std::vector<std::string> texts;
    vector.progressEvent = [&](const std::string& text) { texts.push_back(text); };
    const std::string file = folder + "MAP." + QString(GetParam()).toUpper().toStdString();
    ASSERT_TRUE(vector.Export(file).Ok());
    EXPECT_EQ(texts, std::vector<std::string>{"Done."});
    const std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 100u);
    if (std::string(GetParam()) == "emf") {
        EXPECT_EQ(bytes.substr(40, 4), " EMF"); // the enhanced header's signature
    } else {
        EXPECT_EQ(bytes.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4)); // placeable WMF key
    }
    const QImage read = Rasterise(file, w, h);
    const QImage expected(QString::fromStdString(folder + "map.png"));
    ASSERT_EQ(read.size(), expected.size());
    EXPECT_LT(MeanDifference(read, expected), 8.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, MetafileExportTest, ::testing::Values("emf", "wmf"));

} // namespace
