#include "foundation/picture_file.h"

#include "foundation/c_format.h"
#include "foundation/file_status.h"
#include "foundation/gif_reader.h"
#include "foundation/gif_writer.h"
#include "foundation/jpeg_reader.h"
#include "foundation/picture_claim.h"
#include "foundation/picture_headers.h"
#include "foundation/picture_whole.h"
#include "foundation/png_verdict.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/tiff/bitmap.h"
#include "foundation/util_paths.h"
#include "foundation/write_permit.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <mutex>

namespace {

bool HasExtension(std::string_view name, std::initializer_list<const char*> extensions) {
    const QString ext = QString::fromStdString(qorUtil::FileExtension(name));
    for (const char* e : extensions)
        if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// What one picture may take, in bytes; negative until first asked. Scanned
// maps are large (12000 x 9000 pixels take 432 MB): half the machine's memory,
// else the limit Qt's readers start with.
std::atomic<std::int64_t> programLimit{-1};

// Qt's readers weigh every picture as at least 32 bits a pixel, so that a 1-bit
// picture weighs 32 times what it takes: their limit is kept that far above the
// program's, whose weighing of what is really allocated decides. 0: no limit.
void SetQtLimitFor(std::int64_t bytes) {
    constexpr std::int64_t kMB = 1 << 20;
    const std::int64_t qtMegabytes =
        bytes <= 0 || bytes > std::int64_t(INT_MAX) * kMB / 32 ? 0 : (bytes * 32 + kMB - 1) / kMB;
    QImageReader::setAllocationLimit(static_cast<int>(qtMegabytes));
}

void InitPictureLimit() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::int64_t megabytes = QImageReader::allocationLimit();
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        if (pages > 0 && pageSize > 0)
            megabytes =
                std::min<long long>(static_cast<long long>(pages) * pageSize / 2 / (1024 * 1024), 1 << 30);
        programLimit = megabytes << 20;
        SetQtLimitFor(programLimit);
    });
}

const char* QtFormat(std::string_view name) {
    if (IsJpegFile(name)) return "jpeg";
    if (IsGifFile(name)) return "gif";
    if (IsPngFile(name)) return "png";
    return "bmp";
}

// Writes the encoded file in one piece; the target is replaced only when all of it reached the disk.
platform::TOutcome WriteWhole(const std::string& name, const QByteArray& bytes,
                              platform::TNameOrigin origin) {
    if (platform::TOutcome permitted = MayWrite(name, origin); !permitted) return permitted;
    platform::AtomicFile file(name, origin);
    const bool ok =
        file.Open() && file.Write(std::string_view(bytes.constData(), bytes.size())) && file.Commit();
    if (!ok) return SaveFailure(name, file.Failure());
    return {};
}

// The picture file as Qt's decoders read it: each read reports how far into
// the file the decoder is, and fails once Stop was pressed, so that the decoder
// gives up at its next read. Decoders take their bytes as they decode, so the
// bytes taken follow the rows decoded.
class TProgressFile : public QFile {
public:
    explicit TProgressFile(platform::TProgress& progress) : progress_(progress) {}
    // Reads while quiet (a look at the header, a check after decoding) report nothing.
    void SetQuiet(bool quiet) { quiet_ = quiet; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (quiet_) return QFile::readData(data, maxSize);
        if (progress_.Cancelled()) return -1;
        const qint64 n = QFile::readData(data, maxSize);
        if (n > 0) {
            const qint64 total = size();
            const qint64 done = std::min(pos() + n, total);
            // Reports at each whole percent: status lines need no more.
            const qint64 percent = total > 0 ? done * 100 / total : 0;
            if (percent != lastPercent_) {
                lastPercent_ = percent;
                progress_.Report(done, total);
            }
        }
        return n;
    }

private:
    platform::TProgress& progress_;
    qint64 lastPercent_ = -1;
    bool quiet_ = false;
};

platform::TOutcome ReadFailure(const std::string& name, const QString& reason) {
    return PictureReadFailure(name, reason.toStdString());
}

// A PNG or BMP that Qt's reader refused, in the program's words: cut, or
// damaged with libpng's words (Qt's for a BMP). Qt's own words stay for a file
// that is no picture of its extension, or that the decoder reads whole.
platform::TOutcome RefusedByQt(const std::string& name, TProgressFile& file, const QString& qtWords,
                               platform::TProgress& progress) {
    if (IsPngFile(name)) {
        const TPngVerdict verdict = JudgePngFile(file, progress);
        switch (verdict.kind) {
        case TPngVerdict::TKind::Cancelled:
            return platform::TOutcome::Cancelled();
        case TPngVerdict::TKind::Cut:
            return PictureCutFailure(name);
        case TPngVerdict::TKind::Damaged:
            return PictureDamageFailure(name, verdict.words);
        case TPngVerdict::TKind::Unknown:
        case TPngVerdict::TKind::Readable:
            break;
        }
        return ReadFailure(name, qtWords);
    }
    const QByteArray head = file.seek(0) ? file.peek(2) : QByteArray();
    if (head.size() < 2 || head[0] != 'B' || head[1] != 'M') return ReadFailure(name, qtWords);
    if (!BmpFileIsWhole(file)) return PictureCutFailure(name);
    return PictureDamageFailure(name, qtWords.toStdString());
}

