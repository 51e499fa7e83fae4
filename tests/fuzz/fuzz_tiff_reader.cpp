// Any bytes as a TIFF file: the directory, the strips and the LZW codes are
// read without crashing and without reading or writing outside their buffers.
#include "foundation/tiff/bitmap.h"
#include "foundation/tiff/lzw.h"

#include "fuzz_support.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    fuzz::BeQuiet();
    TTIFFBitMap tiff;
    tiff.LoadFromTifData({data, size});
    // The bytes as one LZW strip too; the output buffer is guarded by the sanitizer.
    std::vector<std::uint8_t> out(size * 4 + 1);
    TLZW().DecodeLZW(data, size, out.data(), out.size());
    return 0;
}
