#include "foundation/tiff/bitmap.h"

#include "foundation/c_format.h"
#include "foundation/file_status.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/tiff/directory.h"
#include "foundation/tiff/lzw.h"
#include "foundation/write_permit.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr const char* ReadFailed = "Picture reading failed!";
constexpr const char* WriteFailed = "Picture Write Failed";
// Uncompressed rows are read in pieces of about this many bytes.
constexpr std::uint64_t ReadPieceBytes = 1 << 20;

platform::TOutcome Fail(const std::string& text) {
    return platform::TOutcome::Failure(text);
}

QRgb Grey(int g) {
    return qRgb(g, g, g);
}

// The colours of the indices of a 1-, 4- or 8-bit picture.
std::vector<QRgb> ColourTable(const TIFD& dir) {
    const int bits = dir.bitsPerPixel;
    std::vector<QRgb> table(std::size_t{1} << bits);
    const int last = static_cast<int>(table.size()) - 1;
    for (int j = 0; j <= last; ++j) {
        if (dir.photometric == 3 && bits > 1)
            table[j] = qRgb(dir.GetColor(j, 0), dir.GetColor(j, 1), dir.GetColor(j, 2));
        else if (dir.photometric == 0)
            table[j] = Grey(255 - j * 255 / last); // white is zero
        else
            table[j] = Grey(j * 255 / last); // black is zero
    }
    return table;
}

// Copies one file row (samples in file order) into a picture row.
class RowTransfer {
public:
    RowTransfer(const TIFD& dir, QImage& picture)
        : picture_(picture), width_(dir.width), bits_(dir.bitsPerPixel) {
        if (bits_ <= 8) table_ = ColourTable(dir);
        toRgb_ = picture.format() == QImage::Format_RGB32;
    }

    void operator()(const std::uint8_t* src, std::uint32_t row) const {
        std::uint8_t* dst = picture_.scanLine(static_cast<int>(row));
        auto* rgb = reinterpret_cast<QRgb*>(dst);
        switch (bits_) {
        case 1:
            std::memcpy(dst, src, (width_ + 7) / 8);
            break;
        case 4:
            for (std::uint32_t x = 0; x < width_; ++x) {
                const std::uint8_t v = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
                if (toRgb_)
                    rgb[x] = table_[v];
                else
                    dst[x] = v;
            }
            break;
        case 8:
            if (toRgb_)
                for (std::uint32_t x = 0; x < width_; ++x)
                    rgb[x] = table_[src[x]];
            else
                std::memcpy(dst, src, width_);
            break;
        case 24:
            for (std::uint32_t x = 0; x < width_; ++x, src += 3)
                rgb[x] = qRgb(src[0], src[1], src[2]);
            break;
        case 32:
            for (std::uint32_t x = 0; x < width_; ++x, src += 4)
                rgb[x] = qRgb(src[0], src[1], src[2]);
            break;
        }
    }

    const std::vector<QRgb>& Table() const { return table_; }

private:
    QImage& picture_;
    std::uint32_t width_;
    int bits_;
    bool toRgb_ = false;
    std::vector<QRgb> table_;
};

bool Supported(const TIFD& dir) {
    if (dir.samplesPerPixel == 1)
        return dir.bitsPerSample == 1 || dir.bitsPerSample == 4 || dir.bitsPerSample == 8;
    return dir.bitsPerSample == 8 && (dir.samplesPerPixel == 3 || dir.samplesPerPixel == 4);
}

QImage::Format FormatFor(const TIFD& dir) {
    if (dir.bitsPerPixel >= 24 || (dir.photometric == 3 && dir.bitsPerPixel > 1)) return QImage::Format_RGB32;
    return dir.bitsPerPixel == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
}

// The file opened for reading as a device: only a regular file, whose open never
// waits. A failure is the reader's message, or the program's one saying why a
// FIFO, a device or a folder is not read.
platform::TOutcome OpenDevice(const std::string& path, QFile& device) {
    const platform::TFileStatus status = OpenRegularDevice(path, device);
    if (status == platform::TFileStatus::NotRegular) return FileStatusOutcome(status, path);
    if (status != platform::TFileStatus::Ok) return Fail(ReadFailed);
    return {};
}

