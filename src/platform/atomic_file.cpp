#include "platform/atomic_file.h"

#include "platform/file_folder.h"
#include "platform/older_copy.h"
#include "platform/save_temps.h"
#include "platform/write_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kRandomDigits = 16;

std::string RandomDigits() {
    unsigned char random[kRandomDigits / 2] = {};
    std::size_t got = 0;
    while (got < sizeof random) {
        const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < sizeof random) { // no entropy source: the clock and the process still differ
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                                 static_cast<unsigned long long>(::getpid()) << 32 ^
                                 static_cast<unsigned long long>(now.tv_sec);
        for (unsigned char& b : random) {
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
            b = static_cast<unsigned char>(mix >> 56);
        }
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digits;
    for (unsigned char b : random) {
        digits += kHex[b >> 4];
        digits += kHex[b & 15];
    }
    return digits;
}

// The start of the temporary files' names of target: its name and the marker.
// A name so long that the temporary one would pass the folder's limit is cut
// (on a character's boundary) and marked with a digest of the whole, so that
// whatever name fits, its temporary file fits too, and each target keeps a
// start of its own, by which a user tells whose a temporary file is.
std::string TempStem(const std::string& target, std::size_t suffixSize) {
    constexpr std::string_view marker = kSaveTempMarker;
    const std::string folder = FolderPartOf(target);
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const std::size_t maxName = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    std::string name = NamePartOf(target);
    const std::size_t fixed = marker.size() + kRandomDigits + suffixSize;
    if (name.size() + fixed > maxName) {
        std::uint32_t digest = 2166136261u; // FNV-1a
        for (unsigned char c : name)
            digest = (digest ^ c) * 16777619u;
        static constexpr char kHex[] = "0123456789abcdef";
        std::string mark = "~";
        for (int shift = 28; shift >= 0; shift -= 4)
            mark += kHex[(digest >> shift) & 15];
        std::size_t keep = maxName > fixed + mark.size() ? maxName - fixed - mark.size() : 0;
        keep = std::min(keep, name.size());
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
        name = name.substr(0, keep) + mark;
    }
    return folder + name + std::string(marker);
}

// The name fd has now (another program may have renamed it); empty when unknown or removed.
std::string CurrentNameOf(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    std::string name(buffer.data(), static_cast<std::size_t>(n));
    if (name.empty() || name.front() != '/' || name.ends_with(" (deleted)")) return {};
    return name;
}

// Lets the process hold as many files open as the system lets it; false when it already may.
bool RaiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return false;
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// The mode a new file gets: 0666 less the process's mask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Reads fd from its start, up to limit bytes (all of it when limit is negative),
// handing each piece to take; false when a read failed (errno says why) or take did.
bool ReadPieces(int fd, off_t limit, const std::function<bool(std::string_view)>& take) {
    std::vector<char> chunk(1 << 20);
    for (off_t at = 0; limit < 0 || at < limit;) {
        const std::size_t want =
            limit < 0 ? chunk.size() : std::min(chunk.size(), static_cast<std::size_t>(limit - at));
        const ssize_t n = ::pread(fd, chunk.data(), want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (!take(std::string_view(chunk.data(), static_cast<std::size_t>(n)))) return false;
        at += n;
    }
    return true;
}

// An unnamed file in folder for a moment's scratch, gone when closed; -1 when none could be made.
int ScratchFile(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
    std::string name = folder + "scratch-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.c_str());
    return named;
}

} // namespace

std::string SaveTargetOf(const std::string& path) {
    std::string target = path;
    for (int links = 0; links < 40; ++links) { // the system's own bound on a chain of links
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = 0;
        for (;;) {
            n = ::readlink(target.c_str(), buffer.data(), buffer.size());
            if (n < 0) return target; // gone meanwhile: written as a plain file
            if (static_cast<std::size_t>(n) < buffer.size()) break;
            buffer.resize(buffer.size() * 2);
        }
        const std::string link(buffer.data(), static_cast<std::size_t>(n));
        target = !link.empty() && link.front() == '/' ? link : FolderPartOf(target) + link;
    }
    return {};
}

std::string SavedFileKey(const std::string& path) {
    const std::string target = SaveTargetOf(path);
    char resolved[PATH_MAX];
    if (!target.empty() && ::realpath(target.c_str(), resolved)) return resolved;
    return target.empty() ? path : target;
}

TSaveTemp CreateSaveTemp(const std::string& target, std::string_view suffix) {
    TSaveTemp temp;
    struct stat st {};
    const bool replaces = ::stat(target.c_str(), &st) == 0;
    // Its owner reads and writes what was saved, whatever the file it replaces allowed.
    const mode_t mode = replaces ? ((st.st_mode & 07777) | S_IRUSR | S_IWUSR) : NewFileMode();
    const std::string stem = TempStem(target, suffix.size());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + RandomDigits() + std::string(suffix);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            // Many files of this process may be open at once (a save while an export runs).
            if (errno == EEXIST || (errno == EMFILE && RaiseOpenFileLimit())) continue;
            temp.error = errno;
            return temp;
        }
        // Held until the file is renamed over its target or dropped (no look
        // for leftovers removes a file that someone holds). One that lost its
        // name before the lock is left for another name.
        if (::flock(fd, LOCK_EX) == 0) {
            struct stat own {};
            if (::fstat(fd, &own) == 0 && own.st_nlink == 0) {
                ::close(fd);
                continue;
            }
        }
        // Owner and group stay where this user may give them (the write permit
        // asked before a save that could not); the mode after, as a change of
        // owner drops the set-id bits.
        if (replaces && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
            ::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // kept by this user instead, as the permit said
        }
        ::fchmod(fd, mode);
        RecordSaveTemp(fd, name);
        temp.fd = fd;
        temp.name = std::move(name);
        return temp;
    }
    temp.error = EEXIST;
    return temp;
}

