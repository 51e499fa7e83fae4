#include "foundation/tiff/lzw.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Packs codes of the given widths, most significant bit first.
Bytes Pack(const std::vector<std::pair<int, int>>& codes) {
    Bytes out;
    std::uint32_t acc = 0;
    int held = 0;
    for (auto [code, width] : codes) {
        acc = (acc << width) | code;
        held += width;
        while (held >= 8) {
            held -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> held));
        }
    }
    if (held > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - held)));
    return out;
}

Bytes Decode(const Bytes& coded, std::size_t room) {
    Bytes out(room);
    out.resize(TLZW().DecodeLZW(coded.data(), coded.size(), out.data(), out.size()));
    return out;
}

Bytes Encode(const Bytes& plain) {
    return TLZW().EncodeLZW(plain.data(), plain.size());
}

enum class Kind { Random, Runs, Ramp, Constant };

Bytes Make(Kind kind, std::size_t n) {
    Bytes b(n);
    std::mt19937 rng(static_cast<unsigned>(n) * 31 + static_cast<unsigned>(kind));
    for (std::size_t i = 0; i < n; ++i) {
        switch (kind) {
        case Kind::Random:
            b[i] = static_cast<std::uint8_t>(rng());
            break;
        case Kind::Runs:
            b[i] = static_cast<std::uint8_t>((i / (1 + rng() % 7)) % 5);
            break;
        case Kind::Ramp:
            b[i] = static_cast<std::uint8_t>(i * 7 + i / 300);
            break;
        case Kind::Constant:
            b[i] = 0x5A;
            break;
        }
    }
    return b;
}

} // namespace

TEST(TiffLzw, FourSevensCodeAsClearSevenTwoFiftyEightSevenEnd) {
    // Clear, 7, 258, 7, End of Information in 9 bits: 45 bits, 6 bytes counted.
    const Bytes expected = Pack({{256, 9}, {7, 9}, {258, 9}, {7, 9}, {257, 9}});
    EXPECT_EQ(expected, (Bytes{0x80, 0x01, 0xE0, 0x40, 0x78, 0x08}));
    EXPECT_EQ(Encode({7, 7, 7, 7}), expected);
}

TEST(TiffLzw, StripEndingOnByteBoundaryCountsOneMoreZeroByte) {
    // Six different bytes: Clear, six literals and End, 8 codes of 9 bits = 72 bits.
    const Bytes coded = Encode({1, 2, 3, 4, 5, 6});
    ASSERT_EQ(coded.size(), 10u);
    EXPECT_EQ(coded.back(), 0);
    EXPECT_EQ(Decode(coded, 6), (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(TiffLzw, RoundTripAcrossWidthChangesAndClears) {
    // Random data adds an entry for nearly every byte: 32768 bytes pass the
    // widths 10, 11 and 12 and the Clear after entry 4093 several times.
    for (Kind kind : {Kind::Random, Kind::Runs, Kind::Ramp, Kind::Constant}) {
        for (std::size_t n : {0u, 1u, 2u, 511u, 3000u, 9000u, 32768u}) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << ", " << n << " bytes");
            const Bytes plain = Make(kind, n);
            const Bytes coded = Encode(plain);
            EXPECT_LE(coded.size(), TLZW::MaxCodedSize(n));
            EXPECT_EQ(Decode(coded, n), plain);
        }
    }
}

TEST(TiffLzw, TinyStripsFitTheirBuffer) {
    // One byte codes to 4 bytes, more than 1.5 times its size.
    const Bytes coded = Encode({42});
    EXPECT_EQ(coded.size(), 4u);
    EXPECT_LE(coded.size(), TLZW::MaxCodedSize(1));
    EXPECT_EQ(Decode(coded, 1), Bytes{42});
}

TEST(TiffLzw, RepeatedStringCodeOutputsOldStringPlusItsFirstByte) {
    // 258 read while the last code is 257: the old string 7 plus its first byte.
    EXPECT_EQ(Decode(Pack({{256, 9}, {7, 9}, {258, 9}, {257, 9}}), 16), (Bytes{7, 7, 7}));
    // After 1 and 2 (258 = "1 2"), 259 is not yet defined: the old string 2 plus its first byte.
    EXPECT_EQ(Decode(Pack({{256, 9}, {1, 9}, {2, 9}, {259, 9}, {258, 9}, {257, 9}}), 16),
              (Bytes{1, 2, 2, 2, 1, 2}));
}

TEST(TiffLzw, SmoothingDropsLowBits) {
    const Bytes a{0x07, 0x07, 0x13};
    const Bytes b{0x04, 0x05, 0x10};
    TLZW lzw;
    const Bytes ca = lzw.SmoothEncodeLZW(a.data(), 2, a.size());
    EXPECT_EQ(ca, lzw.SmoothEncodeLZW(b.data(), 2, b.size()));
    EXPECT_EQ(Decode(ca, 3), (Bytes{0x04, 0x04, 0x10}));
    EXPECT_EQ(lzw.SmoothEncodeLZW(a.data(), 0, a.size()), Encode(a));
}

TEST(TiffLzw, DecoderStaysInsideItsBuffers) {
    const Bytes plain = Make(Kind::Runs, 5000);
    const Bytes coded = Encode(plain);
    // Output smaller than the data: filled, not overrun.
    EXPECT_EQ(Decode(coded, 100), Bytes(plain.begin(), plain.begin() + 100));
    // Truncated input: what was decoded is a prefix of the data.
    const Bytes part = Decode(Bytes(coded.begin(), coded.begin() + coded.size() / 2), plain.size());
    EXPECT_GT(part.size(), 0u);
    EXPECT_LT(part.size(), plain.size());
    EXPECT_TRUE(std::equal(part.begin(), part.end(), plain.begin()));
    // A code above last code + 1 stops decoding, keeping what was written.
    EXPECT_EQ(Decode(Pack({{256, 9}, {65, 9}, {300, 9}, {66, 9}, {257, 9}}), 16), Bytes{65});
    // Garbage never crashes nor writes past the output.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        Bytes junk(1 + rng() % 300);
        for (auto& b : junk)
            b = static_cast<std::uint8_t>(rng());
        EXPECT_LE(Decode(junk, 64).size(), 64u);
    }
}

TEST(TiffLzw, DataWithoutLeadingClearIsDecoded) {
    EXPECT_EQ(Decode(Pack({{7, 9}, {8, 9}, {258, 9}, {257, 9}}), 16), (Bytes{7, 8, 7, 8}));
}
