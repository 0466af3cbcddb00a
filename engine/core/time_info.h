#pragma once

namespace crane {

// Durations in seconds. Scaled values follow the time scale; at 0 nothing moves.
struct TimeInfo {
    double frame_delta = 0;           // scaled duration of this frame
    double unscaled_frame_delta = 0;
    double physics_step = 0.02;       // fixed, scaled time
    double physics_clock = 0;         // scaled time simulated so far
    double time = 0;                  // scaled time since the start
    double unscaled_time = 0;
    double scale = 1;
    long long frame_count = 0;
    bool in_physics_step = false;
    // The duration behaviours should use now: the step inside physics steps, else the frame.
    double delta() const { return in_physics_step ? physics_step : frame_delta; }
};

}  // namespace crane
