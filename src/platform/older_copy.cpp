#include "platform/older_copy.h"

#include "platform/atomic_file.h"
#include "platform/file_folder.h"
#include "platform/system_info.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <tuple>

namespace platform {
namespace {

constexpr std::string_view kRecordStart = "record-";
constexpr std::string_view kCopyStart = "older-";
constexpr std::string_view kMakingStart = "making-";
// Records of earlier versions: older-XXXXXX.saving, "target\ncopy\n".
constexpr std::string_view kEarlierRecordSuffix = ".saving";
constexpr std::size_t kUniqueChars = 6;
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

bool WriteAll(int fd, const char* data, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

// Copies from's bytes (size of them, or all when size is negative) to the start
// of to; the bytes copied, -1 on failure (errno says why).
off_t CopyBytes(int from, int to, off_t size) {
    std::unique_ptr<char[]> piece(new char[kPieceBytes]);
    off_t at = 0;
    while (size < 0 || at < size) {
        const std::size_t want =
            size < 0 ? kPieceBytes : std::min(kPieceBytes, static_cast<std::size_t>(size - at));
        const ssize_t n = ::pread(from, piece.get(), want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        if (!WriteAll(to, piece.get(), static_cast<std::size_t>(n), at)) return -1;
        at += n;
    }
    return at;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool IsUniqueChars(std::string_view chars) {
    return chars.size() == kUniqueChars && std::all_of(chars.begin(), chars.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

// older-XXXXXX.saving and nothing else: a copy's name is longer, whatever the file's name.
bool IsEarlierRecordName(std::string_view name) {
    return name.size() == kCopyStart.size() + kUniqueChars + kEarlierRecordSuffix.size() &&
           name.starts_with(kCopyStart) && name.ends_with(kEarlierRecordSuffix) &&
           IsUniqueChars(name.substr(kCopyStart.size(), kUniqueChars));
}

bool IsRecordName(std::string_view name) {
    return name.size() == kRecordStart.size() + kUniqueChars && name.starts_with(kRecordStart) &&
           IsUniqueChars(name.substr(kRecordStart.size()));
}

// The record: the file saved, then the name of the copy, each ended by a NUL
// byte; earlier records end each with a line end instead.
bool ReadRecord(int fd, bool earlier, std::string& target, std::string& copy) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > 2 * PATH_MAX) return false; // not one of ours
    }
    const char end = earlier ? '\n' : '\0';
    const std::size_t first = text.find(end);
    if (first == std::string::npos || text.back() != end) return false;
    target = text.substr(0, first);
    copy = text.substr(first + 1, text.size() - first - 2);
    return !target.empty() && !copy.empty() && copy.find('/') == std::string::npos &&
           copy.find(end) == std::string::npos && copy.starts_with(kCopyStart);
}

// A new file of the folder for a copy being made, locked for as long as it is
// open. The lock comes just after the name: a look into the folder that
// removed the file meanwhile (as one killed while being made) leaves it with no
// name, and another is made.
int MakeLockedCopyFile(const std::string& folder, const std::string& name, std::string& making) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        making = folder + std::string(kMakingStart) + "XXXXXX-" + name;
        const int fd = ::mkostemps(making.data(), static_cast<int>(name.size() + 1), O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0) {
            if (st.st_nlink > 0) return fd;
            ::close(fd); // removed before it was locked: another name
            continue;
        }
        const int error = errno;
        ::close(fd);
        ::unlink(making.c_str());
        errno = error;
        return -1;
    }
    errno = EAGAIN;
    return -1;
}

// A new record, empty and locked. Until the lock, it is an empty record that
// nobody holds, which a look into the folder removes as one whose save was
// killed before it wrote it: made again then, under its lock.
int OpenLockedRecord(const std::string& record) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(record.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return -1;
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0) {
            if (st.st_nlink > 0) return fd;
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        ::unlink(record.c_str());
        errno = error;
        return -1;
    }
    errno = EAGAIN;
    return -1;
}

// A copy whose making was stopped (the program killed before it was whole) is
// no version of anything: the file it was made from was not yet touched.
// One still being made is locked by its maker.
void RemoveIfMakingStopped(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path.c_str());
    ::close(fd);
}

} // namespace

std::string StateFolder() {
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        base = state;
    else
        base = HomeFolder() + ".local/state";
    if (base.back() != '/') base += '/';
    return base + "Tervolen/";
}

TOlderCopy::~TOlderCopy() {
    Close();
}

void TOlderCopy::Close() {
    if (copyFd_ >= 0) ::close(copyFd_);
    if (recordFd_ >= 0) ::close(recordFd_); // its lock goes with it
    copyFd_ = recordFd_ = -1;
}

