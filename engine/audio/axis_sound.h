#pragma once
// Makes an AudioSource on the same object work harder while named virtual axes are
// pushed: its pitch and volume move from the idle values towards the busy ones with
// the strongest axis (0..1), smoothly, so an engine hum rises while the crane moves.
//
// Scene class "AxisSound": "axes" (names; empty: the crane's "Horizontal2",
// "Vertical2", "VerticalHookPosition", "Moving"), "idle_pitch" (0.8), "busy_pitch"
// (1.35), "idle_volume" (0.35), "busy_volume" (0.8), "response" (seconds to get most
// of the way, 0.25).
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace crane {
template <class C>
class ClassBuilder;
}

namespace crane::audio {

class AxisSound : public Behaviour {
public:
    std::vector<std::string> axes;
    float idle_pitch = 0.8f;
    float busy_pitch = 1.35f;
    float idle_volume = 0.35f;
    float busy_volume = 0.8f;
    float response = 0.25f;

    // 0 idle .. 1 flat out, as applied last frame.
    float effort() const { return effort_; }

    void on_start() override;
    void on_frame() override;

    static void describe(ClassBuilder<AxisSound>& c);

private:
    void apply();
    float effort_ = 0;
};

}  // namespace crane::audio
