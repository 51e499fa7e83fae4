#pragma once
// TIFF LZW (compression 5) for one strip: codes of 9 to 12 bits packed most
// significant bit first, Clear (256) and End of Information (257), and the
// TIFF rule that a reader widens its codes one entry before a writer does.
#include <cstddef>
#include <cstdint>
#include <vector>

// One string of the coder's table (left unset until the coder starts).
struct TTableEntry {
    std::uint16_t index;
    std::uint16_t prefix; // code of the string without its last byte; 256: none
    std::uint8_t suffix;  // last byte
    std::uint8_t first;   // first byte
    std::uint16_t length; // bytes in the string
};

// Number of low bits cleared in every byte before smoothed coding: 0 to 4.
using TSmoothRange = int;

class TLZW {
public:
    TLZW() = default;

    static constexpr std::uint16_t ClearCode = 256;
    static constexpr std::uint16_t EndCode = 257;

    // Decodes one strip into output, as TLzwDecoder::DecodeWhole does.
    std::size_t DecodeLZW(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                          std::size_t outputSize);

    // Codes count bytes. The result is the coded strip; its size is the coded
    // count (the last partly filled byte counts, and a strip ending on a byte
    // boundary counts one more zero byte).
    std::vector<std::uint8_t> EncodeLZW(const std::uint8_t* input, std::size_t count);
    // The same after clearing the `smooth` low bits of every byte (lossy, packs better).
    std::vector<std::uint8_t> SmoothEncodeLZW(const std::uint8_t* input, TSmoothRange smooth,
                                              std::size_t count);

    // The most bytes that coding count bytes can take.
    static std::size_t MaxCodedSize(std::size_t count);

private:
    static constexpr int TableSize = 4096;
    static constexpr std::uint16_t NoCode = 0xFFFF;

    void Initialize();
    TTableEntry Concatention(std::uint16_t prefix, std::uint8_t byte, std::uint16_t newCode) const;
    void AddTableEntry(const TTableEntry& entry);
    std::uint16_t CodeFromString(std::uint16_t prefix, std::uint8_t byte) const;
    void ReleaseClusters();

    std::uint8_t codeWidth_ = 9;
    std::uint16_t lastCode_ = 257;
    TTableEntry table_[TableSize];
    // Coder: for each code, the codes that extend it, in the order they were added.
    std::uint16_t firstChild_[TableSize];
    std::uint16_t lastChild_[TableSize];
    std::uint16_t nextSibling_[TableSize];
};
