// Any bytes as a picture file of each format that Qt's readers, libjpeg and
// giflib decode for the program (JPEG, GIF, PNG, BMP), through the program's
// one entry to pictures, and its header probe: no reader crashes, hangs,
// reads or writes outside its buffers, or allocates what the file cannot hold.
#include "foundation/picture_file.h"

#include "fuzz_support.h"

#include <QImage>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    // Pictures of up to 64 MB: a header may claim any size its file can hold,
    // and filling hundreds of MB under the sanitizers takes longer than an
    // input may. That is the program's own limit here, so that larger ones are
    // refused by the program's weighing, as they are for a user.
    static const bool limited = [] {
        fuzz::BeQuiet();
        SetPictureMemoryLimit(std::int64_t(64) << 20);
        return true;
    }();
    (void)limited;
    // The first byte chooses the format, so that the fuzzer keeps each one's
    // inputs apart and seeds of every format mutate as themselves.
    if (size == 0) return 0;
    static const char* const names[] = {"fuzz.jpg", "fuzz.gif", "fuzz.png", "fuzz.bmp"};
    const std::string path = fuzz::WriteInput(names[data[0] % 4], data + 1, size - 1);
    int width = 0;
    int height = 0;
    GetPictureSize(path, width, height);
    const platform::TResult<QImage> loaded = LoadPictureFile(path);
    if (loaded) (void)loaded.Value().pixel(0, 0);
    return 0;
}