// The most picture bytes the LZW decoder makes of a strip of n coded bytes. Between
// two Clear codes it adds at most 3838 entries (258 to 4095), the k-th code giving
// at most k bytes: 7,374,720 bytes from 43,279 bits of 9- to 12-bit codes, 1363.2
// bytes per coded byte. A code cut by the end of the strip adds one string at most.
std::uint64_t LzwMostDecoded(std::uint64_t n) {
    return n * 1364 + 4096;
}

// Whether the LZW strips, as far as they lie inside the file, can give every row
// the directory claims: a small file claiming a huge picture would otherwise have
// it allocated before its first strip shows it cannot be filled.
bool StripsCanHold(const TIFD& dir, std::uint32_t rowsPerStrip, std::uint64_t rowBytes, std::uint64_t size) {
    const std::uint64_t claimed = rowBytes * dir.height;
    std::uint64_t most = 0;
    for (std::size_t s = 0; s < dir.stripOffsets.size() && most < claimed; ++s) {
        if (std::uint64_t{rowsPerStrip} * s >= dir.height) break;
        const std::uint64_t offset = dir.stripOffsets[s];
        if (offset >= size) continue;
        const std::uint64_t given = dir.stripByteCounts[s];
        const std::uint64_t inside = given == 0 ? size - offset : std::min(given, size - offset);
        most += LzwMostDecoded(inside);
    }
    return most >= claimed;
}

// A little-endian TIFF header; the offset of the first directory.
bool ReadHeader(TTiffSource& source, std::uint32_t& directory) {
    std::uint8_t header[4];
    return source.ReadAt(0, header, 4) && header[0] == 'I' && header[1] == 'I' && header[2] == 42 &&
           header[3] == 0 && source.ReadU32(4, directory);
}

} // namespace

// Where the strips' bytes come from.
class TStripBytes {
public:
    virtual ~TStripBytes() = default;
    // The bytes at offset, at most n of them (fewer at the end of the data).
    virtual std::span<const std::uint8_t> Get(std::uint64_t offset, std::uint64_t n) = 0;
};

namespace {

// The file image in memory.
class TMemoryStrips : public TStripBytes {
public:
    explicit TMemoryStrips(std::span<const std::uint8_t> data) : data_(data) {}
    std::span<const std::uint8_t> Get(std::uint64_t offset, std::uint64_t n) override {
        if (offset >= data_.size()) return {};
        return data_.subspan(offset, std::min<std::uint64_t>(n, data_.size() - offset));
    }

private:
    std::span<const std::uint8_t> data_;
};

// The open file, read with plain reads one strip (or piece of one) at a time: a
// file cut meanwhile gives fewer bytes, where a mapping would end the program
// with SIGBUS, and a large map is never held twice in memory.
class TFileStrips : public TStripBytes {
public:
    explicit TFileStrips(const platform::TRegularFile& file) : file_(file) {}
    std::span<const std::uint8_t> Get(std::uint64_t offset, std::uint64_t n) override {
        const auto size = static_cast<std::uint64_t>(file_.Size());
        if (offset >= size) return {};
        n = std::min<std::uint64_t>(n, size - offset);
        if (buffer_.size() < n) buffer_.resize(n);
        const std::int64_t read =
            file_.ReadAt(static_cast<std::int64_t>(offset), buffer_.data(), static_cast<std::int64_t>(n));
        if (read <= 0) return {};
        return {buffer_.data(), static_cast<std::size_t>(read)};
    }

private:
    const platform::TRegularFile& file_;
    std::vector<std::uint8_t> buffer_;
};

// An open device, read one strip at a time into a buffer.
class TDeviceStrips : public TStripBytes {
public:
    explicit TDeviceStrips(TTiffSource& source) : source_(source) {}
    std::span<const std::uint8_t> Get(std::uint64_t offset, std::uint64_t n) override {
        const std::uint64_t size = source_.Size();
        if (offset >= size) return {};
        n = std::min<std::uint64_t>(n, size - offset);
        buffer_.resize(n);
        if (!source_.ReadAt(offset, buffer_.data(), n)) return {};
        return buffer_;
    }

private:
    TTiffSource& source_;
    std::vector<std::uint8_t> buffer_;
};

} // namespace

