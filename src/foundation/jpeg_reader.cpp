#include "foundation/jpeg_reader.h"

#include "foundation/c_format.h"
#include "foundation/picture_claim.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <QIODevice>

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
#include <jpeglib.h>
// jerror.h after jpeglib.h: the message codes.
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Everything a decoding keeps lives here, outside the function that calls
// setjmp: a longjmp from libjpeg finds it as it was left.
struct TJpegRun {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    std::jmp_buf jump{};
    QIODevice* file = nullptr;
    platform::TProgress* progress = nullptr;
    std::string name;
    JOCTET buffer[4096]{}; // small reads: the progress follows the decoding
    bool ended = false;    // the file ended, and libjpeg was given an end marker instead
    bool multipleScans = false;
    bool readFailed = false; // a read failed, or Stop was pressed
    bool stopped = false;
    bool done = false;
    char damage[JMSG_LENGTH_MAX]{}; // libjpeg's word on the first corrupt data
    char error[JMSG_LENGTH_MAX]{};
    platform::TOutcome refused;
    QImage picture;
    std::vector<JSAMPLE> cmykRow;
};

TJpegRun& RunOf(j_common_ptr info) {
    return *static_cast<TJpegRun*>(info->client_data);
}

// The warnings libjpeg gives when it lacks data of the pixels and fills it in.
// Stray bytes before a restart marker are pixel data that did not decode to
// the restart interval's end: damage. The others say nothing of the pixels: an
// unknown JFIF version or Adobe transform, and stray bytes before any other
// marker, which cameras and scanners leave between segments and before the end
// marker and which libjpeg skips.
bool IsDamage(const jpeg_error_mgr& errors) {
    switch (errors.msg_code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
        return true;
    case JWRN_EXTRANEOUS_DATA: {
        const int marker = errors.msg_parm.i[1]; // after the count of bytes skipped
        return marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
    }
    default:
        return false;
    }
}

[[noreturn]] void ErrorExit(j_common_ptr info) {
    TJpegRun& run = RunOf(info);
    (*info->err->format_message)(info, run.error);
    std::longjmp(run.jump, 1);
}

// A damaged picture is not shown: the decoding ends at libjpeg's first word on it.
void EmitMessage(j_common_ptr info, int level) {
    if (level >= 0 || !IsDamage(*info->err)) return;
    TJpegRun& run = RunOf(info);
    (*info->err->format_message)(info, run.damage);
    std::longjmp(run.jump, 1);
}

void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info) {
    TJpegRun& run = RunOf(reinterpret_cast<j_common_ptr>(info));
    const qint64 n = run.file->read(reinterpret_cast<char*>(run.buffer), sizeof run.buffer);
    if (n < 0) {
        run.readFailed = true;
        std::longjmp(run.jump, 1);
    }
    if (n == 0) {
        // At the file's end libjpeg is given an end marker, as its own sources
        // do: a picture that needed no more data is whole (a file without its
        // end marker), and one that did meets the marker, which libjpeg warns of.
        static constexpr JOCTET end[2] = {0xFF, JPEG_EOI};
        run.ended = true;
        run.source.next_input_byte = end;
        run.source.bytes_in_buffer = sizeof end;
        return TRUE;
    }
    run.source.next_input_byte = run.buffer;
    run.source.bytes_in_buffer = static_cast<std::size_t>(n);
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    TJpegRun& run = RunOf(reinterpret_cast<j_common_ptr>(info));
    auto n = static_cast<std::size_t>(count);
    while (n > run.source.bytes_in_buffer) {
        n -= run.source.bytes_in_buffer;
        FillInputBuffer(info);
        if (run.ended) return; // the end marker is read next
    }
    run.source.next_input_byte += n;
    run.source.bytes_in_buffer -= n;
}

// The fewest bytes in which a Huffman-coded JPEG stores the picture: every scan
// codes each 8 x 8 block of its components with at least one bit (a sequential
// scan with a DC and an end-of-block code, a progressive file with its first DC
// scan), and some component is scanned. Half of that leaves room for any doubt.
// Arithmetic coding takes next to nothing for a flat picture: no floor.
std::uint64_t LeastBytes(const jpeg_decompress_struct& info) {
    if (info.arith_code) return 0;
    std::uint64_t fewest = UINT64_MAX;
    for (int c = 0; c < info.num_components; ++c)
        fewest = std::min<std::uint64_t>(fewest, std::uint64_t{info.comp_info[c].width_in_blocks} *
                                                     info.comp_info[c].height_in_blocks);
    return info.num_components > 0 ? fewest / 16 : 0;
}

