#pragma once
// A sound: mono float samples in -1..1 at a sample rate.
//
// Clips by name (ClipLibrary): the synthesised "engine_loop" (a one-second diesel hum
// that loops without a seam), "click" (a short tick for buttons) and "thunk" (a heavy
// landing for a placed piece); any other NAME is assets/sounds/NAME.wav when that file
// exists. Clips are made once and live for the program.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace crane::audio {

struct AudioClip {
    std::string name;
    int sample_rate = 44100;
    std::vector<float> samples;
    double seconds() const { return sample_rate > 0 ? static_cast<double>(samples.size()) / sample_rate : 0.0; }
};

AudioClip synth_engine_loop(int sample_rate = 44100);
AudioClip synth_click(int sample_rate = 44100);
AudioClip synth_thunk(int sample_rate = 44100);

class ClipLibrary {
public:
    // Where NAME.wav files are looked for (assets/sounds by default).
    static void set_sounds_dir(std::filesystem::path dir);
    // Null (logged once per name) when there is no such clip.
    static std::shared_ptr<const AudioClip> get(std::string_view name);
};

}  // namespace crane::audio
