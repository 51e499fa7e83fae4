#pragma once
// The one way to open a file that a user or another file names (documents, maps,
// linked beacon sets and trips, imports, settings, calibration side files): only a
// regular file is read, and the open itself never waits. A FIFO would block the
// open until a writer came and then every read until it wrote; a device such as
// /dev/zero never ends; a folder reads nothing. The file is read with plain reads,
// never mapped: another program may cut it while we read, and a mapping would then
// end the program with SIGBUS.
#include "platform/progress.h"

#include <cstdint>
#include <string>

namespace platform {

enum class TFileStatus {
    Ok,
    Missing,    // no such file, or a link that leads nowhere
    Folder,     // a folder, or a link to one
    NotRegular, // a FIFO, a device or a socket, or a link to one
    LinkLoop,   // a symbolic link that leads back to itself
    Unreadable, // no permission, or a failure of the system
    TooLarge,   // more bytes than the reader takes
    Cancelled,  // Stop while it was read
};

class TRegularFile {
public:
    TRegularFile() = default;
    ~TRegularFile();
    TRegularFile(TRegularFile&& other) noexcept;
    TRegularFile& operator=(TRegularFile&& other) noexcept;
    TRegularFile(const TRegularFile&) = delete;
    TRegularFile& operator=(const TRegularFile&) = delete;

    // Opens path for reading when it names a regular file (links followed); a file
    // of more than maxBytes is refused (0: no bound).
    TFileStatus Open(const std::string& path, std::int64_t maxBytes = 0);
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // The size when it was opened.
    std::int64_t Size() const { return size_; }
    // Up to count bytes from offset; the count read, short only at the end of the
    // file (also one cut since it was opened); -1 on a failure.
    std::int64_t ReadAt(std::int64_t offset, void* buffer, std::int64_t count) const;
    // The system's error number of a failed Open (0 when it refused the kind or size).
    int SystemError() const { return error_; }
    // The descriptor, which the caller now closes.
    int Release();
    void Close();

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
    int error_ = 0;
};

// Whether path names a regular file (links followed), without opening it.
bool IsRegularFile(const std::string& path);
// Whether path is a symbolic link that leads back to itself.
bool IsLinkLoop(const std::string& path);
// False for a path that exists but is no regular file (a folder, a device, a
// pipe, a socket, or a link to one): such a path, named inside a file, is not
// read, since it may never end or never answer. A missing file is left to the
// reader, which names it.
bool IsRegularOrMissing(const std::string& path);

// The whole of a regular file of at most maxBytes (0: no bound) into bytes, Stop
// asked between pieces. A file cut while it is read gives what it still held; one
// that grew gives no more than it held when opened.
TFileStatus ReadRegularFile(const std::string& path, std::int64_t maxBytes, std::string& bytes,
                            TProgress& progress = NoProgress());

// What one file read whole may take: half the machine's memory, as pictures may.
std::int64_t MemoryForOneFile();

} // namespace platform