// What libjpeg holds beside the picture: a file of several scans keeps every
// block's coefficients (64 of 2 bytes) until its last scan.
std::uint64_t WorkingBytes(jpeg_decompress_struct& info) {
    std::uint64_t bytes = std::uint64_t{info.image_width} * 4 * 16; // row buffers, generously
    if (jpeg_has_multiple_scans(&info))
        for (int c = 0; c < info.num_components; ++c)
            bytes +=
                std::uint64_t{info.comp_info[c].width_in_blocks} * info.comp_info[c].height_in_blocks * 128;
    return bytes;
}

// Qt's conversion of Adobe's inverted CMYK, which libjpeg gives for CMYK and YCCK files.
void CmykToRgb(const JSAMPLE* in, QRgb* out, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4) {
        const int k = in[3];
        out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
    }
}

// The steps of a decoding; libjpeg may longjmp out of any of its calls, at
// which no object of this frame needs destroying.
[[gnu::noinline]] void DecodeSteps(TJpegRun& run) {
    jpeg_create_decompress(&run.info);
    run.info.client_data = &run;
    run.info.src = &run.source;
    jpeg_read_header(&run.info, TRUE);
    run.multipleScans = jpeg_has_multiple_scans(&run.info);

    QImage::Format format = QImage::Format_RGB32;
    const bool cmyk = run.info.jpeg_color_space == JCS_CMYK || run.info.jpeg_color_space == JCS_YCCK;
    if (run.info.num_components == 1) {
        run.info.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
    } else if (cmyk) {
        run.info.out_color_space = JCS_CMYK;
    } else {
        run.info.out_color_space = JCS_EXT_BGRX; // the bytes of Format_RGB32, its fourth byte 0xFF
    }
    TPictureClaim claim;
    claim.width = run.info.image_width;
    claim.height = run.info.image_height;
    claim.bitsPerPixel = format == QImage::Format_Grayscale8 ? 8 : 32;
    claim.workingBytes = WorkingBytes(run.info);
    claim.fileBytes = static_cast<std::uint64_t>(std::max<qint64>(run.file->size(), 0));
    claim.leastFileBytes = LeastBytes(run.info);
    run.refused = MayAllocatePicture(claim, PictureTooSmallFailure(run.name, claim.width, claim.height));
    if (!run.refused) return;
    run.picture = QImage(static_cast<int>(claim.width), static_cast<int>(claim.height), format);
    if (run.picture.isNull()) {
        run.refused = platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::LangTileMemory).c_str(),
                                                                   static_cast<int>(claim.width),
                                                                   static_cast<int>(claim.height)));
        return;
    }
    if (cmyk) run.cmykRow.resize(std::size_t{run.info.image_width} * 4);

    jpeg_start_decompress(&run.info);
    while (run.info.output_scanline < run.info.output_height) {
        // Stop is heard between rows too: a file of several scans is all read before its first row.
        if (run.info.output_scanline % 16 == 0 && run.progress->Cancelled()) {
            run.stopped = true;
            return;
        }
        const int y = static_cast<int>(run.info.output_scanline);
        JSAMPROW row = cmyk ? run.cmykRow.data() : run.picture.scanLine(y);
        if (jpeg_read_scanlines(&run.info, &row, 1) != 1) return;
        if (cmyk)
            CmykToRgb(run.cmykRow.data(), reinterpret_cast<QRgb*>(run.picture.scanLine(y)),
                      run.info.output_width);
    }
    jpeg_finish_decompress(&run.info);
    run.done = true;
}

void Decode(TJpegRun& run) {
    if (setjmp(run.jump)) return;
    DecodeSteps(run);
}

} // namespace

platform::TResult<QImage> ReadJpegPicture(QIODevice& file, const std::string& name,
                                          platform::TProgress& progress) {
    auto run = std::make_unique<TJpegRun>();
    run->file = &file;
    run->progress = &progress;
    run->name = name;
    run->info.err = jpeg_std_error(&run->errors);
    run->errors.error_exit = ErrorExit;
    run->errors.emit_message = EmitMessage;
    run->errors.output_message = OutputMessage;
    run->source.init_source = InitSource;
    run->source.fill_input_buffer = FillInputBuffer;
    run->source.skip_input_data = SkipInputData;
    run->source.resync_to_restart = jpeg_resync_to_restart;
    run->source.term_source = TermSource;
    // Before jpeg_create_decompress, whose failure would reach the handlers.
    run->info.client_data = run.get();
    Decode(*run);
    jpeg_destroy_decompress(&run->info);

    if (progress.Cancelled()) return platform::TOutcome::Cancelled();
    // A file of several scans that ends where a scan would begin lacks what
    // they would have added, which libjpeg does not say.
    if (run->ended && (!run->done || run->damage[0] != '\0' || run->multipleScans))
        return PictureCutFailure(name);
    if (run->damage[0] != '\0') return PictureDamageFailure(name, run->damage);
    if (!run->refused) return run->refused;
    if (run->readFailed) return PictureReadFailure(name, file.errorString().toStdString());
    if (!run->done) return PictureReadFailure(name, run->error);
    return std::move(run->picture);
}
