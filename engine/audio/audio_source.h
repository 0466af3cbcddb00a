#pragma once
// A sound an object makes: a clip by name (audio_clip.h), its volume (0..1) and pitch
// (a playback speed, 1 as recorded; also shortens or lengthens the clip), looping or
// once. Headless runs keep the same state without a sound device: is_playing() follows
// the clip's length in unscaled time either way, so the game can rely on it.
//
// Scene class "AudioSource": "clip", "volume" (1), "pitch" (1), "loop" (false),
// "play_on_start" (true); operations "play", "stop" and "play_once" (a clip name:
// a one-shot over whatever plays).
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace crane {
template <class C>
class ClassBuilder;
}

namespace crane::audio {

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool play_on_start = true;

    // From the start of the clip.
    void play();
    void stop();
    bool is_playing() const;
    void play_once(const std::string& clip_name);
    // Grows with each play(), so the mixer knows to start the clip over.
    uint64_t play_count() const { return plays_; }

    void on_start() override;
    void on_disable() override { stop(); }

    static void describe(ClassBuilder<AudioSource>& c);

private:
    bool playing_ = false;
    double started_at_ = 0;  // unscaled world time
    uint64_t plays_ = 0;
};

}  // namespace crane::audio
