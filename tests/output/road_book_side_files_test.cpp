// The files beside the road book page are names the program made. The export
// makes every one of them first, then asks one question naming the existing
// files it would replace: a file that already holds what it would write is not
// named, a No writes nothing at all, and a picture copy never replaces the
// user's own file of its name nor takes a name the export writes itself.
#include "output_test_support.h"

#include "../support/file_size_limit.h"
#include "../support/peers.h"
#include "../support/recording_ui.h"
#include "../support/write_targets.h"
#include "foundation/c_format.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/road_book.h"
#include "route/symbol_images.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <random>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using testing_support::ReadBytes;
using testing_support::ScopedRecordingUi;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

class RoadBookSideFilesTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        AddPoint(100, 100, 1000.0f);
        AddPoint(400, 300, 1100.0f);
        source = TempFolder();
        ASSERT_TRUE(MapPattern(320, 240).save(QString::fromStdString(source + "photo.jpg")));
        route.Points.begin()->Picture = source + "photo.jpg";
        options.PointPictures = true;
    }

    platform::TOutcome Export(const TAgreed& agreed = {}) {
        return ExportRoadBook(route, options, folder + "trip.htm", {}, agreed);
    }
    std::string Page() const { return ReadBytes(folder + "trip.htm"); }
    static std::string Asked(const std::string& path) {
        return qorUtil::FormatC(LoadStr(strid::AskReplaceFile).c_str(), path.c_str());
    }
    // The one question naming several files, in the order given.
    static std::string AskedOf(const std::vector<std::string>& paths) {
        std::string names;
        for (const std::string& path : paths)
            names += "'" + path + "'\n";
        return qorUtil::FormatC(LoadStr(strid::AskReplaceFiles).c_str(), names.c_str());
    }
    // Every file of the folder with its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files))
            files[name.toStdString()] = ReadBytes(folder + name.toStdString());
        return files;
    }

    std::string folder = TempFolder();
    std::string source;
    TRoadBookOptions options;
};

QSize PictureSize(const std::string& path) {
    return QImage(QString::fromStdString(path)).size();
}

} // namespace

// The user's own photo.jpg beside the page, and a point linking another folder's
// photo.jpg: the copy takes the next free name, without a question.
TEST_F(RoadBookSideFilesTest, AUsersFileOfTheCopysNameKeepsItAndTheCopyTakesTheNextName) {
    QImage own(50, 40, QImage::Format_RGB32);
    own.fill(Qt::green);
    ASSERT_TRUE(own.save(QString::fromStdString(folder + "photo.jpg")));
    const std::string theirs = ReadBytes(folder + "photo.jpg");
    ScopedRecordingUi ui;
    ASSERT_TRUE(Export().Ok());
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(ReadBytes(folder + "photo.jpg"), theirs) << "the user's picture was replaced";
    // The page links the copy it wrote, under a name of its own.
    EXPECT_EQ(Page().find("href=\"photo.jpg\""), std::string::npos);
    EXPECT_NE(Page().find("<a href=\"photo_2.jpg\">"), std::string::npos);
    EXPECT_NE(Page().find("src=\"photo_2_small.jpg\""), std::string::npos);
    EXPECT_EQ(PictureSize(folder + "photo_2.jpg"), QSize(320, 240));

    // The next export reuses that copy and asks nothing: every file it would
    // write holds that already.
    const std::map<std::string, std::string> before = Files();
    ASSERT_TRUE(Export().Ok());
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(Files(), before);
}

// A file of the copy's name that holds the very picture is the copy: linked, and not asked about.
TEST_F(RoadBookSideFilesTest, AFileHoldingThePictureItselfIsTheCopy) {
    WriteBytes(folder + "photo.jpg", ReadBytes(source + "photo.jpg"));
    ScopedRecordingUi ui;
    ASSERT_TRUE(Export().Ok());
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_NE(Page().find("<a href=\"photo.jpg\">"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "photo_2.jpg")));
}

// The thumbnail's name taken by a file of the user's: kept, and the copy stands for it.
TEST_F(RoadBookSideFilesTest, AThumbnailNameTakenByTheUsersFileLinksTheCopy) {
    WriteBytes(folder + "photo_small.jpg", "the user's own notes, not a picture");
    ScopedRecordingUi ui;
    ASSERT_TRUE(Export().Ok());
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_EQ(ReadBytes(folder + "photo_small.jpg"), "the user's own notes, not a picture");
    EXPECT_NE(Page().find("<a href=\"photo.jpg\">"), std::string::npos) << Page();
    EXPECT_NE(Page().find("src=\"photo.jpg\""), std::string::npos) << Page();
    EXPECT_EQ(Page().find("photo_small.jpg"), std::string::npos) << Page();
}