void TTIFFBitMap::Depredict1(std::uint8_t* row, std::size_t n) {
    for (std::size_t i = 1; i <= n; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - 1]);
}

void TTIFFBitMap::Depredict3(std::uint8_t* row, std::size_t n) {
    for (std::size_t i = 3; i < 3 * n + 3; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - 3]);
}

void TTIFFBitMap::Depredict4(std::uint8_t* row, std::size_t n) {
    for (std::size_t i = 4; i < 4 * n + 4; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - 4]);
}

platform::TOutcome TTIFFBitMap::LoadFromTifFile(const std::string& path, platform::TProgress& progress) {
    picture_ = QImage();
    platform::TRegularFile file;
    const platform::TFileStatus status = file.Open(path);
    if (status == platform::TFileStatus::NotRegular) return FileStatusOutcome(status, path);
    if (status != platform::TFileStatus::Ok) return Fail(ReadFailed);
    TTiffFileSource source(file);
    TFileStrips strips(file);
    return Load(source, strips, progress);
}

platform::TOutcome TTIFFBitMap::LoadFromTifData(std::span<const std::uint8_t> data,
                                                platform::TProgress& progress) {
    picture_ = QImage();
    TTiffMemorySource source(data);
    TMemoryStrips strips(data);
    return Load(source, strips, progress);
}

platform::TOutcome TTIFFBitMap::LoadFromTifFileEx(const std::string& path, platform::TProgress& progress) {
    picture_ = QImage();
    QFile file;
    if (platform::TOutcome opened = OpenDevice(path, file); !opened) return opened;
    return LoadTiffFromStream(file, progress);
}

platform::TOutcome TTIFFBitMap::LoadTiffFromStream(QIODevice& stream, platform::TProgress& progress) {
    picture_ = QImage();
    // File offsets are stream positions.
    if (!stream.isReadable() || stream.isSequential()) return Fail(ReadFailed);
    TTiffDeviceSource source(stream);
    TDeviceStrips strips(source);
    return Load(source, strips, progress);
}

platform::TOutcome TTIFFBitMap::Load(TTiffSource& source, TStripBytes& strips,
                                     platform::TProgress& progress) {
    std::uint32_t directory = 0;
    if (source.Size() < TIFD::HeaderSize || !ReadHeader(source, directory)) return Fail(ReadFailed);
    const TIFD dir(source, directory);
    if (!dir.IsValid() || dir.width == 0 || dir.height == 0 || !Supported(dir)) return Fail(ReadFailed);
    return Transfer(dir, strips, source.Size(), progress);
}

