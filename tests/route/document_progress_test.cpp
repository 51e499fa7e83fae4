// Open and save of documents report their progress and can be stopped: a
// stopped open leaves the open document as it was, a stopped save the previous
// file (and no other file beside it).
#include "document_test_support.h"

#include <QDir>

namespace {

// Each test gets a fresh route big enough for several progress reports within one save or open:
// 10000 route points and 5000 beacon points, 15000 records in all.
class DocumentProgressTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeUtmFrame(big.Scaler, 448000, 5411000, 1000);
        for (int i = 0; i < 10000; ++i)
            big.Points.push_back(PointAt(448000 + i, 5411000, 100));
        // A new TRoute already holds one beacon set, so index 0 is valid without adding a set.
        for (int i = 0; i < 5000; ++i)
            big.BaliseSets[0].Points.push_back(PointAt(449000 + i, 5412000, 100));
    }
    // QDir sorts the names by default, so two listings of an unchanged folder compare equal
    // element by element. Subfolders are left out.
    static std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files))
            names.push_back(name.toStdString());
        return names;
    }
    TRoute big;
};

TEST_F(DocumentProgressTest, ReportsUpToTheWholeFile) {
    const std::string path = Folder().root + "big.vmr";
    std::vector<std::pair<std::int64_t, std::int64_t>> writes, reads;
    platform::TCallbackProgress writing(
        [&](std::int64_t done, std::int64_t total) { writes.emplace_back(done, total); });
    ASSERT_TRUE(big.WriteDocument(path, platform::TNameOrigin::User, writing));
    ASSERT_GE(writes.size(), 3u);
    // A save counts records, not bytes: 10000 route points plus 5000 beacon points give the total
    // of 15000, and the last report must reach it.
    EXPECT_EQ(writes.back(), std::make_pair(std::int64_t{15000}, std::int64_t{15000}));
    platform::TCallbackProgress reading(
        [&](std::int64_t done, std::int64_t total) { reads.emplace_back(done, total); });
    TRoute read;
    ASSERT_TRUE(read.ReadDocument(path, reading));
    EXPECT_EQ(read.Points.size(), 10000u);
    ASSERT_GE(reads.size(), 3u);
    const std::int64_t size = static_cast<std::int64_t>(QFileInfo(QString::fromStdString(path)).size());
    // An open counts bytes, so its last report is the file size on both sides, unlike the record
    // count of the save.
    EXPECT_EQ(reads.back(), std::make_pair(size, size));
    // Equal neighbours are allowed; only a step backwards fails.
    for (std::size_t i = 1; i < reads.size(); ++i)
        EXPECT_LE(reads[i - 1].first, reads[i].first);
}

TEST_F(DocumentProgressTest, StoppedOpenLeavesTheDocumentAsItWas) {
    const std::string path = Folder().root + "big.vmr";
    ASSERT_TRUE(big.WriteDocument(path, platform::TNameOrigin::User));
    TRoute open;
    // This frame and the single point differ from those in the file, so any part of it that leaks
    // into the open document shows in the checks below.
    MakeUtmFrame(open.Scaler, 500000, 5000000, 2000);
    open.Points.push_back(PointAt(500100, 5000100, 7));
    open.Points.front().Name = "mine";
    open.Name = "open";
    open.FileName = Folder().root + "open.vmr";
    open.Notes = "my notes";
    open.Modified = true;
    open.SetCurrent(open.Points.begin());
    platform::TCallbackProgress progress;
    // The stop is asked for before the read begins, so the outcome doesn't depend on timing.
    progress.Stop();
    const platform::TOutcome outcome = open.ReadDocument(path, progress);
    EXPECT_FALSE(outcome);
    // A stop is told apart from a failure by WasCancelled, and its empty message leaves the caller
    // nothing to show.
    EXPECT_TRUE(outcome.WasCancelled());
    EXPECT_TRUE(outcome.Message().empty());
    ASSERT_EQ(open.Points.size(), 1u);
    EXPECT_EQ(open.Points.front().Name, "mine");
    // Current is an iterator into Points, so it must still refer to the list the document holds
    // now.
    EXPECT_EQ(open.Current, open.Points.begin());
    EXPECT_EQ(open.Name, "open");
    EXPECT_EQ(open.FileName, Folder().root + "open.vmr");
    EXPECT_EQ(open.Notes, "my notes");
    EXPECT_TRUE(open.Modified);
    EXPECT_DOUBLE_EQ(open.Scaler.origin.x, 500000);
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(DocumentProgressTest, StoppedSaveLeavesThePreviousFile) {
    const std::string path = Folder().root + "doc.vmr";
    TRoute small;
    MakeUtmFrame(small.Scaler, 448000, 5411000, 1000);
    small.Points.push_back(PointAt(448100, 5411100, 1));
    ASSERT_TRUE(small.WriteDocument(path, platform::TNameOrigin::User));
    const std::string before = testing_support::ReadBytes(path);
    const std::vector<std::string> filesBefore = FilesIn(Folder().root);

    // Name and path differ from the save target, so a stopped save that had already taken over the
    // new path would be noticed.
    big.FileName = Folder().root + "elsewhere.vmr";
    big.Name = "elsewhere";
    big.Modified = true;
    platform::TCallbackProgress progress;
    progress.Stop();
    EXPECT_FALSE(big.WriteDocument(path, platform::TNameOrigin::User, progress));
    EXPECT_EQ(testing_support::ReadBytes(path), before);
    EXPECT_EQ(FilesIn(Folder().root), filesBefore); // no temporary file left
    EXPECT_EQ(big.FileName, Folder().root + "elsewhere.vmr");
    EXPECT_EQ(big.Name, "elsewhere");
    EXPECT_TRUE(big.Modified);
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

} // namespace
