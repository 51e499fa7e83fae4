#pragma once
// The one place that decides whether a picture that a file declares may be
// allocated: it must fit what one picture may take in memory, and the file must
// be large enough to store a picture of that size in its own format. Every
// picture reader asks it before it allocates the picture or its buffers, since a
// small file may claim a huge picture.
#include "platform/outcome.h"

#include <cstdint>
#include <string>

struct TPictureClaim {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    // Of the picture as read; its rows are padded to 32 bits. It is weighed at
    // no fewer than 32 bits a pixel all the same, as the program will hold it:
    // the map view draws a picture of fewer bits through a copy of its size at
    // 32 bits (filled as it is shown), and the handheld's tiles are cut from it
    // converted whole to 32 bits.
    int bitsPerPixel = 32;
    // What the decoder holds besides the picture while it reads.
    std::uint64_t workingBytes = 0;
    // The bytes of the file that hold the picture's data, and the fewest bytes
    // in which its format can store a picture of that size (0: no floor).
    std::uint64_t fileBytes = 0;
    std::uint64_t leastFileBytes = 0;
};

// Success; or the program's message when the picture, at 32 bits a pixel or
// more, and the decoder's buffers would take more than PictureMemoryLimit; or
// `tooSmall` when the file holds fewer bytes than its format needs for the
// picture.
platform::TOutcome MayAllocatePicture(const TPictureClaim& claim, const platform::TOutcome& tooSmall);

// The program's messages for a picture file: one that ends before its picture
// does, one whose data its decoder refuses (`words`: the decoder's), one too
// small to hold the picture of the size it declares, one of no bytes, one that is
// no regular file, and one that the decoder or the system refuses for `words`
// ("name: words"). Each names the file, and is told without its name too
// (TOutcome::Unnamed) for a caller whose own words name it.
platform::TOutcome PictureCutFailure(const std::string& name);
platform::TOutcome PictureDamageFailure(const std::string& name, const std::string& words);
platform::TOutcome PictureTooSmallFailure(const std::string& name, std::uint64_t width, std::uint64_t height);
platform::TOutcome PictureEmptyFailure(const std::string& name);
platform::TOutcome PictureNotRegularFailure(const std::string& name);
platform::TOutcome PictureReadFailure(const std::string& name, const std::string& words);
