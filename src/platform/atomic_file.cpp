#include "platform/atomic_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() {
    Cancel();
}

bool AtomicFile::MakeTemp(int& fd, std::string& name) const {
    std::vector<char> pattern(path_.begin(), path_.end());
    pattern.insert(pattern.end(), kSaveTempMarker.begin(), kSaveTempMarker.end());
    for (char c : std::string_view("XXXXXX"))
        pattern.push_back(c);
    pattern.push_back('\0');
    fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    name = pattern.data();
    // Keep the mode of the file replaced, else the usual mode of a new file.
    struct stat st {};
    mode_t mode;
    if (::stat(path_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    return true;
}

bool AtomicFile::Open() {
    Cancel();
    failed_ = false;
    return MakeTemp(fd_, temp_);
}

bool AtomicFile::Write(std::string_view bytes) {
    if (fd_ < 0) return false;
    while (!failed_ && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return !failed_;
}

bool AtomicFile::Rewrite(std::string_view head, const std::function<std::string(std::string_view)>& convert) {
    if (fd_ < 0 || failed_) return false;
    int oldFd = fd_;
    std::string oldTemp = temp_;
    if (!MakeTemp(fd_, temp_)) {
        fd_ = oldFd;
        failed_ = true;
        return false;
    }
    bool ok = Write(head);
    std::vector<char> chunk(1 << 20);
    for (off_t at = 0; ok;) {
        const ssize_t n = ::pread(oldFd, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = Write(convert(std::string_view(chunk.data(), static_cast<size_t>(n))));
        at += n;
    }
    ::close(oldFd);
    ::unlink(oldTemp.c_str());
    if (!ok) failed_ = true;
    return ok;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) return false;
    bool ok = !failed_ && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    ok = ok && std::rename(temp_.c_str(), path_.c_str()) == 0;
    if (!ok) ::unlink(temp_.c_str());
    temp_.clear();
    if (ok) RemoveSaveLeftovers(path_);
    return ok;
}

void AtomicFile::Cancel() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile file(path);
    return file.Open() && file.Write(bytes) && file.Commit();
}

void RemoveSaveLeftovers(const std::string& path, std::string_view suffix) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string stem = (slash == std::string::npos ? path : path.substr(slash + 1)) + std::string(kSaveTempMarker);
    constexpr std::size_t kRandom = 6; // the X of mkstemp's pattern
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() != stem.size() + kRandom + suffix.size() || name.substr(0, stem.size()) != stem ||
            name.substr(stem.size() + kRandom) != suffix)
            continue;
        bool random = true;
        for (char c : name.substr(stem.size(), kRandom))
            random = random && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        const std::string file = (slash == std::string::npos ? std::string() : folder) + std::string(name);
        struct stat st {};
        if (random && ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(file.c_str());
    }
}

} // namespace platform
