// An LZW strip whose codes give no pixels for a long while is damage, not work:
// a run of Clear codes ends the strip at once, and a row that takes many coded
// bytes reports progress and hears Stop inside itself. The strips are made on
// the fly by a device, so that a strip of 1 GB is never written.
#include "foundation/tiff/bitmap.h"
#include "foundation/tiff/lzw_decoder.h"

#include "tiff_builder.h"

#include <QIODevice>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace tiff_test;

namespace {

// 9-bit codes, most significant bit first, packed into bytes; whole bytes
// when the count of codes is a multiple of 8.
Bytes NineBitCodes(const std::vector<std::uint16_t>& codes) {
    Bytes out;
    std::uint32_t acc = 0;
    int held = 0;
    for (const std::uint16_t code : codes) {
        acc = (acc << 9) | code;
        held += 9;
        while (held >= 8) {
            held -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> held));
        }
    }
    if (held > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - held)));
    return out;
}

// A TIFF of one 8-bit grey LZW strip, whose coded bytes repeat `unit` for
// `stripBytes` bytes, made as it is read. Counts the bytes read.
class TGeneratedTiff : public QIODevice {
public:
    TGeneratedTiff(std::uint32_t width, std::uint32_t height, Bytes unit, std::uint64_t stripBytes)
        : unit_(std::move(unit)), stripBytes_(stripBytes) {
        // The directory comes first (offset 8), the strip right after it.
        constexpr std::uint32_t entries = 9;
        const std::uint32_t stripAt = 8 + 2 + 12 * entries + 4;
        TiffBuilder b;
        b.Entry(256, LONG, 1, width).Entry(257, LONG, 1, height).Entry(258, SHORT, 1, 8);
        b.Entry(259, SHORT, 1, 5).Entry(262, SHORT, 1, 1).Entry(273, LONG, 1, stripAt);
        b.Entry(277, SHORT, 1, 1).Entry(278, LONG, 1, height);
        b.Entry(279, LONG, 1, static_cast<std::uint32_t>(std::min<std::uint64_t>(stripBytes, 0xFFFFFFFFu)));
        head_ = b.Build();
        EXPECT_EQ(head_.size(), stripAt);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(head_.size() + stripBytes_); }
    std::uint64_t BytesRead() const { return read_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const auto at = static_cast<std::uint64_t>(pos());
        const std::uint64_t n = std::min<std::uint64_t>(maxSize, static_cast<std::uint64_t>(size()) - at);
        for (std::uint64_t k = 0; k < n; ++k) {
            const std::uint64_t i = at + k;
            data[k] =
                static_cast<char>(i < head_.size() ? head_[i] : unit_[(i - head_.size()) % unit_.size()]);
        }
        read_ += n;
        return static_cast<qint64>(n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    Bytes head_;
    Bytes unit_;
    std::uint64_t stripBytes_;
    std::uint64_t read_ = 0;
};

constexpr std::uint16_t Clear = TLzwDecoder::ClearCode;

} // namespace

// The map: 100 x 100 pixels whose strip holds 1 GB of Clear codes. The
// load ends at once as damage, having read a few kB of the strip.
TEST(TiffCodesWithoutPixels, AStripOfClearCodesIsDamageReadNoFurther) {
    TGeneratedTiff tiff(100, 100, NineBitCodes(std::vector<std::uint16_t>(8, Clear)), std::uint64_t{1} << 30);
    TTIFFBitMap bitmap;
    const platform::TOutcome read = bitmap.LoadTiffFromStream(tiff);
    ASSERT_FALSE(read);
    EXPECT_FALSE(read.WasCancelled());
    EXPECT_EQ(read.Message(), "Picture reading failed!");
    EXPECT_LT(tiff.BytesRead(), 256u * 1024) << "of a strip of 1 GB";
}

// The decoder's row logic on runs of Clear codes between two pixels: up to
// MostClearsInARow in a row the pixels go on, one more ends the strip.
TEST(TiffCodesWithoutPixels, ARunOfClearCodesLongerThanAnyWriterMakesEndsTheStrip) {
    struct Case {
        int clears;
        std::size_t bytes; // decoded
    };
    const Case cases[] = {
        {1, 3},      {2, 3}, {TLzwDecoder::MostClearsInARow, 3}, {TLzwDecoder::MostClearsInARow + 1, 1},
        {100000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clears);
        std::vector<std::uint16_t> codes{Clear, 'a'};
        codes.insert(codes.end(), static_cast<std::size_t>(c.clears), Clear);
        codes.push_back('b');
        codes.push_back('c');
        codes.push_back(TLzwDecoder::EndCode);
        const Bytes coded = NineBitCodes(codes);
        // Whole and piecewise, a byte at a time, alike.
        std::vector<std::uint8_t> whole(16);
        TLzwDecoder decoder;
        EXPECT_EQ(decoder.DecodeWhole(coded.data(), coded.size(), whole.data(), whole.size()), c.bytes);
        std::size_t next = 0;
        int pieces = 0;
        decoder.Begin([&]() -> std::span<const std::uint8_t> {
            ++pieces;
            if (next >= coded.size()) return {};
            return {coded.data() + next++, 1};
        });
        std::vector<std::uint8_t> row(16);
        ASSERT_EQ(decoder.Read(row.data(), row.size()), c.bytes);
        EXPECT_EQ(std::string(row.begin(), row.begin() + c.bytes), std::string("abc").substr(0, c.bytes));
        // Nothing is read past the run that ended the strip.
        EXPECT_LE(pieces, (TLzwDecoder::MostClearsInARow + 3) * 9 / 8 + 16);
    }
}

// One row of 400,000 pixels coded as a Clear code before each pixel: 900 kB of
// coded bytes for a single row. Progress comes from inside the row, and Stop
// pressed at the first report is heard there, after a small part of the strip;
// unstopped, the row loads whole.
TEST(TiffCodesWithoutPixels, StopAndProgressAreHeardInsideARow) {
    constexpr std::uint32_t width = 400000;
    const Bytes unit = NineBitCodes({Clear, 'A', Clear, 'A', Clear, 'A', Clear, 'A'}); // 4 pixels, 9 bytes
    ASSERT_EQ(unit.size(), 9u);
    const std::uint64_t stripBytes = width / 4 * unit.size();

    TGeneratedTiff stopped(width, 1, unit, stripBytes);
    std::int64_t firstDone = -1;
    std::int64_t firstTotal = -1;
    std::uint64_t readAtFirstReport = 0;
    platform::TCallbackProgress* self = nullptr;
    platform::TCallbackProgress stopping([&](std::int64_t done, std::int64_t total) {
        if (firstDone < 0) {
            firstDone = done;
            firstTotal = total;
            readAtFirstReport = stopped.BytesRead();
        }
        self->Stop();
    });
    self = &stopping;
    TTIFFBitMap bitmap;
    const platform::TOutcome read = bitmap.LoadTiffFromStream(stopped, stopping);
    EXPECT_TRUE(read.WasCancelled());
    EXPECT_TRUE(bitmap.Picture().isNull());
    EXPECT_EQ(firstDone, 0) << "reported inside the only row";
    EXPECT_EQ(firstTotal, 1);
    EXPECT_LT(readAtFirstReport, stripBytes / 4);
    EXPECT_LT(stopped.BytesRead(), stripBytes / 4) << "Stop heard inside the row";

    TGeneratedTiff whole(width, 1, unit, stripBytes);
    int insideRow = 0;
    platform::TCallbackProgress counting([&](std::int64_t done, std::int64_t) { insideRow += done == 0; });
    ASSERT_TRUE(bitmap.LoadTiffFromStream(whole, counting));
    EXPECT_GT(insideRow, 4);
    const QImage& picture = bitmap.Picture();
    ASSERT_EQ(picture.size(), QSize(width, 1));
    EXPECT_EQ(picture.pixel(0, 0), qRgb('A', 'A', 'A'));
    EXPECT_EQ(picture.pixel(width - 1, 0), qRgb('A', 'A', 'A'));
}
