#include "foundation/picture_file.h"

#include "foundation/c_format.h"
#include "foundation/file_status.h"
#include "foundation/gif_writer.h"
#include "foundation/picture_whole.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/tiff/bitmap.h"
#include "foundation/util_paths.h"
#include "foundation/write_permit.h"
#include "platform/atomic_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <mutex>

namespace {

bool HasExtension(std::string_view name, std::initializer_list<const char*> extensions) {
    const QString ext = QString::fromStdString(qorUtil::GetExtension(name));
    for (const char* e : extensions)
        if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Scanned maps are large (12000 x 9000 pixels take 432 MB): Qt's readers may
// allocate up to half the machine's memory.
void RaiseAllocationLimit() {
    static std::once_flag once;
    std::call_once(once, [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || pageSize <= 0) return;
        const long long half = static_cast<long long>(pages) * pageSize / 2 / (1024 * 1024);
        QImageReader::setAllocationLimit(static_cast<int>(std::min<long long>(half, 1 << 30)));
    });
}

const char* QtFormat(std::string_view name) {
    if (IsJpegFile(name)) return "jpeg";
    if (IsGifFile(name)) return "gif";
    if (IsPngFile(name)) return "png";
    return "bmp";
}

// Writes the encoded file in one piece; the target is replaced only when all of it reached the disk.
platform::TOutcome WriteWhole(const std::string& name, const QByteArray& bytes) {
    if (platform::TOutcome permitted = MayWrite(name); !permitted) return permitted;
    platform::AtomicFile file(name);
    const bool ok =
        file.Open() && file.Write(std::string_view(bytes.constData(), bytes.size())) && file.Commit();
    if (!ok) {
        const int error = errno;
        return platform::TOutcome::Failure(name + ": " + std::strerror(error));
    }
    return {};
}

// The picture file as Qt's decoders read it: each read reports how far into
// the file the decoder is, and fails once Stop was pressed, so that the decoder
// gives up at its next read. Decoders take their bytes as they decode, so the
// bytes taken follow the rows decoded.
class TProgressFile : public QFile {
public:
    explicit TProgressFile(platform::TProgress& progress) : progress_(progress) {}
    // Later reads (a check after decoding) report nothing.
    void Quiet() { quiet_ = true; }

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
    return platform::TOutcome::Failure(name + ": " + reason.toStdString());
}

// Qt's decoders give a cut JPEG, GIF or BMP as a picture with blank rows: the
// file is walked again to tell.
bool StoredWhole(const std::string& name, QIODevice& file) {
    if (IsJpegFile(name)) return JpegFileIsWhole(file);
    if (IsGifFile(name)) return GifFileIsWhole(file);
    if (IsBmpFile(name)) return BmpFileIsWhole(file);
    return true;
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
    RaiseAllocationLimit();
    return static_cast<std::int64_t>(QImageReader::allocationLimit()) << 20;
}

std::string PictureLoadingText(const std::string& documentFile, const std::string& picture, std::int64_t done,
                               std::int64_t total) {
    const std::int64_t percent = total > 0 ? done * 100 / total : 0;
    return LoadStr(strid::LoadingPicture) + "\"" + qorUtil::MakeRelativePath(documentFile, picture) + "\" " +
           std::to_string(percent) + " %...";
}

platform::TResult<QImage> LoadPictureFile(const std::string& name, platform::TProgress& progress) {
    if (IsTiffFile(name)) {
        TTIFFBitMap tiff;
        platform::TOutcome read = tiff.LoadFromTifFile(name, progress);
        if (!read) return read;
        return tiff.TakePicture();
    }
    if (!IsPictureFile(name)) return ReadFailure(name, QStringLiteral("Unsupported image format"));
    RaiseAllocationLimit();
    // Unbuffered: each read of the decoder reaches readData, at the position it reads from.
    TProgressFile file(progress);
    int error = 0;
    const platform::TFileStatus status = OpenRegularDevice(name, file, true, &error);
    if (status == platform::TFileStatus::NotRegular) return FileStatusOutcome(status, name);
    if (status != platform::TFileStatus::Ok)
        return ReadFailure(name, QString::fromLocal8Bit(std::strerror(error)));
    QImageReader reader(&file, QtFormat(name));
    QImage loaded = reader.read();
    // A stopped decoder may still give the rows it had.
    if (progress.Cancelled()) return platform::TOutcome::Cancelled();
    if (loaded.isNull()) return ReadFailure(name, reader.errorString());
    file.Quiet();
    if (!StoredWhole(name, file))
        return platform::TOutcome::Failure(
            qorUtil::FormatC(LoadStr(strid::PictureCut).c_str(), name.c_str()));
    return loaded;
}

platform::TOutcome SavePictureFile(const QImage& picture, const std::string& name,
                                   platform::TProgress& progress) {
    if (IsTiffFile(name)) {
        TTIFFBitMap tiff;
        tiff.SetPicture(picture);
        return tiff.SaveToTifFile(name, true, progress);
    }
    if (IsGifFile(name)) {
        QByteArray gif;
        try {
            gif = EncodeGif(picture);
        } catch (const TPictureError& e) {
            return platform::TOutcome::Failure(name + ": " + e.what());
        }
        return WriteWhole(name, gif);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QtFormat(name));
    if (!writer.write(picture))
        return platform::TOutcome::Failure(name + ": " + writer.errorString().toStdString());
    return WriteWhole(name, bytes);
}
