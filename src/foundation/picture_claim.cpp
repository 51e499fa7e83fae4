/*
 * Weighs a declared picture against the memory limit and its file's size, and builds the failure
 * messages for picture files. MayAllocatePicture adds the padded rows to the decoder's buffers,
 * tests that sum first, and returns the caller's own outcome when the file is too short. The
 * message functions pair a text that names the file with one that does not.
 */
#include "foundation/picture_claim.h"

#include "foundation/c_format.h"
#include "foundation/file_status.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"

#include <algorithm>
#include <cstdint>

platform::TOutcome MayAllocatePicture(const TPictureClaim& claim, const platform::TOutcome& tooSmall) {
    // Sides of up to 2^32 pixels and 64 bits: no product below wraps. The
    // program holds a picture at 32 bits a pixel at least, whatever it is read
    // at (TPictureClaim::bitsPerPixel).
    constexpr int kHeldBitsPerPixel = 32;
    const auto bits = static_cast<std::uint64_t>(std::max(claim.bitsPerPixel, kHeldBitsPerPixel));
    // Rounds each row up to whole 32-bit words: 3 pixels of 48 bits are 144 bits, which take 5
    // words or 20 bytes.
    const std::uint64_t rowBytes = (claim.width * bits + 31) / 32 * 4;
    // The height is tested for zero before it divides. A product too large for 64 bits becomes the
    // maximum, since a wrapped one could look small enough to pass.
    const std::uint64_t pictureBytes =
        claim.height == 0 || rowBytes <= UINT64_MAX / claim.height ? rowBytes * claim.height : UINT64_MAX;
    const std::uint64_t needed =
        pictureBytes <= UINT64_MAX - claim.workingBytes ? pictureBytes + claim.workingBytes : UINT64_MAX;
    const std::int64_t limit = PictureMemoryLimit();
    // A limit of 0 means no limit; testing the sign first also keeps the cast to unsigned sound.
    if (limit > 0 && needed > static_cast<std::uint64_t>(limit)) {
        constexpr std::uint64_t kMB = 1 << 20;
        // The need is rounded up and the limit down, so one byte over 100 MB reads as 101 against
        // 100, not as two equal numbers.
        return platform::TOutcome::Failure(qorUtil::FormatC(
            LoadStr(strid::PictureTooLarge).c_str(), static_cast<long long>(claim.width),
            static_cast<long long>(claim.height), static_cast<long long>(needed / kMB + (needed % kMB != 0)),
            static_cast<long long>(limit / static_cast<std::int64_t>(kMB))));
    }
    // A file of exactly the least size passes, and a floor of 0 refuses nothing.
    if (claim.fileBytes < claim.leastFileBytes) return tooSmall;
    return {};
}

platform::TOutcome PictureCutFailure(const std::string& name) {
    return platform::TOutcome::FailureAbout(
        qorUtil::FormatC(LoadStr(strid::PictureCut).c_str(), name.c_str()),
        LoadStr(strid::PictureCutUnnamed));
}

platform::TOutcome PictureDamageFailure(const std::string& name, const std::string& words) {
    return platform::TOutcome::FailureAbout(
        qorUtil::FormatC(LoadStr(strid::PictureDamaged).c_str(), name.c_str(), words.c_str()),
        qorUtil::FormatC(LoadStr(strid::PictureDamagedUnnamed).c_str(), words.c_str()));
}

platform::TOutcome PictureTooSmallFailure(const std::string& name, std::uint64_t width,
                                          std::uint64_t height) {
    const auto w = static_cast<long long>(width);
    const auto h = static_cast<long long>(height);
    return platform::TOutcome::FailureAbout(
        qorUtil::FormatC(LoadStr(strid::PictureFileTooSmall).c_str(), name.c_str(), w, h),
        qorUtil::FormatC(LoadStr(strid::PictureTooSmallUnnamed).c_str(), w, h));
}

platform::TOutcome PictureEmptyFailure(const std::string& name) {
    return platform::TOutcome::FailureAbout(
        qorUtil::FormatC(LoadStr(strid::PictureFileEmpty).c_str(), name.c_str()),
        LoadStr(strid::PictureEmptyUnnamed));
}

platform::TOutcome PictureNotRegularFailure(const std::string& name) {
    // Only the message text is taken from the file status outcome, to be joined with its unnamed
    // form.
    return platform::TOutcome::FailureAbout(
        FileStatusOutcome(platform::TFileStatus::NotRegular, name).Message(),
        LoadStr(strid::NotRegularUnnamed));
}

platform::TOutcome PictureReadFailure(const std::string& name, const std::string& words) {
    return platform::TOutcome::FailureAbout(name + ": " + words, words);
}
