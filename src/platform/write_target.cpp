#include "platform/write_target.h"

#include "platform/atomic_file.h"
#include "platform/file_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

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

// The system's reason why this user (its effective ids) may not access path so; 0 when it may.
int AccessError(const std::string& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

// The one decision of how a save writes result's target (file: the target's
// status, null for a new name). The temporary file needs a folder that takes new
// files and, for an existing file, lets this user replace it: a sticky folder
// lets only the owner of the file or of the folder do that.
void DecideWay(TWriteTarget& result, const struct stat& folder, const struct stat* file) {
    const int folderError = AccessError(result.folder, W_OK | X_OK);
    const uid_t user = ::geteuid();
    const bool sticky = (folder.st_mode & S_ISVTX) != 0;
    const bool mayReplace =
        folderError == 0 && (!file || !sticky || user == 0 || file->st_uid == user || folder.st_uid == user);
    if (mayReplace) {
        result.way = TWriteWay::Replace;
        return;
    }
    result.folderRefuses = folderError != EROFS;
    const int fileError = file ? AccessError(result.target, W_OK) : 0;
    if (file && fileError == 0) {
        result.way = TWriteWay::InPlace;
        return;
    }
    result.way = TWriteWay::Refused;
    result.refusal = fileError != 0 ? fileError : folderError != 0 ? folderError : EPERM;
}

struct TMarks {
    std::mutex mutex;
    std::vector<std::string> unreadable;
    std::vector<std::string> agreed; // of those, the ones the user agreed to replace
};

TMarks& Marks() {
    static TMarks marks;
    return marks;
}

} // namespace

std::string FolderPartOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

TWriteTarget InspectWriteTarget(const std::string& path) {
    TWriteTarget result;
    result.target = SaveTargetOf(path);
    if (result.target.empty()) {
        result.kind = TWriteTargetKind::LinkLoop;
        return result;
    }
    result.folder = FolderOf(result.target);
    struct stat folder {};
    if (::stat(result.folder.c_str(), &folder) != 0) {
        // Only a folder that is not there is missing; one that may not be searched
        // (or a path too long) is said for what it is.
        const int error = errno;
        result.kind = error == ENOENT || error == ENOTDIR ? TWriteTargetKind::FolderMissing
                                                          : TWriteTargetKind::Unreachable;
        result.error = error;
        return result;
    }
    if (!S_ISDIR(folder.st_mode)) {
        result.kind = TWriteTargetKind::FolderMissing;
        return result;
    }
    struct stat st {};
    if (::stat(result.target.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            result.kind = TWriteTargetKind::New;
            DecideWay(result, folder, nullptr);
        } else if (error == ELOOP) {
            result.kind = TWriteTargetKind::LinkLoop;
        } else {
            result.kind = TWriteTargetKind::Unreachable;
            result.error = error;
        }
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
    DecideWay(result, folder, &st);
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
    const THeldFiles* holder = HeldFiles();
    if (!holder) return false;
    const std::vector<std::string> held = holder->Files();
    return std::any_of(held.begin(), held.end(),
                       [&](const std::string& file) { return !file.empty() && IsSameFile(file, path); });
}

namespace {

// Adds path's key to one list of marks.
void Mark(std::vector<std::string> TMarks::*list, const std::string& path) {
    TMarks& marks = Marks();
    std::string key = SavedFileKey(path);
    std::lock_guard lock(marks.mutex);
    std::vector<std::string>& keys = marks.*list;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
}

bool IsMarked(std::vector<std::string> TMarks::*list, const std::string& path) {
    TMarks& marks = Marks();
    const std::string key = SavedFileKey(path);
    std::lock_guard lock(marks.mutex);
    const std::vector<std::string>& keys = marks.*list;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

void MarkUnreadable(const std::string& path) {
    Mark(&TMarks::unreadable, path);
}

void MarkRead(const std::string& path) {
    TMarks& marks = Marks();
    const std::string key = SavedFileKey(path);
    std::lock_guard lock(marks.mutex);
    std::erase(marks.unreadable, key);
    std::erase(marks.agreed, key);
}

bool IsMarkedUnreadable(const std::string& path) {
    return IsMarked(&TMarks::unreadable, path);
}

void AgreeToReplaceUnread(const std::string& path) {
    Mark(&TMarks::agreed, path);
}

bool AgreedToReplaceUnread(const std::string& path) {
    return IsMarked(&TMarks::agreed, path);
}

} // namespace platform
