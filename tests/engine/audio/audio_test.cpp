// Sounds without a sound device: the synthesised clips, the mixing of voices, and the
// play state of audio sources in a headless world.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/axis_sound.h"
#include "tests/harness/fixture_world.h"

namespace crane::audio {
// Tests sound in three stages: the samples that the synthesisers and the clip library give, the
// arithmetic of mix_voices on hand-built voices, and worlds loaded from JSON and stepped by frames
// or seconds. The mixing cases use a short ramp as their clip, so each expected sample can be
// worked out by hand. The world tests read back the AudioSource, whose pitch and volume AxisSound
// drives. Only the last test opens a device, then counts the mixer's voices as sources start and
// stop.
inline namespace CRANE_UNIT_ID {

// Largest absolute sample in [from, to). The end is cut to the clip's size, and an empty range
// gives 0.
float peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float m = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) m = std::max(m, std::abs(s[i]));
    return m;
}

TEST(AudioClips, SynthesisedClipsHaveTheirShape) {
    const AudioClip engine = synth_engine_loop(8000);
    EXPECT_DOUBLE_EQ(engine.seconds(), 1.0);
    // Loops without a seam: the wrap is no bigger a step than the clip takes anywhere.
    float biggest_step = 0;
    for (std::size_t i = 1; i < engine.samples.size(); ++i)
        biggest_step = std::max(biggest_step, std::abs(engine.samples[i] - engine.samples[i - 1]));
    // A jump from the last sample back to the first would be heard on each pass of the loop, so it
    // is held to the steps inside the clip, with half as much again allowed.
    EXPECT_LE(std::abs(engine.samples.front() - engine.samples.back()), biggest_step * 1.5f);
    EXPECT_LE(peak(engine.samples, 0, engine.samples.size()), 1.0f);

    struct Case {
        AudioClip clip;
        double seconds;
    } shorts[] = {{synth_click(8000), 0.03}, {synth_thunk(8000), 0.35}};
    for (const auto& c : shorts) {
        SCOPED_TRACE(c.clip.name);
        EXPECT_NEAR(c.clip.seconds(), c.seconds, 0.001);
        // The click's 0.03 s at 8000 samples a second is about 240 samples, so the loud part is
        // the first 48 and the quiet part the last 24. The multiplication by 9 comes before the
        // division, since 9 / 10 alone is 0 in integers.
        const std::size_t n = c.clip.samples.size();
        // Loud at the start, dying away to near silence.
        EXPECT_GT(peak(c.clip.samples, 0, n / 5), 0.3f);
        EXPECT_LT(peak(c.clip.samples, n * 9 / 10, n), 0.05f);
    }
    // The same every run.
    EXPECT_EQ(synth_thunk(8000).samples, synth_thunk(8000).samples);
}

