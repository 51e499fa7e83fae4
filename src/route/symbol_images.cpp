#include "route/symbol_images.h"

namespace {
const TImageList* garminList = nullptr;
const TImageList* aprsList = nullptr;
} // namespace

void InstallSymbolImageLists(const TImageList* garmin, const TImageList* aprs) {
    garminList = garmin;
    aprsList = aprs;
}

const TImageList* GarminSymbolImages() {
    return garminList;
}

const TImageList* AprsSymbolImages() {
    return aprsList;
}
