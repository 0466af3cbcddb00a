/*
 * Turns the scene component's plain fields into sanitised settings and, on creation, configures
 * the world's advertising service with them if that service is the simulated one.
 */
#include "engine/adservice/ad_simulation.h"

#include "engine/adservice/ad_service_host.h"
#include "engine/core/world.h"

namespace crane {

CRANE_CLASS(AdSimulation)

SimulatedAdSettings AdSimulation::settings() const {
    SimulatedAdSettings s;
    // Goes through 32 bits first so that a negative seed is not sign-extended: -1 becomes
    // 4294967295.
    s.seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
    s.interstitial_fill_rate = interstitial_fill_rate;
    s.rewarded_fill_rate = rewarded_fill_rate;
    s.banner_fill_rate = banner_fill_rate;
    s.init_latency_frames = init_latency_frames;
    s.load_latency_frames = load_latency_frames;
    s.display_outcome = display_outcome;
    s.display_frames = display_frames;
    s.interstitial_cap_seconds = interstitial_cap_seconds;
    s.interstitial_cap_from_start = interstitial_cap_from_start;
    return s.sanitised();
}

void AdSimulation::on_create() {
    if (SimulatedAdService* sim = world().system<AdServiceHost>().simulated()) sim->configure(settings());
}

}  // namespace crane
