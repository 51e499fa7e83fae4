/*
 * Cuts paths at their last slash, makes missing folders from the outermost inwards, and finds the
 * link that blocks such making. MakeFolders and DanglingLinkIn both walk the path's prefixes and
 * stop at the first one that settles the answer. DanglingLinkIn only asks the system, so it can be
 * called after MakeFolders fails.
 */
#include "platform/file_folder.h"

#include "platform/write_target.h"

#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

std::string FolderOf(const std::string& path) {
    const std::string folder = FolderPartOf(path);
    if (folder.empty()) return ".";
    // "/a/b.txt" gives "/a/", cut to "/a"; "/b.txt" gives "/", which must stay whole.
    return folder.size() == 1 ? folder : folder.substr(0, folder.size() - 1);
}

std::string NamePartOf(const std::string& path) {
    return path.substr(FolderPartOf(path).size());
}

int MakeFolders(const std::string& folder, unsigned mode) {
    const auto made = [mode](const std::string& path) {
        if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return 0;
        // Kept before stat can overwrite errno. Asking only after mkdir fails also accepts a
        // folder another process has just made.
        const int error = errno;
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
        return error;
    };
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        if (folder[slash - 1] == '/') continue;
        if (const int error = made(folder.substr(0, slash)); error != 0) return error;
    }
    // With a trailing slash the loop has already made the last folder: "/a/b/" makes "/a", then
    // "/a/b".
    return folder.empty() || folder.back() == '/' ? 0 : made(folder);
}

TDanglingLink DanglingLinkIn(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::vector<std::string> paths;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (path[slash - 1] != '/') paths.push_back(path.substr(0, slash));
    if (!path.empty() && path != "/") paths.push_back(path);
    for (const std::string& part : paths) {
        struct stat st {};
        if (::lstat(part.c_str(), &st) != 0) return {}; // missing: what follows is made, or refused
        if (!S_ISLNK(st.st_mode)) continue;
        if (::stat(part.c_str(), &st) == 0) continue; // leads somewhere
        // Saved at once, since the calls below may change errno.
        const int error = errno;
        std::vector<char> buffer(4096);
        const ssize_t n = ::readlink(part.c_str(), buffer.data(), buffer.size());
        return {part, n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string(), error};
    }
    return {};
}

} // namespace platform
