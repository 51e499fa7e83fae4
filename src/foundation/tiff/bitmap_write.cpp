// Writing a picture as a TIFF file.
#include "foundation/tiff/bitmap.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/tiff/directory.h"
#include "foundation/tiff/lzw.h"
#include "foundation/tiff/outcomes.h"
#include "foundation/write_permit.h"
#include "platform/atomic_file.h"

#include <QIODevice>

#include <cstring>
#include <vector>

using tiffio::Fail;
using tiffio::WriteFailed;

namespace {

// The writer's message, then the file's name and the system's reason.
platform::TOutcome WriteFailedBecause(const std::string& path, const platform::AtomicFile& file) {
    return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::TiffWriteFailedBecause).c_str(),
                                                        SaveFailure(path, file.Failure()).Message().c_str()));
}

// Chooses the file's layout from the picture's format. The default takes every other format, so a
// picture with alpha is written as three bytes a pixel without it.
int BitsToWrite(const QImage& picture) {
    switch (picture.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return 8;
    default:
        return 24;
    }
}

// Fetches picture rows in the file's layout.
class RowFetch {
public:
    // `bits` must be what BitsToWrite gives for this same picture: the 8-bit case reads the scan
    // lines as one byte a pixel without converting them.
    RowFetch(const QImage& picture, int bits) : bits_(bits) {
        switch (bits) {
        case 1: {
            // Brings Format_MonoLSB to the same bit order as Format_Mono, with the leftmost pixel
            // in the highest bit.
            source_ = picture.convertToFormat(QImage::Format_Mono);
            // Each index becomes the nearer of black (bit 1) and white (bit 0).
            const QList<QRgb> colours = source_.colorTable();
            auto black = [&](int i) {
                // An index without a colour falls back to black for 0 and white for 1.
                if (i >= colours.size()) return i == 0;
                const QRgb c = colours[i];
                const int r = qRed(c), g = qGreen(c), b = qBlue(c);
                // Compares squared distances to black and to white. Grey 127 gives 48387 against
                // 49152 and is black; grey 128 gives 49152 against 48387 and is white.
                return r * r + g * g + b * b <=
                       (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
            };
            // Masks of a whole byte let a row be converted eight pixels at a time. When both
            // colours are nearer to black, both masks are 0xFF and the rows come out solid.
            mask0_ = black(0) ? 0xFF : 0x00;
            mask1_ = black(1) ? 0xFF : 0x00;
            break;
        }
        case 8:
            source_ = picture;
            if (picture.format() == QImage::Format_Indexed8) {
                // Each index keeps its nearest grey.
                const QList<QRgb> colours = picture.colorTable();
                // All 256 entries exist, so any pixel byte is a valid index; those beyond the
                // colour table give 0.
                grey_.assign(256, 0);
                // Adding 1 before dividing by 3 rounds the mean to the nearest: a sum of 5 gives
                // 2, a sum of 4 gives 1.
                for (int i = 0; i < colours.size() && i < 256; ++i)
                    grey_[i] = static_cast<std::uint8_t>(
                        (qRed(colours[i]) + qGreen(colours[i]) + qBlue(colours[i]) + 1) / 3);
            }
            break;
        default:
            // These two formats both hold a QRgb per pixel, which is how the rows are read below;
            // anything else is converted first.
            source_ = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                          ? picture
                          : picture.convertToFormat(QImage::Format_RGB32);
            break;
        }
    }

    // False when the picture was null or its conversion failed; Write checks this before it
    // fetches a row.
    bool Ok() const { return !source_.isNull(); }

    void operator()(int row, std::uint8_t* dst) const {
        const std::uint8_t* src = source_.constScanLine(row);
        const int width = source_.width();
        switch (bits_) {
        // With mask0_ 0xFF and mask1_ 0x00, the byte 0xF0 becomes 0x0F. Unused bits at the end of
        // the last byte are converted along with the rest.
        case 1:
            // A bit set in the picture is index 1, clear is index 0.
            for (int i = 0; i < (width + 7) / 8; ++i)
                dst[i] = static_cast<std::uint8_t>((src[i] & mask1_) | (~src[i] & mask0_));
            break;
        case 8:
            // Without a grey table the picture is Format_Grayscale8, whose bytes are the greys
            // already. Only width bytes are copied, leaving out the padding of the scan line.
            if (grey_.empty())
                std::memcpy(dst, src, width);
            else
                for (int x = 0; x < width; ++x)
                    dst[x] = grey_[src[x]];
            break;
        default: {
            const auto* rgb = reinterpret_cast<const QRgb*>(src);
            for (int x = 0; x < width; ++x, dst += 3) {
                dst[0] = static_cast<std::uint8_t>(qRed(rgb[x]));
                dst[1] = static_cast<std::uint8_t>(qGreen(rgb[x]));
                dst[2] = static_cast<std::uint8_t>(qBlue(rgb[x]));
            }
            break;
        }
        }
    }

private:
    int bits_;
    QImage source_;
    // The bits written for index 0; mask1_ holds those for index 1.
    std::uint8_t mask0_ = 0;
    std::uint8_t mask1_ = 0;
    std::vector<std::uint8_t> grey_;
};

// Shifts put the low byte first whatever the byte order of the machine: 42 becomes 0x2A, 0x00.
void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// Lays out all the offsets, then all the byte counts, four bytes each: with 3 strips the offsets
// take bytes 0 to 11 and the counts bytes 12 to 23.
std::vector<std::uint8_t> StripArrays(const TIFD& dir) {
    const std::size_t n = dir.stripOffsets.size();
    std::vector<std::uint8_t> out(8 * n);
    for (std::size_t i = 0; i < n; ++i) {
        PutU32(out.data() + 4 * i, dir.stripOffsets[i]);
        PutU32(out.data() + 4 * (n + i), dir.stripByteCounts[i]);
    }
    return out;
}

} // namespace

