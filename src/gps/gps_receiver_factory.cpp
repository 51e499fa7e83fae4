// Receivers by device type: 0 Garmin, 1 Magellan, any other value the simulator.
#include "gps/gps_magellan.h"
#include "gps/gps_receiver.h"
#include "gps/gps_simulator.h"

namespace {

TGPS::TFactory& GarminFactory() {
    static TGPS::TFactory factory;
    return factory;
}

} // namespace

void TGPS::SetGarminFactory(TFactory factory) {
    GarminFactory() = std::move(factory);
}

std::unique_ptr<TGPS> TGPS::Create(std::uint8_t type) {
    if (type == 0) return GarminFactory() ? GarminFactory()() : nullptr;
    if (type == 1) return std::make_unique<TGPSMagellan>();
    return std::make_unique<TGPSSimulator>();
}
