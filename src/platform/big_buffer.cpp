#include "platform/big_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

TBigBuffer::TBigBuffer(std::size_t size) {
    if (size == 0) return;
    // One huge page more, so that the buffer can start on a huge page boundary.
    mapped_ = size + kHugePage;
    mapping_ = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED) {
        mapping_ = nullptr;
        mapped_ = 0;
        return;
    }
    const auto start = (reinterpret_cast<std::uintptr_t>(mapping_) + kHugePage - 1) & ~(kHugePage - 1);
    data_ = reinterpret_cast<char*>(start);
    size_ = size;
    // Only advice: without huge pages the buffer is the same, only slower to fill.
    madvise(data_, size_, MADV_HUGEPAGE);
}

TBigBuffer::~TBigBuffer() {
    if (mapping_) munmap(mapping_, mapped_);
}

} // namespace platform
