#include "foundation/trace.h"

#include "peers.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qorUtil;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// Points the home folder (and with no desktop folder in it, the trace) at a temporary folder.
class TraceFolder : public ::testing::Test {
protected:
    void SetUp() override {
        savedHome_ = qgetenv("HOME");
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        folder_ = TempFolder();
        qputenv("HOME", QByteArray::fromStdString(folder_));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder_ + ".config"));
        path_ = TraceFileName();
        Trace(nullptr); // start afresh
    }
    void TearDown() override {
        qputenv("HOME", savedHome_);
        if (savedConfig_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig_);
    }
    std::string Body() const {
        return ReadBytes(path_).substr(std::string("Tervolen TRACE FILE\r\n\r\n").size());
    }

    QByteArray savedHome_, savedConfig_;
    std::string folder_, path_;
};

} // namespace

TEST_F(TraceFolder, FileLiesOnTheDesktopAndStartsWithItsHeader) {
    EXPECT_EQ(path_, folder_ + "Tervolen-trace.txt");
    EXPECT_EQ(ReadBytes(path_), "Tervolen TRACE FILE\r\n\r\n");
    Trace("%s %d %.1f\n", "line", 1, 0.5);
    Trace("été\n");
    EXPECT_EQ(Body(), "line 1 0.5\r\n\xE9t\xE9\r\n");
    Trace(nullptr);
    EXPECT_EQ(ReadBytes(path_), "Tervolen TRACE FILE\r\n\r\n");
}

// A FIFO or a link to a device in the trace file's place is left as it is, and
// the program goes on (the open of the FIFO waited for a reader for ever).
TEST_F(TraceFolder, AFifoOrADeviceInThePlaceOfTheTraceFileIsLeftAlone) {
    for (const bool fifo : {true, false}) {
        ASSERT_EQ(unlink(path_.c_str()), 0);
        ASSERT_EQ(fifo ? mkfifo(path_.c_str(), 0644) : symlink("/dev/null", path_.c_str()), 0);
        Trace(nullptr);
        Trace("line\n");
        struct stat st {};
        ASSERT_EQ(lstat(path_.c_str(), &st), 0);
        EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode)) << fifo;
    }
}

TEST_F(TraceFolder, LongTextsAreTracedWhole) {
    const std::string big(10000, 'z');
    Trace("%s", big.c_str());
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>('A' + i % 26);
    TraceDump(bytes);
    const std::string body = Body();
    EXPECT_EQ(body.substr(0, big.size()), big);
    const std::size_t firstLineEnd = body.find("\r\n", big.size());
    EXPECT_EQ(firstLineEnd - big.size(), 300u * 4);
}

TEST_F(TraceFolder, CharsStringsAndDumps) {
    TraceChar(0x0D);
    TraceChar(0xE9);
    TraceChar('A');
    Trace("|");
    TraceString(std::string("a\x01", 2));
    TraceDump("A\n");
    TraceDump(nullptr, 0);
    EXPECT_EQ(Body(), "<0D><E9>A|a<01>\r\n065 010 \r\n A   \xB7  \r\n** empty **\r\n");
}
