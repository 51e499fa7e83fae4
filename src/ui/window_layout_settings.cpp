/*
 * Ties the side panel width to its ini entry and hands out one shared settings object.
 */
#include "ui/window_layout_settings.h"

TWindowLayoutSettings::TWindowLayoutSettings() : TGenericOptions("Tervolen.ini", "Layout") {}

void TWindowLayoutSettings::Transfer(bool read, bool setDefault) {
    TransferShort(this, &SidePanelWidth, "SidePanelWidth", "0", read, setDefault, 0, 32767);
}

TWindowLayoutSettings& GetWindowLayoutSettings() {
    // The lambda runs once, so callers get the object with its values already loaded.
    static TWindowLayoutSettings settings = [] {
        TWindowLayoutSettings loaded;
        loaded.Load();
        return loaded;
    }();
    return settings;
}
