/*
 * Runs libpng over a whole PNG, discarding the pixels, to classify why it could not be read.
 * JudgePngFile checks the signature, ReadPng sets the jump point and ReadSteps drives the
 * decoding, during which libpng calls back into Read for bytes and Error for failures. On trouble
 * both record the cause in the shared TPngRun and leave by longjmp; the verdict is drawn from it
 * once libpng's structures are freed.
 */
#include "foundation/png_verdict.h"

#include "foundation/picture_headers.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Everything a reading keeps lives here, outside the function that calls
// setjmp: a longjmp from libpng finds it as it was left.
struct TPngRun {
    QIODevice* file = nullptr;
    platform::TProgress* progress = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::jmp_buf jump{};
    bool cut = false;
    bool stopped = false;
    bool readFailed = false;
    std::string words;
    std::vector<png_byte> row;
};

[[noreturn]] void Error(png_structp png, png_const_charp message) {
    auto& run = *static_cast<TPngRun*>(png_get_error_ptr(png));
    if (run.words.empty()) run.words = message != nullptr ? message : "";
    std::longjmp(run.jump, 1);
}

// Warnings are libpng's word on chunks it skips or repairs; the pixels are whole.
void Warning(png_structp, png_const_charp) {}

void Read(png_structp png, png_bytep data, png_size_t length) {
    auto& run = *static_cast<TPngRun*>(png_get_io_ptr(png));
    if (run.progress->Cancelled()) {
        run.stopped = true;
        std::longjmp(run.jump, 1);
    }
    const qint64 n = run.file->read(reinterpret_cast<char*>(data), static_cast<qint64>(length));
    // A negative count is a device error, which says nothing about the file's contents; a short
    // one means the data ran out.
    if (n != static_cast<qint64>(length)) {
        (n < 0 ? run.readFailed : run.cut) = true;
        std::longjmp(run.jump, 1);
    }
}

// The steps of a reading; libpng may longjmp out of any of its calls, at
// which no object of this frame needs destroying.
[[gnu::noinline]] void ReadSteps(TPngRun& run) {
    png_set_read_fn(run.png, &run, Read);
    png_read_info(run.png, run.info);
    // Must precede png_read_update_info, which settles the row size used below. Gives 7 passes for
    // an interlaced picture, 1 otherwise.
    const int passes = png_set_interlace_handling(run.png);
    png_read_update_info(run.png, run.info);
    run.row.resize(png_get_rowbytes(run.png, run.info));
    const png_uint_32 height = png_get_image_height(run.png, run.info);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(run.png, run.row.data(), nullptr);
    // Reads on to the end chunk, so a file cut after its last row is still found.
    png_read_end(run.png, nullptr);
}

void ReadPng(TPngRun& run) {
    if (setjmp(run.jump)) return;
    ReadSteps(run);
}

} // namespace

TPngVerdict JudgePngFile(QIODevice& file, platform::TProgress& progress) {
    TPngVerdict verdict;
    if (!file.seek(0)) return verdict;
    const QByteArray head = file.peek(8);
    // Only the bytes present are compared, so an empty file or a partial signature matches and is
    // judged cut below. peek leaves the position at 0, where libpng expects the signature.
    if (std::memcmp(head.constData(), PngSignature, static_cast<std::size_t>(head.size())) != 0)
        return verdict;
    if (head.size() < 8) {
        verdict.kind = TPngVerdict::TKind::Cut;
        return verdict;
    }
    auto run = std::make_unique<TPngRun>();
    run->file = &file;
    run->progress = &progress;
    run->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, run.get(), Error, Warning);
    if (run->png == nullptr) return verdict;
    run->info = png_create_info_struct(run->png);
    const bool read = run->info != nullptr;
    if (read) ReadPng(*run);
    png_destroy_read_struct(&run->png, read ? &run->info : nullptr, nullptr);

    if (!read) return verdict;
    // Stop wins over any other cause; a failed device read leaves the verdict Unknown.
    if (run->stopped || progress.Cancelled())
        verdict.kind = TPngVerdict::TKind::Cancelled;
    else if (run->readFailed)
        return verdict;
    else if (run->cut)
        verdict.kind = TPngVerdict::TKind::Cut;
    else if (!run->words.empty())
        verdict.kind = TPngVerdict::TKind::Damaged;
    else
        verdict.kind = TPngVerdict::TKind::Readable;
    verdict.words = run->words;
    return verdict;
}
