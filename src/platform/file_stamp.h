#pragma once
// What tells one state of a file on disk from another: the file itself (device
// and inode, so that a file put in its place by a rename is another one), its
// size and its modification time to the nanosecond.
#include <cstdint>
#include <string>

namespace platform {

struct TFileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;

    bool operator==(const TFileStamp&) const = default;
};

// The stamp of the file path names (links followed); the empty stamp when there is none.
TFileStamp FileStamp(const std::string& path);

} // namespace platform
