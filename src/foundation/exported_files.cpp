/*
 * Remembers, for the life of the process, what exports wrote and tells later whether a file still
 * holds it. RecordExported stores a stamp, content mark and scope under the key SavedFileKey gives
 * for a path; CheckExported compares stamps first and reads the bytes only when they agree, while
 * ExportedAndUntouched stops at the stamps. The map is shared, so it is reached only with
 * RecordLock held.
 */
#include "foundation/exported_files.h"

#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

namespace {

using TStamp = TChangeStamp;

// Seconds and nanoseconds are joined into one 64-bit count, so two writes within the same second
// can still differ.
TStamp StampOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

struct TExported {
    TStamp stamp;
    platform::TContentMark content;
    TExportScope scope;
};

std::mutex& RecordLock() {
    static std::mutex lock;
    return lock;
}

// By the file the name leads to, links followed.
std::map<std::string, TExported>& Record() {
    static std::map<std::string, TExported> record;
    return record;
}

// Returns a copy, so the lock is not held while a caller reads the file.
std::optional<TExported> RecordOf(const std::string& key) {
    const std::lock_guard<std::mutex> hold(RecordLock());
    const auto found = Record().find(key);
    if (found == Record().end()) return std::nullopt;
    return found->second;
}

class TFd {
public:
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, and O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    explicit TFd(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
    ~TFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

} // namespace

TChangeStamp ChangeStampOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? StampOf(st) : TChangeStamp{};
}

// Counting starts at 1, which leaves 0 free to mean no scope.
TExportScope NewExportScope() {
    static std::atomic<TExportScope> last{0};
    return ++last;
}

void RecordExported(const std::string& path, const platform::TContentMark& content, TExportScope scope) {
    const std::string key = platform::SavedFileKey(path);
    struct stat st {};
    // A size other than the content's shows the file is already not what was written; the entry is
    // then erased, so an older record cannot speak for it.
    const bool there = ::stat(key.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == content.size;
    const std::lock_guard<std::mutex> hold(RecordLock());
    if (there && scope != 0)
        Record()[key] = {StampOf(st), content, scope};
    else
        Record().erase(key); // not what was written: nothing to vouch for
}

TExportedCheck CheckExported(const std::string& path, TExportScope scope, platform::TProgress& progress,
                             const platform::TPieceSink& pieces) {
    const std::optional<TExported> recorded = RecordOf(platform::SavedFileKey(path));
    if (!recorded || scope == 0 || recorded->scope != scope) return {};
    const TFd file(path);
    // The stamp is taken from the open descriptor, so it describes the same file that is read
    // below, even if the name is given to another meanwhile.
    struct stat before {};
    if (file.Get() < 0 || ::fstat(file.Get(), &before) != 0 || !(StampOf(before) == recorded->stamp))
        return {TExportedCheck::Changed, std::nullopt};
    bool stopped = false;
    const std::optional<platform::TContentMark> now =
        platform::MarkOfFile(file.Get(), progress, stopped, pieces);
    // Tested before the mark, so that a stop is not reported as a change.
    if (stopped) return {TExportedCheck::Stopped, std::nullopt, true};
    struct stat after {};
    // Written to while it was read: what was read is no state of the file.
    if (!now || ::fstat(file.Get(), &after) != 0 || !(StampOf(after) == recorded->stamp))
        return {TExportedCheck::Changed, std::nullopt, true};
    // Equal stamps do not prove equal bytes, so the content marks decide; the mark is returned in
    // both cases.
    return {*now == recorded->content ? TExportedCheck::Unchanged : TExportedCheck::Changed, now, true};
}

bool ExportedAndUntouched(const std::string& path, TExportScope scope) {
    const std::string key = platform::SavedFileKey(path);
    const std::optional<TExported> recorded = RecordOf(key);
    struct stat st {};
    return recorded && scope != 0 && recorded->scope == scope && ::stat(key.c_str(), &st) == 0 &&
           StampOf(st) == recorded->stamp;
}
