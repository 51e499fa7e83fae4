/*
 * Codes a strip as TIFF LZW and hands decoding to TLzwDecoder. EncodeLZW extends the current
 * string w while the table holds it; on a miss it writes the code of w, adds w plus the new byte
 * as an entry and goes on from that byte. Strings are found through lists of child codes, which
 * are reset at the start, at each Clear and at the end.
 */
#include "foundation/tiff/lzw.h"

#include "foundation/tiff/lzw_decoder.h"

#include <algorithm>

namespace {

// ORs codes into a zero-filled buffer, most significant bit first.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    // At most 7 bits wait between calls, so 12 more fit in acc_; bits already written move up and
    // are cut off by the cast. Put(256, 9) writes 0x80 and holds one 0 bit.
    void Put(std::uint16_t code, int width) {
        acc_ = (acc_ << width) | code;
        held_ += width;
        while (held_ >= 8) {
            held_ -= 8;
            out_[pos_++] = static_cast<std::uint8_t>(acc_ >> held_);
        }
    }
    // Bytes up to the one where the next code would start, that byte included.
    std::size_t Finish() {
        if (held_ > 0) out_[pos_] = static_cast<std::uint8_t>(acc_ << (8 - held_));
        return pos_ + 1;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::size_t pos_ = 0;
    std::uint32_t acc_ = 0;
    int held_ = 0;
};

} // namespace

std::size_t TLZW::MaxCodedSize(std::size_t count) {
    // One code per input byte at most, plus the first Clear, the last string, End
    // of Information and a Clear each time the table fills (every 3836 entries).
    const std::size_t codes = count + 3 + count / 3836 + 1;
    // The last + 1 leaves room for the zero byte that Finish counts when the codes end on a byte
    // boundary.
    return (codes * 12 + 7) / 8 + 1;
}

void TLZW::Initialize() {
    for (int i = 0; i < 256; ++i)
        table_[i] = {static_cast<std::uint16_t>(i), 256, static_cast<std::uint8_t>(i),
                     static_cast<std::uint8_t>(i), 1};
    for (int i = 256; i < TableSize; ++i)
        table_[i] = {static_cast<std::uint16_t>(i), 256, 0, 0, 0};
    lastCode_ = 257;
    codeWidth_ = 9;
}

TTableEntry TLZW::Concatention(std::uint16_t prefix, std::uint8_t byte, std::uint16_t newCode) const {
    if (prefix == 256) return {byte, 256, byte, byte, 1};
    const TTableEntry& p = table_[prefix];
    return {newCode, p.index, byte, p.first, static_cast<std::uint16_t>(p.length + 1)};
}

std::size_t TLZW::DecodeLZW(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                            std::size_t outputSize) {
    return TLzwDecoder().DecodeWhole(input, inputSize, output, outputSize);
}

// table_ keeps its old entries: without child links they cannot be found, and AddTableEntry sets
// nextSibling_ afresh for a code it reuses.
void TLZW::ReleaseClusters() {
    std::fill(std::begin(firstChild_), std::end(firstChild_), NoCode);
    std::fill(std::begin(lastChild_), std::end(lastChild_), NoCode);
}

std::uint16_t TLZW::CodeFromString(std::uint16_t prefix, std::uint8_t byte) const {
    if (prefix == 256) return byte;
    for (std::uint16_t c = firstChild_[prefix]; c != NoCode; c = nextSibling_[c])
        if (table_[c].suffix == byte) return c;
    // 4095 marks a miss: lastCode_ does not pass 4093, so the caller's test found <= lastCode_
    // fails.
    return 4095;
}

void TLZW::AddTableEntry(const TTableEntry& entry) {
    table_[entry.index] = entry;
    lastCode_ = entry.index;
    nextSibling_[entry.index] = NoCode;
    if (lastChild_[entry.prefix] == NoCode)
        firstChild_[entry.prefix] = entry.index;
    else
        nextSibling_[lastChild_[entry.prefix]] = entry.index;
    lastChild_[entry.prefix] = entry.index;
}

std::vector<std::uint8_t> TLZW::EncodeLZW(const std::uint8_t* input, std::size_t count) {
    std::vector<std::uint8_t> out(MaxCodedSize(count), 0);
    CodeWriter writer(out);
    Initialize();
    ReleaseClusters();
    writer.Put(ClearCode, codeWidth_);
    std::uint16_t w = 256; // the empty string
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = input[i];
        // Bytes 7 7 7 give codes 256, 7, 258, 257: the second 7 misses and adds 258 for the pair,
        // which the third then finds.
        const std::uint16_t found = CodeFromString(w, b);
        if (found <= lastCode_) {
            w = found;
            continue;
        }
        writer.Put(w, codeWidth_);
        AddTableEntry(Concatention(w, b, lastCode_ + 1));
        w = b;
        // The writer widens one entry after the reader, and clears the table once
        // entry 4093 is in use.
        if (lastCode_ == 511)
            codeWidth_ = 10;
        else if (lastCode_ == 1023)
            codeWidth_ = 11;
        else if (lastCode_ == 2047)
            codeWidth_ = 12;
        else if (lastCode_ == 4093) {
            // Clear still goes out at 12 bits; the codes after it start at 9. w already holds a
            // single byte, valid in the emptied table, so no input is lost.
            writer.Put(ClearCode, codeWidth_);
            codeWidth_ = 9;
            ReleaseClusters();
            lastCode_ = 257;
        }
    }
    // For empty input w is still 256, so this writes a second Clear.
    writer.Put(w, codeWidth_);
    writer.Put(EndCode, codeWidth_);
    ReleaseClusters();
    out.resize(writer.Finish());
    return out;
}

std::vector<std::uint8_t> TLZW::SmoothEncodeLZW(const std::uint8_t* input, TSmoothRange smooth,
                                                std::size_t count) {
    const int bits = std::clamp(smooth, 0, 4);
    // With 3 bits, 255 >> 3 = 31 and 31 << 3 = 248, so a byte of 87 becomes 80.
    const auto mask = static_cast<std::uint8_t>((255u >> bits) << bits);
    std::vector<std::uint8_t> smoothed(input, input + count);
    for (auto& b : smoothed)
        b &= mask;
    return EncodeLZW(smoothed.data(), count);
}
