#include "platform/save_temps.h"

#include "platform/file_folder.h"
#include "platform/older_copy.h"
#include "platform/write_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

namespace platform {
namespace {

constexpr std::string_view kRecordStart = "temporaries-";
constexpr std::size_t kUniqueChars = 6;
// An entry's nine numbers, each of at most 20 digits and a blank, and its path: no
// entry of ours is longer (a record that holds a longer one is not ours).
constexpr std::size_t kLongestEntry = 9 * 21 + PATH_MAX;

// What makes a file this very file: a file that took its name, or its inode
// number once it was gone, differs in one of these.
struct TIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;
    bool born = false; // the file system gave its birth time
};

// What the file holds as its maker last left it: a file changed since (an
// editor writing in place, ">>") differs in its size or modification time, and
// in its status-change time, which no one can put back (an edit of the same size
// whose modification time was put back, "touch -r").
struct TState {
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::uint32_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::uint32_t changedNanoseconds = 0;
    bool operator==(const TState&) const = default;
};

bool IdentityOf(int fd, TIdentity& identity, bool* regular = nullptr, TState* state = nullptr) {
    struct statx st {};
    if (::statx(fd, "", AT_EMPTY_PATH,
                STATX_TYPE | STATX_INO | STATX_BTIME | STATX_SIZE | STATX_MTIME | STATX_CTIME, &st) != 0)
        return false;
    identity.device = (std::uint64_t{st.stx_dev_major} << 32) | st.stx_dev_minor;
    identity.inode = st.stx_ino;
    identity.born = (st.stx_mask & STATX_BTIME) != 0;
    identity.bornSeconds = identity.born ? st.stx_btime.tv_sec : 0;
    identity.bornNanoseconds = identity.born ? st.stx_btime.tv_nsec : 0;
    if (regular) *regular = S_ISREG(st.stx_mode);
    if (state)
        *state = {st.stx_size, st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec, st.stx_ctime.tv_sec,
                  st.stx_ctime.tv_nsec};
    return true;
}

using TKey = std::pair<std::uint64_t, std::uint64_t>; // device, inode

struct TLive {
    int fd = -1;      // the file's descriptor, which holds it (-1: released, known by identity)
    off_t state = -1; // where its state is in the record (-1: not recorded)
    TIdentity identity;
};

struct TTemps {
    std::mutex mutex;
    pid_t process = 0;
    std::map<TKey, TLive> live;
    int recordFd = -1;
    std::string record;
    off_t recordEnd = 0; // where the next entry goes
};

TTemps& Temps() {
    static TTemps* temps = new TTemps; // still there for saves at exit
    return *temps;
}

// A process made by fork has its parent's memory but is not its parent: its
// files and its record are its own.
void StartAfresh(TTemps& temps) {
    if (temps.process == ::getpid()) return;
    temps.process = ::getpid();
    temps.live.clear();
    if (temps.recordFd >= 0) ::close(temps.recordFd); // the parent's lock stays with the parent
    temps.recordFd = -1;
    temps.record.clear();
}

// This process's record, locked from before anything is written into it. A
// look that removed it while it was still empty and unlocked leaves it
// without a name, and another is made.
bool OpenRecord(TTemps& temps) {
    if (temps.recordFd >= 0) return true;
    const std::string folder = StateFolder();
    if (MakeFolders(folder, 0700) != 0) return false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = folder + std::string(kRecordStart) + "XXXXXX";
        // Not O_APPEND: each file's state is rewritten where it stands.
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0) {
            // No lock, no proof that this process lives: no record.
            ::unlink(name.c_str());
            ::close(fd);
            return false;
        }
        if (st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        temps.recordFd = fd;
        temps.record = std::move(name);
        temps.recordEnd = 0;
        return true;
    }
    return false;
}

void CloseRecord(TTemps& temps) {
    if (temps.recordFd < 0) return;
    ::unlink(temps.record.c_str());
    ::close(temps.recordFd);
    temps.recordFd = -1;
    temps.record.clear();
}

