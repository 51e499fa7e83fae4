#pragma once
// The decoder of TIFF LZW strips: into an output the caller gives for the whole
// strip, or as the strip's coded bytes arrive, handing its decoded bytes out in
// pieces (a row at a time) so that neither the coded strip nor its rows are held.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class TLzwDecoder {
public:
    // The coded bytes of a strip, one piece per call; an empty piece: no more.
    using TPieces = std::function<std::span<const std::uint8_t>()>;

    static constexpr std::uint16_t ClearCode = 256;
    static constexpr std::uint16_t EndCode = 257;
    // The most bytes decoded between two Clear codes: 3838 entries at most, the
    // k-th code giving at most k + 1 bytes, and the code that finds the table
    // full. Strings are copied from what was decoded since the last Clear, so
    // this is all a piecewise decoder keeps.
    static constexpr std::size_t HistoryBytes = 7'400'000;
    // Clear codes in a row after which the data count as damaged: they give no
    // byte, and a strip of nothing else would be read to its end for no pixel.
    // No writer sends two; a few are let through.
    static constexpr int MostClearsInARow = 64;

    TLzwDecoder();
    TLzwDecoder(const TLzwDecoder&) = delete;
    TLzwDecoder& operator=(const TLzwDecoder&) = delete;

    // Decodes one strip of inputSize bytes into output. Writes at most outputSize
    // bytes and reads nothing past the input (missing bits read as 0). Stops at
    // End of Information, at a code that is not yet defined, after more than
    // MostClearsInARow Clear codes in a row, or when the output is full. Returns the number of bytes written.
    std::size_t DecodeWhole(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                            std::size_t outputSize);

    // Starts a strip read piece by piece. Read then gives its bytes in order, the
    // same bytes DecodeWhole gives, n at most at a time; fewer only once the
    // strip's data end, and 0 from then on.
    void Begin(TPieces pieces);
    std::size_t Read(std::uint8_t* out, std::size_t n);

private:
    // A string of the table: it stands in the output already, where an earlier
    // code wrote it, and is copied from there.
    struct TDecoded {
        std::uint32_t at;     // where in the output it starts
        std::uint16_t length; // bytes
        std::uint8_t first;   // its first byte
    };

    // Codes of 9 to 12 bits, most significant bit first, from a 64-bit reservoir
    // refilled several bytes at a time; bits past the end of the data read as 0,
    // and a code lying wholly past the end reports the end.
    struct TCodeReader {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        std::size_t next = 0;
        std::uint64_t acc = 0;
        int held = 0;        // bits of acc not yet taken, all from the data
        bool drained = true; // no piece follows the current one
    };

    void Start(const std::uint8_t* input, std::size_t inputSize);
    bool NextCode(int width, std::uint16_t& code);
    void Refill();
    // Decodes codes until `until` bytes of the output are written, the data end,
    // or (piecewise) a Clear code comes.
    void Run(std::size_t until);

    TDecoded decoded_[4096];
    TCodeReader reader_;
    TPieces pieces_;
    std::unique_ptr<std::uint8_t[]> history_;

    std::uint8_t* out_ = nullptr; // the output: the caller's, or the history when piecewise
    std::size_t capacity_ = 0;
    std::size_t pos_ = 0;      // bytes written
    std::size_t previous_ = 0; // where the string of the old code was written
    std::size_t given_ = 0;    // piecewise: bytes of the history handed out
    std::uint16_t last_ = EndCode;
    std::uint16_t oldCode_ = 0xFFFF;
    int width_ = 9;
    int clears_ = 0; // Clear codes read since the last code that gave bytes
    bool ended_ = true;
    bool piecewise_ = false;
    bool clearPending_ = false; // piecewise: the history starts again once handed out
};
