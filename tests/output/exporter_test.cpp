// The exporter family: the format table, the map and curve pictures in every
// raster format (read back by ImageMagick), their calibration side files (read
// by gdalinfo) and the results of failed exports.
#include "../support/peers.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gdal_corners.h"
#include "output/calibration_export.h"
#include "output/export_formats.h"
#include "output/map_exporter.h"
#include "output/route_map.h"
#include "output_test_support.h"
#include "platform/write_target.h"
#include "recording_ui.h"
#include "write_targets.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

using testing_support::RunPeer;
using testing_support::TempFolder;

namespace {

class ExporterTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        AddPoint(100, 100);
        AddPoint(600, 200);
        AddPoint(700, 700);
    }

    std::unique_ptr<TMapExporter> MapExporter(int width, int height, int calibration = calNone) {
        auto exporter = std::make_unique<TMapExporter>(&route, width, height);
        exporter->params = FitParams(0, 0, 1, 0);
        exporter->calibrationKind = calibration;
        exporter->progressTextId = strid::ExportingMap;
        exporter->progressEvent = [this](const std::string& text) { texts.push_back(text); };
        return exporter;
    }

    std::vector<std::string> texts;
    const std::string folder = TempFolder();
};

TEST_F(ExporterTest, TableFindsFormatsByExtensionWithoutRegardToCase) {
    for (const TExportFormat& format : exportFormats::Table()) {
        ASSERT_EQ(exportFormats::Find(std::string("map.") + format.extension), &format);
        EXPECT_NE(format.write, nullptr);
    }
    ASSERT_NE(exportFormats::Find("C:/out/map.EMF"), nullptr);
    EXPECT_STREQ(exportFormats::Find("map.EMF")->extension, "emf");
    EXPECT_STREQ(exportFormats::Find("map.WMF")->extension, "wmf");
    EXPECT_EQ(exportFormats::Find("map.xyz"), nullptr);
    // Metafiles are drawn in map units of their own: no calibration describes them.
    EXPECT_FALSE(exportFormats::Find("map.emf")->sideFile);
    EXPECT_TRUE(exportFormats::Find("map.jpg")->sideFile);
    EXPECT_EQ(exportFormats::Filters(),
              "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg|GIF (*.gif)|*.gif|"
              "TIFF (*.tif, *.tiff)|*.tif;*.tiff|PNG (*.png)|*.png|Windows Metafile (*.wmf)|*.wmf|"
              "Windows Enhanced Metafile (*.emf)|*.emf|");
}

// A side file stands beside its picture: a "." in a folder above is no extension to cut.
TEST_F(ExporterTest, SideFileOfAPictureInADottedFolderStaysInThatFolder) {
    EXPECT_EQ(CalibrationFileName("/home/u/my.maps/trip", calEta), "/home/u/my.maps/trip.eta");
    EXPECT_EQ(CalibrationFileName("/home/u/my.maps/trip.png", calOziMap), "/home/u/my.maps/trip.map");
    EXPECT_EQ(CalibrationFileName("/home/u/my.maps/trip.v2.bmp", calDocument), "/home/u/my.maps/trip.v2.vmr");
    EXPECT_EQ(exportFormats::Find("/home/u/maps.jpg/trip"), nullptr);
}

