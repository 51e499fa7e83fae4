#include "foundation/tiff/lzw_decoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int TableSize = 4096;
constexpr std::uint16_t NoOld = 0xFFFF;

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

} // namespace

TLzwDecoder::TLzwDecoder() {
    for (int i = 0; i < 256; ++i)
        decoded_[i] = {0, 1, static_cast<std::uint8_t>(i)};
}

void TLzwDecoder::Start(const std::uint8_t* input, std::size_t inputSize) {
    reader_ = TCodeReader{};
    reader_.data = input;
    reader_.size = inputSize;
    pos_ = 0;
    previous_ = 0;
    given_ = 0;
    last_ = EndCode;
    oldCode_ = NoOld;
    width_ = 9;
    clears_ = 0;
    ended_ = false;
    clearPending_ = false;
}

void TLzwDecoder::Refill() {
    TCodeReader& r = reader_;
    if (r.next + 8 <= r.size) {
        // Whole bytes that fit beside the bits still held (6 or 7 of them).
        std::uint64_t word;
        std::memcpy(&word, r.data + r.next, 8);
        word = __builtin_bswap64(word);
        const int bytes = (63 - r.held) >> 3;
        r.acc = (r.acc << (bytes * 8)) | (word >> (64 - bytes * 8));
        r.next += bytes;
        r.held += bytes * 8;
        return;
    }
    while (r.held <= 56) {
        if (r.next < r.size) {
            r.acc = (r.acc << 8) | r.data[r.next++];
            r.held += 8;
        } else if (r.drained) {
            return; // the bits a code lacks are read as 0 in NextCode
        } else {
            const std::span<const std::uint8_t> piece = pieces_();
            r.data = piece.data();
            r.size = piece.size();
            r.next = 0;
            r.drained = piece.empty();
        }
    }
}

bool TLzwDecoder::NextCode(int width, std::uint16_t& code) {
    TCodeReader& r = reader_;
    if (r.held < width) {
        Refill();
        if (r.held == 0) return false;
        if (r.held < width) {
            // The last code, cut by the end of the data.
            r.acc <<= width - r.held;
            r.held = width;
        }
    }
    r.held -= width;
    code = static_cast<std::uint16_t>((r.acc >> r.held) & ((1u << width) - 1));
    return true;
}

void TLzwDecoder::Run(std::size_t until) {
    // The state in locals: the output's bytes may alias the members.
    std::uint8_t* const output = out_;
    const std::size_t capacity = capacity_;
    std::size_t pos = pos_;
    std::size_t previous = previous_;
    std::uint16_t last = last_;
    std::uint16_t oldCode = oldCode_;
    int width = width_;
    int clears = clears_;
    until = std::min(until, capacity);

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
        CopyString(output + pos, output + d.at, d.length, capacity - pos);
        pos += d.length;
    };

    while (pos < until) {
        std::uint16_t code = 0;
        if (!NextCode(width, code) || code == EndCode) {
            ended_ = true;
            break;
        }
        if (code == ClearCode) {
            if (++clears > MostClearsInARow) {
                ended_ = true;
                break;
            }
            last = EndCode;
            width = 9;
            oldCode = NoOld;
            if (piecewise_) {
                clearPending_ = true;
                break;
            }
        } else if (code <= last) {
            clears = 0;
            const std::size_t oldAt = previous;
            writeString(code);
            // The first code after Clear (or of data that does not begin with
            // Clear) adds no entry.
            if (oldCode != NoOld && !addEntry(oldCode, oldAt)) {
                ended_ = true;
                break;
            }
            oldCode = code;
        } else if (code == last + 1 && oldCode != NoOld) {
            clears = 0;
            if (!addEntry(oldCode, previous)) {
                ended_ = true;
                break;
            }
            writeString(last);
            oldCode = code;
        } else {
            ended_ = true;
            break;
        }
    }
    if (pos >= capacity) {
        pos = capacity; // a string cut by the end of the output
        ended_ = true;
    }
    pos_ = pos;
    previous_ = previous;
    last_ = last;
    oldCode_ = oldCode;
    width_ = width;
    clears_ = clears;
}

std::size_t TLzwDecoder::DecodeWhole(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                                     std::size_t outputSize) {
    Start(input, inputSize);
    pieces_ = nullptr;
    piecewise_ = false;
    out_ = output;
    // Offsets into the output are 32-bit: no strip is decoded past 4 GiB.
    capacity_ = std::min<std::size_t>(outputSize, 0xFFFFFFFFu);
    Run(capacity_);
    return pos_;
}

void TLzwDecoder::Begin(TPieces pieces) {
    if (!history_) history_ = std::make_unique_for_overwrite<std::uint8_t[]>(HistoryBytes);
    Start(nullptr, 0);
    reader_.drained = false;
    pieces_ = std::move(pieces);
    piecewise_ = true;
    out_ = history_.get();
    capacity_ = HistoryBytes;
}

std::size_t TLzwDecoder::Read(std::uint8_t* out, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        if (given_ < pos_) {
            const std::size_t k = std::min(n - done, pos_ - given_);
            std::memcpy(out + done, out_ + given_, k);
            given_ += k;
            done += k;
            continue;
        }
        if (ended_) break;
        if (clearPending_) {
            // All that the table could refer to is handed out.
            pos_ = 0;
            given_ = 0;
            previous_ = 0;
            clearPending_ = false;
        }
        Run(pos_ + (n - done));
    }
    return done;
}
