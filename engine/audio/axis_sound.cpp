/*
 * Eases an effort value towards the strongest of the watched axes once a frame, then writes the
 * pitch and volume it gives to the AudioSource beside it, overwriting what was set there.
 */
#include "engine/audio/axis_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/class_builder.h"
#include "engine/core/world.h"

namespace crane::audio {

void AxisSound::on_start() { apply(); }

void AxisSound::on_frame() {
    static const std::vector<std::string> crane_axes = {"Horizontal2", "Vertical2", "VerticalHookPosition", "Moving"};
    const auto& names = axes.empty() ? crane_axes : axes;
    float target = 0;
    for (const auto& n : names) target = std::max(target, std::abs(world().axes().get(n)));
    // Unscaled time: a paused game's engine still idles down.
    const double dt = world().time().unscaled_frame_delta;
    // The share of the gap closed this frame, scaled by dt so the frame rate does not change the
    // speed: with response 0.25, a dt of 0.25 gives 1 - exp(-2.3), about 0.9. A response of 0 or
    // less jumps straight to the target.
    const float k = response > 0 ? static_cast<float>(1.0 - std::exp(-dt * 2.3 / response)) : 1.0f;
    effort_ += (std::min(target, 1.0f) - effort_) * k;
    apply();
}

void AxisSound::apply() {
    if (auto* s = object().get_component<AudioSource>()) {
        s->pitch = idle_pitch + (busy_pitch - idle_pitch) * effort_;
        s->volume = idle_volume + (busy_volume - idle_volume) * effort_;
    }
}

void AxisSound::describe(ClassBuilder<AxisSound>& c) {
    c.field("axes", &AxisSound::axes)
        .names(NameKind::axis)
        .field("idle_pitch", &AxisSound::idle_pitch)
        .field("busy_pitch", &AxisSound::busy_pitch)
        .field("idle_volume", &AxisSound::idle_volume)
        .field("busy_volume", &AxisSound::busy_volume)
        .field("response", &AxisSound::response);
}

}  // namespace crane::audio

CRANE_CLASS_NAMED(crane::audio::AxisSound, "AxisSound")