// The map and curve pictures of the page, files of the user's: one question names
// both; a No writes nothing at all (no page without its map), a Yes writes all.
TEST_F(RoadBookSideFilesTest, TheMapAndCurvePicturesAreAskedAboutInOneQuestion) {
    options.PointPictures = false;
    WriteBytes(folder + "trip_map.jpg", "the user's map");
    WriteBytes(folder + "trip_curve.gif", "the user's curve");
    const std::map<std::string, std::string> before = Files();
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::No};
    const platform::TOutcome declined = Export();
    EXPECT_TRUE(declined.WasCancelled());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, AskedOf({folder + "trip_map.jpg", folder + "trip_curve.gif"}));
    EXPECT_EQ(Files(), before) << "a No wrote something";

    ui->messages.clear();
    ui->answers = {platform::Answer::Yes};
    ASSERT_TRUE(Export().Ok());
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(Page().find("src=\"trip_map.jpg\""), std::string::npos);
    EXPECT_NE(Page().find("src=\"trip_curve.gif\""), std::string::npos);
    EXPECT_FALSE(PictureSize(folder + "trip_map.jpg").isEmpty());
    EXPECT_FALSE(PictureSize(folder + "trip_curve.gif").isEmpty());
}

// A re-export after the document changed: one question, naming the page and the
// pictures that change with it; with the page agreed to beforehand (the save
// dialog asked), the pictures named after it are still asked about, until an
// export of the same scope wrote them and they are left as written.
TEST_F(RoadBookSideFilesTest, AReExportAsksOneQuestionOrNoneWhenThePageWasAgreed) {
    std::next(route.Points.begin())->Name = "Summit";
    ScopedRecordingUi ui;
    ASSERT_TRUE(Export().Ok());
    ASSERT_TRUE(ui->messages.empty()) << "a first export into a fresh folder asks nothing";
    const std::map<std::string, std::string> first = Files();

    AddPoint(700, 500, 1300.0f); // the page, its map and its curve change; the photo does not
    ui->answers = {platform::Answer::No};
    EXPECT_TRUE(Export().WasCancelled());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text,
              AskedOf({folder + "trip.htm", folder + "trip_map.jpg", folder + "trip_curve.gif"}));
    EXPECT_EQ(Files(), first) << "a No wrote something";

    ui->messages.clear();
    ui->answers = {platform::Answer::Yes};
    const TExportScope scope = NewExportScope();
    ASSERT_TRUE(Export({folder + "trip.htm", scope}).Ok());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, AskedOf({folder + "trip_map.jpg", folder + "trip_curve.gif"}));
    EXPECT_NE(Files(), first);
    EXPECT_NE(Page().find("Summit"), std::string::npos);

    AddPoint(750, 550, 1350.0f);
    ui->messages.clear();
    ASSERT_TRUE(Export({folder + "trip.htm", scope}).Ok());
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// Point pictures named as files the export writes itself (its map, its curve, a
// symbol, a thumbnail): copied under other names, so that the page's map is the
// map and each cell shows its own photo.
TEST_F(RoadBookSideFilesTest, ACopyNeverTakesANameTheExportWritesItself) {
    const char* names[] = {"trip_map.jpg", "trip_curve.gif", "symbol_3.gif", "photo_small.jpg"};
    route.Points.clear();
    int i = 0;
    for (const char* name : names) {
        QImage photo(30 + i, 20, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(60 * i, 255, 255));
        ASSERT_TRUE(SavePictureFile(photo, source + name, platform::TNameOrigin::User).Ok());
        AddPoint(100 + 100 * i, 100 + 50 * i, 1000.0f);
        route.Points.back().Picture = source + name;
        route.Points.back().Name = std::string("P") + std::to_string(i);
        ++i;
    }
    ScopedRecordingUi ui;
    ASSERT_TRUE(Export().Ok());
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    const std::string page = Page();
    EXPECT_NE(page.find("<img src=\"trip_map.jpg\" alt=\"trip_map\""), std::string::npos) << page;
    EXPECT_NE(page.find("<img src=\"trip_curve.gif\" alt=\"trip_curve\""), std::string::npos) << page;
    i = 0;
    for (const std::string copy :
         {"trip_map_2.jpg", "trip_curve_2.gif", "symbol_3_2.gif", "photo_small_2.jpg"}) {
        SCOPED_TRACE(copy);
        EXPECT_NE(page.find("<a href=\"" + copy + "\">"), std::string::npos) << page;
        EXPECT_EQ(ReadBytes(folder + copy), ReadBytes(source + names[i]));
        ++i;
    }
    EXPECT_EQ(page.find("href=\"trip_map.jpg\""), std::string::npos)
        << "a point links the road book's own map";
    EXPECT_GT(PictureSize(folder + "trip_map.jpg").width(), 100) << "the map was replaced by a photo";
}

