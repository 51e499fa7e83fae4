#pragma once
// Where the strips of a TIFF file are read from: the file image in memory, an
// open regular file or an open device.
#include "foundation/tiff/byte_source.h"
#include "platform/regular_file.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

// Where the strips' bytes come from.
class TStripBytes {
public:
    virtual ~TStripBytes() = default;
    // The bytes at offset, at most n of them (fewer at the end of the data).
    virtual std::span<const std::uint8_t> Get(std::uint64_t offset, std::uint64_t n) = 0;
};

// The file image in memory.
class TMemoryStrips : public TStripBytes {
public:
    explicit TMemoryStrips(std::span<const std::uint8_t> data) : data_(data) {}
    std::span<const std::uint8_t> Get(std::uint64_t offset, std::uint64_t n) override {
        if (offset >= data_.size()) return {};
        return data_.subspan(offset, std::min<std::uint64_t>(n, data_.size() - offset));
    }

private:
    std::span<const std::uint8_t> data_;
};

// The open file, read with plain reads one strip (or piece of one) at a time: a
// file cut meanwhile gives fewer bytes, where a mapping would end the program
// with SIGBUS, and a large map is never held twice in memory.
class TFileStrips : public TStripBytes {
public:
    explicit TFileStrips(const platform::TRegularFile& file) : file_(file) {}
    std::span<const std::uint8_t> Get(std::uint64_t offset, std::uint64_t n) override {
        const auto size = static_cast<std::uint64_t>(file_.Size());
        if (offset >= size) return {};
        n = std::min<std::uint64_t>(n, size - offset);
        if (buffer_.size() < n) buffer_.resize(n);
        const std::int64_t read =
            file_.ReadAt(static_cast<std::int64_t>(offset), buffer_.data(), static_cast<std::int64_t>(n));
        if (read <= 0) return {};
        return {buffer_.data(), static_cast<std::size_t>(read)};
    }

private:
    const platform::TRegularFile& file_;
    std::vector<std::uint8_t> buffer_;
};

// An open device, read one strip at a time into a buffer.
class TDeviceStrips : public TStripBytes {
public:
    explicit TDeviceStrips(TTiffSource& source) : source_(source) {}
    std::span<const std::uint8_t> Get(std::uint64_t offset, std::uint64_t n) override {
        const std::uint64_t size = source_.Size();
        if (offset >= size) return {};
        n = std::min<std::uint64_t>(n, size - offset);
        buffer_.resize(n);
        if (!source_.ReadAt(offset, buffer_.data(), n)) return {};
        return buffer_;
    }

private:
    TTiffSource& source_;
    std::vector<std::uint8_t> buffer_;
};
