#include "platform/file_folder.h"

#include "platform/write_target.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

std::string FolderOf(const std::string& path) {
    const std::string folder = FolderPartOf(path);
    if (folder.empty()) return ".";
    return folder.size() == 1 ? folder : folder.substr(0, folder.size() - 1);
}

std::string NamePartOf(const std::string& path) {
    return path.substr(FolderPartOf(path).size());
}

int MakeFolders(const std::string& folder, unsigned mode) {
    const auto made = [mode](const std::string& path) {
        if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return 0;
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
    return folder.empty() || folder.back() == '/' ? 0 : made(folder);
}

} // namespace platform
