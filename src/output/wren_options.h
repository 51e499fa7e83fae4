#pragma once
// The settings of the transfer to the handheld application "Wren", kept in
// "wrenvmr.ini", section "Options".
#include "foundation/generic_options.h"

#include <cstdint>
#include <string>

class TWrenOptions : public TGenericOptions {
public:
    TWrenOptions();
    void Transfer(bool read, bool setDefault) override;

    bool Debug = false;            // diagnostics to the trace file
    std::string UserSyncDir;       // the specific synchronisation folder
    std::string Device;            // id of the chosen partner
    bool UseUserSyncDir = false;   // the specific folder rather than the partner's
    std::string mapFormat = "jpg"; // extension, hence format, of the map tiles
    std::int32_t DallesHeightPixels = 200;
    double DallesHeightDegrees = 0.005; // tile height in degrees at the zoom 100 %

    // The values of the tile size that are read; others take the default.
    static constexpr int kMinTilePixels = 16;
    static constexpr int kMaxTilePixels = 2048;
    static constexpr double kMinTileDegrees = 0.0001;
    static constexpr double kMaxTileDegrees = 1.0;
};

// The one instance, made (not loaded) on the first call.
TWrenOptions& GetWrenOptions();