platform::TOutcome TTIFFBitMap::Transfer(const TIFD& dir, TStripBytes& stripBytes, std::uint64_t size,
                                         platform::TProgress& progress) {
    const std::uint64_t rowBytes = (std::uint64_t{dir.width} * dir.bitsPerPixel + 7) / 8;
    // No coded byte stands for more than 4096 picture bytes (an LZW code is at
    // least 9 bits and its string at most 4094 bytes): a directory that claims
    // more is damaged, and is refused before anything is allocated.
    if (dir.width > 0x7FFFFFFF || dir.height > 0x7FFFFFFF || rowBytes * dir.height / 4096 > size)
        return Fail(ReadFailed);
    // Uncompressed rows are stored as they are: a file cannot hold a picture
    // larger than itself.
    if (dir.compression == 1 && rowBytes * dir.height > size) return Fail(ReadFailed);
    const std::uint32_t rowsPerStrip = std::min(dir.rowsPerStrip, dir.height);
    // The picture and the strip being decoded must fit what any picture may take,
    // as Qt's readers refuse theirs: a small file may claim a huge picture.
    const int depth = QImage::toPixelFormat(FormatFor(dir)).bitsPerPixel();
    const std::uint64_t pictureBytes = (std::uint64_t{dir.width} * depth + 31) / 32 * 4 * dir.height;
    const std::uint64_t stripBufferBytes = dir.compression == 5 ? rowBytes * rowsPerStrip : 0;
    const std::uint64_t needed = pictureBytes + stripBufferBytes;
    const std::int64_t limit = PictureMemoryLimit();
    if (limit > 0 && needed > static_cast<std::uint64_t>(limit)) {
        constexpr std::uint64_t kMB = 1 << 20;
        return Fail(qorUtil::FormatC(LoadStr(strid::PictureTooLarge).c_str(),
                                     static_cast<long long>(dir.width), static_cast<long long>(dir.height),
                                     static_cast<long long>((needed + kMB - 1) / kMB),
                                     static_cast<long long>(limit / static_cast<std::int64_t>(kMB))));
    }
    if (dir.compression == 5 && !StripsCanHold(dir, rowsPerStrip, rowBytes, size)) return Fail(ReadFailed);
    try {
        return Decode(dir, stripBytes, rowsPerStrip, stripBufferBytes, size, progress);
    } catch (const std::bad_alloc&) {
        picture_ = QImage();
        return Fail(ReadFailed); // within the limit, but more than the machine has free
    }
}

platform::TOutcome TTIFFBitMap::Decode(const TIFD& dir, TStripBytes& stripBytes, std::uint32_t rowsPerStrip,
                                       std::uint64_t stripBufferBytes, std::uint64_t size,
                                       platform::TProgress& progress) {
    const std::uint64_t rowBytes = (std::uint64_t{dir.width} * dir.bitsPerPixel + 7) / 8;
    picture_ = QImage(static_cast<int>(dir.width), static_cast<int>(dir.height), FormatFor(dir));
    if (picture_.isNull()) return Fail(ReadFailed); // more than the picture allocator allows
    const RowTransfer transfer(dir, picture_);
    if (picture_.format() != QImage::Format_RGB32)
        picture_.setColorTable(QList<QRgb>(transfer.Table().begin(), transfer.Table().end()));
    // Rows that are not transferred are left blank.
    std::vector<bool> transferred(dir.height, false);
    auto blankRest = [&] {
        const int blank = picture_.format() == QImage::Format_RGB32 ? 0xFF : 0;
        for (std::uint32_t r = 0; r < dir.height; ++r)
            if (!transferred[r])
                std::memset(picture_.scanLine(static_cast<int>(r)), blank, picture_.bytesPerLine());
    };

    const auto strips = static_cast<int>(dir.stripOffsets.size());
    std::vector<std::uint8_t> strip(stripBufferBytes);
    // The progress counts rows; Stop drops the picture.
    auto stopped = [&](std::uint64_t rowsDone) {
        progress.Report(static_cast<std::int64_t>(rowsDone), dir.height);
        if (!progress.Cancelled()) return false;
        picture_ = QImage();
        return true;
    };
    std::uint64_t rowsRead = 0;
    TLZW lzw;
    for (int s = 0; s < strips && (dir.compression == 1 || dir.compression == 5); ++s) {
        const std::uint64_t first = static_cast<std::uint64_t>(s) * rowsPerStrip;
        if (first >= dir.height) break;
        const auto rows =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(rowsPerStrip, dir.height - first));
        const std::uint64_t need = rows * rowBytes;
        const std::uint64_t offset = dir.stripOffsets[s];
        const std::uint64_t given = dir.stripByteCounts[s];
        // A strip without a byte count runs to the end of the data.
        const std::uint64_t stored = offset >= size ? 0 : given == 0 ? size - offset : given;
        if (dir.compression == 1) {
            // Only whole rows that lie inside the strip and the file are taken, a
            // few at a time: an uncompressed map may be one strip of hundreds of MB.
            const auto whole = static_cast<std::uint32_t>(std::min<std::uint64_t>(rows, stored / rowBytes));
            const auto piece =
                static_cast<std::uint32_t>(std::max<std::uint64_t>(1, ReadPieceBytes / rowBytes));
            for (std::uint32_t r = 0; r < whole;) {
                const std::uint32_t want = std::min(piece, whole - r);
                const std::span<const std::uint8_t> bytes =
                    stripBytes.Get(offset + r * rowBytes, want * rowBytes);
                const auto got = static_cast<std::uint32_t>(bytes.size() / rowBytes);
                for (std::uint32_t k = 0; k < got; ++k) {
                    transfer(bytes.data() + k * rowBytes, static_cast<std::uint32_t>(first + r + k));
                    transferred[first + r + k] = true;
                }
                rowsRead += got;
                r += got;
                if (got < want) break;
                if (r < whole && stopped(first + r)) return platform::TOutcome::Cancelled();
            }
        } else if (const std::span<const std::uint8_t> bytes = stripBytes.Get(offset, stored);
                   !bytes.empty()) {
            const std::size_t got = lzw.DecodeLZW(bytes.data(), bytes.size(), strip.data(), need);
            std::fill(strip.begin() + got, strip.begin() + need, 0); // what the strip lacks
            for (std::uint32_t r = 0; r < rows; ++r) {
                std::uint8_t* row = strip.data() + r * rowBytes;
                if (dir.horizontalDifferencing && dir.width > 1) {
                    if (dir.bitsPerPixel == 24)
                        Depredict3(row, dir.width - 1);
                    else if (dir.bitsPerPixel == 32)
                        Depredict4(row, dir.width - 1);
                    else if (dir.bitsPerPixel == 8)
                        Depredict1(row, dir.width - 1);
                }
                transfer(row, static_cast<std::uint32_t>(first + r));
                transferred[first + r] = true;
            }
            rowsRead += got / rowBytes;
        }
        if (stopped(first + rows)) return platform::TOutcome::Cancelled();
    }
    blankRest();
    if (rowsRead < dir.height) return Fail(ReadFailed);
    return {};
}