AtomicFile::AtomicFile(std::string path, TNameOrigin origin) : path_(std::move(path)), origin_(origin) {}

AtomicFile::~AtomicFile() {
    Cancel();
}

void AtomicFile::Fail(int error) {
    if (!failed_ && error_ == 0) error_ = error;
    failed_ = true;
}

void AtomicFile::FailAs(TSaveFailureKind kind, int error) {
    if (!failed_) kind_ = kind;
    Fail(error);
}

namespace {
void FileSizeLimitReached(int) {} // the write that met it fails with EFBIG
} // namespace

void CatchFileSizeSignal() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return;
    if (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN) return;
    struct sigaction caught {};
    caught.sa_handler = FileSizeLimitReached;
    caught.sa_flags = SA_RESTART;
    sigemptyset(&caught.sa_mask);
    ::sigaction(SIGXFSZ, &caught, nullptr);
}

bool AtomicFile::Open() {
    Cancel();
    CatchFileSizeSignal();
    failed_ = false;
    error_ = 0;
    kind_ = TSaveFailureKind::System;
    olderCopy_.clear();
    mixedFile_.clear();
    direct_ = false;
    way_ = TWriteWay::Refused;
    // Only a regular file or a new name is written: never a FIFO, a device or a
    // folder, nor through links that go round.
    const TWriteTarget inspected = InspectWriteTarget(path_);
    if (inspected.kind != TWriteTargetKind::New && inspected.kind != TWriteTargetKind::Regular) {
        error_ = inspected.error;
        return false;
    }
    if (origin_ == TNameOrigin::Derived && inspected.kind == TWriteTargetKind::Regular &&
        IsHeldFile(inspected.target)) {
        error_ = EBUSY;
        return false;
    }
    target_ = inspected.target;
    // An export's file that this process staged is written as it is: it is
    // this process's, and a temporary file of its own would be nobody's. Only the program's
    // own record says which file that is: a file named like one is saved as any other.
    if (inspected.kind == TWriteTargetKind::Regular && inspected.way == TWriteWay::Replace &&
        IsOwnSaveTemp(target_)) {
        const int fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        if (fd < 0) {
            error_ = errno;
            return false;
        }
        NoteSaveTempWritten(fd); // cut
        fd_ = fd;
        direct_ = true;
        way_ = inspected.way;
        length_ = 0;
        digest_.Reset();
        changed_ = 0;
        return true;
    }
    switch (inspected.way) {
    case TWriteWay::Replace: {
        TSaveTemp temp = CreateSaveTemp(target_);
        if (temp.fd < 0) {
            error_ = temp.error;
            return false;
        }
        fd_ = temp.fd;
        temp_ = std::move(temp.name);
        break;
    }
    case TWriteWay::InPlace:
        if (!OpenInPlace()) return false;
        break;
    case TWriteWay::Refused:
        error_ = inspected.refusal;
        return false;
    }
    way_ = inspected.way;
    length_ = 0;
    digest_.Reset();
    changed_ = 0;
    return true;
}

