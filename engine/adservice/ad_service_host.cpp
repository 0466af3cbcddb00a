/*
 * Makes the service on first request and drives it after each frame; until something asks for or
 * installs one, after_frame does nothing.
 */
#include "engine/adservice/ad_service_host.h"

#include "engine/adservice/simulated_ad_service.h"
#include "engine/core/world.h"

namespace crane {

AdServiceHost::~AdServiceHost() = default;

AdService& AdServiceHost::service() {
    if (!service_) service_ = std::make_unique<SimulatedAdService>(SimulatedAdSettings::from_profile(world_.profile()));
    return *service_;
}

// Goes through service(), so merely asking creates the simulated service when none is installed.
SimulatedAdService* AdServiceHost::simulated() { return dynamic_cast<SimulatedAdService*>(&service()); }

void AdServiceHost::install(std::unique_ptr<AdService> service) { service_ = std::move(service); }

void AdServiceHost::after_frame() {
    if (!service_) return;
    if (auto* sim = dynamic_cast<SimulatedAdService*>(service_.get())) sim->add_play_time(world_.time().unscaled_frame_delta);
    service_->pump();
}

}  // namespace crane
