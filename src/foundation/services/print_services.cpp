#include "foundation/services/print_services.h"

namespace {
TPrintServices* installed = nullptr;
} // namespace

TPrintServices* PrintServices() {
    return installed;
}

void InstallPrintServices(TPrintServices* services) {
    installed = services;
}
