/*
 * Scans a buffer the caller has already filled; no file is opened here.
 */
#include "gps/files/gps_file_head.h"

#include <algorithm>

namespace {

constexpr std::int64_t kHead = 4096;

} // namespace

std::int64_t FirstZeroByte(const unsigned char* head, std::int64_t count) {
    // UTF-16 stores ASCII with zeros: "<" after the mark would give a hit at offset 2 or 3.
    if (count >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
        return -1;
    const std::int64_t n = std::min(count, kHead);
    const unsigned char* zero = std::find(head, head + n, 0);
    return zero == head + n ? -1 : zero - head;
}