bool TOlderCopy::Keep(int fd, const std::string& target) {
    const std::string folder = StateFolder();
    if (const int error = MakeFolders(folder, 0700); error != 0) {
        error_ = error;
        return false;
    }
    // The copy keeps the file's name after a unique start, so that it opens as what it is.
    std::string name = NamePartOf(target);
    if (name.size() > 200) name = name.substr(name.size() - 200);
    std::string making;
    const int copyFd = MakeLockedCopyFile(folder, name, making);
    if (copyFd < 0) {
        error_ = errno;
        return false;
    }
    copyFd_ = copyFd;
    const std::string unique = making.substr(folder.size() + kMakingStart.size(), 6);
    copy_ = folder + std::string(kCopyStart) + unique + "-" + name;
    record_ = folder + std::string(kRecordStart) + unique;
    std::string recordText = SavedFileKey(target);
    recordText += '\0';
    recordText += NamePartOf(copy_);
    recordText += '\0';
    size_ = CopyBytes(fd, copyFd_, -1);
    bool ok = size_ >= 0 && ::fsync(copyFd_) == 0;
    if (ok) {
        recordFd_ = OpenLockedRecord(record_);
        ok = recordFd_ >= 0 && WriteAll(recordFd_, recordText.data(), recordText.size(), 0) &&
             ::fsync(recordFd_) == 0;
    }
    // Only a whole copy takes its name: one killed while being made keeps the
    // name of the making, and goes at the next look into the folder.
    bool renamed = false;
    if (ok)
        ok = renamed = ::renameat2(AT_FDCWD, making.c_str(), AT_FDCWD, copy_.c_str(), RENAME_NOREPLACE) == 0;
    if (!ok) {
        error_ = errno;
        if (recordFd_ >= 0) ::unlink(record_.c_str());
        ::unlink((renamed ? copy_ : making).c_str());
        Close();
        copy_.clear();
        record_.clear();
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool TOlderCopy::PutBack(int fd, off_t changed) {
    if (copyFd_ < 0) return false;
    const off_t size = std::min(changed, size_);
    if (CopyBytes(copyFd_, fd, size) != size || ::ftruncate(fd, size_) != 0 || ::fsync(fd) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

void TOlderCopy::Drop() {
    // The copy first: killed between the two, a record is left that names no copy,
    // which the next look removes unsaid; never a copy that nothing names.
    if (!copy_.empty()) ::unlink(copy_.c_str());
    if (!record_.empty()) ::unlink(record_.c_str());
    Close();
    record_.clear();
}

void TOlderCopy::Retarget(const std::string& target) {
    if (recordFd_ < 0) return;
    std::string recordText = SavedFileKey(target);
    recordText += '\0';
    recordText += NamePartOf(copy_);
    recordText += '\0';
    if (WriteAll(recordFd_, recordText.data(), recordText.size(), 0) &&
        ::ftruncate(recordFd_, static_cast<off_t>(recordText.size())) == 0)
        ::fsync(recordFd_);
}

void TOlderCopy::Leave() {
    Close();
    record_.clear();
}

namespace {

// The unfinished saves of the files that key names, or of every file when key is null.
std::vector<TUnfinishedSave> UnfinishedSaves(const std::string* key) {
    std::vector<TUnfinishedSave> saves;
    const std::string folder = StateFolder();
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return saves;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(kMakingStart)) {
            RemoveIfMakingStopped(folder + std::string(name));
            continue;
        }
        const bool earlier = IsEarlierRecordName(name);
        if (!earlier && !IsRecordName(name)) continue;
        const std::string record = folder + std::string(name);
        const int fd = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st {};
        std::string target;
        std::string copy;
        // A record whose save is still in progress is held by that save.
        const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
        const bool unheld = locked || errno != EWOULDBLOCK;
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (locked && regular && st.st_size == 0) {
            // A save killed between making its record and writing it: it names
            // nothing (the file was not yet touched), and nothing would ever say it.
            ::unlink(record.c_str());
        } else if (unheld && regular && ReadRecord(fd, earlier, target, copy) && (!key || target == *key)) {
            // A copy the user has removed since leaves nothing to say.
            if (::access((folder + copy).c_str(), F_OK) == 0)
                saves.push_back({record, folder + copy, target});
            else
                ::unlink(record.c_str());
        }
        ::close(fd);
    }
    return saves;
}

} // namespace

std::vector<TUnfinishedSave> UnfinishedSavesOf(const std::string& path) {
    const std::string key = SavedFileKey(path);
    return UnfinishedSaves(&key);
}

std::vector<TUnfinishedSave> EveryUnfinishedSave() {
    std::vector<TUnfinishedSave> saves = UnfinishedSaves(nullptr);
    // Said in a stable order: by file, then by record.
    std::sort(saves.begin(), saves.end(), [](const TUnfinishedSave& a, const TUnfinishedSave& b) {
        return std::tie(a.target, a.record) < std::tie(b.target, b.record);
    });
    return saves;
}

bool ForgetUnfinishedSave(const TUnfinishedSave& save) {
    return ::unlink(save.record.c_str()) == 0 || errno == ENOENT;
}

THook<TSettledSaveNotice>& SettledSaveNotice() {
    static THook<TSettledSaveNotice> hook;
    return hook;
}

void SettleUnfinishedSaves(const std::string& path) {
    if (!SettledSaveNotice()) return;
    for (const TUnfinishedSave& save : UnfinishedSavesOf(path)) {
        int error = 0;
        if (!ForgetUnfinishedSave(save)) {
            error = errno;
            // Emptied, it reads as no record: not said again as a save that did not finish.
            const int fd =
                ::open(save.record.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            if (fd >= 0) {
                ::ftruncate(fd, 0);
                ::close(fd);
            }
        }
        SettledSaveNotice().Call(save, error);
    }
}

} // namespace platform
