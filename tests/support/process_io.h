#pragma once
// What this process has read, as the system counts it: a reader's bound is
// checked by the bytes it asked for, whatever the page cache held.
#include <cstdint>
#include <fstream>
#include <string>

namespace testing_support {

// The bytes this process has read from files and devices so far (rchar).
inline std::int64_t BytesReadByProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

} // namespace testing_support
