/*
 * Makes three sounds by arithmetic, loads others from WAV files, and hands them out by name from
 * one cache for the whole process. A lookup tries the cached clips, then the names known to be
 * missing, then the built-in names, and last a file in the sounds directory. Either outcome is
 * remembered, so each name is built or searched for once, and callers share the same read-only
 * clip.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include <SDL2/SDL_audio.h>

#include "engine/core/log.h"
#include "engine/core/asset_ref.h"

namespace crane::audio {

namespace {

constexpr double two_pi = 6.283185307179586;

// White noise from a fixed seed, so every run makes the same clips.
struct WhiteNoise {
    // A xorshift generator must not start at zero, or it would return zero bits for ever.
    uint32_t state = 0x9E3779B9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to about -1..1: a state of 2147483648 gives 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Scales the clip so that its largest magnitude equals peak: with a maximum of 1.6 and a peak of
// 0.5, a sample of 0.8 becomes 0.25. A silent clip is left alone, which avoids dividing by zero.
void normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

// The mutex guards all the other members. A name is in clips or in missing, not both.
struct Library {
    std::mutex mutex;
    std::filesystem::path sounds_dir;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    std::set<std::string, std::less<>> missing;
};

Library& library() {
    static Library l;
    return l;
}

std::shared_ptr<const AudioClip> load_wav(const std::filesystem::path& file, const std::string& name) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &data, &length)) {
        Log::warning("Sound " + name + ": " + file.string() + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, 44100) < 0) {
        SDL_FreeWAV(data);
        Log::warning("Sound " + name + ": cannot convert " + file.string());
        return nullptr;
    }
    // SDL converts in place and may need more room than the input takes, so the buffer is len_mult
    // times the source length.
    std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::copy(data, data + length, buffer.begin());
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::warning("Sound " + name + ": cannot convert " + file.string());
        return nullptr;
    }
    // After a conversion the valid length is len_cvt, not the size of the buffer, which can be
    // larger.
    const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.resize(static_cast<std::size_t>(bytes) / sizeof(float));
    std::memcpy(clip->samples.data(), buffer.data(), clip->samples.size() * sizeof(float));
    return clip;
}

}  // namespace

AudioClip synth_engine_loop(int rate) {
    // Every part repeats a whole number of times a second, so the loop has no seam.
    AudioClip c;
    c.name = "engine_loop";
    c.sample_rate = rate;
    c.samples.resize(static_cast<std::size_t>(rate));
    WhiteNoise noise;
    float rumble = 0;
    // One pass to settle the filter, so its state at the end meets the start.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < rate; ++i) {
            const double t = static_cast<double>(i) / rate;
            // Swells the tone 24 times a second between 0.55 and 1.0; the cube makes the peaks
            // narrow and the troughs wide.
            const double firing = 0.55 + 0.45 * std::pow(0.5 + 0.5 * std::sin(two_pi * 24.0 * t), 3.0);
            const double tone = 0.50 * std::sin(two_pi * 48.0 * t) + 0.28 * std::sin(two_pi * 96.0 * t + 0.5) +
                                0.16 * std::sin(two_pi * 144.0 * t + 1.1) + 0.08 * std::sin(two_pi * 240.0 * t + 2.0);
            // A low-pass filter: each sample moves 6% of the way towards the new noise value,
            // which leaves a dull rumble.
            rumble += 0.06f * (noise.next() - rumble);
            if (pass == 1) c.samples[static_cast<std::size_t>(i)] = static_cast<float>(tone * firing) + rumble * 1.5f;
        }
    }
    normalise(c.samples, 0.5f);
    return c;
}

AudioClip synth_click(int rate) {
    AudioClip c;
    c.name = "click";
    c.sample_rate = rate;
    // 30 ms, which is 1323 samples at 44100. The envelope has fallen to about 0.0006 by then, so
    // the cut at the end is not heard as a second tick.
    const int n = rate * 30 / 1000;
    c.samples.resize(static_cast<std::size_t>(n));
    WhiteNoise noise;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double env = std::exp(-t / 0.004);
        c.samples[static_cast<std::size_t>(i)] =
            static_cast<float>(env * (0.8 * std::sin(two_pi * 1900.0 * t) + 0.2 * noise.next()));
    }
    normalise(c.samples, 0.6f);
    return c;
}

AudioClip synth_thunk(int rate) {
    AudioClip c;
    c.name = "thunk";
    c.sample_rate = rate;
    const int n = rate * 350 / 1000;
    c.samples.resize(static_cast<std::size_t>(n));
    WhiteNoise noise;
    double phase = 0;
    float thud = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double freq = 45.0 + 75.0 * std::exp(-t / 0.05);  // falls as the load settles
        // The phase is summed step by step because the pitch changes, from 120 Hz at the start
        // towards 45 Hz; multiplying the current frequency by the time would bend the pitch
        // wrongly.
        phase += two_pi * freq / rate;
        thud += 0.15f * (noise.next() - thud);
        const double body = std::sin(phase) * std::exp(-t / 0.09);
        const double impact = thud * 3.0 * std::exp(-t / 0.025);
        c.samples[static_cast<std::size_t>(i)] = static_cast<float>(body + impact);
    }
    normalise(c.samples, 0.8f);
    return c;
}

// Call this before the first get(): clips already cached and names already marked missing are not
// looked up again in the new directory.
void ClipLibrary::set_sounds_dir(std::filesystem::path dir) {
    Library& l = library();
    std::lock_guard lock(l.mutex);
    l.sounds_dir = std::move(dir);
}

std::shared_ptr<const AudioClip> ClipLibrary::get(std::string_view name) {
    Library& l = library();
    // Held while a clip is made or loaded, so two threads asking for the same name cannot build it
    // twice; the second waits and gets the cached clip.
    std::lock_guard lock(l.mutex);
    if (auto it = l.clips.find(name); it != l.clips.end()) return it->second;
    if (l.missing.count(name)) return nullptr;
    std::shared_ptr<const AudioClip> clip;
    if (name == "engine_loop")
        clip = std::make_shared<AudioClip>(synth_engine_loop());
    else if (name == "click")
        clip = std::make_shared<AudioClip>(synth_click());
    else if (name == "thunk")
        clip = std::make_shared<AudioClip>(synth_thunk());
    else if (is_plain_asset_name(name) && !l.sounds_dir.empty()) {
        const auto file = l.sounds_dir / (std::string(name) + ".wav");
        std::error_code ec;
        // The error code overload reports a file system error as false instead of throwing, and
        // the name is then treated as missing.
        if (std::filesystem::is_regular_file(file, ec)) clip = load_wav(file, std::string(name));
    }
    if (!clip) {
        Log::warning("Sound: no clip \"" + std::string(name) + "\"");
        l.missing.emplace(name);
        return nullptr;
    }
    l.clips.emplace(std::string(name), clip);
    return clip;
}

}  // namespace crane::audio
