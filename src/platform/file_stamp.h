#pragma once
// What tells one state of a file on disk from another without reading it: the
// file itself (device and inode, so that a file put in its place by a rename is
// another one), its size, its modification time and its status-change time, to
// the nanosecond. The change time goes with every write, mode and link change,
// and no user can set it: a same-size edit whose modification time was put
// back (touch -r) still gives another stamp. An equal stamp does not prove equal
// bytes (a write within one tick of the clock keeps both times).
#include <cstdint>
#include <string>

struct stat;

namespace platform {

struct TFileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const TFileStamp&) const = default;
};

// The stamp of the file path names (links followed); the empty stamp when there is none.
TFileStamp FileStamp(const std::string& path);
// The stamp of an open file; the empty stamp when it cannot be asked.
TFileStamp FileStampOf(int fd);
// The stamp of what stat or fstat said of a file.
TFileStamp FileStampOf(const struct stat& st);

} // namespace platform
