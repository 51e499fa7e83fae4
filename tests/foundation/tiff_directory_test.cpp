/*
 * Checks how TIFD reads a directory and how it lays one out for writing. The reading tests build a
 * small file in memory, parse it through Read and compare the fields, for sound files and damaged
 * ones. The writing tests construct TIFD from a picture size, with no source, and check the
 * planned strips and the raw 12-byte entries. Only the directory is looked at, so strip offsets
 * may point where the file holds no pixels.
 */
#include "foundation/tiff/directory.h"

#include "tiff_builder.h"

#include <gtest/gtest.h>

using namespace tiff_test;

namespace {

// Takes the directory's offset from byte 4, where Build puts it. The source is gone on return, so
// what the tests ask of the TIFD must have been taken from it during construction.
TIFD Read(const Bytes& file) {
    TTiffMemorySource source(file);
    std::uint32_t dir = 0;
    source.ReadU32(4, dir);
    return TIFD(source, dir);
}

// A grey picture of 4 x 3 with the given strip entries.
TiffBuilder Grey(std::uint32_t rowsPerStrip) {
    // Tags 273 and 279 are left out, for each test to add its own strips or none.
    TiffBuilder b;
    b.Entry(256, SHORT, 1, 4).Entry(257, SHORT, 1, 3).Entry(258, SHORT, 1, 8).Entry(259, SHORT, 1, 1);
    b.Entry(262, SHORT, 1, 1).Entry(277, SHORT, 1, 1).Entry(278, SHORT, 1, rowsPerStrip);
    return b;
}

} // namespace

TEST(TiffDirectory, OneStripReadsOffsetAndCountFromTheValueFields) {
    for (std::uint16_t type : {SHORT, LONG}) {
        TiffBuilder b = Grey(3);
        const std::uint32_t at = b.Blob(Bytes(12, 0x80));
        const TIFD dir = Read(b.Entry(273, type, 1, at).Entry(279, type, 1, 12).Build());
        ASSERT_TRUE(dir.IsValid());
        EXPECT_EQ(dir.stripOffsets, std::vector<std::uint32_t>{at});
        EXPECT_EQ(dir.stripByteCounts, std::vector<std::uint32_t>{12});
        EXPECT_EQ(dir.width, 4u);
        EXPECT_EQ(dir.height, 3u);
        EXPECT_EQ(dir.bitsPerPixel, 8);
        EXPECT_EQ(dir.photometric, 1);
        EXPECT_EQ(dir.orientation, 1); // absent
        EXPECT_EQ(dir.fillOrder, 1);   // absent
    }
}

TEST(TiffDirectory, StripArraysTakeTheirElementWidthFromTheType) {
    TiffBuilder s = Grey(1);
    const std::uint32_t so = s.Shorts({300, 400, 500});
    const std::uint32_t sc = s.Shorts({4, 4, 4});
    const TIFD shorts = Read(s.Entry(273, SHORT, 3, so).Entry(279, SHORT, 3, sc).Build());
    EXPECT_EQ(shorts.stripOffsets, (std::vector<std::uint32_t>{300, 400, 500}));
    EXPECT_EQ(shorts.stripByteCounts, (std::vector<std::uint32_t>{4, 4, 4}));

    TiffBuilder l = Grey(1);
    // 70000 needs more than 16 bits: read in 2-byte steps, the array would start 4464, 1.
    const std::uint32_t lo = l.Longs({70000, 80000, 90000});
    const std::uint32_t lc = l.Longs({4, 4, 4});
    const TIFD longs = Read(l.Entry(273, LONG, 3, lo).Entry(279, LONG, 3, lc).Build());
    EXPECT_EQ(longs.stripOffsets, (std::vector<std::uint32_t>{70000, 80000, 90000}));

    // Two SHORT values fit in the value field itself.
    const TIFD inlined =
        Read(Grey(2).Entry(273, SHORT, 2, 300 | (400u << 16)).Entry(279, SHORT, 2, 8 | (4u << 16)).Build());
    // The first value sits in the low half of the field. With two rows to a strip, three rows of 4
    // bytes make strips of 8 and 4.
    EXPECT_EQ(inlined.stripOffsets, (std::vector<std::uint32_t>{300, 400}));
    EXPECT_EQ(inlined.stripByteCounts, (std::vector<std::uint32_t>{8, 4}));
}

