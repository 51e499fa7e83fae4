#include "output/wren_options.h"

TWrenOptions::TWrenOptions() : TGenericOptions("wrenvmr.ini", "Options") {
    SetDefault();
}

void TWrenOptions::Transfer(bool read, bool setDefault) {
    TransferBool(this, &Debug, "Debug", "0", read, setDefault);
    TransferString(this, &UserSyncDir, "UserSyncDir", "", read, setDefault);
    TransferString(this, &Device, "Device", "", read, setDefault);
    TransferBool(this, &UseUserSyncDir, "UseUserSyncDir", "0", read, setDefault);
    TransferString(this, &mapFormat, "mapFormat", "jpg", read, setDefault);
    // Tiles the handheld can show and the program can draw: a size out of these
    // bounds (a negative or tiny height, a picture too large to allocate) takes the default.
    TransferInt(this, &DallesHeightPixels, "DallesHeightPixels", "200", read, setDefault, kMinTilePixels,
                kMaxTilePixels);
    TransferDouble(this, &DallesHeightDegrees, "DallesHeightDegrees", "0.005", read, setDefault,
                   kMinTileDegrees, kMaxTileDegrees);
}

TWrenOptions& GetWrenOptions() {
    static TWrenOptions options;
    return options;
}
