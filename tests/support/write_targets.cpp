/*
 * Builds, runs and checks one row of a writer's table of cases. RunTargetCase places the target,
 * loads the row's answers into the recording user interface, calls the writer and compares what
 * was asked and returned with the row. TargetReplaced then looks at the path again; it relies on
 * the ".real" and ".dev" names that PlaceTarget gave and on kTargetBefore as the contents of
 * before.
 */
#include "write_targets.h"

#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>

namespace testing_support {
namespace {

// readlink puts no null at the end of the text, so the string takes its length from the result. A
// failure gives an empty string, which matches no device path in TargetReplaced.
std::string LinkText(const std::string& path) {
    std::array<char, 4096> buffer{};
    const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

} // namespace

const char* TargetName(TTarget target) {
    switch (target) {
    case TTarget::Held:
        return "the open document";
    case TTarget::Theirs:
        return "a file the write did not create";
    case TTarget::Protected:
        return "a protected file";
    case TTarget::LinkToFile:
        return "a link to a file";
    case TTarget::LinkToNone:
        return "a link to a new name";
    case TTarget::Fifo:
        return "a FIFO";
    case TTarget::LinkToDevice:
        return "a link to a device";
    case TTarget::Unread:
        return "a file that could not be read";
    }
    return "?";
}

// Each row needs a path where nothing stands yet: symlink and mkfifo fail on a name that exists.
void PlaceTarget(TTarget target, const std::string& path) {
    switch (target) {
    case TTarget::Held:
    case TTarget::Theirs:
        WriteBytes(path, kTargetBefore);
        break;
    case TTarget::Protected:
        WriteBytes(path, kTargetBefore);
        // Set by chmod, so the mode is exactly 0444 whatever the umask; TargetReplaced compares it
        // with that.
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        break;
    case TTarget::LinkToFile:
        WriteBytes(path + ".real", kTargetBefore);
        [[fallthrough]];
    case TTarget::LinkToNone:
        ASSERT_EQ(symlink((path + ".real").c_str(), path.c_str()), 0);
        break;
    case TTarget::Fifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
    case TTarget::LinkToDevice: {
        // A node of the test's own: a write that went through the link by mistake
        // harms nothing of the machine's.
        const std::string device = path + ".dev";
        // Making a device node takes a privilege that ordinary users lack. The FIFO used instead
        // is no regular file either, and TargetReplaced accepts both.
        if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            ASSERT_EQ(mkfifo(device.c_str(), 0644), 0);
        ASSERT_EQ(symlink(device.c_str(), path.c_str()), 0);
        break;
    }
    case TTarget::Unread:
        WriteBytes(path, kTargetBefore);
        platform::MarkUnreadable(path);
        break;
    }
}

bool TargetReplaced(TTarget target, const std::string& path) {
    struct stat st {};
    // lstat describes the link itself; stat would follow it, and a link replaced by a file could
    // not be told from one that was kept.
    if (lstat(path.c_str(), &st) != 0) {
        ADD_FAILURE() << path << " is gone";
        return true;
    }
    switch (target) {
    case TTarget::Fifo:
        // Only the type is looked at: opening a FIFO to read it would wait for a writer.
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
        return !S_ISFIFO(st.st_mode);
    case TTarget::LinkToDevice: {
        const std::string device = path + ".dev";
        // The order counts: S_ISLNK needs what lstat stored in st, and the stat call then
        // overwrites st with the device's own data for the type check after it.
        const bool kept = S_ISLNK(st.st_mode) && LinkText(path) == device && stat(device.c_str(), &st) == 0 &&
                          (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
        EXPECT_TRUE(kept) << "the link or the device was replaced";
        return !kept;
    }
    case TTarget::LinkToFile:
    case TTarget::LinkToNone: {
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
        if (!S_ISLNK(st.st_mode)) return true;
        const std::string real = path + ".real";
        // A LinkToNone write that was refused leaves no ".real" file, which counts as not
        // replaced.
        if (access(real.c_str(), F_OK) != 0) return false;
        return ReadBytes(real) != kTargetBefore;
    }
    case TTarget::Protected: {
        // Kept, it keeps its protection; replaced with the user's word, its owner may read and write it.
        const bool replaced = ReadBytes(path) != kTargetBefore;
        EXPECT_EQ(st.st_mode & 0777, replaced ? 0644u : 0444u) << "the protected file's mode";
        return replaced;
    }
    default:
        // Judged by contents alone, so the writer under test must write something else than
        // kTargetBefore.
        return ReadBytes(path) != kTargetBefore;
    }
}

void RunTargetCase(const TTargetCase& row, const std::string& path, RecordingUi& ui,
                   const std::function<platform::TOutcome()>& write, const TTargetText& text) {
    SCOPED_TRACE(TargetName(row.target));
    PlaceTarget(row.target, path);
    const ScopedHeldFiles held({row.target == TTarget::Held ? path : std::string()});
    ui.messages.clear();
    ui.answers.assign(row.answers.begin(), row.answers.end());
    const platform::TOutcome outcome = write();
    const std::vector<ShownMessage>& shown = ui.messages;
    // Stops the row here, as the loop below uses the same index for both lists. With nothing shown
    // there is no last message to print, so the outcome's is printed.
    ASSERT_EQ(shown.size(), row.asked.size()) << (shown.empty() ? outcome.Message() : shown.back().text);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(shown[i].question) << shown[i].text;
        // rfind from position 0 can match only at the start, so the shown text may go on after the
        // expected one.
        EXPECT_EQ(shown[i].text.rfind(text(row.asked[i], path), 0), 0u) << shown[i].text;
    }
    // Three endings: a refusal carries exactly its text; a No (questions asked, file kept) fails
    // without a text; the rest must succeed, a file reused without a question included.
    if (row.refused) {
        EXPECT_FALSE(outcome.Ok());
        EXPECT_EQ(outcome.Message(), text(row.refused, path));
    } else if (!row.replaced && !row.asked.empty()) {
        EXPECT_FALSE(outcome.Ok()) << "kept, and said done";
        EXPECT_TRUE(outcome.Message().empty()) << "a No is the end of it: " << outcome.Message();
    } else {
        EXPECT_TRUE(outcome.Ok()) << outcome.Message();
    }
    EXPECT_EQ(TargetReplaced(row.target, path), row.replaced);
    // The program's own copy of a held file it replaced is now older than the file.
    if (row.target == TTarget::Held)
        EXPECT_EQ(held.Replaced().size(), row.replaced ? 1u : 0u) << "what the holder heard";
}

// bytes must not be less than the extension's length, or the unsigned subtraction wraps. For 255
// and ".gpx" the name is 251 times "n" and the 4 bytes of the extension.
std::string NameOfLength(std::size_t bytes, const std::string& extension) {
    return std::string(bytes - extension.size(), 'n') + extension;
}

// hook_ receives the address of held_, so held_ must stay declared before it: it is then built
// first and destroyed last.
ScopedHeldFiles::ScopedHeldFiles(std::vector<std::string> files) : hook_(platform::HeldFiles(), &held_) {
    held_.files = std::move(files);
}

ScopedHeldFiles::~ScopedHeldFiles() = default;

} // namespace testing_support