TEST_F(ExporterTest, EveryRasterFormatIsReadBackByImageMagickAtItsSize) {
    REQUIRE_PEER("identify");
    const QImage reference = [&] {
        const std::string png = folder + "reference.png";
        EXPECT_TRUE(MapExporter(320, 240)->Export(png).Ok());
        return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    }();
    struct Case {
        const char* extension;
        const char* magick;
        int tolerance; // mean difference per channel from the PNG, 0..255
    };
    // The map fills the whole picture: JPEG loses more on its pattern than on white bands.
    for (const Case& c : {Case{"bmp", "BMP3", 0}, Case{"jpg", "JPEG", 8}, Case{"jpeg", "JPEG", 8},
                          Case{"gif", "GIF", 6}, Case{"tif", "TIFF", 0}, Case{"tiff", "TIFF", 0}}) {
        SCOPED_TRACE(c.extension);
        const std::string file = folder + "map." + c.extension;
        texts.clear();
        ASSERT_TRUE(MapExporter(320, 240)->Export(file).Ok());
        const auto identified = RunPeer("identify", {"-format", "%m %w %h", file});
        ASSERT_EQ(identified.exitCode, 0) << identified.err;
        EXPECT_EQ(identified.out, std::string(c.magick) + " 320 240");
        // ImageMagick's own decoding, as PNG, against our picture.
        const std::string back = folder + "back.png";
        ASSERT_EQ(RunPeer("convert", {file + "[0]", "-type", "TrueColor", "PNG24:" + back}).exitCode, 0);
        const QImage read = QImage(QString::fromStdString(back)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(read.size(), reference.size());
        double sum = 0;
        for (int y = 0; y < read.height(); ++y)
            for (int x = 0; x < read.width(); ++x) {
                const QRgb a = read.pixel(x, y), b = reference.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                       std::abs(qBlue(a) - qBlue(b));
            }
        EXPECT_LE(sum / (3.0 * read.width() * read.height()), c.tolerance);
        EXPECT_EQ(texts, (std::vector<std::string>{"Exporting map and route to " + file + "...", "Done."}));
    }
}

TEST_F(ExporterTest, PictureFillsItsSizeAndDrawsTheDocumentAsPrintingDoes) {
    // A route in the middle of the map, exported at the size of its framed view
    // and at 3000 x 2000, of other proportions: the map fills the large picture
    // (no white bands) and the route, its marks and labels grow with it.
    route.Points.clear();
    AddPoint(300, 250);
    AddPoint(600, 350);
    AddPoint(650, 550);
    route.Points.begin()->Name = "Start";
    route.RecalcScreen();
    const TRect framed = FillingExtent(route, FitParams(0, 0, 1, 0), 3000, 2000);
    ASSERT_FALSE(framed.IsEmpty());
    ASSERT_GE(framed.left, 0);
    ASSERT_LE(framed.bottom, 800) << "the grown frame stays on the map";
    const auto picture = [&](int width, int height) {
        const std::string png = folder + "fill.png";
        auto exporter = MapExporter(width, height);
        exporter->agreedFile = png; // each picture replaces the one before
        EXPECT_TRUE(exporter->Export(png).Ok());
        return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    };
    const QImage large = picture(3000, 2000);
    ASSERT_EQ(large.size(), QSize(3000, 2000));
    int white = 0;
    for (int x = 0; x < 3000; x += 3)
        for (int y : {0, 1, 1998, 1999})
            white += large.pixel(x, y) == qRgb(255, 255, 255);
    for (int y = 0; y < 2000; y += 3)
        for (int x : {0, 1, 2998, 2999})
            white += large.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_EQ(white, 0) << "white bands along the edges";

    // The map's blue is 200 everywhere: any other blue is the document's ink.
    const auto ink = [](const QImage& image) {
        long long count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qBlue(image.pixel(x, y)) != 200;
        return count;
    };
    const QImage view = picture(framed.Width(), framed.Height());
    const double factor = 3000.0 / framed.Width();
    ASSERT_GT(ink(view), 0);
    // Lines grow in length and width: the ink grows with the square of the factor.
    EXPECT_GT(static_cast<double>(ink(large)) / ink(view), 0.5 * factor * factor)
        << "factor " << factor << ": " << ink(large) << " against " << ink(view);
    // The sizes are the screen's again afterwards.
    EXPECT_EQ(GetOptions().LabelScaleNum, 1);
}

TEST_F(ExporterTest, OziSideFileIsReadByGdalWithFourControlPointsAtThePictureCorners) {
    REQUIRE_PEER("gdalinfo");
    const std::string picture = folder + "map.jpg";
    ASSERT_TRUE(MapExporter(400, 300, calOziMap)->Export(picture).Ok());
    ASSERT_TRUE(QFile::exists(QString::fromStdString(folder + "map.map")));
    const auto info = RunPeer("gdalinfo", {folder + "map.map"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Size is 400, 300"), std::string::npos) << info.out;
    // Our reader of the side file gives its four points at the picture's corners...
    TRoute read;
    ASSERT_TRUE(read.ImportCalibration(folder + "map.map").Ok());
    const TCalPointList& points = read.Scaler.fit.points;
    ASSERT_EQ(points.size(), 4u);
    const double pixels[4][2] = {{0, 0}, {400, 0}, {0, 300}, {400, 300}};
    const char* names[4] = {"Upper Left", "Upper Right", "Lower Left", "Lower Right"};
    // ...and GDAL, which turns them into the picture's geotransform, puts the
    // corners at the same UTM positions.
    const auto corners = GdalCorners(info.out);
    ASSERT_EQ(corners.size(), 4u) << info.out;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].first.x, pixels[i][0], 1e-9);
        EXPECT_NEAR(points[i].first.y, pixels[i][1], 1e-9);
        TPos pos;
        read.Scaler.ScreenToMap(points[i].first, pos);
        EXPECT_NEAR(corners.at(names[i]).first, pos.x, 1.0) << names[i];
        EXPECT_NEAR(corners.at(names[i]).second, pos.y, 1.0) << names[i];
    }
}