TEST(AudioClips, LibraryKnowsTheSynthesisedNamesOnly) {
    EXPECT_NE(ClipLibrary::get("engine_loop"), nullptr);
    EXPECT_EQ(ClipLibrary::get("click"), ClipLibrary::get("click"));  // made once
    // Capturing starts before the first failed lookup, because the one warning expected for the
    // two may come with either.
    LogCapture log;
    EXPECT_EQ(ClipLibrary::get("no_such_clip"), nullptr);
    EXPECT_EQ(ClipLibrary::get("no_such_clip"), nullptr);
    EXPECT_EQ(ClipLibrary::get("../../etc/passwd"), nullptr);
    int warnings = 0;
    // Only lines naming this clip count, so anything logged for the path-like name does not upset
    // the total.
    for (const auto& l : log.lines()) warnings += l.text.find("no_such_clip") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// Rises in equal steps to full volume: ramp(4) is 0.25, 0.5, 0.75, 1. Its rate of 1000 matches the
// output rate the tests mix at, so at pitch 1 each output frame moves on by one sample.
std::shared_ptr<AudioClip> ramp(int n) {
    auto c = std::make_shared<AudioClip>();
    c->sample_rate = 1000;
    for (int i = 0; i < n; ++i) c->samples.push_back(static_cast<float>(i + 1) / static_cast<float>(n));
    return c;
}

TEST(AudioMixing, PitchVolumeLoopAndEnd) {
    // At pitch 2 the voice reads samples 0 and 2, then is past the end: 0.25, 0.75, silence. At
    // pitch 0.5 the second frame falls between samples 0 and 1, giving (0.25 + 0.5) / 2 = 0.375,
    // and three frames do not reach the end, so the voice is not done.
    struct Case {
        const char* what;
        float pitch, volume;
        bool loop;
        int frames;
        bool done;
        // Expected left channel, one value a frame; it needs at least `frames` entries, as the
        // checking loop indexes it without a bounds test.
        std::vector<float> left;
    } cases[] = {
        {"as recorded", 1, 1, false, 6, true, {0.25f, 0.5f, 0.75f, 1, 0, 0}},
        {"half volume", 1, 0.5f, false, 5, true, {0.125f, 0.25f, 0.375f, 0.5f, 0}},
        {"twice as fast, half as long", 2, 1, false, 3, true, {0.25f, 0.75f, 0}},
        {"half speed, in between", 0.5f, 1, false, 3, false, {0.25f, 0.375f, 0.5f}},
        {"looping", 1, 1, true, 6, false, {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MixVoice> voices(1);
        voices[0].clip = ramp(4);
        voices[0].pitch = c.pitch;
        voices[0].volume = c.volume;
        voices[0].loop = c.loop;
        // Left and right samples alternate, so frame f is at 2f and 2f + 1.
        std::vector<float> out(static_cast<std::size_t>(c.frames) * 2, 0.0f);
        mix_voices(voices, out.data(), c.frames, 1000, 1.0f);
        for (int f = 0; f < c.frames; ++f) {
            EXPECT_NEAR(out[static_cast<std::size_t>(f) * 2], c.left[static_cast<std::size_t>(f)], 1e-5f) << "frame " << f;
            EXPECT_EQ(out[static_cast<std::size_t>(f) * 2], out[static_cast<std::size_t>(f) * 2 + 1]);
        }
        EXPECT_EQ(voices[0].done, c.done);
    }
    // Voices add up, and the master volume scales them all.
    std::vector<MixVoice> two(2);
    two[0].clip = two[1].clip = ramp(4);
    float out[2] = {0, 0};
    // One frame of two voices at their first sample: (0.25 + 0.25) * 0.5 = 0.25.
    mix_voices(two, out, 1, 1000, 0.5f);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
}

TEST(AudioSources, PlayStateFollowsTheClipHeadless) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Crane", "components": [{"type": "AudioSource", "clip": "engine_loop", "loop": true}]},
      {"name": "Piece", "components": [{"type": "AudioSource", "clip": "thunk", "play_on_start": false, "pitch": 2}]},
      {"name": "Mute", "components": [{"type": "AudioSource"}]}]})"));
    fx.frames(1);
    auto* engine = fx.object("Crane").get_component<AudioSource>();
    auto* thunk = fx.object("Piece").get_component<AudioSource>();
    EXPECT_TRUE(engine->is_playing());
    EXPECT_FALSE(thunk->is_playing());
    EXPECT_FALSE(fx.object("Mute").get_component<AudioSource>()->is_playing());  // no clip
    ASSERT_TRUE(call_operation(*thunk, "play"));
    EXPECT_TRUE(thunk->is_playing());
    EXPECT_EQ(thunk->play_count(), 1u);
    fx.seconds(0.15);  // the clip is 0.35 s, at twice the speed 0.175 s
    EXPECT_TRUE(thunk->is_playing());
    // Now 0.2 s in all, past the 0.175 s the clip lasts at this pitch.
    fx.seconds(0.05);
    EXPECT_FALSE(thunk->is_playing());
    // Paused time does not stop sound: it follows unscaled time.
    fx.world().set_time_scale(0);
    thunk->play();
    fx.seconds(0.3);
    EXPECT_FALSE(thunk->is_playing());
    // Far longer than the one-second clip, so only looping can keep the engine going.
    fx.seconds(5);
    EXPECT_TRUE(engine->is_playing());
    fx.object("Crane").set_active(false);
    EXPECT_FALSE(engine->is_playing());
    // Headless: no mixer, and one-shots go nowhere.
    thunk->play_once("click");
    // Looked up after the one-shot, so a mixer made by play_once would show here.
    EXPECT_EQ(fx.world().find_system<AudioMixer>(), nullptr);
}

