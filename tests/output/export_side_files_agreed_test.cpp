// The save dialog asks of the one name it gives: the files an export names after
// it (a picture's calibration, a road book's pictures) are asked about like any
// other, unless an export of the same scope (one opening of a window) wrote them
// and they hold exactly that still. Each export with such files x each of them x
// (absent, the program's own unchanged, a user's other file, edited since at the
// same size with its modification time put back, edited before the record of
// the export looked at it): the first two are replaced without a question; the
// others are named in the one question, and a No keeps them and writes nothing.
// The edits keep the size and the modification time, and the last keeps every
// time the record holds: only the bytes tell them.
#include "../support/peers.h"
#include "../support/recording_ui.h"
#include "foundation/c_format.h"
#include "foundation/exported_files.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/calibration_export.h"
#include "output/data_exporters.h"
#include "output/map_exporter.h"
#include "output_test_support.h"
#include "platform/hook.h"
#include "route/symbol_images.h"

#include <QFile>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>

using testing_support::ReadBytes;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

enum class TState { Absent, OwnUnchanged, UsersOther, EditedSameSize, EditedBeforeTheRecord };

const char* StateName(TState state) {
    switch (state) {
    case TState::Absent:
        return "absent";
    case TState::OwnUnchanged:
        return "the program's own, unchanged";
    case TState::UsersOther:
        return "a user's other file";
    case TState::EditedSameSize:
        return "edited since, same size and modification time";
    case TState::EditedBeforeTheRecord:
        return "edited within the export's own times";
    }
    return "";
}

// The GPSTrack export's calibration: a map's, named after its picture.
constexpr int kGpsTrackEta = -1;

struct TSideCase {
    const char* what;
    const char* named; // the name the save dialog gave
    const char* side;  // the file that goes with it
    int calibration;   // the map's side file; calNone: a road book; kGpsTrackEta: a GPSTrack export
};

constexpr TSideCase kCases[] = {
    {"map picture, calibration document", "trip.png", "trip.vmr", calDocument},
    {"map picture, GPSTrack calibration", "trip.png", "trip.eta", calEta},
    {"map picture, Ozi calibration", "trip.png", "trip.map", calOziMap},
    {"road book, its map", "trip.htm", "trip_map.jpg", calNone},
    {"road book, its curve", "trip.htm", "trip_curve.gif", calNone},
    {"GPSTrack track, the map's calibration", "trip.txt", "map.eta", kGpsTrackEta},
};

class ExportSideFilesAgreedTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        AddPoint(100, 100, 100.0f);
        AddPoint(600, 200, 400.0f);
    }
    // The export of c as the save dialog hands it over: its name agreed, for scope.
    std::unique_ptr<TExporter> Exporter(const TSideCase& c, TExportScope scope) {
        std::unique_ptr<TExporter> exporter;
        if (c.calibration == kGpsTrackEta) {
            auto track = std::make_unique<TGPSTrackExporter>(&route);
            track->EtaFile = folder + c.side;
            exporter = std::move(track);
        } else if (c.calibration == calNone) {
            exporter = std::make_unique<THTMLExporter>(&route);
        } else {
            auto map = std::make_unique<TMapExporter>(&route, 200, 100);
            map->params = FitParams(0, 0, 1, 0);
            map->calibrationKind = c.calibration;
            exporter = std::move(map);
        }
        exporter->agreedFile = folder + c.named;
        exporter->scope = scope;
        return exporter;
    }
    static bool Exists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }
    // A byte of path changed in place; its modification time put back.
    static void EditKeepingTheTime(const std::string& path) {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        std::string edited = ReadBytes(path);
        edited[edited.size() / 2] ^= 0x01;
        WriteBytes(path, edited);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        ASSERT_EQ(static_cast<std::size_t>(st.st_size), edited.size());
    }

    std::string folder;
};

} // namespace

TEST_F(ExportSideFilesAgreedTest, EveryFileNamedAfterTheChosenNameIsAskedAboutUnlessItHoldsWhatWasWritten) {
    for (const TSideCase& c : kCases) {
        for (TState state : {TState::Absent, TState::OwnUnchanged, TState::UsersOther, TState::EditedSameSize,
                             TState::EditedBeforeTheRecord}) {
            SCOPED_TRACE(std::string(c.what) + ", " + StateName(state));
            route.Points.resize(2);
            folder = TempFolder();
            const std::string named = folder + c.named;
            const std::string side = folder + c.side;
            const TExportScope scope = NewExportScope();
            ScopedRecordingUi ui;
            if (state != TState::Absent && state != TState::UsersOther) {
                ASSERT_TRUE(Exporter(c, scope)->Export(named).Ok());
                ASSERT_TRUE(ui->messages.empty()) << ui->LastText();
                ASSERT_TRUE(Exists(side));
            }
            if (state == TState::UsersOther)
                WriteBytes(side, "#VERSION 42\r\nthe user's own trip of 5 points\r\n");
            if (state == TState::EditedSameSize) EditKeepingTheTime(side);
            if (state == TState::EditedBeforeTheRecord) {
                // As an edit that lands between the export's rename and its look
                // at the file: the record holds the file's times after the edit.
                platform::TContentDigest written;
                written.Add(ReadBytes(side));
                EditKeepingTheTime(side);
                RecordExported(side, written.Mark(), scope);
                ASSERT_TRUE(ExportedAndUntouched(side, scope)) << "its times tell nothing";
            }
            const std::string before = Exists(side) ? ReadBytes(side) : std::string();
            const std::string namedBefore = Exists(named) ? ReadBytes(named) : std::string();
            AddPoint(800, 650, 200.0f); // the export writes other bytes now
            if (c.calibration == kGpsTrackEta) {
                // The map's calibration does not follow the route: the map moves instead.
                route.Scaler.origin.x += 1000;
                route.Scaler.Recalculate();
            }

            ui->answers = {platform::Answer::No};
            const platform::TOutcome outcome = Exporter(c, scope)->Export(named);
            if (state == TState::Absent || state == TState::OwnUnchanged) {
                EXPECT_TRUE(outcome.Ok()) << outcome.Message();
                EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
                ASSERT_TRUE(Exists(side));
                EXPECT_NE(ReadBytes(side), before) << "not replaced";
            } else {
                EXPECT_TRUE(outcome.WasCancelled());
                if (ui->messages.size() != 1u) {
                    ADD_FAILURE() << "replaced without a question";
                    continue;
                }
                EXPECT_EQ(ui->messages[0].text,
                          qorUtil::FormatC(LoadStr(strid::AskReplaceFile).c_str(), side.c_str()));
                EXPECT_EQ(ReadBytes(side), before);
                EXPECT_EQ(Exists(named) ? ReadBytes(named) : std::string(), namedBefore)
                    << "a No wrote something";
            }
        }
    }
}

