// The data exports decide as the picture exports do: a GPSTrack track and its
// ".eta" are one question naming only the files that change; a failure part-way
// leaves the files as they were; a GPX written through its temporary file is
// named as the file it became, and gpsbabel reads it back.
#include "../support/file_state.h"
#include "../support/other_user.h"
#include "../support/peers.h"
#include "../support/recording_ui.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "output/calibration_export.h"
#include "output/data_exporters.h"
#include "output/map_exporter.h"
#include "output_test_support.h"

#include <QDir>

#include <chrono>
#include <filesystem>
#include <string>

using testing_support::AgedFileState;
using testing_support::FileState;
using testing_support::ReadBytes;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::TFileState;

namespace {

class DataExportDecisionsTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        AddPoint(100, 100, 300.0f);
        AddPoint(600, 200, 420.0f);
        route.Points.begin()->Name = "Start";
        route.Scaler.picturePath = folder + "carte.jpg";
    }
    static std::string Text(int id, const std::string& names) {
        return qorUtil::FormatC(LoadStr(id).c_str(), names.c_str());
    }
    QStringList Files() const { return QDir(QString::fromStdString(folder)).entryList(QDir::Files); }

    const std::string folder = TempFolder();
};

// The track changes with every route point, its calibration only with the
// map's: one question names what would change, never the file that would not.
TEST_F(DataExportDecisionsTest, TheTrackAndItsCalibrationAreOneQuestionNamingOnlyWhatChanges) {
    const std::string track = folder + "walk.txt";
    const std::string eta = folder + "carte.eta";
    const auto exporter = [&] {
        auto made = std::make_unique<TGPSTrackExporter>(&route);
        made->EtaFile = eta;
        return made;
    };
    ScopedRecordingUi ui;
    ASSERT_TRUE(exporter()->Export(track).Ok());
    ASSERT_TRUE(ui->messages.empty()) << "a first export asked: " << ui->LastText();
    const TFileState trackBefore = AgedFileState(track);
    const TFileState etaBefore = AgedFileState(eta);

    ASSERT_TRUE(exporter()->Export(track).Ok());
    EXPECT_TRUE(ui->messages.empty()) << "an unchanged export asked: " << ui->LastText();
    EXPECT_EQ(FileState(track), trackBefore);
    EXPECT_EQ(FileState(eta), etaBefore);

    AddPoint(800, 650, 200.0f); // the track changes, the map does not
    ui->answers = {platform::Answer::No};
    EXPECT_TRUE(exporter()->Export(track).WasCancelled());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, Text(strid::AskReplaceFile, track));
    EXPECT_EQ(FileState(track), trackBefore);
    EXPECT_EQ(FileState(eta), etaBefore);

    MakeUtmFrame(route.Scaler, 400100, 5000000, 1000); // the map moves: both change
    route.Scaler.Recalculate();
    ui->messages.clear();
    ui->answers = {platform::Answer::No};
    EXPECT_TRUE(exporter()->Export(track).WasCancelled());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, Text(strid::AskReplaceFiles, "'" + track + "'\n'" + eta + "'\n"));
    EXPECT_EQ(FileState(track), trackBefore);
    EXPECT_EQ(FileState(eta), etaBefore);
    EXPECT_EQ(Files(), (QStringList{"carte.eta", "walk.txt"})) << "a temporary file was left";

    ui->messages.clear();
    ui->answers = {platform::Answer::Yes};
    ASSERT_TRUE(exporter()->Export(track).Ok());
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ReadBytes(track), trackBefore.bytes);
    EXPECT_NE(ReadBytes(eta), etaBefore.bytes);
}

// A point at no place on the Earth fails the track: its calibration is
// written all the same (asked about alone, as the only file that would change),
// the track stays as it was, and the track's failure is said.
TEST_F(DataExportDecisionsTest, AFailedTrackStillWritesItsCalibration) {
    const std::string track = folder + "walk.txt";
    TGPSTrackExporter first(&route);
    first.EtaFile = folder + "carte.eta";
    ScopedRecordingUi ui;
    ASSERT_TRUE(first.Export(track).Ok());
    const TFileState trackBefore = AgedFileState(track);
    const TFileState etaBefore = AgedFileState(first.EtaFile);

    MakeUtmFrame(route.Scaler, 400100, 5000000, 1000);
    route.Scaler.Recalculate();
    std::next(route.Points.begin())->Pos.x = 30030000;
    std::next(route.Points.begin())->Pos.ClearCache();
    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        SCOPED_TRACE(answer == platform::Answer::Yes ? "Yes" : "No");
        ui->messages.clear();
        ui->answers = {answer};
        TGPSTrackExporter spoilt(&route);
        spoilt.EtaFile = first.EtaFile;
        std::vector<std::string> said;
        spoilt.progressEvent = [&](const std::string& text) { said.push_back(text); };
        const platform::TOutcome outcome = spoilt.Export(track);
        EXPECT_FALSE(outcome.Ok());
        EXPECT_FALSE(outcome.WasCancelled());
        EXPECT_NE(outcome.Message().find("#2"), std::string::npos) << outcome.Message();
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, Text(strid::AskReplaceFile, first.EtaFile));
        EXPECT_EQ(FileState(track), trackBefore);
        if (answer == platform::Answer::Yes)
            EXPECT_NE(ReadBytes(first.EtaFile), etaBefore.bytes);
        else
            EXPECT_EQ(FileState(first.EtaFile), etaBefore);
        EXPECT_EQ(std::count(said.begin(), said.end(), LoadStr(strid::ExportDone)), 0)
            << "Done. with the track missing";
        EXPECT_EQ(Files(), (QStringList{"carte.eta", "walk.txt"})) << "a temporary file was left";
    }
}

