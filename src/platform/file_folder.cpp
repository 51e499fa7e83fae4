#include "platform/file_folder.h"

#include "platform/write_target.h"

namespace platform {

std::string FolderOf(const std::string& path) {
    const std::string folder = FolderPartOf(path);
    if (folder.empty()) return ".";
    return folder.size() == 1 ? folder : folder.substr(0, folder.size() - 1);
}

std::string NamePartOf(const std::string& path) {
    return path.substr(FolderPartOf(path).size());
}

} // namespace platform
