#pragma once
// Mixes the world's playing audio sources into one SDL audio device. The window opens
// the device; without it (headless runs) the mixer is never made and no device is
// touched. Once a frame the sources' clip, volume, pitch and play state are handed to
// the device's thread; the thread only reads that list and its own play positions.
//   if (Result r = world.system<audio::AudioMixer>().open_device(); !r) ...r.error...
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/result.h"
#include "engine/core/world_system.h"

namespace crane {
class World;
}

namespace crane::audio {

struct MixVoice {
    uint64_t source = 0;  // track index and generation of the source; 0 for one-shots
    uint64_t play_count = 0;
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    double position = 0;  // in clip samples
    bool done = false;
};

// Adds the voices into interleaved stereo frames (frames * 2 floats, added to what is
// there), advancing their positions; output_rate is the device's rate. Ended one-shot
// and non-looping voices are marked done.
void mix_voices(std::vector<MixVoice>& voices, float* stereo, int frames, int output_rate, float master_volume);

class AudioMixer : public WorldSystem {
public:
    explicit AudioMixer(World& world) : world_(world) {}
    ~AudioMixer() override;

    Result open_device();
    bool device_open() const { return device_ != 0; }
    void set_paused(bool paused);
    void set_master_volume(float v) { master_.store(v); }

    void play_once(const std::string& clip, float volume = 1.0f, float pitch = 1.0f);
    SystemPhase phase() const override { return SystemPhase::audio; }
    void after_frame() override;
    void on_scene_unloading() override;

    // Voices now, for tests.
    std::size_t voice_count();

private:
    static void callback(void* self, uint8_t* stream, int bytes);

    World& world_;
    uint32_t device_ = 0;
    int rate_ = 44100;
    bool audio_started_ = false;
    std::mutex mutex_;
    std::vector<MixVoice> voices_;
    std::atomic<float> master_{0.8f};
};

}  // namespace crane::audio
