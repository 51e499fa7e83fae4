#include "platform/write_target.h"

#include "platform/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::string ContainingFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether this user may give a file of its own that owner and group.
bool MayGiveOwner(uid_t uid, gid_t gid) {
    if (::geteuid() == 0) return true;
    if (uid != ::geteuid()) return false;
    if (gid == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// The name a mark is kept under: the file the links lead to, its folder resolved.
std::string MarkKey(const std::string& path) {
    const std::string target = SaveTargetOf(path);
    char resolved[PATH_MAX];
    if (!target.empty() && ::realpath(target.c_str(), resolved)) return resolved;
    return target.empty() ? path : target;
}

struct TMarks {
    std::mutex mutex;
    std::vector<std::string> unreadable;
};

TMarks& Marks() {
    static TMarks marks;
    return marks;
}

thread_local TDerivedWrites* currentScope = nullptr;

} // namespace

TWriteTarget InspectWriteTarget(const std::string& path) {
    TWriteTarget result;
    result.target = SaveTargetOf(path);
    if (result.target.empty()) {
        result.kind = TWriteTargetKind::LinkLoop;
        return result;
    }
    result.folder = ContainingFolder(result.target);
    struct stat folder {};
    if (::stat(result.folder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        result.kind = TWriteTargetKind::FolderMissing;
        return result;
    }
    struct stat st {};
    if (::stat(result.target.c_str(), &st) != 0) {
        result.kind = errno == ENOENT ? TWriteTargetKind::New : TWriteTargetKind::NotRegular;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.kind = TWriteTargetKind::NotRegular;
        return result;
    }
    result.kind = TWriteTargetKind::Regular;
    // The super-user passes every access test: the mode itself says a file is protected.
    result.writeProtected = (st.st_mode & 0222) == 0 || ::access(result.target.c_str(), W_OK) != 0;
    result.otherOwner = !MayGiveOwner(st.st_uid, st.st_gid);
    return result;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

THook<THeldFiles>& HeldFiles() {
    static THook<THeldFiles> hook;
    return hook;
}

bool IsHeldFile(const std::string& path) {
    if (!HeldFiles()) return false;
    const std::vector<std::string> held = HeldFiles().Call();
    return std::any_of(held.begin(), held.end(),
                       [&](const std::string& file) { return !file.empty() && IsSameFile(file, path); });
}

void MarkUnreadable(const std::string& path) {
    TMarks& marks = Marks();
    std::string key = MarkKey(path);
    std::lock_guard lock(marks.mutex);
    if (std::find(marks.unreadable.begin(), marks.unreadable.end(), key) == marks.unreadable.end())
        marks.unreadable.push_back(std::move(key));
}

void MarkRead(const std::string& path) {
    TMarks& marks = Marks();
    const std::string key = MarkKey(path);
    std::lock_guard lock(marks.mutex);
    std::erase(marks.unreadable, key);
}

bool IsMarkedUnreadable(const std::string& path) {
    TMarks& marks = Marks();
    const std::string key = MarkKey(path);
    std::lock_guard lock(marks.mutex);
    return std::find(marks.unreadable.begin(), marks.unreadable.end(), key) != marks.unreadable.end();
}

TDerivedWrites::TDerivedWrites() : outer_(currentScope) {
    currentScope = this;
}

TDerivedWrites::~TDerivedWrites() {
    currentScope = outer_;
}

TDerivedWrites* TDerivedWrites::Current() {
    return currentScope;
}

void TDerivedWrites::NoteCreated(const std::string& target) {
    created_.push_back(MarkKey(target));
}

bool TDerivedWrites::Created(const std::string& target) const {
    return std::find(created_.begin(), created_.end(), MarkKey(target)) != created_.end();
}

} // namespace platform
