#pragma once
// What a picture load takes in memory, for the tests that bound it: the
// program's picture limit set for a test, and the process's peak
// memory measured from the kernel's high-water mark.
#include "foundation/picture_file.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace picture_test {

// What one picture may take (the program's limit, which Qt's follows) set for a
// test, restored after it.
class ScopedPictureLimit {
public:
    explicit ScopedPictureLimit(int megabytes) : saved_(PictureMemoryLimit()) {
        SetPictureMemoryLimit(static_cast<std::int64_t>(megabytes) << 20);
    }
    ~ScopedPictureLimit() { SetPictureMemoryLimit(saved_); }
    ScopedPictureLimit(const ScopedPictureLimit&) = delete;
    ScopedPictureLimit& operator=(const ScopedPictureLimit&) = delete;

private:
    std::int64_t saved_ = 0;
};

// AddressSanitizer writes a shadow byte for every eight a block takes and keeps
// freed blocks in quarantine: under it the resident memory is its own, not the load's.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentMemoryIsTheProgramsOwn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kResidentMemoryIsTheProgramsOwn = false;
#else
inline constexpr bool kResidentMemoryIsTheProgramsOwn = true;
#endif
#else
inline constexpr bool kResidentMemoryIsTheProgramsOwn = true;
#endif

// A line of /proc/self/io or /proc/self/status, as a number (kB for the status).
inline std::int64_t ProcValue(const char* file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size()));
    return -1;
}

// The peak of the process's resident memory from its construction on, in kB
// above what was resident then. Valid() is false where the kernel does not let
// the peak be reset, or where a sanitizer's memory stands beside the program's.
class PeakMemory {
public:
    PeakMemory() {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        reset.flush();
        valid_ = static_cast<bool>(reset) && kResidentMemoryIsTheProgramsOwn;
        startKb_ = ProcValue("/proc/self/status", "VmRSS:");
    }
    bool Valid() const { return valid_; }
    std::int64_t RiseKb() const { return ProcValue("/proc/self/status", "VmHWM:") - startKb_; }

private:
    bool valid_ = false;
    std::int64_t startKb_ = 0;
};

} // namespace picture_test
