/*
 * Keeps the header and data blocks in one buffer and the directory entries in a list, and joins
 * the two into a file image. The block calls return the offset that the caller then hands to
 * Entry, so a block is added before the entry that points at it. Build is const and works on a
 * copy, so the builder can go on being filled afterwards.
 */
#pragma once
// Builds little-endian TIFF files byte by byte for the codec's tests: data
// blocks first (from offset 8), the directory last.
#include <cstdint>
#include <vector>

namespace tiff_test {

using Bytes = std::vector<std::uint8_t>;

class TiffBuilder {
public:
    TiffBuilder() : data_{'I', 'I', 42, 0, 0, 0, 0, 0} {}

    // Appends a block and gives its offset (blocks start at even offsets).
    std::uint32_t Blob(const Bytes& b) {
        const auto at = static_cast<std::uint32_t>(data_.size());
        data_.insert(data_.end(), b.begin(), b.end());
        // The offset is taken before padding: a 3-byte block at 8 returns 8, and the next block
        // starts at 12.
        if (data_.size() % 2) data_.push_back(0);
        return at;
    }
    std::uint32_t Shorts(const std::vector<std::uint16_t>& v) {
        Bytes b;
        for (auto x : v)
            Put(b, x, 2);
        return Blob(b);
    }
    std::uint32_t Longs(const std::vector<std::uint32_t>& v) {
        Bytes b;
        for (auto x : v)
            Put(b, x, 4);
        return Blob(b);
    }
    // Entries are written in call order, neither sorted nor checked for a repeated tag.
    TiffBuilder& Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        entries_.push_back({tag, type, count, value});
        return *this;
    }
    Bytes Build() const {
        Bytes out = data_;
        const auto dir = static_cast<std::uint32_t>(out.size());
        for (int k = 0; k < 4; ++k)
            out[4 + k] = static_cast<std::uint8_t>(dir >> (8 * k));
        Put(out, static_cast<std::uint32_t>(entries_.size()), 2);
        for (const auto& e : entries_) {
            Put(out, e.tag, 2);
            Put(out, e.type, 2);
            Put(out, e.count, 4);
            Put(out, e.value, 4);
        }
        Put(out, 0, 4);
        return out;
    }

    static void Put(Bytes& b, std::uint32_t v, int size) {
        for (int k = 0; k < size; ++k)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }

private:
    struct E {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    Bytes data_;
    std::vector<E> entries_;
};

constexpr std::uint16_t BYTE = 1, SHORT = 3, LONG = 4;

} // namespace tiff_test
