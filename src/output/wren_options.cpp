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
    TransferInt(this, &DallesHeightPixels, "DallesHeightPixels", "200", read, setDefault);
    TransferDouble(this, &DallesHeightDegrees, "DallesHeightDegrees", "0.005", read, setDefault);
}

TWrenOptions& GetWrenOptions() {
    static TWrenOptions options;
    return options;
}
