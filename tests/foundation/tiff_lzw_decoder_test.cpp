// An LZW strip decoded piece by piece gives the bytes of the whole-strip
// decoder, however its coded bytes arrive and however few bytes are asked at a
// time: across Clear codes, a strip cut short, a strip without its leading Clear
// and the longest strings a table can hold.
#include "foundation/tiff/lzw.h"
#include "foundation/tiff/lzw_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Whole(const Bytes& coded, std::size_t room) {
    Bytes out(room);
    out.resize(TLzwDecoder().DecodeWhole(coded.data(), coded.size(), out.data(), out.size()));
    return out;
}

// The coded bytes handed over `piece` at a time, the decoded ones asked `ask` at a time.
Bytes Piecewise(TLzwDecoder& decoder, const Bytes& coded, std::size_t piece, std::size_t ask,
                std::size_t room) {
    std::size_t at = 0;
    decoder.Begin([&]() -> std::span<const std::uint8_t> {
        const std::size_t n = std::min(piece, coded.size() - at);
        const std::span<const std::uint8_t> s(coded.data() + at, n);
        at += n;
        return s;
    });
    Bytes out;
    Bytes buffer(ask);
    while (out.size() < room) {
        const std::size_t want = std::min(ask, room - out.size());
        const std::size_t got = decoder.Read(buffer.data(), want);
        out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < want) {
            EXPECT_EQ(decoder.Read(buffer.data(), want), 0u) << "nothing once the data ended";
            break;
        }
    }
    return out;
}

Bytes Noise(std::size_t n) {
    Bytes b(n);
    std::mt19937 rng(static_cast<unsigned>(n));
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i / 9) % 3 == 0 ? 7 : rng());
    return b;
}

} // namespace

TEST(TiffLzwDecoder, PiecesGiveTheBytesOfTheWholeStrip) {
    const Bytes noise = Noise(200000); // the table fills and is cleared many times
    const Bytes flat(9000000, 0x5A);   // strings as long as the table allows, 7.4 MB between Clears
    const Bytes noiseCoded = TLZW().EncodeLZW(noise.data(), noise.size());
    const Bytes flatCoded = TLZW().EncodeLZW(flat.data(), flat.size());
    Bytes cut(noiseCoded.begin(), noiseCoded.begin() + static_cast<std::ptrdiff_t>(noiseCoded.size() / 3));
    Bytes noClear(noiseCoded);
    noClear[0] = 0x00; // the leading Clear becomes a literal 0, as a damaged strip may start
    struct Case {
        const char* name;
        const Bytes& coded;
        std::size_t room;
    };
    const Case cases[] = {
        {"noise", noiseCoded, noise.size()}, {"flat", flatCoded, flat.size()},
        {"cut", cut, noise.size()},          {"no leading Clear", noClear, noise.size()},
        {"room short", noiseCoded, 123457},  {"empty", Bytes{}, 100},
    };
    TLzwDecoder decoder; // one decoder for every strip, as a picture's strips share one
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes expected = Whole(c.coded, c.room);
        if (std::string(c.name) == "noise") {
            EXPECT_EQ(expected, noise);
        }
        if (std::string(c.name) == "flat") {
            EXPECT_EQ(expected, flat);
        }
        for (const auto& [piece, ask] : {std::pair<std::size_t, std::size_t>{1, 1},
                                         {7, 13},
                                         {65536, 3000},
                                         {1 << 20, 1 << 20},
                                         {3, 1 << 22}}) {
            SCOPED_TRACE(std::to_string(piece) + " / " + std::to_string(ask));
            EXPECT_EQ(Piecewise(decoder, c.coded, piece, ask, c.room), expected);
        }
    }
}
