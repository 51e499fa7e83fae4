// The files beside the road book page are names the program made: one that is
// already there (the user's own picture, a camera name of another trip) is
// asked about before it is replaced; a No keeps it, and the page links only
// pictures this export wrote.
#include "output_test_support.h"

#include "../support/peers.h"
#include "../support/recording_ui.h"
#include "../support/write_targets.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "output/road_book.h"

#include <QDir>
#include <QImage>

#include <string>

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

    platform::TOutcome Export() { return ExportRoadBook(route, options, folder + "trip.htm"); }
    std::string Page() const { return ReadBytes(folder + "trip.htm"); }
    static std::string Asked(const std::string& path) {
        return qorUtil::FormatC(LoadStr(strid::AskReplaceFile).c_str(), path.c_str());
    }

    std::string folder = TempFolder();
    std::string source;
    TRoadBookOptions options;
};

QSize PictureSize(const std::string& path) {
    return QImage(QString::fromStdString(path)).size();
}

} // namespace

// The user's own photo.jpg beside the page, and a point linking another folder's photo.jpg.
TEST_F(RoadBookSideFilesTest, AFileOfTheCopysNameIsAskedAboutAndANoKeepsIt) {
    QImage own(50, 40, QImage::Format_RGB32);
    own.fill(Qt::green);
    ASSERT_TRUE(own.save(QString::fromStdString(folder + "photo.jpg")));
    const std::string theirs = ReadBytes(folder + "photo.jpg");
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::No};
    ASSERT_TRUE(Export().Ok());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, Asked(folder + "photo.jpg"));
    EXPECT_EQ(ReadBytes(folder + "photo.jpg"), theirs) << "the user's picture was replaced";
    // The page links the copy it wrote, under a name of its own.
    EXPECT_EQ(Page().find("href=\"photo.jpg\""), std::string::npos);
    EXPECT_NE(Page().find("<a href=\"photo_2.jpg\">"), std::string::npos);
    EXPECT_NE(Page().find("src=\"photo_2_small.jpg\""), std::string::npos);
    EXPECT_EQ(PictureSize(folder + "photo_2.jpg"), QSize(320, 240));

    // The next export reuses that copy: it asks of the pictures it replaces (the
    // map, the curve) and again of the user's file.
    ui->messages.clear();
    ui->answers = {platform::Answer::Yes, platform::Answer::No, platform::Answer::Yes};
    ASSERT_TRUE(Export().Ok());
    EXPECT_EQ(ReadBytes(folder + "photo.jpg"), theirs);
    EXPECT_NE(Page().find("<a href=\"photo_2.jpg\">"), std::string::npos);
    ASSERT_EQ(ui->messages.size(), 3u);
    EXPECT_EQ(ui->messages[0].text, Asked(folder + "trip_map.jpg"));
    EXPECT_EQ(ui->messages[1].text, Asked(folder + "photo.jpg"));
    EXPECT_EQ(ui->messages[2].text, Asked(folder + "trip_curve.gif"));
}

TEST_F(RoadBookSideFilesTest, AYesReplacesTheFileWithTheCopy) {
    QImage own(50, 40, QImage::Format_RGB32);
    own.fill(Qt::green);
    ASSERT_TRUE(own.save(QString::fromStdString(folder + "photo.jpg")));
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::Yes};
    ASSERT_TRUE(Export().Ok());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(PictureSize(folder + "photo.jpg"), QSize(320, 240));
    EXPECT_NE(Page().find("<a href=\"photo.jpg\">"), std::string::npos);
}

// The thumbnail's name taken by a file of the user's: kept, and the copy stands for it.
TEST_F(RoadBookSideFilesTest, AThumbnailNameTakenByTheUsersFileLinksTheCopy) {
    WriteBytes(folder + "photo_small.jpg", "the user's own notes, not a picture");
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::No};
    ASSERT_TRUE(Export().Ok());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, Asked(folder + "photo_small.jpg"));
    EXPECT_EQ(ReadBytes(folder + "photo_small.jpg"), "the user's own notes, not a picture");
    EXPECT_NE(Page().find("<a href=\"photo.jpg\">"), std::string::npos) << Page();
    EXPECT_NE(Page().find("src=\"photo.jpg\""), std::string::npos) << Page();
    EXPECT_EQ(Page().find("photo_small.jpg"), std::string::npos) << Page();
}

// The map and curve pictures of the page: a file of that name is asked about; a No
// keeps it and the page leaves its paragraph out.
TEST_F(RoadBookSideFilesTest, TheMapAndCurvePicturesAreAskedAbout) {
    options.PointPictures = false;
    WriteBytes(folder + "trip_map.jpg", "the user's map");
    WriteBytes(folder + "trip_curve.gif", "the user's curve");
    ScopedRecordingUi ui;
    ui->answers = {platform::Answer::No, platform::Answer::Yes};
    ASSERT_TRUE(Export().Ok());
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[0].text, Asked(folder + "trip_map.jpg"));
    EXPECT_EQ(ui->messages[1].text, Asked(folder + "trip_curve.gif"));
    EXPECT_EQ(ReadBytes(folder + "trip_map.jpg"), "the user's map");
    EXPECT_EQ(Page().find("trip_map.jpg"), std::string::npos);
    EXPECT_NE(Page().find("src=\"trip_curve.gif\""), std::string::npos);
    EXPECT_FALSE(PictureSize(folder + "trip_curve.gif").isEmpty());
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
