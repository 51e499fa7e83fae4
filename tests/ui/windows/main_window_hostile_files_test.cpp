// Files that could freeze the window or pass for whole when they are not,
// through the real main window and the real document reader: a map picture that
// is a FIFO, and a document cut short.
#include "main_window_harness.h"

#include "platform/string_false_alarms.h"
#include "route/route.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace mainWindowTest;

namespace {

// A document with a map picture and a route of count points, written by the
// document writer.
void WriteWalk(const std::string& path, const std::string& picture, int count) {
    TRoute doc;
    doc.Scaler.picturePath = picture;
    for (int i = 0; i < count; ++i) {
        TPos pos;
        pos.x = 500100 + i;
        pos.y = 4800100 + 2 * i;
        doc.AddPoint(pos, TAltitude(float(300 + i)), false, false, "", "");
    }
    ASSERT_TRUE(doc.WriteDocument(path, platform::TNameOrigin::User));
}

struct HostileFiles : MainWindow {
    HostileFiles() {
        window->SetDocumentFiles(
            {[](TRoute& d, const std::string& f, platform::TProgress& pr) { return d.ReadDocument(f, pr); },
             [](TRoute& d, const std::string& f, platform::TProgress& pr) {
                 return d.WriteDocument(f, platform::TNameOrigin::User, pr);
             }});
    }
};

} // namespace

// File > Open of a document whose map picture is a FIFO (nobody writes into it):
// the document opens, the window says why the picture is not loaded, and goes on;
// choosing such a file as the map says so and changes nothing.
STRING_FALSE_ALARMS_OFF
TEST_F(HostileFiles, AMapPictureThatIsAFifoIsSaidAndTheWindowGoesOn) {
    const std::string fifo = folder + "scan.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string path = folder + "walk.vmr";
    WriteWalk(path, fifo, 10);
    ui->fileAnswers.push_back({path});
    Item("mnuOpen")->trigger();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text,
              "Can not load '" + fifo + "' picture file\nIt is not a regular file: it is not read.");
    EXPECT_EQ(window->Document().Points.size(), 10u);
    EXPECT_EQ(window->Document().Scaler.picturePath, fifo) << "the link is kept for the next save";
    EXPECT_TRUE(window->Document().Scaler.picture->isNull());
    EXPECT_FALSE(window->IsBusy());

    const std::string other = folder + "other.jpg";
    ASSERT_EQ(mkfifo(other.c_str(), 0600), 0);
    ui->fileAnswers.push_back({other});
    Item("mnuFileOpenMap")->trigger();
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[1].text, "'" + other + "' is not a regular file: it is not read.");
    EXPECT_EQ(window->Document().Scaler.picturePath, fifo);
    EXPECT_FALSE(window->Document().Modified);
}

// File > Open and File > Open map of a link that leads back to itself say so, and
// change nothing (the open passed it over in silence, as a missing file).
TEST_F(HostileFiles, ALinkInALoopIsSaidAndNothingChanges) {
    const std::string loop = folder + "loop.vmr";
    ASSERT_EQ(symlink("loop.vmr", loop.c_str()), 0);
    const std::string said = "'" + loop + "' is a link that leads back to itself: it is not read.";
    ui->fileAnswers.push_back({loop});
    Item("mnuOpen")->trigger();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, said);
    EXPECT_TRUE(window->Document().FileName.empty());
    ui->fileAnswers.push_back({loop});
    Item("mnuFileOpenMap")->trigger();
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[1].text, said);
    EXPECT_FALSE(window->Document().Modified);
}

// File > Open of a document cut in the middle of a record: the records before
// the cut open, the window says the file is damaged, and offers no import.
TEST_F(HostileFiles, ACutDocumentOpensWithWhatWasReadAndSaysSo) {
    const std::string path = folder + "cut walk.vmr";
    WriteWalk(path, "", 100);
    const std::string text = ReadBytes(path);
    const std::size_t record = text.find("\n500160 4800220 ");
    ASSERT_NE(record, std::string::npos);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(record + 10)), 0); // "500160 48"
    ui->fileAnswers.push_back({path});
    Item("mnuOpen")->trigger();
    ASSERT_EQ(ui->messages.size(), 1u) << ui->LastText();
    EXPECT_EQ(ui->messages[0].text,
              "'" + path +
                  "' is damaged: its last line is cut short, and that line is not read. "
                  "What was read before it is kept.");
    ASSERT_EQ(window->Document().Points.size(), 60u);
    EXPECT_EQ(window->Document().Points.back().Pos.y, 4800218);
    EXPECT_EQ(window->Document().Name, "cut walk");
    ASSERT_EQ(VisibleRecentItems().size(), 1u);
}
STRING_FALSE_ALARMS_ON