platform::TOutcome TTIFFBitMap::SaveToTifFile(const std::string& path, bool lzw, platform::TNameOrigin origin,
                                              platform::TProgress& progress) const {
    return SaveToFile(path, lzw, 0, origin, progress);
}

platform::TOutcome TTIFFBitMap::SaveToTifFileSLZW(const std::string& path, TSmoothRange smooth,
                                                  platform::TNameOrigin origin,
                                                  platform::TProgress& progress) const {
    return SaveToFile(path, true, smooth, origin, progress);
}

platform::TOutcome TTIFFBitMap::SaveToFile(const std::string& path, bool lzw, TSmoothRange smooth,
                                           platform::TNameOrigin origin,
                                           platform::TProgress& progress) const {
    // Tested before the file is opened, so that an empty picture does not touch what is at the
    // path.
    if (picture_.isNull()) return Fail(WriteFailed);
    if (platform::TOutcome permitted = MayWrite(path, origin); !permitted) return permitted;
    platform::AtomicFile file(path, origin);
    if (!file.Open()) return WriteFailedBecause(path, file);
    // Tells a write the file refused from the other ways Write can fail, such as Stop or a picture
    // too large for TIFF offsets, whose outcome is returned as it is.
    bool refused = false;
    platform::TOutcome written = Write(
        [&](const std::uint8_t* bytes, std::size_t n) {
            refused = !file.Write(std::string_view(reinterpret_cast<const char*>(bytes), n));
            return !refused;
        },
        lzw, smooth, progress);
    if (!written) {
        // Bytes the file did not take are the file's failure, said with its reason.
        const platform::TOutcome failure = refused ? WriteFailedBecause(path, file) : written;
        // Comes after the reason has been read from the file, and on Stop as well, so that a
        // partly written file never reaches Commit.
        file.Cancel();
        return failure;
    }
    if (!file.Commit()) return WriteFailedBecause(path, file);
    return {};
}

platform::TOutcome TTIFFBitMap::SaveTiffToStream(QIODevice& stream, bool lzw,
                                                 platform::TProgress& progress) const {
    // A sequential device cannot seek, so its bytes go out from where it stands; that works
    // because Write emits everything in file order and never goes back.
    if (!stream.isWritable() || (!stream.isSequential() && !stream.seek(0))) return Fail(WriteFailed);
    return Write(
        [&](const std::uint8_t* bytes, std::size_t n) {
            // A short write counts as a failure, since the rest is not tried again.
            return stream.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(n)) ==
                   static_cast<qint64>(n);
        },
        lzw, 0, progress);
}

