/*
 * Reads bytes and little-endian integers at absolute offsets from memory, a Qt device or a regular
 * file. ReadU16 and ReadU32 go through the virtual ReadAt, so each source checks its own bounds,
 * and value stays unchanged when a read fails.
 */
#include "foundation/tiff/byte_source.h"

#include "platform/regular_file.h"

#include <QIODevice>

#include <cstring>

// TIFF numbers here are little-endian ("II" files).
bool TTiffSource::ReadU16(std::uint64_t offset, std::uint16_t& value) {
    std::uint8_t b[2];
    if (!ReadAt(offset, b, 2)) return false;
    value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool TTiffSource::ReadU32(std::uint64_t offset, std::uint32_t& value) {
    std::uint8_t b[4];
    if (!ReadAt(offset, b, 4)) return false;
    // The top byte is made unsigned before the shift: as a promoted int, 0x80 << 24 would reach
    // the sign bit.
    value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

bool TTiffMemorySource::ReadAt(std::uint64_t offset, void* target, std::size_t n) {
    // Subtracting after the first test cannot wrap, while offset + n could. Size 10, offset 8, n 3
    // fails because 3 > 2.
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    if (n > 0) std::memcpy(target, bytes_.data() + offset, n);
    return true;
}

bool TTiffDeviceSource::ReadAt(std::uint64_t offset, void* target, std::size_t n) {
    const std::uint64_t size = Size();
    if (offset > size || n > size - offset) return false;
    if (!device_.seek(static_cast<qint64>(offset))) return false;
    return device_.read(static_cast<char*>(target), static_cast<qint64>(n)) == static_cast<qint64>(n);
}

std::uint64_t TTiffDeviceSource::Size() const {
    const qint64 size = device_.size();
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

bool TTiffFileSource::ReadAt(std::uint64_t offset, void* target, std::size_t n) {
    if (offset > Size() || n > Size() - offset) return false;
    return file_.ReadAt(static_cast<std::int64_t>(offset), target, static_cast<std::int64_t>(n)) ==
           static_cast<std::int64_t>(n);
}

std::uint64_t TTiffFileSource::Size() const {
    return file_.Size() > 0 ? static_cast<std::uint64_t>(file_.Size()) : 0;
}