// A side file that the program holds open (the map picture of the document) is
// never replaced: the export says so before it writes anything.
TEST_F(RoadBookSideFilesTest, AHeldFileAmongTheSideFilesEndsTheExportBeforeAnyWrite) {
    options.PointPictures = false;
    WriteBytes(folder + "trip_map.jpg", "the document's map");
    const testing_support::ScopedHeldFiles held({folder + "trip_map.jpg"});
    ScopedRecordingUi ui;
    const platform::TOutcome outcome = Export();
    EXPECT_FALSE(outcome.Ok());
    EXPECT_EQ(outcome.Message(),
              qorUtil::FormatC(LoadStr(strid::SaveHeldFile).c_str(), (folder + "trip_map.jpg").c_str()));
    EXPECT_EQ(ReadBytes(folder + "trip_map.jpg"), "the document's map");
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files), QStringList{"trip_map.jpg"});
}

// A point picture cut short (its header reads, its pixels do not) makes no
// thumbnail: the cell says the picture cannot be shown, as for any file that is
// no picture, and no empty or unlinked file is left beside the page. Once the
// picture is whole again, the next export copies it and makes its thumbnail.
TEST_F(RoadBookSideFilesTest, APictureCutShortIsSaidInItsCellAndLeavesNoFileBehind) {
    ASSERT_TRUE(MapPattern(640, 480).save(QString::fromStdString(source + "photo.jpg")));
    const std::string whole = ReadBytes(source + "photo.jpg");
    WriteBytes(source + "photo.jpg", whole.substr(0, whole.size() / 2));
    ScopedRecordingUi ui;
    ASSERT_TRUE(Export().Ok());
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_NE(Page().find(source + "photo.jpg is not a picture"), std::string::npos) << Page();
    EXPECT_EQ(Page().find("photo.jpg\""), std::string::npos) << Page();
    EXPECT_EQ(Page().find("photo_small.jpg"), std::string::npos) << Page();
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Files()) {
        names.push_back(name);
        EXPECT_FALSE(bytes.empty()) << name << " is empty";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"trip.htm", "trip_curve.gif", "trip_map.jpg"}));

    WriteBytes(source + "photo.jpg", whole);
    ASSERT_TRUE(Export(folder + "trip.htm").Ok()); // the page changes: the user agreed in the save dialog
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_NE(Page().find("<a href=\"photo.jpg\">"), std::string::npos) << Page();
    EXPECT_NE(Page().find("<img src=\"photo_small.jpg\""), std::string::npos) << Page();
    EXPECT_EQ(PictureSize(folder + "photo_small.jpg"), QSize(100, 75));
    EXPECT_EQ(ReadBytes(folder + "photo.jpg"), whole);
}

// The copy of a point picture that cannot be written (a full disk) ends the
// export with the reason, naming the copy, before anything is put in place: no
// empty copy is left to be taken for the user's own file at the next export.
TEST_F(RoadBookSideFilesTest, ACopyThatCannotBeWrittenEndsTheExportWithItsReason) {
    QImage noise(1200, 1000, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random() & 0xFFFFFF);
    ASSERT_TRUE(noise.save(QString::fromStdString(source + "photo.jpg"), "JPEG", 95));
    ASSERT_GT(ReadBytes(source + "photo.jpg").size(), 1000000u);
    ScopedRecordingUi ui;
    platform::TOutcome outcome;
    {
        const testing_support::ScopedFileSizeLimit full(400000); // the page, map and thumbnail fit
        outcome = Export();
    }
    EXPECT_FALSE(outcome.Ok());
    EXPECT_EQ(outcome.Message(), qorUtil::FormatC(LoadStr(strid::SaveFailedBecause).c_str(),
                                                  (folder + "photo.jpg").c_str(), std::strerror(EFBIG)));
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_TRUE(Files().empty()) << Files().begin()->first;

    // With room again, the copy is the picture, under its own name.
    ASSERT_TRUE(Export().Ok());
    EXPECT_EQ(ReadBytes(folder + "photo.jpg"), ReadBytes(source + "photo.jpg"));
    EXPECT_NE(Page().find("<a href=\"photo.jpg\">"), std::string::npos) << Page();
    EXPECT_NE(Page().find("<img src=\"photo_small.jpg\""), std::string::npos) << Page();
}