TEST(TiffDirectory, RgbBitsPerSampleWithThreeValues) {
    TiffBuilder b;
    // Three SHORTs take 6 bytes, more than the 4-byte value field, so the entry holds their
    // offset.
    const std::uint32_t bps = b.Shorts({8, 8, 8});
    b.Entry(256, LONG, 1, 70000).Entry(257, SHORT, 1, 2).Entry(258, SHORT, 3, bps).Entry(262, SHORT, 1, 2);
    b.Entry(277, SHORT, 1, 3).Entry(273, LONG, 1, 8).Entry(279, LONG, 1, 3);
    const TIFD dir = Read(b.Build());
    EXPECT_EQ(dir.bitsPerSample, 8);
    EXPECT_EQ(dir.bitsPerPixel, 24);
    EXPECT_EQ(dir.width, 70000u);    // a LONG width keeps all its bits
    EXPECT_EQ(dir.rowsPerStrip, 2u); // absent: the whole picture
    EXPECT_EQ(dir.compression, 1);   // absent: none
}

TEST(TiffDirectory, AbsurdSampleCountsDoNotWrapIntoAPixelSize) {
    TiffBuilder b = Grey(3);
    // Grey already wrote 8 and 1 for these tags, so the repeated entries have to count here, or
    // the result would be 8. Their product, 3271507200, is above the signed 32-bit range, and its
    // low 16 bits alone would give a plausible 15616.
    b.Entry(258, SHORT, 1, 49920).Entry(277, SHORT, 1, 65535); // found by the fuzzer: the product overflowed
    const TIFD dir = Read(b.Build());
    EXPECT_EQ(dir.bitsPerPixel, 0xFFFF);
}

TEST(TiffDirectory, ColourMapIsScaledLinearly) {
    // 4-bit palette: 16 reds, 16 greens, 16 blues; value k * 257 at position k.
    std::vector<std::uint16_t> map(48);
    for (int k = 0; k < 48; ++k)
        map[k] = static_cast<std::uint16_t>(k * 257);
    // These three reds test the rounding of value / 257: 32768 gives 127.5 and becomes 128, and
    // 255 gives 0.99 and becomes 1, where dropping the low byte would give 0.
    map[0] = 32768;
    map[1] = 65535;
    map[2] = 255;
    TiffBuilder b;
    const std::uint32_t at = b.Shorts(map);
    b.Entry(256, SHORT, 1, 2).Entry(257, SHORT, 1, 1).Entry(258, SHORT, 1, 4).Entry(262, SHORT, 1, 3);
    b.Entry(273, LONG, 1, 8).Entry(279, LONG, 1, 1).Entry(320, SHORT, 48, at);
    const TIFD dir = Read(b.Build());
    ASSERT_TRUE(dir.IsValid());
    EXPECT_EQ(dir.GetColor(3, 1), 19); // green of index 3 is value 19
    EXPECT_EQ(dir.GetColor(15, 2), 47);
    EXPECT_EQ(dir.GetColor(0, 0), 128); // mid-grey, not 180
    EXPECT_EQ(dir.GetColor(1, 0), 255);
    EXPECT_EQ(dir.GetColor(2, 0), 1);
    // Index 16 of the blues would be position 2 * 16 + 16 = 48, one past the last value.
    EXPECT_EQ(dir.GetColor(16, 2), 0); // outside the map
}

