/*
 * Turns what the system says of a file into a stamp, by path or by descriptor through one
 * conversion, so that both kinds compare.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

namespace platform {

TFileStamp FileStampOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

TFileStamp FileStamp(const std::string& path) {
    struct stat st {};
    // A failed call gives size -1, unlike an existing empty file's 0.
    return ::stat(path.c_str(), &st) == 0 ? FileStampOf(st) : TFileStamp{};
}

TFileStamp FileStampOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? FileStampOf(st) : TFileStamp{};
}

} // namespace platform
