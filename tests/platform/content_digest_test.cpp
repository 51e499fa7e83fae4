// What a file holds is told by its size and a digest of its bytes, taken as the
// bytes pass in any pieces: the same bytes give the same mark however they were
// cut, and one byte changed at the same size gives another.
#include "platform/content_digest.h"

#include "peers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>

namespace {

platform::TContentMark Whole(std::string_view bytes) {
    platform::TContentDigest digest;
    digest.Add(bytes);
    return digest.Mark();
}

} // namespace

TEST(ContentDigest, TheSameBytesInAnyPiecesGiveOneMark) {
    // The empty input's digest of the public 64-bit design these rounds follow.
    EXPECT_EQ(Whole({}), (platform::TContentMark{0, 0xEF46DB3751D8E999ULL}));
    std::mt19937 random(7);
    std::string bytes;
    for (int size = 0; size <= 300; ++size) {
        const platform::TContentMark whole = Whole(bytes);
        EXPECT_EQ(whole.size, size);
        platform::TContentDigest pieces;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t take = std::min<std::size_t>(random() % 40, bytes.size() - at);
            pieces.Add(std::string_view(bytes).substr(at, take));
            at += take;
        }
        ASSERT_EQ(pieces.Mark(), whole) << size << " bytes";
        if (!bytes.empty()) {
            std::string edited = bytes;
            edited[random() % edited.size()] ^= 0x20;
            EXPECT_NE(Whole(edited), whole) << "a byte changed at " << size << " bytes";
        }
        bytes += static_cast<char>(random());
    }
}

TEST(ContentDigest, AFileIsReadOnceWithProgressAndStop) {
    const std::string path = testing_support::TempFolder() + "big.bin";
    std::string bytes(3 << 20, 'x');
    bytes[(3 << 20) - 1] = 'y';
    testing_support::WriteBytes(path, bytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::vector<std::int64_t> reports;
    platform::TCallbackProgress progress([&](std::int64_t done, std::int64_t total) {
        reports.push_back(done);
        EXPECT_EQ(total, static_cast<std::int64_t>(bytes.size()));
    });
    bool stopped = true;
    EXPECT_EQ(platform::MarkOfFile(fd, progress, stopped), Whole(bytes));
    EXPECT_FALSE(stopped);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), static_cast<std::int64_t>(bytes.size()));

    platform::TCallbackProgress stop([&](std::int64_t, std::int64_t) {});
    stop.Stop();
    EXPECT_EQ(platform::MarkOfFile(fd, stop, stopped), std::nullopt);
    EXPECT_TRUE(stopped);
    ::close(fd);
}

// A staged file's note is taken once, by the file it was made for.
TEST(ContentDigest, AStagedFilesNoteIsTakenOnce) {
    const std::string path = testing_support::TempFolder() + "staged.tmp";
    testing_support::WriteBytes(path, "staged");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(platform::TakeStagedContent(fd), std::nullopt);
    platform::NoteStagedContent(fd, Whole("staged"));
    EXPECT_EQ(platform::TakeStagedContent(fd), Whole("staged"));
    EXPECT_EQ(platform::TakeStagedContent(fd), std::nullopt);
    ::close(fd);
}
