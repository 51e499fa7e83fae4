#pragma once
// The pictures an export can draw: each side from 1 pixel to what a painter reaches,
// and no more pixels in all than memory holds at once.
#include <optional>
#include <string>

inline constexpr int kLargestPictureSide = 32767;
inline constexpr long long kMostPicturePixels = 1LL << 28;

// Why a picture of width x height cannot be drawn; empty when it can.
std::string PictureSizeRefusal(int width, int height);

// A picture side typed in a field named `field`: a whole number of pixels from 1 to
// the largest side; nullopt with why in refusal. The one reader of every size field.
std::optional<int> TypedPictureSide(const std::string& text, const std::string& field, std::string& refusal);