// An entry: identity, state and path, ended by a NUL byte. The state has a
// fixed width, so that it is rewritten in place after each write of the file.
std::string Padded(std::uint64_t value, std::size_t width) {
    std::string text = std::to_string(value);
    return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

std::string StateText(const TState& state) {
    return Padded(state.size, 20) + ' ' + Padded(static_cast<std::uint64_t>(state.modifiedSeconds), 20) +
           ' ' + Padded(state.modifiedNanoseconds, 9) + ' ' +
           Padded(static_cast<std::uint64_t>(state.changedSeconds), 20) + ' ' +
           Padded(state.changedNanoseconds, 9) + ' ';
}

std::string EntryHead(const TIdentity& identity) {
    return std::to_string(identity.device) + ' ' + std::to_string(identity.inode) + ' ' +
           std::to_string(identity.bornSeconds) + ' ' + std::to_string(identity.bornNanoseconds) + ' ';
}

bool ParseNumber(std::string_view& text, std::uint64_t& value) {
    const std::size_t space = text.find(' ');
    if (space == 0 || space == std::string_view::npos || space > 20) return false;
    value = 0;
    for (char c : text.substr(0, space)) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    text.remove_prefix(space + 1);
    return true;
}

// An entry of an earlier version (no state) names nothing the program may remove.
bool ParseEntry(std::string_view text, TIdentity& identity, TState& state, std::string& path) {
    std::uint64_t seconds = 0;
    std::uint64_t nanoseconds = 0;
    std::uint64_t modified = 0;
    std::uint64_t modifiedNanoseconds = 0;
    std::uint64_t changed = 0;
    std::uint64_t changedNanoseconds = 0;
    if (!ParseNumber(text, identity.device) || !ParseNumber(text, identity.inode) ||
        !ParseNumber(text, seconds) || !ParseNumber(text, nanoseconds) || !ParseNumber(text, state.size) ||
        !ParseNumber(text, modified) || !ParseNumber(text, modifiedNanoseconds) ||
        !ParseNumber(text, changed) || !ParseNumber(text, changedNanoseconds) || text.empty() ||
        text.front() != '/')
        return false;
    state.changedSeconds = static_cast<std::int64_t>(changed);
    state.changedNanoseconds = static_cast<std::uint32_t>(changedNanoseconds);
    identity.bornSeconds = static_cast<std::int64_t>(seconds);
    identity.bornNanoseconds = static_cast<std::uint32_t>(nanoseconds);
    identity.born = true;
    state.modifiedSeconds = static_cast<std::int64_t>(modified);
    state.modifiedNanoseconds = static_cast<std::uint32_t>(modifiedNanoseconds);
    path = text;
    return true;
}

// Whether the record's entry at entry was spoilt since it was read: the user opened
// its file (KeepSaveLeftover), which is theirs from then on.
bool Disowned(int record, off_t entry) {
    char first = 0;
    return ::pread(record, &first, 1, entry) != 1 || first < '0' || first > '9';
}

// The file at path, if it is still the one recorded and holds what its maker
// last wrote (a leftover that the user changed since, in place, is theirs),
// nobody holds it and the program does not hold it open (the leftover opened
// as a document, to get its content back, is the user's from then on). False
// when it stays only because another process holds it: the record stays for a
// later look.
bool RemoveIfStillTheFile(const std::string& path, const TIdentity& recorded, const TState& written,
                          int record, off_t entry) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return true;
    TIdentity now;
    TState state;
    bool regular = false;
    bool settled = true;
    if (IdentityOf(fd, now, &regular, &state) && regular && now.born && now.device == recorded.device &&
        now.inode == recorded.inode && now.bornSeconds == recorded.bornSeconds &&
        now.bornNanoseconds == recorded.bornNanoseconds && state == written) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            settled = errno != EWOULDBLOCK;
        else if (!IsHeldFile(path) && !Disowned(record, entry))
            ::unlink(path.c_str());
    }
    ::close(fd);
    return settled;
}

