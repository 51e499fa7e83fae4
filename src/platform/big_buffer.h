#pragma once
// Memory for a buffer of many megabytes that is filled at once, such as a
// whole file about to be read: backed by huge pages where the system offers
// them, since touching a fresh buffer one small page at a time can cost more
// than filling it.
#include <cstddef>

namespace platform {

class TBigBuffer {
public:
    explicit TBigBuffer(std::size_t size);
    ~TBigBuffer();
    TBigBuffer(const TBigBuffer&) = delete;
    TBigBuffer& operator=(const TBigBuffer&) = delete;

    // Null when no memory could be had.
    char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    void* mapping_ = nullptr;
    std::size_t mapped_ = 0;
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace platform
