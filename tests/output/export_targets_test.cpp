// An export decides every file it writes before it writes any: a No or a
// refusal for its side file leaves no picture or track behind; and a file the
// program holds open is replaced only on the user's word, said as such, after
// which what the program holds counts as modified.
#include "../support/peers.h"
#include "../support/recording_ui.h"
#include "../support/write_targets.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/calibration_export.h"
#include "output/data_exporters.h"
#include "output/map_exporter.h"
#include "output_test_support.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <memory>
#include <string>

using testing_support::ReadBytes;
using testing_support::ScopedHeldFiles;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

class ExportTargetsTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        AddPoint(100, 100);
        AddPoint(600, 200);
        route.Scaler.picturePath = folder + "carte2.jpg";
    }
    std::unique_ptr<TMapExporter> Map(int calibration) {
        auto map = std::make_unique<TMapExporter>(&route, 200, 100);
        map->params = FitParams(0, 0, 1, 0);
        map->calibrationKind = calibration;
        map->progressEvent = [this](const std::string& text) { texts.push_back(text); };
        return map;
    }
    static bool Exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }
    static std::string Text(int id, const std::string& path) {
        return qorUtil::FormatC(LoadStr(id).c_str(), path.c_str());
    }

    const std::string folder = TempFolder();
    std::vector<std::string> texts;
};

} // namespace

// No to replacing carte2.map: the picture is not written either.
TEST_F(ExportTargetsTest, ANoToTheSideFileWritesNoPicture) {
    const std::string picture = folder + "carte2.png";
    WriteBytes(folder + "carte2.map", "the user's calibration");
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::No};
    const platform::TOutcome outcome = Map(calOziMap)->Export(picture);
    EXPECT_TRUE(outcome.WasCancelled());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, Text(strid::AskReplaceFile, folder + "carte2.map"));
    EXPECT_FALSE(Exists(picture)) << "a picture without its calibration was left on disk";
    EXPECT_EQ(ReadBytes(folder + "carte2.map"), "the user's calibration");
    EXPECT_TRUE(std::find(texts.begin(), texts.end(), LoadStr(strid::ExportDone)) == texts.end());
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files), QStringList{"carte2.map"});

    // Yes: both are written, and the one question is not asked twice.
    ui->messages.clear();
    ui->answers = {platform::Answer::Yes};
    ASSERT_TRUE(Map(calOziMap)->Export(picture).Ok());
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(Exists(picture));
    EXPECT_NE(ReadBytes(folder + "carte2.map"), "the user's calibration");
}

// The side file would be the open document: refused before the picture is written.
TEST_F(ExportTargetsTest, ASideFileThatIsTheOpenDocumentWritesNothing) {
    const std::string document = folder + "trip.vmr";
    WriteBytes(document, "the route\r\n");
    const ScopedHeldFiles held({document});
    ScopedRecordingUi ui;
    const platform::TOutcome outcome = Map(calDocument)->Export(folder + "trip.bmp");
    EXPECT_FALSE(outcome.Ok());
    EXPECT_EQ(outcome.Message(), Text(strid::SaveHeldFile, document));
    EXPECT_FALSE(Exists(folder + "trip.bmp"));
    EXPECT_EQ(ReadBytes(document), "the route\r\n");
}

// The GPSTrack page: No to the ".eta" beside the map leaves the track unwritten.
TEST_F(ExportTargetsTest, ANoToTheTracksCalibrationWritesNoTrack) {
    TGPSTrackExporter track(&route);
    track.EtaFile = folder + "carte2.eta";
    WriteBytes(track.EtaFile, "the user's eta");
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::No};
    EXPECT_TRUE(track.Export(folder + "track.txt").WasCancelled());
    EXPECT_FALSE(Exists(folder + "track.txt"));
    EXPECT_EQ(ReadBytes(track.EtaFile), "the user's eta");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, Text(strid::AskReplaceFile, track.EtaFile));
}

// File > Export > GPX onto the open ".gpx" document: it says so; No keeps the
// document's file, Yes writes the export and tells the holder, which marks the
// document modified.
TEST_F(ExportTargetsTest, AnExportOntoTheOpenDocumentSaysSoAndTellsTheHolder) {
    const std::string document = folder + "trip.gpx";
    WriteBytes(document, "the document");
    const ScopedHeldFiles held({document});
    ScopedRecordingUi ui;
    TGPXExporter gpx(&route, TGpxVariant::Tracks);
    ui->answers = {platform::Answer::No};
    EXPECT_TRUE(gpx.Export(document).WasCancelled());
    EXPECT_EQ(ReadBytes(document), "the document");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, Text(strid::AskReplaceHeld, document));
    EXPECT_TRUE(held.Replaced().empty());

    ui->messages.clear();
    ui->answers = {platform::Answer::Yes};
    ASSERT_TRUE(gpx.Export(document).Ok());
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ReadBytes(document), "the document");
    EXPECT_EQ(held.Replaced(), std::vector<std::string>{document});
}

// A re-export of the map with its calibration: the picture and the ".map" named
// after it are asked about in one question; the save dialog's word for the
// picture does not cover its ".map"; an unchanged export holds what is there and asks nothing.
TEST_F(ExportTargetsTest, AMapExportAsksOnceForThePictureAndItsCalibration) {
    const std::string picture = folder + "carte2.png";
    ScopedRecordingUi ui;
    ASSERT_TRUE(Map(calOziMap)->Export(picture).Ok());
    ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
    const std::string png = ReadBytes(picture);
    const std::string map = ReadBytes(folder + "carte2.map");

    ASSERT_TRUE(Map(calOziMap)->Export(picture).Ok());
    EXPECT_TRUE(ui->messages.empty()) << "unchanged files asked about: " << ui->LastText();

    AddPoint(300, 400); // the picture and its frame change
    ui->answers = {platform::Answer::No};
    EXPECT_TRUE(Map(calOziMap)->Export(picture).WasCancelled());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text,
              Text(strid::AskReplaceFiles, "'" + picture + "'\n'" + folder + "carte2.map'\n"));
    EXPECT_EQ(ReadBytes(picture), png);
    EXPECT_EQ(ReadBytes(folder + "carte2.map"), map);

    // The save dialog's word for the picture is no word for the ".map" named after it.
    ui->messages.clear();
    auto agreed = Map(calOziMap);
    agreed->agreedFile = picture;
    ui->answers = {platform::Answer::Yes};
    ASSERT_TRUE(agreed->Export(picture).Ok());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, Text(strid::AskReplaceFile, folder + "carte2.map"));
    EXPECT_NE(ReadBytes(picture), png);
    EXPECT_EQ(texts.back(), LoadStr(strid::ExportDone));
}