bool IsRecordName(std::string_view name) {
    return name.size() == kRecordStart.size() + kUniqueChars && name.starts_with(kRecordStart);
}

// One write where it stands: the state is whole or, after a crash, cut (and
// then the entry names nothing).
void WriteAt(int fd, const std::string& text, off_t at) {
    while (::pwrite(fd, text.data(), text.size(), at) < 0 && errno == EINTR) {
    }
}

// The record file, opened for access; -1 where there is none or it is no regular file
// (a FIFO, a device or a link named like one is never waited on or followed).
int OpenRecordFile(const std::string& record, int access) {
    const int fd = ::open(record.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Each record of the state folder, by its path.
template <class Each> void ForEachRecord(Each each) {
    const std::string folder = StateFolder();
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (IsRecordName(name)) each(folder + std::string(name));
    }
}

// Each entry of the record that parses, with where it starts in the record, read as
// it goes (memory stays bounded by a path's length). False when the record could not
// be read to its end, or is not one of ours (an entry too long, or empty), which ends
// the reading at once, whatever the file's size.
template <class Each> bool ForEachEntry(int fd, Each each) {
    std::string pending;
    off_t pendingAt = 0; // where pending starts in the record
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end = pending.find('\0'); end != std::string::npos;
             end = pending.find('\0', start)) {
            // No entry of ours is empty: a file of NULs (a sparse one of any size) is not ours.
            if (end == start) return false;
            TIdentity identity;
            TState state;
            std::string path;
            if (ParseEntry(std::string_view(pending).substr(start, end - start), identity, state, path))
                each(identity, state, path, pendingAt + static_cast<off_t>(start));
            start = end + 1;
        }
        pending.erase(0, start);
        pendingAt += static_cast<off_t>(start);
        if (pending.size() > kLongestEntry) return false;
    }
}

// A record that nobody holds: its process is gone, and so go the files it names.
void SettleRecord(const std::string& record) {
    const int fd = OpenRecordFile(record, O_RDONLY);
    if (fd < 0) return;
    // Held: its process lives. No locks on this file system: nothing is known.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    bool settled = true;
    const bool read = ForEachEntry(
        fd, [&](const TIdentity& identity, const TState& state, const std::string& path, off_t at) {
            settled = RemoveIfStillTheFile(path, identity, state, fd, at) && settled;
        });
    // An entry cut by a crash names nothing whole. A record that could not be
    // read, or names a file that someone still holds, stays for another look.
    if (read && settled) ::unlink(record.c_str());
    ::close(fd);
}

// Each entry of the record naming file is spoilt where it stands (its first digit),
// so that it names nothing any look may remove; the record's other entries stay as
// they are. The record is not locked: a look that holds it checks each entry again
// once it holds the file (RemoveIfStillTheFile), and a live process never rewrites
// that digit.
void DisownIn(const std::string& record, const TIdentity& file) {
    const int fd = OpenRecordFile(record, O_RDWR);
    if (fd < 0) return;
    ForEachEntry(fd, [&](const TIdentity& identity, const TState&, const std::string&, off_t at) {
        if (identity.device == file.device && identity.inode == file.inode &&
            identity.bornSeconds == file.bornSeconds && identity.bornNanoseconds == file.bornNanoseconds)
            WriteAt(fd, "x", at);
    });
    ::close(fd);
}

} // namespace

void KeepSaveLeftover(const std::string& path) {
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return;
    TIdentity file;
    const bool known = IdentityOf(fd, file);
    ::close(fd);
    // Without its birth time no record names it (RecordSaveTemp).
    if (!known || !file.born) return;
    // No lock is waited for: a look that read an entry before it was spoilt sees the spoil
    // once it holds the file (Disowned), and a live maker never rewrites that digit.
    ForEachRecord([&](const std::string& record) { DisownIn(record, file); });
}

