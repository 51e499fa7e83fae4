#include "gps/files/gps_file_head.h"

#include <algorithm>

namespace {

constexpr std::int64_t kHead = 4096;

} // namespace

bool HeadHoldsZeroBytes(const unsigned char* head, std::int64_t count) {
    if (count >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF)))
        return false;
    const std::int64_t n = std::min(count, kHead);
    return std::find(head, head + n, 0) != head + n;
}