bool AtomicFile::OpenInPlace() {
    const int fd = ::open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = errno != 0 ? errno : EINVAL;
        ::close(fd);
        return false;
    }
    // One in-place save of a file at a time, in this run or another: a second
    // one would mix its bytes with the first's.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        kind_ = TSaveFailureKind::Busy;
        error_ = EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    auto older = std::make_unique<TOlderCopy>();
    if (!older->Keep(fd, target_)) {
        kind_ = TSaveFailureKind::OlderNotKept;
        error_ = older->Error();
        olderCopy_ = StateFolder();
        ::close(fd);
        return false;
    }
    fd_ = fd;
    older_ = std::move(older);
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return true;
}

bool AtomicFile::StillHoldsWhatWasWritten() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        Fail(errno);
        return false;
    }
    if (st.st_size >= length_) return true;
    FailAs(TSaveFailureKind::Shortened, 0);
    return false;
}

bool AtomicFile::Write(std::string_view bytes) {
    if (fd_ < 0) return false;
    const bool inPlace = way_ == TWriteWay::InPlace && !direct_;
    // Cut by another program since the last write: what follows would go after a hole.
    if (inPlace && !failed_ && length_ > 0 && !StillHoldsWhatWasWritten()) return false;
    while (!failed_ && !bytes.empty()) {
        const ssize_t n = inPlace || direct_ ? ::pwrite(fd_, bytes.data(), bytes.size(), length_)
                                             : ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // A write refused for room wrote nothing; any other failure may have
            // changed what it was given.
            if (inPlace && error != ENOSPC && error != EDQUOT && error != EFBIG)
                changed_ = std::max(changed_, length_ + static_cast<std::int64_t>(bytes.size()));
            Fail(error);
            break;
        }
        digest_.Add(bytes.substr(0, static_cast<size_t>(n)));
        bytes.remove_prefix(static_cast<size_t>(n));
        length_ += n;
        if (inPlace) changed_ = std::max(changed_, length_);
    }
    if (!inPlace) NoteSaveTempWritten(fd_); // a temporary file, this save's or a staged one
    return !failed_;
}

bool AtomicFile::Rewrite(std::string_view head, const std::function<std::string(std::string_view)>& convert) {
    if (fd_ < 0 || failed_) return false;
    if (way_ == TWriteWay::InPlace || direct_) {
        // What was written goes aside (unnamed, in the state folder, or beside a
        // staged file) before the new bytes go over it.
        const std::string folder = FolderPartOf(target_);
        const int scratch = ScratchFile(!direct_ ? StateFolder() : folder.empty() ? "./" : folder);
        if (scratch < 0) {
            Fail(errno);
            return false;
        }
        const std::int64_t written = length_;
        bool ok = ReadPieces(fd_, static_cast<off_t>(written), [&](std::string_view piece) {
            const ssize_t n = ::write(scratch, piece.data(), piece.size());
            return n == static_cast<ssize_t>(piece.size());
        });
        if (!ok) {
            Fail(errno != 0 ? errno : ENOSPC);
            ::close(scratch);
            return false;
        }
        length_ = 0;
        digest_.Reset();
        ok = Write(head) &&
             ReadPieces(scratch, -1, [&](std::string_view piece) { return Write(convert(piece)); });
        if (!ok && !failed_) Fail(errno);
        ::close(scratch);
        return ok;
    }
    const int oldFd = fd_;
    const std::string oldTemp = temp_;
    TSaveTemp fresh = CreateSaveTemp(target_);
    if (fresh.fd < 0) {
        Fail(fresh.error);
        return false;
    }
    fd_ = fresh.fd;
    temp_ = std::move(fresh.name);
    length_ = 0;
    digest_.Reset();
    bool ok =
        Write(head) && ReadPieces(oldFd, -1, [&](std::string_view piece) { return Write(convert(piece)); });
    if (!ok && !failed_) Fail(errno);
    ::unlink(oldTemp.c_str());
    ForgetSaveTemp(oldFd);
    ::close(oldFd);
    return ok;
}

