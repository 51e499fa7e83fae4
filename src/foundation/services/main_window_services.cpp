#include "foundation/services/main_window_services.h"

namespace {
TMainWindowServices* installed = nullptr;
} // namespace

TMainWindowServices* MainWindowServices() {
    return installed;
}

void InstallMainWindowServices(TMainWindowServices* services) {
    installed = services;
}
