#pragma once
// Scene settings of the simulated advertising service, for test and demo scenes:
//   { "type": "AdSimulation", "seed": 7, "interstitial_fill_rate": 1, "rewarded_fill_rate": 0.5,
//     "banner_fill_rate": 1, "init_latency_frames": 1, "load_latency_frames": 30,
//     "display_outcome": "completed" | "closed_early" | "failed_to_display", "display_frames": 300,
//     "interstitial_cap_seconds": 0, "interstitial_cap_from_start": false }
// When it is created it replaces the settings taken from the game profile, for requests
// from then on. It does nothing when the world runs another service.
#include "engine/adservice/simulated_ad_service.h"
#include "engine/core/component.h"
#include "engine/core/class_builder.h"

namespace crane {

class AdSimulation : public Component {
public:
    int seed = 1;
    float interstitial_fill_rate = 1.0f;
    float rewarded_fill_rate = 1.0f;
    float banner_fill_rate = 1.0f;
    int init_latency_frames = 1;
    int load_latency_frames = 30;
    SimulatedDisplayOutcome display_outcome = SimulatedDisplayOutcome::completed;
    int display_frames = 300;
    float interstitial_cap_seconds = 0;
    bool interstitial_cap_from_start = false;

    SimulatedAdSettings settings() const;
    void on_create() override;

    static void describe(ClassBuilder<AdSimulation>& c) {
        c.field("seed", &AdSimulation::seed)
            .field("interstitial_fill_rate", &AdSimulation::interstitial_fill_rate)
            .field("rewarded_fill_rate", &AdSimulation::rewarded_fill_rate)
            .field("banner_fill_rate", &AdSimulation::banner_fill_rate)
            .field("init_latency_frames", &AdSimulation::init_latency_frames)
            .field("load_latency_frames", &AdSimulation::load_latency_frames)
            .field("display_outcome", &AdSimulation::display_outcome)
            .field("display_frames", &AdSimulation::display_frames)
            .field("interstitial_cap_seconds", &AdSimulation::interstitial_cap_seconds)
            .field("interstitial_cap_from_start", &AdSimulation::interstitial_cap_from_start);
    }
};

}  // namespace crane
