#pragma once
// How the user left the main window's layout (section "Layout" of Tervolen.ini).
#include "foundation/generic_options.h"

#include <cstdint>

class TWindowLayoutSettings : public TGenericOptions {
public:
    TWindowLayoutSettings();
    void Transfer(bool read, bool setDefault) override;

    // The width of the pages beside the map; 0: as wide as the pages need.
    std::int16_t SidePanelWidth = 0;
};

// The one layout settings object, loaded on the first call.
TWindowLayoutSettings& GetWindowLayoutSettings();