TEST(AxisSounds, EngineWorksHarderWhileAxesArePushed) {
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Crane", "components": [{"type": "AudioSource", "clip": "engine_loop", "loop": true},
                                       {"type": "AxisSound", "response": 0.2}]},
      {"name": "Winch", "components": [{"type": "AudioSource", "clip": "engine_loop", "loop": true},
                                       {"type": "AxisSound", "axes": ["Winch"], "idle_pitch": 1, "busy_pitch": 2}]}]})"));
    fx.frames(1);
    auto* engine = fx.object("Crane").get_component<AudioSource>();
    auto* winch = fx.object("Winch").get_component<AudioSource>();
    // The crane's component sets only its response, so these are the default idle values; the busy
    // ones below are defaults too.
    EXPECT_FLOAT_EQ(engine->pitch, 0.8f);
    EXPECT_FLOAT_EQ(engine->volume, 0.35f);
    fx.world().axes().set("Moving", -1);  // either way counts
    fx.seconds(0.1);
    // After half the response time the pitch must have left 0.8 without arriving at 1.35: the
    // change is gradual, not a jump.
    const float halfway = engine->pitch;
    EXPECT_GT(halfway, 0.9f);
    EXPECT_LT(halfway, 1.3f);
    fx.seconds(1);
    EXPECT_NEAR(engine->pitch, 1.35f, 0.01f);
    EXPECT_NEAR(engine->volume, 0.8f, 0.01f);
    EXPECT_FLOAT_EQ(winch->pitch, 1.0f);  // it listens to its own axis only
    fx.world().axes().set("Moving", 0);
    fx.world().axes().set("Winch", 0.5f);
    fx.seconds(2);
    EXPECT_NEAR(engine->pitch, 0.8f, 0.01f);
    // A half push lands halfway between idle and busy: 1 + 0.5 * (2 - 1) = 1.5.
    EXPECT_NEAR(winch->pitch, 1.5f, 0.01f);
}

// SDL's dummy sound driver: a real device that plays to nowhere.
TEST(AudioMixing, MixerFollowsThePlayingSources) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::FixtureWorld fx;
    ASSERT_TRUE(fx.load(R"({"objects": [
      {"name": "Crane", "components": [{"type": "AudioSource", "clip": "engine_loop", "loop": true}]},
      {"name": "Piece", "components": [{"type": "AudioSource", "clip": "thunk", "play_on_start": false}]}]})"));
    auto& mixer = fx.world().system<AudioMixer>();
    // SDL picks its driver from the environment when audio starts, so the variable has to be set
    // before this call.
    const Result opened = mixer.open_device();
    ASSERT_TRUE(opened) << opened.error;
    fx.frames(1);
    EXPECT_EQ(mixer.voice_count(), 1u);
    fx.object("Piece").get_component<AudioSource>()->play();
    mixer.play_once("click");
    fx.frames(1);
    // The looping engine, the thunk and the one-shot click, which belongs to no source.
    EXPECT_EQ(mixer.voice_count(), 3u);
    // Two ways for a source to fall silent, an explicit stop and a deactivated object; the mixer
    // must drop the voice in both.
    fx.object("Crane").get_component<AudioSource>()->stop();
    fx.object("Piece").set_active(false);
    fx.frames(1);
    EXPECT_LE(mixer.voice_count(), 1u);  // the click, if the device has not played it out yet
}

}  // namespace
}  // namespace crane::audio