// Stop pressed while an earlier export's files are read: nothing is written and
// nothing is asked.
TEST_F(ExportSideFilesAgreedTest, StopWhileTheFilesAreReadWritesNothing) {
    folder = TempFolder();
    const TSideCase& c = kCases[2];
    const TExportScope scope = NewExportScope();
    ScopedRecordingUi ui;
    ASSERT_TRUE(Exporter(c, scope)->Export(folder + c.named).Ok());
    const std::string picture = ReadBytes(folder + c.named);
    const std::string side = ReadBytes(folder + c.side);
    AddPoint(800, 650, 200.0f);
    auto exporter = Exporter(c, scope);
    platform::TCallbackProgress progress;
    progress.Stop();
    exporter->progress = &progress;
    EXPECT_TRUE(exporter->Export(folder + c.named).WasCancelled());
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(ReadBytes(folder + c.named), picture);
    EXPECT_EQ(ReadBytes(folder + c.side), side);
}

// The road book's copies of point pictures, their thumbnails and its symbols'
// pictures x (absent, the program's own unchanged, a user's other file, edited
// since at the same size with its modification time put back): none is ever
// replaced, so none is asked about. An existing one is the program's own to
// reuse, or the user's, which stays as it is and is not linked (a copy or a
// symbol then takes another name, the copy stands for a thumbnail).
TEST_F(ExportSideFilesAgreedTest, TheRoadBooksCopiesThumbnailsAndSymbolsAreNeverReplaced) {
    const std::string source = TempFolder();
    ASSERT_TRUE(MapPattern(320, 240).save(QString::fromStdString(source + "photo.jpg")));
    const TImageList symbols = ColouredSymbols();
    const platform::TScopedHook<const TImageList> symbolPictures(GarminSymbolImages(), &symbols);
    TRoadBookOptions options;
    options.PointPictures = true;
    options.Symbols = true;
    const std::pair<const char*, const char*> sides[] = {
        {"a point picture's copy", "photo.jpg"},
        {"its thumbnail", "photo_small.jpg"},
        {"a symbol's picture", "symbol_18.gif"},
    };
    for (const auto& [what, name] : sides) {
        for (TState state :
             {TState::Absent, TState::OwnUnchanged, TState::UsersOther, TState::EditedSameSize}) {
            SCOPED_TRACE(std::string(what) + ", " + StateName(state));
            route.Points.resize(2);
            route.Points.begin()->Picture = source + "photo.jpg";
            route.Points.begin()->Symbol = 18;
            folder = TempFolder();
            const std::string page = folder + "trip.htm";
            const std::string side = folder + name;
            const TExportScope scope = NewExportScope();
            ScopedRecordingUi ui;
            const auto exportPage = [&] {
                THTMLExporter exporter(&route);
                exporter.options = options;
                exporter.agreedFile = page;
                exporter.scope = scope;
                return exporter.Export(page);
            };
            if (state == TState::OwnUnchanged || state == TState::EditedSameSize) {
                ASSERT_TRUE(exportPage().Ok());
                ASSERT_TRUE(Exists(side));
            }
            if (state == TState::UsersOther) WriteBytes(side, "the user's own file, not a picture");
            if (state == TState::EditedSameSize) EditKeepingTheTime(side);
            const std::string before = Exists(side) ? ReadBytes(side) : std::string();
            AddPoint(800, 650, 200.0f); // the export writes another page and map now

            ui->answers = {platform::Answer::No};
            const platform::TOutcome outcome = exportPage();
            EXPECT_TRUE(outcome.Ok()) << outcome.Message();
            EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
            ASSERT_TRUE(Exists(side));
            if (state == TState::Absent)
                EXPECT_FALSE(ReadBytes(side).empty());
            else
                EXPECT_EQ(ReadBytes(side), before) << "replaced";
            // The page links that file only where it holds what the export would
            // write there: its modification time tells nothing.
            const bool linked = ReadBytes(page).find("\"" + std::string(name) + "\"") != std::string::npos;
            const bool users = state == TState::UsersOther || state == TState::EditedSameSize;
            EXPECT_EQ(linked, !users) << ReadBytes(page);
        }
    }
}
