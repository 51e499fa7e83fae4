#pragma once
// A file as it is: its bytes and its time. A file that a write left as it was
// keeps both; one written again, even with the same bytes, has a new time.
#include "peers.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace testing_support {

struct TFileState {
    std::string bytes;
    std::filesystem::file_time_type time;
    bool operator==(const TFileState&) const = default;
};

inline TFileState FileState(const std::string& path) {
    return {ReadBytes(path), std::filesystem::last_write_time(std::filesystem::u8path(path))};
}

// The file's time set an hour back first, so that a rewrite is seen whatever the
// grain of the clock.
inline TFileState AgedFileState(const std::string& path) {
    const std::filesystem::path p = std::filesystem::u8path(path);
    std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) - std::chrono::hours(1));
    return FileState(path);
}

} // namespace testing_support