TEST_F(ExporterTest, DocumentSideFileOpensOnTheExportedPictureCalibrated) {
    const std::string picture = folder + "map.png";
    ASSERT_TRUE(MapExporter(400, 300, calDocument)->Export(picture).Ok());
    TRoute opened;
    ASSERT_TRUE(opened.ReadDocument(folder + "map.vmr").Ok());
    EXPECT_TRUE(opened.Points.empty());
    EXPECT_TRUE(opened.Scaler.IsCalibrated());
    EXPECT_EQ(QFileInfo(QString::fromStdString(opened.Scaler.picturePath)).fileName(), "map.png");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(opened.Scaler.picturePath)));
}

// The side file's name is the picture's with the kind's extension: it never
// replaces a file the program holds open (the picture proposed under the
// document's own name made "trip.vmr" a two-line file, and the route was lost),
// and a file that this export did not make is replaced only when the user says so.
TEST_F(ExporterTest, SideFilesNeverReplaceTheOpenDocumentAndAskBeforeReplacingOthers) {
    const std::string document = folder + "trip.vmr";
    testing_support::WriteBytes(document, "the route\r\n");
    const testing_support::ScopedHeldFiles held({document});
    testing_support::ScopedRecordingUi ui;
    const platform::TOutcome onDocument = MapExporter(200, 100, calDocument)->Export(folder + "trip.bmp");
    EXPECT_FALSE(onDocument.Ok());
    EXPECT_EQ(testing_support::ReadBytes(document), "the route\r\n");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), LoadStr(strid::ExportDone)), 0) << "no \"Done.\"";
    // A side file over a file of someone else's: asked, and kept on No (every kind asks the one permit).
    for (const int kind : {calDocument, calOziMap}) {
        const std::string picture = folder + "other" + std::to_string(kind) + ".png";
        const std::string side = CalibrationFileName(picture, kind);
        SCOPED_TRACE(side);
        testing_support::WriteBytes(side, "someone's");
        ui->messages.clear();
        ui->answers = {platform::Answer::No};
        EXPECT_FALSE(MapExporter(200, 100, kind)->Export(picture).Ok());
        EXPECT_EQ(testing_support::ReadBytes(side), "someone's");
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_TRUE(ui->messages[0].question);
        EXPECT_NE(ui->messages[0].text.find(side), std::string::npos);
        ui->answers = {platform::Answer::Yes};
        EXPECT_TRUE(MapExporter(200, 100, kind)->Export(picture).Ok());
        EXPECT_NE(testing_support::ReadBytes(side), "someone's");
    }
}

TEST_F(ExporterTest, UnknownExtensionWritesNothingAndIsNotDone) {
    const platform::TOutcome outcome = MapExporter(100, 100, calOziMap)->Export(folder + "map.xyz");
    EXPECT_FALSE(outcome.Ok());
    // The message says why: no format has that extension, and which ones there are.
    EXPECT_EQ(outcome.Message().rfind("'" + folder + "map.xyz' is not written: its extension names none", 0),
              0u)
        << outcome.Message();
    EXPECT_NE(outcome.Message().find("bmp"), std::string::npos) << outcome.Message();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "map.xyz")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "map.map")));
    EXPECT_EQ(texts, std::vector<std::string>{"Exporting map and route to " + folder + "map.xyz..."});
}

// A failed export over an older file of the same name: the older file stays
// whole, no side file is written, and the export is not reported done although
// a file of that name exists.
TEST_F(ExporterTest, FailedReexportKeepsTheOldFileAndWritesNoSideFile) {
    const std::string picture = folder + "wide.gif";
    testing_support::WriteBytes(picture, "old picture");
    // GIF sides are 16-bit: giflib refuses this one.
    const platform::TOutcome outcome = MapExporter(70000, 2, calOziMap)->Export(picture);
    EXPECT_FALSE(outcome.Ok());
    EXPECT_FALSE(outcome.Message().empty());
    EXPECT_EQ(testing_support::ReadBytes(picture), "old picture");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "wide.map")));
    EXPECT_EQ(texts, std::vector<std::string>{"Exporting map and route to " + picture + "..."});
}

TEST_F(ExporterTest, CurveWithRelativeSpeedPaletteLeavesTheLegendBandEmpty) {
    GetOptions().CurvePalette = 4;
    route.Points.clear();
    AddPoint(100, 100, 100);
    AddPoint(600, 200, 900);
    AddPoint(700, 700, 300);
    TCurveExporter curve(&route, 300, 120);
    const std::string file = folder + "curve.png";
    ASSERT_TRUE(curve.Export(file).Ok());
    const QImage image(QString::fromStdString(file));
    ASSERT_EQ(image.size(), QSize(300, 120));
    for (int y = 101; y < 120; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
    int drawn = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            drawn += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(drawn, 100);
}

} // namespace
