/*
 * Keeps a sound's play state as a flag, a start time and a play counter, with no reference to the
 * device. The mixer polls is_playing() and play_count() each frame to follow it; only play_once
 * calls the mixer directly, and does nothing where there is none.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/class_builder.h"
#include "engine/core/world.h"

namespace crane::audio {

void AudioSource::play() {
    playing_ = true;
    started_at_ = world().time().unscaled_time;
    ++plays_;
}

void AudioSource::stop() { playing_ = false; }

// A looping source plays until stop(). Otherwise the clip's length over pitch decides: 2 seconds
// at pitch 2 end after 1. The 0.01 floor matches mix_voices, so both agree on the end.
bool AudioSource::is_playing() const {
    if (!playing_) return false;
    if (loop) return true;
    const auto c = ClipLibrary::get(clip);
    if (!c) return false;
    const double length = c->seconds() / std::max(pitch, 0.01f);
    return world().time().unscaled_time - started_at_ < length;
}

void AudioSource::play_once(const std::string& clip_name) {
    if (auto* mixer = world().find_system<AudioMixer>()) mixer->play_once(clip_name, volume, pitch);
}

void AudioSource::on_start() {
    if (play_on_start && !clip.empty()) play();
}

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("play_on_start", &AudioSource::play_on_start)
        .operation("play", &AudioSource::play)
        .operation("stop", &AudioSource::stop)
        .operation("play_once", &AudioSource::play_once);
}

}  // namespace crane::audio

CRANE_CLASS_NAMED(crane::audio::AudioSource, "AudioSource")
