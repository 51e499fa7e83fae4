/*
 * Opens regular files without waiting and reads them in bounded pieces. Open stores a descriptor
 * only after the kind and size tests on the opened file have passed; ReadAt then reads from it
 * until Release hands it on, or Close or the destructor ends it. ReadRegularFile runs this whole
 * path in one call and leaves its buffer empty on failure or Stop. The stat helpers look at a path
 * alone, so their answer may be outdated by the time the file is opened.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace platform {

TRegularFile::~TRegularFile() {
    Close();
}

TRegularFile::TRegularFile(TRegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), error_(other.error_) {}

TRegularFile& TRegularFile::operator=(TRegularFile&& other) noexcept {
    // Moving onto itself must skip Close, which would end the very descriptor being moved.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        error_ = other.error_;
    }
    return *this;
}

TFileStatus TRegularFile::Open(const std::string& path, std::int64_t maxBytes) {
    Close();
    error_ = 0;
    // Without O_NONBLOCK the open of a FIFO waits for a writer; the kind is then
    // asked of the file opened, so that nothing can swap it in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error_ = errno;
        // ENOTDIR means that a part of the path before the last is no folder, so nothing can exist
        // below it.
        if (error_ == ENOENT || error_ == ENOTDIR) return TFileStatus::Missing;
        if (error_ == EISDIR) return TFileStatus::Folder;
        if (error_ == ENXIO) return TFileStatus::NotRegular;
        if (error_ == ELOOP) return TFileStatus::LinkLoop;
        return TFileStatus::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error_ = errno;
        ::close(fd);
        return TFileStatus::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (!S_ISDIR(st.st_mode)) return TFileStatus::NotRegular;
        error_ = EISDIR;
        return TFileStatus::Folder;
    }
    if (maxBytes > 0 && st.st_size > maxBytes) {
        ::close(fd);
        return TFileStatus::TooLarge;
    }
    // Reads of a regular file never wait anyway; the flag is taken off for the
    // callers that hand the descriptor on.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    size_ = st.st_size;
    return TFileStatus::Ok;
}

// pread takes its own offset and leaves the descriptor's position alone, so calls may come in any
// order. A failure after some pieces returns -1, not the count so far.
std::int64_t TRegularFile::ReadAt(std::int64_t offset, void* buffer, std::int64_t count) const {
    if (fd_ < 0 || offset < 0 || count < 0) return -1;
    auto* into = static_cast<char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        // One read takes at most 1 GB, as the system does.
        const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(count - done, 1 << 30));
        const ssize_t n = ::pread(fd_, into + done, piece, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

int TRegularFile::Release() {
    return std::exchange(fd_, -1);
}

void TRegularFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsLinkLoop(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 && errno == ELOOP;
}

// A stat that fails for whatever reason counts as missing here, a lack of permission included.
bool IsRegularOrMissing(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

TFileStatus ReadRegularFile(const std::string& path, std::int64_t maxBytes, std::string& bytes,
                            TProgress& progress) {
    bytes.clear();
    TRegularFile file;
    if (const TFileStatus opened = file.Open(path, maxBytes); opened != TFileStatus::Ok) return opened;
    const std::int64_t size = file.Size();
    bytes.resize(static_cast<std::size_t>(size));
    constexpr std::int64_t kPiece = std::int64_t{4} << 20;
    std::int64_t done = 0;
    // Stop is asked after each piece: a 10 MiB file reports at 4, 8 and 10 MiB, and a Stop seen
    // after the last piece still discards everything.
    while (done < size) {
        const std::int64_t n = file.ReadAt(done, bytes.data() + done, std::min(kPiece, size - done));
        if (n < 0) {
            bytes.clear();
            return TFileStatus::Unreadable;
        }
        if (n == 0) break; // cut since it was opened
        done += n;
        progress.Report(done, size);
        if (progress.Cancelled()) {
            bytes.clear();
            return TFileStatus::Cancelled;
        }
    }
    // Drops the zero bytes left beyond the last byte read when the file was cut.
    bytes.resize(static_cast<std::size_t>(done));
    return TFileStatus::Ok;
}

std::int64_t MemoryForOneFile() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return std::int64_t{1} << 30;
    // The cast comes before the product, so a 32-bit long cannot overflow; 8 GiB of memory give 4
    // GiB.
    return static_cast<std::int64_t>(pages) * pageSize / 2;
}

} // namespace platform