// Whether a tRNS chunk comes before the PNG's first IDAT, where its decoder
// reads it. The chunks are walked from their lengths, to the end of the file at most.
// The file is left at its start.
bool PngHasTransparencyChunk(QIODevice& file) {
    const auto found = [&file](bool answer) {
        file.seek(0);
        return answer;
    };
    qint64 at = 8;
    const qint64 size = file.size();
    while (at + 8 <= size && file.seek(at)) {
        const QByteArray chunk = file.peek(8);
        if (chunk.size() < 8) break;
        const auto* p = reinterpret_cast<const std::uint8_t*>(chunk.constData());
        const qint64 length = (qint64(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        if (chunk.mid(4, 4) == "IDAT") break;
        if (chunk.mid(4, 4) == "tRNS") return found(true);
        at += 12 + length;
    }
    return found(false);
}

// The bits a pixel of the picture that Qt's PNG reader allocates: 1-bit grey
// and palette pictures stay 1 bit, other grey and palette ones 8, 16-bit grey
// 16 unless a transparent grey is given, other 16-bit ones 64, the rest 32.
int QtPngPixelBits(const TPngHeader& png, QIODevice& file) {
    if (png.bitDepth == 16) return png.colourType == 0 && !PngHasTransparencyChunk(file) ? 16 : 64;
    if (png.colourType == 0 || png.colourType == 3) return png.bitDepth == 1 ? 1 : 8;
    return 32;
}

// What Qt's PNG and BMP readers would allocate, weighed before they read: the
// picture in the format they give it, and their buffers that grow with it, must
// fit what a picture may take, and the file must be large enough for it. PNG's
// deflate gives at most 1032 bytes for one (two 1-bit codes for a match of 258
// bytes), here halved; a BMP stores its rows as they are, unless RLE-coded,
// whose escapes may leave any part of the picture uncoded.
platform::TOutcome ClaimOfHeader(const std::string& name, QIODevice& file) {
    const QByteArray head = file.peek(std::max(BmpHeadBytes, PngHeadBytes));
    TPictureClaim claim;
    claim.fileBytes = static_cast<std::uint64_t>(std::max<qint64>(file.size(), 0));
    platform::TOutcome tooSmall;
    if (TPngHeader png; IsPngFile(name) && ReadPngHeader(head, png)) {
        static constexpr int channels[7] = {1, 0, 3, 1, 2, 0, 4};
        const int sampleBits =
            png.colourType >= 0 && png.colourType <= 6 ? channels[png.colourType] * png.bitDepth : 0;
        claim.width = static_cast<std::uint64_t>(png.width);
        claim.height = static_cast<std::uint64_t>(png.height);
        claim.bitsPerPixel = QtPngPixelBits(png, file);
        const std::uint64_t rowBytes = (claim.width * static_cast<std::uint64_t>(sampleBits) + 7) / 8;
        // A pointer to each row of the picture, and libpng's two rows of the file.
        claim.workingBytes = claim.height * sizeof(void*) + 2 * (rowBytes + 1);
        claim.leastFileBytes = rowBytes <= UINT64_MAX / std::max<std::uint64_t>(claim.height, 1)
                                   ? rowBytes * claim.height / (2 * 1032)
                                   : UINT64_MAX;
        tooSmall = PictureTooSmallFailure(name, claim.width, claim.height);
    } else if (TBmpHeader bmp; IsBmpFile(name) && ReadBmpHeader(head, bmp) && bmp.width > 0 && bmp.bits > 0 &&
                               bmp.bits <= 64) {
        claim.width = static_cast<std::uint64_t>(bmp.width);
        claim.height = static_cast<std::uint64_t>(bmp.height < 0 ? -bmp.height : bmp.height);
        claim.bitsPerPixel = bmp.bits == 1 ? 1 : bmp.bits <= 8 ? 8 : 32;
        const std::uint64_t rowBytes = (claim.width * static_cast<std::uint64_t>(bmp.bits) + 31) / 32 * 4;
        if (bmp.compression == 0 || bmp.compression == 3 || bmp.compression == 6)
            claim.leastFileBytes = rowBytes <= UINT64_MAX / 2 / std::max<std::uint64_t>(claim.height, 1)
                                       ? static_cast<std::uint64_t>(bmp.dataAt) + rowBytes * claim.height
                                       : UINT64_MAX;
        tooSmall = PictureCutFailure(name);
    } else {
        return {}; // left to the decoder, which says what it finds
    }
    platform::TOutcome fits = MayAllocatePicture(claim, tooSmall);
    // Qt's BMP reader takes no more pixels than these, whatever memory they take.
    constexpr std::uint64_t kQtBmpPixels = 16384 * 16384;
    if (fits && IsBmpFile(name) && claim.width * claim.height > kQtBmpPixels)
        return platform::TOutcome::FailureAbout(
            qorUtil::FormatC(LoadStr(strid::BmpTooManyPixels).c_str(), name.c_str(),
                             static_cast<long long>(claim.width), static_cast<long long>(claim.height)),
            qorUtil::FormatC(LoadStr(strid::BmpTooManyPixelsUnnamed).c_str(),
                             static_cast<long long>(claim.width), static_cast<long long>(claim.height)));
    return fits;
}

} // namespace

bool IsJpegFile(std::string_view name) {
    return HasExtension(name, {"jpg", "jpeg"});
}
bool IsGifFile(std::string_view name) {
    return HasExtension(name, {"gif"});
}
bool IsTiffFile(std::string_view name) {
    return HasExtension(name, {"tif", "tiff"});
}
bool IsPngFile(std::string_view name) {
    return HasExtension(name, {"png"});
}
bool IsBmpFile(std::string_view name) {
    return HasExtension(name, {"bmp"});
}

bool IsPictureFile(std::string_view name) {
    return IsJpegFile(name) || IsBmpFile(name) || IsGifFile(name) || IsPngFile(name) || IsTiffFile(name);
}

std::int64_t PictureMemoryLimit() {
    InitPictureLimit();
    return programLimit;
}

void SetPictureMemoryLimit(std::int64_t bytes) {
    InitPictureLimit();
    programLimit = std::max<std::int64_t>(bytes, 0);
    SetQtLimitFor(programLimit);
}

std::string PictureLoadingText(const std::string& documentFile, const std::string& picture, std::int64_t done,
                               std::int64_t total) {
    const std::int64_t percent = total > 0 ? done * 100 / total : 0;
    return LoadStr(strid::LoadingPicture) + "\"" + qorUtil::MakeRelativePath(documentFile, picture) + "\" " +
           std::to_string(percent) + " %...";
}

platform::TResult<QImage> LoadPictureFile(const std::string& name, platform::TProgress& progress) {
    if (!IsPictureFile(name)) return ReadFailure(name, QStringLiteral("Unsupported image format"));
    // A file of no bytes is said empty, whatever its format: it was not cut from a picture.
    if (platform::TRegularFile probe; probe.Open(name) == platform::TFileStatus::Ok && probe.Size() == 0)
        return PictureEmptyFailure(name);
    if (IsTiffFile(name)) {
        TTIFFBitMap tiff;
        platform::TOutcome read = tiff.LoadFromTifFile(name, progress);
        if (!read) return read;
        return tiff.TakePicture();
    }
    InitPictureLimit();
    // Unbuffered: each read of the decoder reaches readData, at the position it reads from.
    TProgressFile file(progress);
    int error = 0;
    const platform::TFileStatus status = OpenRegularDevice(name, file, true, &error);
    if (status == platform::TFileStatus::NotRegular) return PictureNotRegularFailure(name);
    if (status != platform::TFileStatus::Ok)
        return ReadFailure(name, QString::fromLocal8Bit(std::strerror(error)));
    if (IsJpegFile(name)) return ReadJpegPicture(file, name, progress);
    if (IsGifFile(name)) return ReadGifPicture(file, name, progress);
    file.SetQuiet(true);
    const platform::TOutcome fits = ClaimOfHeader(name, file);
    file.SetQuiet(false);
    if (!fits) return fits;
    QImageReader reader(&file, QtFormat(name));
    QImage loaded = reader.read();
    // A stopped decoder may still give the rows it had.
    if (progress.Cancelled()) return platform::TOutcome::Cancelled();
    file.SetQuiet(true);
    if (loaded.isNull()) return RefusedByQt(name, file, reader.errorString(), progress);
    // Qt's BMP decoder gives a cut file as a picture with blank rows: the file is walked again to tell.
    if (IsBmpFile(name) && !BmpFileIsWhole(file)) return PictureCutFailure(name);
    return loaded;
}

platform::TOutcome SavePictureFile(const QImage& picture, const std::string& name,
                                   platform::TNameOrigin origin, platform::TProgress& progress) {
    if (IsTiffFile(name)) {
        TTIFFBitMap tiff;
        tiff.SetPicture(picture);
        return tiff.SaveToTifFile(name, true, origin, progress);
    }
    platform::TResult<QByteArray> encoded = EncodePicture(picture, name);
    if (!encoded) return encoded.Outcome();
    return WriteWhole(name, encoded.Value(), origin);
}

platform::TResult<QByteArray> EncodePicture(const QImage& picture, const std::string& name) {
    if (IsTiffFile(name)) return platform::TOutcome::Failure(name + ": Unsupported image format");
    if (IsGifFile(name)) {
        try {
            return EncodeGif(picture);
        } catch (const TPictureError& e) {
            return platform::TOutcome::Failure(name + ": " + e.what());
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QtFormat(name));
    if (!writer.write(picture))
        return platform::TOutcome::Failure(name + ": " + writer.errorString().toStdString());
    return bytes;
}