TEST(TiffDirectory, AnythingOutsideTheFileYieldsNoStrips) {
    struct Case {
        const char* what;
        Bytes file;
    };
    const Bytes good = Grey(3).Entry(273, LONG, 1, 8).Entry(279, LONG, 1, 12).Build();
    // Of the 122 bytes 102 stay: seven whole entries and the eighth, tag 273, without its value,
    // while the count still says nine.
    Bytes truncated(good.begin(), good.end() - 20); // entries cut short
    Bytes noEntries = Grey(3).Build();
    // Cuts off the directory of seven entries, leaving the header, whose offset 8 now leads to the
    // empty directory put there next.
    noEntries.resize(noEntries.size() - (2 + 7 * 12 + 4));
    TiffBuilder::Put(noEntries, 0, 2);
    TiffBuilder::Put(noEntries, 0, 4);
    // The huge count times 4 bytes is exactly 2 to the power 32, which wraps to 0 in 32 bits and
    // would then seem to fit the file.
    const Case cases[] = {
        {"strip array past the end", Grey(1).Entry(273, LONG, 3, 1000000).Entry(279, LONG, 3, 8).Build()},
        {"byte counts past the end", Grey(1).Entry(273, SHORT, 2, 8).Entry(279, LONG, 3, 1000000).Build()},
        {"colour map past the end", Grey(3).Entry(273, LONG, 1, 8).Entry(320, SHORT, 768, 1000000).Build()},
        {"huge strip count", Grey(1).Entry(273, LONG, 0x40000000, 8).Build()},
        {"no StripOffsets", Grey(3).Build()},
        {"entries cut short", truncated},
        {"no entries", noEntries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TIFD dir = Read(c.file);
        EXPECT_FALSE(dir.IsValid());
        // With bad byte counts or a bad colour map the offsets themselves are readable in the
        // value field, yet they must be dropped too.
        EXPECT_TRUE(dir.stripOffsets.empty());
    }
    TTiffMemorySource source(good);
    EXPECT_FALSE(TIFD(source, 1000000).IsValid()); // directory past the end
    EXPECT_TRUE(Read(good).IsValid());
}

TEST(TiffDirectory, WritingPlansStrips) {
    struct Case {
        std::uint32_t width, height;
        int bits;
        std::vector<std::uint32_t> offsets, counts;
        std::uint32_t rowsPerStrip;
    };
    // A single strip starts at 182: header 8, count 2, 14 entries of 12, next offset 4. Several
    // strips put two LONG arrays in between, so three start at 182 + 24 = 206. At 2000 x 24 bits a
    // row is 6000 bytes; five make 30000 and a sixth would pass 32768, so 12 rows split into 5, 5
    // and 2.
    const Case cases[] = {
        {1, 1, 24, {182}, {3}, 1},
        {100, 50, 24, {182}, {15000}, 50},
        {2000, 12, 24, {206, 30206, 60206}, {30000, 30000, 12000}, 5},
        {12000, 2, 24, {198, 36198}, {36000, 36000}, 1}, // a row longer than 32768 bytes
        {9, 3, 1, {182}, {6}, 3},
        {20, 2, 8, {182}, {40}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bits);
        const TIFD dir(c.width, c.height, c.bits, false);
        ASSERT_TRUE(dir.IsValid());
        EXPECT_EQ(dir.stripOffsets, c.offsets);
        EXPECT_EQ(dir.stripByteCounts, c.counts);
        EXPECT_EQ(dir.rowsPerStrip, c.rowsPerStrip);
    }
}

TEST(TiffDirectory, WrittenEntries) {
    const TIFD rgb(100, 50, 24, true);
    const Bytes e = rgb.EntryBytes();
    ASSERT_EQ(e.size(), 14u * 12);
    const std::uint16_t tags[] = {254, 256, 257, 258, 259, 262, 266, 273, 274, 277, 278, 279, 284, 317};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(e[12 * i] | (e[12 * i + 1] << 8), tags[i]);
    // Reads the low three bytes of the value field, enough for the numbers checked here.
    auto value = [&](int i) { return e[12 * i + 8] | (e[12 * i + 9] << 8) | (e[12 * i + 10] << 16); };
    auto type = [&](int i) { return e[12 * i + 2]; };
    EXPECT_EQ(value(4), 5); // LZW
    EXPECT_EQ(value(5), 2); // RGB
    EXPECT_EQ(value(9), 3); // samples per pixel
    // This is the unpacked size, 100 * 3 * 50, although LZW is chosen.
    EXPECT_EQ(value(11), 15000);
    EXPECT_EQ(type(1), SHORT);
    EXPECT_EQ(rgb.GetTagIndex(279), 11);
    EXPECT_EQ(rgb.GetTagIndex(320), std::nullopt); // missing, not an index past the entries

    // Sizes above 65535 are written as LONG.
    const Bytes wide = TIFD(70000, 2, 1, false).EntryBytes();
    // Entry 1 is the width and entry 2, at byte 24, the height, which stays SHORT: the type is
    // picked for each value by itself.
    EXPECT_EQ(wide[12 + 2], LONG);
    EXPECT_EQ(wide[12 + 8] | (wide[12 + 9] << 8) | (wide[12 + 10] << 16), 70000);
    EXPECT_EQ(wide[24 + 2], SHORT);

    const TIFD several(2000, 12, 24, false);
    const Bytes s = several.EntryBytes();
    // Entries 7 and 11 are tags 273 and 279. With three strips they hold offsets of arrays, the
    // second following the 12 bytes of the first.
    EXPECT_EQ(s[12 * 7 + 8] | (s[12 * 7 + 9] << 8), 182);        // offsets array
    EXPECT_EQ(s[12 * 11 + 8] | (s[12 * 11 + 9] << 8), 182 + 12); // byte counts array
    EXPECT_EQ(s[12 * 7 + 4], 3);                                 // count = strips
}
