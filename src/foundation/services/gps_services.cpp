#include "foundation/services/gps_services.h"

namespace {
TGpsServices* installed = nullptr;
} // namespace

TGpsServices* GpsServices() {
    return installed;
}

void InstallGpsServices(TGpsServices* services) {
    installed = services;
}
