#pragma once
// The two symbol picture lists the points are drawn with: the Garmin symbols, one
// picture per code of the set of all symbols in its order, and the APRS symbols,
// one picture per APRS symbol index. The main window owns and installs them.
#include <QImage>

#include <vector>

struct TImageList {
    int Width = 0; // size of every picture
    int Height = 0;
    std::vector<QImage> Images;
    int Count() const { return static_cast<int>(Images.size()); }
};

// Lists not owned; null clears.
void InstallSymbolImageLists(const TImageList* garmin, const TImageList* aprs);
const TImageList* GarminSymbolImages();
const TImageList* AprsSymbolImages();