// A point's symbol is linked only when its picture was made: without the
// symbol's picture the cell keeps the name alone, and no file is named that
// is not there.
TEST_F(RoadBookSideFilesTest, ASymbolIsLinkedOnlyWhenItsPictureWasMade) {
    options.PointPictures = false;
    options.Symbols = true;
    route.Points.begin()->Symbol = 18;
    const TImageList symbols = ColouredSymbols();
    for (const bool pictures : {false, true}) {
        SCOPED_TRACE(pictures ? "with the symbols' pictures" : "without them");
        folder = TempFolder();
        GarminSymbolImages().Install(pictures ? &symbols : nullptr);
        ScopedRecordingUi ui;
        const platform::TOutcome outcome = Export();
        GarminSymbolImages().Install(nullptr);
        ASSERT_TRUE(outcome.Ok()) << outcome.Message();
        EXPECT_EQ(Page().find("src=\"symbol_18.gif\"") != std::string::npos, pictures) << Page();
        EXPECT_EQ(PictureSize(folder + "symbol_18.gif"), pictures ? QSize(16, 16) : QSize(0, 0));
    }
}

// Stop pressed while the point pictures are read (a thumbnail made, a copy already
// beside the page compared): nothing is written, and nothing is asked.
TEST_F(RoadBookSideFilesTest, StopWhileThePointPicturesAreReadWritesNothing) {
    ScopedRecordingUi ui;
    for (const bool copyThere : {false, true}) {
        SCOPED_TRACE(copyThere ? "a copy beside the page, compared" : "a thumbnail to make");
        folder = TempFolder();
        // Another file of the copy's size: only its bytes tell it from the picture.
        if (copyThere)
            WriteBytes(folder + "photo.jpg", std::string(ReadBytes(source + "photo.jpg").size(), 'x'));
        const std::map<std::string, std::string> before = Files();
        platform::TCallbackProgress progress;
        progress.Stop();
        EXPECT_TRUE(ExportRoadBook(route, options, folder + "trip.htm", {}, {}, progress).WasCancelled());
        EXPECT_EQ(Files(), before);
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    }
}

// The point's picture in the page's own folder is its own copy: edited in place (turned
// a quarter) between two exports of one window opening, its thumbnail follows it.
TEST_F(RoadBookSideFilesTest, TheThumbnailOfAPictureEditedInPlaceFollowsIt) {
    ASSERT_TRUE(MapPattern(320, 240).save(QString::fromStdString(folder + "photo.jpg")));
    route.Points.begin()->Picture = folder + "photo.jpg";
    const TAgreed agreed({}, NewExportScope());
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::Yes, platform::Answer::Yes};
    ASSERT_TRUE(Export(agreed).Ok()) << ui->LastText();
    ASSERT_EQ(PictureSize(folder + "photo_small.jpg"), QSize(100, 75));
    ASSERT_TRUE(MapPattern(240, 320).save(QString::fromStdString(folder + "photo.jpg")));
    ASSERT_TRUE(Export(agreed).Ok()) << ui->LastText();
    EXPECT_NE(Page().find("href=\"photo.jpg\""), std::string::npos) << Page();
    EXPECT_EQ(PictureSize(folder + "photo_small.jpg"), QSize(75, 100)) << "a stale thumbnail is linked";
}

// A picture on many points is read once an export, however many points link it: the
// reads that the export reports are those of one point.
TEST_F(RoadBookSideFilesTest, APictureOfManyPointsIsReadOnceAnExport) {
    const auto readsOfAnExport = [&] {
        struct TCount : platform::TProgress {
            int ends = 0; // files read to their end
            void Report(std::int64_t done, std::int64_t total) override { ends += done == total; }
        } count;
        EXPECT_TRUE(ExportRoadBook(route, options, folder + "trip.htm", {}, {}, count).Ok());
        return count.ends;
    };
    // The copy is there before: each export compares it with the picture.
    folder = TempFolder();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(source + "photo.jpg"),
                            QString::fromStdString(folder + "photo.jpg")));
    route.Points.resize(1);
    const int onePoint = readsOfAnExport();
    EXPECT_GT(onePoint, 0) << "the copy is compared";
    folder = TempFolder();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(source + "photo.jpg"),
                            QString::fromStdString(folder + "photo.jpg")));
    for (int i = 0; i < 20; ++i) {
        AddPoint(110 + i, 120 + i, 1000.0f);
        route.Points.back().Picture = source + "photo.jpg";
    }
    EXPECT_EQ(readsOfAnExport(), onePoint);
}
