#pragma once
// Where a TIFF directory is read from: the file image in memory or an open
// device. Every read is checked against the end of the data.
#include <cstddef>
#include <cstdint>
#include <span>

class QIODevice;
namespace platform {
class TRegularFile;
}

class TTiffSource {
public:
    virtual ~TTiffSource() = default;
    // Copies n bytes at offset; false (and nothing copied) when they do not all lie inside.
    virtual bool ReadAt(std::uint64_t offset, void* target, std::size_t n) = 0;
    virtual std::uint64_t Size() const = 0;

    bool ReadU16(std::uint64_t offset, std::uint16_t& value);
    bool ReadU32(std::uint64_t offset, std::uint32_t& value);
};

class TTiffMemorySource : public TTiffSource {
public:
    explicit TTiffMemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool ReadAt(std::uint64_t offset, void* target, std::size_t n) override;
    std::uint64_t Size() const override { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
};

// Reads at absolute positions of a random-access device (an open file).
class TTiffDeviceSource : public TTiffSource {
public:
    explicit TTiffDeviceSource(QIODevice& device) : device_(device) {}
    bool ReadAt(std::uint64_t offset, void* target, std::size_t n) override;
    std::uint64_t Size() const override;

private:
    QIODevice& device_;
};

// Reads at absolute positions of an open regular file, with plain reads.
class TTiffFileSource : public TTiffSource {
public:
    explicit TTiffFileSource(const platform::TRegularFile& file) : file_(file) {}
    bool ReadAt(std::uint64_t offset, void* target, std::size_t n) override;
    std::uint64_t Size() const override;

private:
    const platform::TRegularFile& file_;
};
