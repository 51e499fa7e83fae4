/*
 * Holds picture sizes to the side and pixel limits, for a pair of numbers or one typed side.
 */
#include "output/picture_size_limits.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/typed_number.h"

std::string PictureSizeRefusal(int w, int h) {
    // Both limits are inclusive: 16384 x 16384 is exactly 1LL << 28 and passes, while 16385 x
    // 16384 is refused although each side is allowed.
    if (w >= 1 && h >= 1 && w <= kLargestPictureSide && h <= kLargestPictureSide &&
        static_cast<long long>(w) * h <= kMostPicturePixels)
        return {};
    return qorUtil::FormatC(LoadStr(strid::PictureSizeRefused).c_str(), w, h, kLargestPictureSide,
                            std::to_string(kMostPicturePixels).c_str());
}

std::optional<int> TypedPictureSide(const std::string& text, const std::string& field, std::string& refusal) {
    constexpr TNumberDomain kSide{1.0, kLargestPictureSide, true};
    const std::optional<double> side = ReadTypedNumber(text, field, kSide, refusal);
    if (!side) return std::nullopt;
    return static_cast<int>(*side);
}