bool AtomicFile::PutBackOlder() {
    if (kind_ == TSaveFailureKind::Shortened) {
        // Another program changed the file: its change is not undone, and the older content stays aside.
        olderCopy_ = older_->Path();
        older_->Leave();
        return false;
    }
    if (changed_ == 0 || older_->PutBack(fd_, static_cast<off_t>(changed_))) {
        older_->Drop();
        return true;
    }
    // The file may hold neither version now: the copy stays, and is named.
    if (error_ == 0 || kind_ == TSaveFailureKind::Replaced) error_ = older_->Error();
    kind_ = TSaveFailureKind::PutBackFailed;
    olderCopy_ = older_->Path();
    failed_ = true;
    older_->Leave();
    return false;
}

bool AtomicFile::StillNamed() const {
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

void AtomicFile::CloseInPlace() {
    older_.reset();
    ::close(fd_); // the lock goes with it
    fd_ = -1;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) return false;
    if (direct_) {
        if (!failed_ && ::ftruncate(fd_, static_cast<off_t>(length_)) != 0) Fail(errno);
        NoteSaveTempWritten(fd_);
        if (!failed_ && ::fsync(fd_) != 0) Fail(errno);
        // Its maker learns what it holds without reading it back.
        if (!failed_) NoteStagedContent(fd_, digest_.Mark());
        ::close(fd_);
        fd_ = -1;
        direct_ = false;
        return !failed_;
    }
    if (way_ == TWriteWay::InPlace) {
        // Cut by another program after the last write: the cut below would hide it.
        if (!failed_) StillHoldsWhatWasWritten();
        if (!failed_) {
            changed_ = INT64_MAX; // cut: every byte after length_ is gone
            if (::ftruncate(fd_, static_cast<off_t>(length_)) != 0) Fail(errno);
        }
        if (!failed_ && ::fsync(fd_) != 0) Fail(errno);
        // Another program may have put its own file under the name meanwhile:
        // what was written then went into a file that no name leads to.
        const bool replaced = !failed_ && !StillNamed();
        if (replaced) {
            FailAs(TSaveFailureKind::Replaced, ENOENT);
            // Renamed aside (a backup made meanwhile), the file written still has
            // a name and holds the new content: the older content goes back into
            // it. Removed, it has nothing to keep.
            struct stat st {};
            if (::fstat(fd_, &st) == 0 && st.st_nlink == 0) {
                older_->Drop();
            } else {
                const std::string aside = CurrentNameOf(fd_);
                if (!aside.empty()) older_->Retarget(aside); // what the next start says names it
                if (!PutBackOlder()) mixedFile_ = aside.empty() ? path_ : aside;
            }
        } else if (failed_) {
            PutBackOlder();
        } else {
            struct stat st {};
            if (::fstat(fd_, &st) == 0 && (st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR) &&
                (st.st_uid == ::geteuid() || ::geteuid() == 0))
                ::fchmod(fd_, (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
            older_->Drop();
            MarkRead(target_);
        }
        CloseInPlace();
        if (!failed_) SettleUnfinishedSaves(target_);
        return !failed_;
    }
    if (!failed_ && ::fsync(fd_) != 0) Fail(errno);
    // Renamed while still held, so that no other save takes it for a leftover.
    if (!failed_ && std::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
    const bool ok = !failed_;
    if (!ok) ::unlink(temp_.c_str());
    ForgetSaveTemp(fd_);
    // A close that fails after the data reached the disk changes nothing of the file.
    ::close(fd_);
    fd_ = -1;
    temp_.clear();
    if (ok) {
        MarkRead(target_); // written whole: it reads now
        RemoveSaveLeftovers();
        SettleUnfinishedSaves(target_);
    }
    return ok;
}

void AtomicFile::Cancel() {
    direct_ = false; // a staged file stays its maker's to remove
    if (way_ == TWriteWay::InPlace && fd_ >= 0) {
        PutBackOlder();
        CloseInPlace();
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        ForgetSaveTemp(fd_);
        temp_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    way_ = TWriteWay::Refused;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, TNameOrigin origin,
                         TSaveFailure& failure) {
    AtomicFile file(path, origin);
    const bool ok = file.Open() && file.Write(bytes) && file.Commit();
    failure = ok ? TSaveFailure{} : file.Failure();
    return ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, TNameOrigin origin, int* error) {
    TSaveFailure failure;
    const bool ok = WriteFileAtomically(path, bytes, origin, failure);
    if (error) *error = failure.error;
    return ok;
}

} // namespace platform
