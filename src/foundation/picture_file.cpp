#include "foundation/picture_file.h"

#include "foundation/gif_writer.h"
#include "foundation/tiff/bitmap.h"
#include "foundation/util_paths.h"
#include "platform/atomic_file.h"

#include <QBuffer>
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
void WriteWhole(const std::string& name, const QByteArray& bytes) {
    platform::AtomicFile file(name);
    const bool ok =
        file.Open() && file.Write(std::string_view(bytes.constData(), bytes.size())) && file.Commit();
    if (!ok) {
        const int error = errno;
        throw TPictureError(name + ": " + std::strerror(error));
    }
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

bool LoadPictureFile(QImage& picture, const std::string& name, const TPictureProgress& progress) {
    if (IsTiffFile(name)) {
        TTIFFBitMap tiff;
        const bool ok = tiff.LoadFromTifFile(name, progress);
        picture = tiff.TakePicture();
        return ok;
    }
    if (!IsPictureFile(name)) {
        picture = QImage();
        return false;
    }
    RaiseAllocationLimit();
    QImageReader reader(QString::fromStdString(name), QtFormat(name));
    QImage loaded = reader.read();
    if (loaded.isNull()) throw TPictureError(name + ": " + reader.errorString().toStdString());
    picture = std::move(loaded);
    return true;
}

bool SavePictureFile(const QImage& picture, const std::string& name, const TPictureProgress& progress) {
    if (IsTiffFile(name)) {
        TTIFFBitMap tiff;
        tiff.SetPicture(picture);
        return tiff.SaveToTifFile(name, true, progress);
    }
    if (IsGifFile(name)) {
        WriteWhole(name, EncodeGif(picture));
        return true;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QtFormat(name));
    if (!writer.write(picture)) throw TPictureError(name + ": " + writer.errorString().toStdString());
    WriteWhole(name, bytes);
    return true;
}
