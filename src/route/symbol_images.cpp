/*
 * Each accessor returns a reference to its own function-local static hook, created on first call.
 */
#include "route/symbol_images.h"

platform::THook<const TImageList>& GarminSymbolImages() {
    static platform::THook<const TImageList> hook;
    return hook;
}

platform::THook<const TImageList>& AprsSymbolImages() {
    static platform::THook<const TImageList> hook;
    return hook;
}
