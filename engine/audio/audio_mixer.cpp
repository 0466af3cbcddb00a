/*
 * Plays two kinds of voice on the sound device: one-shots queued by play_once(), and one voice for
 * a playing AudioSource, matched up again in after_frame(). The device's thread enters through
 * callback(), which clears the buffer, adds the voices with mix_voices() and limits the sum. Both
 * threads share voices_ under mutex_, while the master volume is atomic and needs no lock. Until
 * open_device() has succeeded, play_once() and after_frame() leave the voice list alone.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL2/SDL.h>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace crane::audio {

void mix_voices(std::vector<MixVoice>& voices, float* out, int frames, int output_rate, float master) {
    for (MixVoice& v : voices) {
        if (v.done || !v.clip || v.clip->samples.empty()) continue;
        const auto& s = v.clip->samples;
        const double n = static_cast<double>(s.size());
        // Clip samples to advance per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz
        // device moves 0.5 a frame. The floor on pitch keeps the position moving forward, so the
        // index below does not turn negative.
        const double step = std::max(v.pitch, 0.01f) * static_cast<double>(v.clip->sample_rate) / output_rate;
        const float gain = std::clamp(v.volume, 0.0f, 1.0f) * master;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= n) {
                if (!v.loop) {
                    v.done = true;
                    break;
                }
                // Keeps the fraction past the end, so a loop stays in time: position 100.5 in a
                // 100-sample clip becomes 0.5.
                v.position = std::fmod(v.position, n);
            }
            const auto i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            const float a = s[i];
            const float b = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float x = (a + (b - a) * frac) * gain;
            out[f * 2] += x;
            out[f * 2 + 1] += x;
            v.position += step;
        }
    }
}

AudioMixer::~AudioMixer() {
    // Closing the device ends the callback, which uses this object's members, so it comes first.
    if (device_) SDL_CloseAudioDevice(device_);
    if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Result AudioMixer::open_device() {
    if (device_) return Result::success();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return Result::failure(std::string("SDL audio: ") + SDL_GetError());
    }
    audio_started_ = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioMixer::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        return Result::failure(std::string("no sound device: ") + SDL_GetError());
    }
    // The device opens paused and may run at another rate than asked; rate_ is set before the
    // callback can start.
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
    return Result::success();
}

void AudioMixer::set_paused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioMixer::callback(void* self, uint8_t* stream, int bytes) {
    auto* m = static_cast<AudioMixer*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    std::fill(out, out + frames * 2, 0.0f);
    {
        std::lock_guard lock(m->mutex_);
        mix_voices(m->voices_, out, frames, m->rate_, m->master_.load());
    }
    // A soft limit, so many voices at once bend rather than crackle.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);
}

void AudioMixer::play_once(const std::string& clip, float volume, float pitch) {
    auto c = ClipLibrary::get(clip);
    if (!c || !device_) return;
    std::lock_guard lock(mutex_);
    MixVoice v;
    v.clip = std::move(c);
    v.volume = volume;
    v.pitch = pitch;
    voices_.push_back(std::move(v));
}

void AudioMixer::after_frame() {
    if (!device_) return;
    struct Wanted {
        uint64_t id;
        AudioSource* source;
    };
    // Index 3 with generation 2 gives the id 0x300000002, so two sources that differ in either
    // number do not share a voice.
    std::vector<Wanted> wanted;
    for (AudioSource* s : world_.find_components<AudioSource>())
        if (s->is_live() && s->is_playing())
            wanted.push_back({(static_cast<uint64_t>(s->track_index()) << 32) | s->track_generation(), s});

    std::lock_guard lock(mutex_);
    // Finished one-shots and sources that stopped or went away leave. A source's voice
    // that ran out stays (done) while the source still counts as playing, so its clip
    // does not start again.
    std::erase_if(voices_, [&](const MixVoice& v) {
        if (v.source == 0) return v.done;
        return std::none_of(wanted.begin(), wanted.end(), [&](const Wanted& w) { return w.id == v.source; });
    });
    for (const Wanted& w : wanted) {
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const MixVoice& v) { return v.source == w.id; });
        // A new voice, another play() or a changed clip name starts from the beginning. The end()
        // test must come first, as the others read through the iterator.
        if (it == voices_.end() || it->play_count != w.source->play_count() || !it->clip ||
            it->clip->name != w.source->clip) {
            auto clip = ClipLibrary::get(w.source->clip);
            if (!clip) continue;
            if (it == voices_.end()) it = voices_.insert(voices_.end(), MixVoice{});
            it->source = w.id;
            it->play_count = w.source->play_count();
            it->clip = std::move(clip);
            it->position = 0;
            it->done = false;
        }
        it->volume = w.source->volume;
        it->pitch = w.source->pitch;
        it->loop = w.source->loop;
    }
}

// Unloading clears no voices: one-shots play on to their end, and a source's voice goes at the
// next after_frame() that no longer finds it.
void AudioMixer::on_scene_unloading() {}

std::size_t AudioMixer::voice_count() {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

}  // namespace crane::audio
