#include "foundation/tiff/lzw.h"

#include <algorithm>
#include <cstring>

namespace {

// Codes of 9 to 12 bits, most significant bit first, from a 64-bit reservoir
// refilled several bytes at a time; bits past the end of the input read as 0, and
// a code lying wholly past the end reports exhaustion.
class CodeReader {
public:
    CodeReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), bits_(size * 8) {}

    bool Next(int width, std::uint16_t& code) {
        if (next_ * 8 - held_ >= bits_) return false;
        if (held_ < width) Refill();
        held_ -= width;
        code = static_cast<std::uint16_t>((acc_ >> held_) & ((1u << width) - 1));
        return true;
    }

private:
    void Refill() {
        if (next_ + 8 <= size_) {
            // Whole bytes that fit beside the bits still held (6 or 7 of them).
            std::uint64_t word;
            std::memcpy(&word, data_ + next_, 8);
            word = __builtin_bswap64(word);
            const int bytes = (63 - held_) >> 3;
            acc_ = (acc_ << (bytes * 8)) | (word >> (64 - bytes * 8));
            next_ += bytes;
            held_ += bytes * 8;
            return;
        }
        while (held_ <= 56) {
            acc_ = (acc_ << 8) | (next_ < size_ ? data_[next_] : 0u);
            ++next_;
            held_ += 8;
        }
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t bits_;
    std::size_t next_ = 0;
    std::uint64_t acc_ = 0;
    int held_ = 0;
};

// Copies a string of len bytes from an earlier place of the output. The
// destination starts at or after the source's last byte (KwKwK: the new string
// ends with its own first byte, which the copy writes first). room: bytes of
// output free from `to` on; with 16 to spare, whole 16-byte blocks are moved,
// each read before it is written.
inline void CopyString(std::uint8_t* to, const std::uint8_t* from, std::size_t len, std::size_t room) {
    const auto distance = static_cast<std::size_t>(to - from);
    if (len + 16 <= room) {
        if (len <= 16 && distance >= len) {
            std::uint8_t block[16];
            std::memcpy(block, from, 16);
            std::memcpy(to, block, 16);
            return;
        }
        if (distance >= 16) {
            for (std::size_t k = 0; k < len; k += 16) {
                std::uint8_t block[16];
                std::memcpy(block, from + k, 16);
                std::memcpy(to + k, block, 16);
            }
            return;
        }
    }
    const std::size_t n = std::min(len, room);
    for (std::size_t k = 0; k < n; ++k)
        to[k] = from[k];
}

// ORs codes into a zero-filled buffer, most significant bit first.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}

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

TLZW::TLZW() {
    for (int i = 0; i < 256; ++i)
        decoded_[i] = {0, 1, static_cast<std::uint8_t>(i)};
}

std::size_t TLZW::DecodeLZW(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                            std::size_t outputSize) {
    // Offsets into the output are 32-bit: no strip is decoded past 4 GiB.
    outputSize = std::min<std::size_t>(outputSize, 0xFFFFFFFFu);
    std::size_t pos = 0;
    std::size_t previous = 0; // where the string of the old code was written
    std::uint16_t last = 257; // the last code in use
    int width = 9;
    // A new entry is the old string plus the first byte of the next one, so it
    // already stands in the output where the old string was written.
    auto addEntry = [&](std::uint16_t old, std::size_t at) {
        if (last + 1 >= TableSize) return false;
        ++last;
        decoded_[last] = {static_cast<std::uint32_t>(at),
                          static_cast<std::uint16_t>(decoded_[old].length + 1), decoded_[old].first};
        // The reader widens one entry early. Past 2046 it stays at 12 bits: a writer
        // clears the table once entry 4093 is in use, and a stream that fills it
        // further is still read at 12 bits until the table has no room.
        if (last == (1u << width) - 2 && width < 12) ++width;
        return true;
    };
    auto writeString = [&](std::uint16_t code) {
        previous = pos;
        if (code < 256) {
            output[pos++] = static_cast<std::uint8_t>(code);
            return;
        }
        const TDecoded& d = decoded_[code];
        CopyString(output + pos, output + d.at, d.length, outputSize - pos);
        pos += d.length;
    };

    CodeReader reader(input, inputSize);
    constexpr std::uint16_t NoOld = 0xFFFF;
    std::uint16_t oldCode = NoOld;
    std::uint16_t code = 0;
    if (!reader.Next(width, code)) return 0;
    while (code != EndCode && pos < outputSize) {
        if (code == ClearCode) {
            last = 257;
            width = 9;
            oldCode = NoOld;
        } else if (code <= last) {
            const std::size_t oldAt = previous;
            writeString(code);
            // The first code after Clear (or of data that does not begin with
            // Clear) adds no entry.
            if (oldCode != NoOld && !addEntry(oldCode, oldAt)) break;
            oldCode = code;
        } else if (code == last + 1 && oldCode != NoOld) {
            if (!addEntry(oldCode, previous)) break;
            writeString(last);
            oldCode = code;
        } else {
            break;
        }
        if (!reader.Next(width, code)) break;
    }
    return std::min(pos, outputSize);
}

void TLZW::ReleaseClusters() {
    std::fill(std::begin(firstChild_), std::end(firstChild_), NoCode);
    std::fill(std::begin(lastChild_), std::end(lastChild_), NoCode);
}

std::uint16_t TLZW::CodeFromString(std::uint16_t prefix, std::uint8_t byte) const {
    if (prefix == 256) return byte;
    for (std::uint16_t c = firstChild_[prefix]; c != NoCode; c = nextSibling_[c])
        if (table_[c].suffix == byte) return c;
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
            writer.Put(ClearCode, codeWidth_);
            codeWidth_ = 9;
            ReleaseClusters();
            lastCode_ = 257;
        }
    }
    writer.Put(w, codeWidth_);
    writer.Put(EndCode, codeWidth_);
    ReleaseClusters();
    out.resize(writer.Finish());
    return out;
}

std::vector<std::uint8_t> TLZW::SmoothEncodeLZW(const std::uint8_t* input, TSmoothRange smooth,
                                                std::size_t count) {
    const int bits = std::clamp(smooth, 0, 4);
    const auto mask = static_cast<std::uint8_t>((255u >> bits) << bits);
    std::vector<std::uint8_t> smoothed(input, input + count);
    for (auto& b : smoothed)
        b &= mask;
    return EncodeLZW(smoothed.data(), count);
}
