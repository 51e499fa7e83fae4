#pragma once
// The pictures an export can draw: each side from 1 pixel to what a painter reaches,
// and no more pixels in all than memory holds at once.
#include <string>

inline constexpr int kLargestPictureSide = 32767;
inline constexpr long long kMostPicturePixels = 1LL << 28;

// Why a picture of width x height cannot be drawn; empty when it can.
std::string PictureSizeRefusal(int width, int height);