// Every GPX variant written through its temporary file: the whole document is
// named after the file it became, and gpsbabel reads each back as GPX.
TEST_F(DataExportDecisionsTest, EveryGpxVariantIsNamedAsItsFileAndReadByGpsbabel) {
    REQUIRE_PEER("gpsbabel");
    const TGpxVariant variants[] = {TGpxVariant::Tracks, TGpxVariant::TracksAndRoutes,
                                    TGpxVariant::WaypointsOnly, TGpxVariant::Document};
    ScopedRecordingUi ui;
    int n = 0;
    for (const TGpxVariant variant : variants) {
        const std::string name = "walk" + std::to_string(++n);
        SCOPED_TRACE(name);
        const std::string file = folder + name + ".gpx";
        TGPXExporter gpx(&route, variant);
        ASSERT_TRUE(gpx.Export(file).Ok());
        const std::string written = ReadBytes(file);
        if (variant == TGpxVariant::Document)
            EXPECT_NE(written.find("<name>" + name + "</name>"), std::string::npos) << written.substr(0, 600);
        const std::string out = folder + name + ".babel.gpx";
        const auto babel =
            testing_support::RunPeer("gpsbabel", {"-i", "gpx", "-f", file, "-o", "gpx", "-F", out});
        ASSERT_EQ(babel.exitCode, 0) << babel.err;
        const std::string read = ReadBytes(out);
        EXPECT_NE(read.find(variant == TGpxVariant::WaypointsOnly ? "<wpt" : "<trkpt"), std::string::npos)
            << read;
    }
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// The map's picture with its calibration as a document: that file says when it
// was saved, and a re-export of the same map leaves it as it is, unasked.
TEST_F(DataExportDecisionsTest, AMapsDocumentCalibrationOfAnEarlierExportIsLeftAsItIs) {
    const std::string picture = folder + "carte2.png";
    const std::string side = folder + "carte2.vmr";
    const auto exporter = [&] {
        auto map = std::make_unique<TMapExporter>(&route, 200, 100);
        map->params = FitParams(0, 0, 1, 0);
        map->calibrationKind = calDocument;
        return map;
    };
    ScopedRecordingUi ui;
    ASSERT_TRUE(exporter()->Export(picture).Ok());
    std::string saved = ReadBytes(side);
    const std::size_t stamp = saved.find("; Saved ");
    ASSERT_NE(stamp, std::string::npos) << saved;
    saved.replace(stamp, saved.find_first_of("\r\n", stamp) - stamp, "; Saved 01/01/2001 00:00:00");
    testing_support::WriteBytes(side, saved);
    const TFileState pictureBefore = AgedFileState(picture);
    const TFileState sideBefore = AgedFileState(side);

    ASSERT_TRUE(exporter()->Export(picture).Ok());
    EXPECT_TRUE(ui->messages.empty()) << "an unchanged export asked: " << ui->LastText();
    EXPECT_EQ(FileState(picture), pictureBefore);
    EXPECT_EQ(FileState(side), sideBefore);
}

// The calibration as a document under a ".gpx" name is a GPX document, named
// after the file it became, not after the temporary file it was written to.
TEST_F(DataExportDecisionsTest, ACalibrationDocumentAsGpxIsNamedAsItsFile) {
    TCalExporter calibration(&route, 0, 0);
    calibration.CalFormat = calDocument;
    ScopedRecordingUi ui;
    ASSERT_TRUE(calibration.Export(folder + "carte.gpx").Ok());
    const std::string written = ReadBytes(folder + "carte.gpx");
    EXPECT_NE(written.find("<name>carte</name>"), std::string::npos) << written.substr(0, 800);
    EXPECT_EQ(written.find("carte.gpx"), std::string::npos) << "the temporary file's name was written";
    EXPECT_EQ(Files(), QStringList{"carte.gpx"});
}

// A folder that takes no new file from the user: the GPX goes over their file in
// place, decided without its content (one question), as the picture exports do.
TEST_F(DataExportDecisionsTest, InAFolderThatRefusesNewFilesTheExportWritesInPlace) {
    const std::string file = testing_support::OtherUsersFileInRefusingFolder("walk.gpx", "their older track");
    ASSERT_FALSE(file.empty());
    const std::string said = testing_support::RunAsOtherUser([&] {
        ScopedRecordingUi ui;
        ui->answers = {platform::Answer::Yes};
        TGPXExporter gpx(&route, TGpxVariant::Tracks);
        const platform::TOutcome outcome = gpx.Export(file);
        std::string text = outcome ? "ok" : "failed: " + outcome.Message();
        for (const auto& message : ui->messages)
            text += "\n" + message.text;
        return text;
    });
    EXPECT_EQ(said, "ok\n" + Text(strid::AskReplaceFile, file));
    EXPECT_NE(ReadBytes(file).find("<trkpt"), std::string::npos) << ReadBytes(file);
    EXPECT_EQ(QDir(QString::fromStdString(qorUtil::FolderPart(file))).entryList(QDir::Files),
              QStringList{"walk.gpx"});
}

} // namespace