platform::TOutcome TTIFFBitMap::Write(const TByteSink& sink, bool lzw, TSmoothRange smooth,
                                      platform::TProgress& progress) const {
    if (picture_.isNull()) return Fail(WriteFailed);
    const int bits = BitsToWrite(picture_);
    TIFD dir(static_cast<std::uint32_t>(picture_.width()), static_cast<std::uint32_t>(picture_.height()),
             bits, lzw);
    const RowFetch fetch(picture_, bits);
    if (!dir.IsValid() || !fetch.Ok()) return Fail(WriteFailed);

    const auto n = static_cast<std::uint32_t>(dir.stripOffsets.size());
    const std::uint64_t rowBytes = (std::uint64_t{dir.width} * dir.bitsPerPixel + 7) / 8;
    // One strip's buffer, used again for every strip.
    std::vector<std::uint8_t> strip(dir.stripBytes);
    auto fetchStrip = [&](std::uint32_t s) {
        const std::uint32_t bytes = dir.stripByteCounts[s];
        std::fill(strip.begin(), strip.end(), 0);
        const std::uint64_t first = std::uint64_t{s} * dir.rowsPerStrip;
        // The strip's uncompressed byte count decides how many rows are fetched, so a shorter last
        // strip does not read past the picture.
        for (std::uint64_t r = 0; r < bytes / rowBytes; ++r)
            fetch(static_cast<int>(first + r), strip.data() + r * rowBytes);
        return bytes;
    };

    // The coded sizes go into the directory, which comes first: code every
    // strip before anything is written.
    std::vector<std::vector<std::uint8_t>> coded;
    if (lzw) {
        coded.resize(n);
        TLZW coder;
        std::uint64_t offset = dir.DataStart();
        for (std::uint32_t s = 0; s < n; ++s) {
            // Has to come before SetStrip, because it takes the uncompressed size from the
            // directory entry that SetStrip fills with the coded one.
            const std::uint32_t bytes = fetchStrip(s);
            coded[s] = smooth > 0 ? coder.SmoothEncodeLZW(strip.data(), smooth, bytes)
                                  : coder.EncodeLZW(strip.data(), bytes);
            // Offsets are 32-bit in this format; the extra 1 leaves room for a padding byte.
            if (offset + coded[s].size() + 1 > 0xFFFFFFFFull) return Fail(WriteFailed);
            dir.SetStrip(s, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(coded[s].size()));
            // Strips start at even offsets.
            offset += coded[s].size() + (s + 1 < n && coded[s].size() % 2 == 1 ? 1 : 0);
            // With LZW the progress covers the coding only: once the first byte is written, Stop
            // is no longer asked for.
            progress.Report(s + 1, n);
            if (progress.Cancelled()) return platform::TOutcome::Cancelled();
        }
    }

    std::uint8_t header[TIFD::HeaderSize + 2];
    std::memcpy(header, "II", 2);
    PutU16(header + 2, 42);
    // The directory follows the header directly, so its offset equals the header's size; the two
    // extra bytes of the buffer hold its entry count.
    PutU32(header + 4, TIFD::HeaderSize);
    PutU16(header + 8, TIFD::WrittenEntryCount);
    // All four bytes end the directory as a next offset of 0, meaning no further one; a single one
    // pads odd strips.
    const std::uint8_t zeros[4] = {0, 0, 0, 0};
    if (!sink(header, sizeof header) || !sink(dir.EntryBytes().data(), 12 * TIFD::WrittenEntryCount) ||
        !sink(zeros, 4))
        return Fail(WriteFailed);
    // A single strip's offset and count fit in the directory entries themselves, so the arrays are
    // written only for more.
    if (n > 1 && !sink(StripArrays(dir).data(), 8 * n)) return Fail(WriteFailed);

    for (std::uint32_t s = 0; s < n; ++s) {
        if (lzw) {
            // Must match the condition used for the offsets above, or the directory would point
            // beside the strips: 101 coded bytes at offset 200 take one zero, and the next strip
            // starts at 302.
            const bool pad = s + 1 < n && coded[s].size() % 2 == 1;
            if (!sink(coded[s].data(), coded[s].size()) || (pad && !sink(zeros, 1))) return Fail(WriteFailed);
            std::vector<std::uint8_t>().swap(coded[s]);
        } else {
            // Uncompressed sizes are known beforehand, so each strip is fetched just before it is
            // written and Stop is heard between strips.
            const std::uint32_t bytes = fetchStrip(s);
            if (!sink(strip.data(), bytes)) return Fail(WriteFailed);
            progress.Report(s + 1, n);
            if (progress.Cancelled()) return platform::TOutcome::Cancelled();
        }
    }
    return {};
}
