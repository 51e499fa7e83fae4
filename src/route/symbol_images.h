#pragma once
// The two symbol picture lists the points are drawn with: the Garmin symbols, one
// picture per code of the set of all symbols in its order, and the APRS symbols,
// one picture per APRS symbol index. The main window owns and installs them.
#include "platform/hook.h"

#include <QImage>

#include <vector>

struct TImageList {
    int Width = 0; // size of every picture
    int Height = 0;
    std::vector<QImage> Images;
    int Count() const { return static_cast<int>(Images.size()); }
};

// The hooks holding the lists (not owned; null when none is installed).
platform::THook<const TImageList>& GarminSymbolImages();
platform::THook<const TImageList>& AprsSymbolImages();
