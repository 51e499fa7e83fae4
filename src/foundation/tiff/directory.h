#pragma once
// The image file directory of a little-endian TIFF picture: read from the first
// directory of a file into the values the bitmap needs, or built (fourteen
// entries and the strip plan) for a picture to write.
#include "foundation/tiff/byte_source.h"

#include <cstdint>
#include <optional>
#include <vector>

// One directory entry as stored in the file (12 bytes).
struct TIFDEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;  // 1 BYTE, 3 SHORT, 4 LONG; other types are kept, not interpreted
    std::uint32_t count = 0; // number of values
    std::uint32_t value = 0; // the value when it fits in 4 bytes, else the offset of the values
};

class TIFD {
public:
    static constexpr std::uint16_t TypeByte = 1;
    static constexpr std::uint16_t TypeShort = 3;
    static constexpr std::uint16_t TypeLong = 4;
    static constexpr std::uint32_t HeaderSize = 8;
    static constexpr int WrittenEntryCount = 14;
    // Header, entry count, fourteen entries and the next-directory offset.
    static constexpr std::uint32_t WrittenDirectoryEnd = HeaderSize + 2 + WrittenEntryCount * 12 + 4;

    // Reads the directory at directoryOffset. IsValid() tells whether it, its
    // strip arrays and its colour map lie inside the data.
    TIFD(TTiffSource& source, std::uint32_t directoryOffset);
    // Builds the directory of a picture to write and plans its strips.
    TIFD(std::uint32_t width, std::uint32_t height, int bitsPerPixel, bool lzw);
    virtual ~TIFD() = default;

    bool IsValid() const { return valid_; }

    // The index of the entry with that tag, while the directory is read or
    // written; none when it is missing.
    std::optional<int> GetTagIndex(std::uint16_t tag) const;
    // The count of the StripOffsets entry; 0 when there is none.
    std::uint32_t GetStripeCount() const;
    // A colour-map entry scaled linearly to a byte: channel 0 red, 1 green, 2 blue.
    // 0 for an index outside the map.
    std::uint8_t GetColor(unsigned index, int channel) const;

    // Writing: the fourteen entries as stored (168 bytes), and the coded strips.
    std::vector<std::uint8_t> EntryBytes() const;
    void SetStrip(std::uint32_t strip, std::uint32_t offset, std::uint32_t byteCount);
    // Where the strip data start: after the directory, and after the two strip arrays when there are several.
    std::uint32_t DataStart() const;

    std::uint32_t nextDirectory = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t bitsPerPixel = 1;
    std::uint16_t compression = 1;
    std::uint32_t rowsPerStrip = 0;
    std::uint8_t fillOrder = 1;
    std::uint8_t orientation = 1;
    std::uint16_t planarConfiguration = 1;
    std::uint8_t photometric = 0;
    bool horizontalDifferencing = false;
    std::vector<std::uint16_t> colourMap;
    std::vector<std::uint32_t> stripOffsets;
    std::vector<std::uint32_t> stripByteCounts; // 0: not given

    // The planned strip size of a written picture, in bytes (the last strip may be shorter).
    std::uint32_t stripBytes = 0;

private:
    std::uint32_t TagData(TTiffSource& source, int i) const;
    bool ReadElements(TTiffSource& source, const TIFDEntry& entry, std::uint32_t n,
                      std::vector<std::uint32_t>& values) const;
    void ReadInit(TTiffSource& source, std::uint32_t directoryOffset);
    void WriteInit(std::uint32_t width, std::uint32_t height, int bitsPerPixel, bool lzw);

    std::vector<TIFDEntry> entries_;
    bool valid_ = false;
};