void RecordSaveTemp(int fd, const std::string& name) {
    TIdentity identity;
    TState state;
    if (!IdentityOf(fd, identity, nullptr, &state)) return;
    std::string path = name;
    if (path.empty() || path.front() != '/') {
        char here[PATH_MAX];
        if (!::getcwd(here, sizeof here)) return;
        path = std::string(here) + "/" + path;
    }
    TTemps& temps = Temps();
    const std::lock_guard lock(temps.mutex);
    StartAfresh(temps);
    TLive& live = temps.live[{identity.device, identity.inode}];
    live = {fd, -1, identity};
    // Without its birth time, a file is not known well enough to be removed later; nor one
    // whose name no entry may hold (a long relative name in a deep current folder).
    if (!identity.born || path.size() >= PATH_MAX || !OpenRecord(temps)) return;
    const std::string head = EntryHead(identity);
    std::string entry = head + StateText(state) + path;
    entry += '\0';
    WriteAt(temps.recordFd, entry, temps.recordEnd);
    live.state = temps.recordEnd + static_cast<off_t>(head.size());
    temps.recordEnd += static_cast<off_t>(entry.size());
}

void NoteSaveTempWritten(int fd) {
    TIdentity identity;
    TState state;
    if (fd < 0 || !IdentityOf(fd, identity, nullptr, &state)) return;
    TTemps& temps = Temps();
    const std::lock_guard lock(temps.mutex);
    StartAfresh(temps);
    const auto it = temps.live.find({identity.device, identity.inode});
    if (it == temps.live.end() || it->second.state < 0 || temps.recordFd < 0) return;
    WriteAt(temps.recordFd, StateText(state), it->second.state);
}

TSaveTempKey ReleaseSaveTemp(int fd) {
    TIdentity identity;
    if (fd < 0 || !IdentityOf(fd, identity)) return {};
    TTemps& temps = Temps();
    const std::lock_guard lock(temps.mutex);
    StartAfresh(temps);
    const auto it = temps.live.find({identity.device, identity.inode});
    // Known by its birth time, in a record this process holds: nothing can take it for another file.
    if (it == temps.live.end() || it->second.fd != fd || !identity.born || it->second.state < 0) return {};
    it->second.fd = -1;
    return {identity.device, identity.inode};
}

void ForgetSaveTemp(const TSaveTempKey& key) {
    if (!key) return;
    TTemps& temps = Temps();
    const std::lock_guard lock(temps.mutex);
    StartAfresh(temps);
    const auto it = temps.live.find({key.device, key.inode});
    if (it != temps.live.end() && it->second.fd < 0) temps.live.erase(it);
    if (temps.live.empty()) CloseRecord(temps);
}

void ForgetSaveTemp(int fd) {
    TIdentity identity;
    if (fd < 0 || !IdentityOf(fd, identity)) return;
    TTemps& temps = Temps();
    const std::lock_guard lock(temps.mutex);
    StartAfresh(temps);
    const auto it = temps.live.find({identity.device, identity.inode});
    if (it != temps.live.end() && it->second.fd == fd) temps.live.erase(it);
    if (temps.live.empty()) CloseRecord(temps);
}

bool IsOwnSaveTemp(const std::string& path) {
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return false;
    TIdentity identity;
    const bool known = IdentityOf(fd, identity);
    ::close(fd);
    if (!known) return false;
    TTemps& temps = Temps();
    const std::lock_guard lock(temps.mutex);
    StartAfresh(temps);
    const auto it = temps.live.find({identity.device, identity.inode});
    if (it == temps.live.end()) return false;
    // Released: the very file, by its birth time.
    if (it->second.fd < 0)
        return identity.born && identity.bornSeconds == it->second.identity.bornSeconds &&
               identity.bornNanoseconds == it->second.identity.bornNanoseconds;
    // Still held by the descriptor it was made with (not closed and reused for another file).
    TIdentity held;
    return IdentityOf(it->second.fd, held) && held.device == identity.device && held.inode == identity.inode;
}

namespace {
std::atomic<std::uint64_t> looks{0};
} // namespace

std::uint64_t SaveLeftoverLooks() {
    return looks.load();
}

void RemoveSaveLeftovers() {
    ++looks;
    ForEachRecord(SettleRecord);
}

} // namespace platform