void TTIFFBitMap::GetTifSize(const std::string& path, int& width, int& height) {
    width = 0;
    height = 0;
    QFile file;
    if (!OpenDevice(path, file)) return;
    TTiffDeviceSource source(file);
    std::uint32_t directory = 0;
    if (!ReadHeader(source, directory)) return;
    const TIFD dir(source, directory);
    width = static_cast<int>(std::min<std::uint32_t>(dir.width, 0x7FFFFFFF));
    height = static_cast<int>(std::min<std::uint32_t>(dir.height, 0x7FFFFFFF));
}

namespace {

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
    RowFetch(const QImage& picture, int bits) : bits_(bits) {
        switch (bits) {
        case 1: {
            source_ = picture.convertToFormat(QImage::Format_Mono);
            // Each index becomes the nearer of black (bit 1) and white (bit 0).
            const QList<QRgb> colours = source_.colorTable();
            auto black = [&](int i) {
                if (i >= colours.size()) return i == 0;
                const QRgb c = colours[i];
                const int r = qRed(c), g = qGreen(c), b = qBlue(c);
                return r * r + g * g + b * b <=
                       (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
            };
            mask0_ = black(0) ? 0xFF : 0x00;
            mask1_ = black(1) ? 0xFF : 0x00;
            break;
        }
        case 8:
            source_ = picture;
            if (picture.format() == QImage::Format_Indexed8) {
                // Each index keeps its nearest grey.
                const QList<QRgb> colours = picture.colorTable();
                grey_.assign(256, 0);
                for (int i = 0; i < colours.size() && i < 256; ++i)
                    grey_[i] = static_cast<std::uint8_t>(
                        (qRed(colours[i]) + qGreen(colours[i]) + qBlue(colours[i]) + 1) / 3);
            }
            break;
        default:
            source_ = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                          ? picture
                          : picture.convertToFormat(QImage::Format_RGB32);
            break;
        }
    }

    bool Ok() const { return !source_.isNull(); }

    void operator()(int row, std::uint8_t* dst) const {
        const std::uint8_t* src = source_.constScanLine(row);
        const int width = source_.width();
        switch (bits_) {
        case 1:
            // A bit set in the picture is index 1, clear is index 0.
            for (int i = 0; i < (width + 7) / 8; ++i)
                dst[i] = static_cast<std::uint8_t>((src[i] & mask1_) | (~src[i] & mask0_));
            break;
        case 8:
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
    std::uint8_t mask0_ = 0;
    std::uint8_t mask1_ = 0;
    std::vector<std::uint8_t> grey_;
};

void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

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
    if (picture_.isNull()) return Fail(WriteFailed);
    if (platform::TOutcome permitted = MayWrite(path, origin); !permitted) return permitted;
    platform::AtomicFile file(path, origin);
    if (!file.Open()) return Fail(WriteFailed);
    platform::TOutcome written = Write(
        [&](const std::uint8_t* bytes, std::size_t n) {
            return file.Write(std::string_view(reinterpret_cast<const char*>(bytes), n));
        },
        lzw, smooth, progress);
    if (!written) {
        file.Cancel();
        return written;
    }
    if (!file.Commit()) return Fail(WriteFailed);
    return {};
}

platform::TOutcome TTIFFBitMap::SaveTiffToStream(QIODevice& stream, bool lzw,
                                                 platform::TProgress& progress) const {
    if (!stream.isWritable() || (!stream.isSequential() && !stream.seek(0))) return Fail(WriteFailed);
    return Write(
        [&](const std::uint8_t* bytes, std::size_t n) {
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
    std::vector<std::uint8_t> strip(dir.stripBytes);
    auto fetchStrip = [&](std::uint32_t s) {
        const std::uint32_t bytes = dir.stripByteCounts[s];
        std::fill(strip.begin(), strip.end(), 0);
        const std::uint64_t first = std::uint64_t{s} * dir.rowsPerStrip;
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
            const std::uint32_t bytes = fetchStrip(s);
            coded[s] = smooth > 0 ? coder.SmoothEncodeLZW(strip.data(), smooth, bytes)
                                  : coder.EncodeLZW(strip.data(), bytes);
            if (offset + coded[s].size() + 1 > 0xFFFFFFFFull) return Fail(WriteFailed);
            dir.SetStrip(s, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(coded[s].size()));
            // Strips start at even offsets.
            offset += coded[s].size() + (s + 1 < n && coded[s].size() % 2 == 1 ? 1 : 0);
            progress.Report(s + 1, n);
            if (progress.Cancelled()) return platform::TOutcome::Cancelled();
        }
    }

    std::uint8_t header[TIFD::HeaderSize + 2];
    std::memcpy(header, "II", 2);
    PutU16(header + 2, 42);
    PutU32(header + 4, TIFD::HeaderSize);
    PutU16(header + 8, TIFD::WrittenEntryCount);
    const std::uint8_t zeros[4] = {0, 0, 0, 0};
    if (!sink(header, sizeof header) || !sink(dir.EntryBytes().data(), 12 * TIFD::WrittenEntryCount) ||
        !sink(zeros, 4))
        return Fail(WriteFailed);
    if (n > 1 && !sink(StripArrays(dir).data(), 8 * n)) return Fail(WriteFailed);

    for (std::uint32_t s = 0; s < n; ++s) {
        if (lzw) {
            const bool pad = s + 1 < n && coded[s].size() % 2 == 1;
            if (!sink(coded[s].data(), coded[s].size()) || (pad && !sink(zeros, 1))) return Fail(WriteFailed);
            std::vector<std::uint8_t>().swap(coded[s]);
        } else {
            const std::uint32_t bytes = fetchStrip(s);
            if (!sink(strip.data(), bytes)) return Fail(WriteFailed);
            progress.Report(s + 1, n);
            if (progress.Cancelled()) return platform::TOutcome::Cancelled();
        }
    }
    return {};
}
