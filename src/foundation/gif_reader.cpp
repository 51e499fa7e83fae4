#include "foundation/gif_reader.h"

#include "foundation/c_format.h"
#include "foundation/picture_claim.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "platform/text_ends.h"

#include <QIODevice>

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace {

// The file as giflib reads it, a few bytes at a time from a buffer.
struct TGifInput {
    QIODevice* file = nullptr;
    std::vector<char> buffer = std::vector<char>(4096);
    std::size_t at = 0;
    std::size_t held = 0;
    bool ended = false;   // the file ended before giflib had what it asked for
    bool failed = false;  // a read failed, or Stop was pressed
    GifByteType last = 0; // the last byte given
};

int ReadGif(GifFileType* gif, GifByteType* bytes, int n) {
    auto& in = *static_cast<TGifInput*>(gif->UserData);
    int done = 0;
    while (done < n) {
        if (in.at == in.held) {
            const qint64 got = in.file->read(in.buffer.data(), static_cast<qint64>(in.buffer.size()));
            if (got <= 0) {
                (got == 0 ? in.ended : in.failed) = true;
                // A lone byte asked for at the end reads as 0, the end of a chain of
                // blocks: giflib asks for that of an image whose last pixel it has
                // just decoded, and fails the image with it. Pixels never come of it:
                // giflib reads blocks of pixel codes whole, and a block of no bytes
                // is a defect.
                if (got == 0 && n == 1 && done == 0) {
                    bytes[0] = 0;
                    in.last = 0;
                    return 1;
                }
                break;
            }
            in.at = 0;
            in.held = static_cast<std::size_t>(got);
        }
        const std::size_t k = std::min(static_cast<std::size_t>(n - done), in.held - in.at);
        std::memcpy(bytes + done, in.buffer.data() + in.at, k);
        in.at += k;
        done += static_cast<int>(k);
    }
    if (done > 0) in.last = bytes[done - 1];
    return done;
}

struct TGifCloser {
    GifFileType* gif;
    ~TGifCloser() {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The fewest bytes in which LZW stores an image of that many pixels: a code of
// w bits (at most 12) names a string of at most 2^w pixels, 4096 / 12 = 341 pixels
// a bit at best. Half of that leaves room for any doubt.
std::uint64_t LeastBytes(std::uint64_t pixels) {
    return pixels / (2 * 2731);
}

QList<QRgb> ColourTable(const ColorMapObject* map, int transparent) {
    QList<QRgb> table(256, qRgb(0, 0, 0));
    if (map != nullptr)
        for (int i = 0; i < map->ColorCount && i < 256; ++i)
            table[i] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    else
        for (int i = 0; i < 256; ++i)
            table[i] = qRgb(i, i, i);
    if (transparent >= 0 && transparent < 256) table[transparent] = qRgba(0, 0, 0, 0);
    return table;
}

class TGifDecoding {
public:
    TGifDecoding(QIODevice& file, const std::string& name, platform::TProgress& progress)
        : name_(name), progress_(progress) {
        input_.file = &file;
    }

    platform::TResult<QImage> Run() {
        int error = 0;
        GifFileType* gif = DGifOpen(&input_, ReadGif, &error);
        if (gif == nullptr) return Failed(error, false);
        const TGifCloser closer{gif};
        int transparent = -1;
        bool drawn = false;
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
                // Padding where the trailer would be ends the data.
                if (drawn && gif->Error == D_GIF_ERR_WRONG_RECORD && platform::IsPadding(input_.last)) break;
                return EndAfter(drawn, gif->Error);
            }
            if (type == TERMINATE_RECORD_TYPE) break;
            if (type == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* block = nullptr;
                if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return EndAfter(drawn, gif->Error);
                // The graphic control before the first image may name its transparent colour.
                if (code == GRAPHICS_EXT_FUNC_CODE && !drawn && block != nullptr && block[0] >= 4)
                    transparent = (block[1] & 1) ? block[4] : -1;
                while (block != nullptr)
                    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return EndAfter(drawn, gif->Error);
            } else if (type == IMAGE_DESC_RECORD_TYPE) {
                if (DGifGetImageDesc(gif) == GIF_ERROR) return EndAfter(drawn, gif->Error);
                const GifImageDesc& image = gif->Image;
                if (drawn || image.Width <= 0 || image.Height <= 0) {
                    // Only the first picture is shown; the others are read to their end.
                    int codeSize = 0;
                    GifByteType* block = nullptr;
                    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return EndAfter(drawn, gif->Error);
                    while (block != nullptr)
                        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return EndAfter(drawn, gif->Error);
                    continue;
                }
                if (platform::TOutcome made = Draw(gif, transparent); !made) return made;
                drawn = true;
            }
        }
        if (!drawn) return PictureReadFailure(name_, GifErrorString(D_GIF_ERR_NO_IMAG_DSCR));
        return std::move(picture_);
    }

private:
    platform::TOutcome Draw(GifFileType* gif, int transparent) {
        const GifImageDesc& image = gif->Image;
        // A screen of no size is the image's own.
        const int width = gif->SWidth > 0 ? gif->SWidth : image.Left + image.Width;
        const int height = gif->SHeight > 0 ? gif->SHeight : image.Top + image.Height;
        // The screen is what is allocated and filled: it is weighed against what a
        // picture may take (at the 32 bits a pixel that the map view converts it
        // to). Its background is never stored, so the file cannot vouch for it;
        // the image is stored, and the bytes left of the file must be able to
        // hold it before a row of it is decoded.
        TPictureClaim screen;
        screen.width = static_cast<std::uint64_t>(width);
        screen.height = static_cast<std::uint64_t>(height);
        screen.bitsPerPixel = 8;
        screen.workingBytes = static_cast<std::uint64_t>(image.Width);
        if (platform::TOutcome fits = MayAllocatePicture(screen, {}); !fits) return fits;
        if (BytesLeft() < LeastBytes(std::uint64_t(image.Width) * static_cast<std::uint64_t>(image.Height)))
            return PictureTooSmallFailure(name_, static_cast<std::uint64_t>(image.Width),
                                          static_cast<std::uint64_t>(image.Height));
        picture_ = QImage(width, height, QImage::Format_Indexed8);
        if (picture_.isNull())
            return platform::TOutcome::Failure(
                qorUtil::FormatC(LoadStr(strid::LangTileMemory).c_str(), width, height));
        picture_.setColorTable(ColourTable(image.ColorMap ? image.ColorMap : gif->SColorMap, transparent));
        // Row by row: a screen of up to 4 GB is filled, and Stop is heard while it is.
        const int uncovered = transparent >= 0 ? transparent : gif->SBackGroundColor;
        for (int y = 0; y < height; ++y) {
            if (y % 64 == 0 && progress_.Cancelled()) return platform::TOutcome::Cancelled();
            std::memset(picture_.scanLine(y), uncovered, static_cast<std::size_t>(width));
        }

        // Interlaced rows come in four passes.
        struct Pass {
            int first, step;
        };
        static constexpr Pass interlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
        static constexpr Pass straight[] = {{0, 1}};
        const std::span<const Pass> passes =
            image.Interlace ? std::span<const Pass>(interlaced) : std::span<const Pass>(straight);
        std::vector<GifPixelType> line(static_cast<std::size_t>(image.Width));
        const int left = std::clamp(image.Left, 0, width);
        const int right = std::clamp(image.Left + image.Width, 0, width);
        int rows = 0;
        for (const Pass& pass : passes)
            for (int r = pass.first; r < image.Height; r += pass.step, ++rows) {
                if (rows % 16 == 0 && progress_.Cancelled()) return platform::TOutcome::Cancelled();
                if (DGifGetLine(gif, line.data(), image.Width) == GIF_ERROR) return Failed(gif->Error, true);
                const int y = image.Top + r;
                if (y < 0 || y >= height || left >= right) continue;
                std::memcpy(picture_.scanLine(y) + left, line.data() + (left - image.Left), right - left);
            }
        return {};
    }

    // The bytes of the file that giflib has not taken yet.
    std::uint64_t BytesLeft() const {
        const qint64 size = input_.file->size();
        const qint64 taken = input_.file->pos() - static_cast<qint64>(input_.held - input_.at);
        return static_cast<std::uint64_t>(std::max<qint64>(size - taken, 0));
    }

    // After the picture shown, a file that ends gives it: what follows (the
    // trailer, later frames) is not shown.
    platform::TResult<QImage> EndAfter(bool drawn, int error) {
        if (drawn && input_.ended && !progress_.Cancelled()) return std::move(picture_);
        return Failed(error, true);
    }

    // giflib's error: a read that stopped (the file's end, a failed read or
    // Stop), else damage once the header was read.
    platform::TOutcome Failed(int error, bool afterHeader) const {
        if (progress_.Cancelled()) return platform::TOutcome::Cancelled();
        if (input_.ended) return PictureCutFailure(name_);
        if (error == D_GIF_ERR_READ_FAILED && input_.failed)
            return PictureReadFailure(name_, input_.file->errorString().toStdString());
        const char* said = GifErrorString(error);
        const std::string text = said != nullptr ? said : "GIF error " + std::to_string(error);
        if (afterHeader && error != D_GIF_ERR_NOT_ENOUGH_MEM) return PictureDamageFailure(name_, text);
        return PictureReadFailure(name_, text);
    }

    const std::string& name_;
    platform::TProgress& progress_;
    TGifInput input_;
    QImage picture_;
};

} // namespace

platform::TResult<QImage> ReadGifPicture(QIODevice& file, const std::string& name,
                                         platform::TProgress& progress) {
    return TGifDecoding(file, name, progress).Run();
}
