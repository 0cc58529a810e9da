/*
 * Checks mixer gains, distance fading, voice lifetimes and failed clip loads without real sound.
 * The fixture builds an engine on a temporary assets folder, and MakeSource puts a source playing
 * a 1 second clip on a new node. Tests start sources, advance game time with Step, then compare
 * what the source, the audio system and the silent backend each report.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using engine::audio::AudioMixer;
using engine::audio::AudioSource;
using engine::audio::NullAudioBackend;

class AudioTest : public ::testing::Test {
protected:
    // The clip file has to exist for LoadClip to succeed, though its content is no real audio.
    void SetUp() override {
        dir.Write("audio/a.ogg", "not decoded by the silent backend");
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{.assetsRoot = dir.Path()});
    }
    engine::audio::AudioSystem& Audio() { return engine->GetAudio(); }
    // The cast is unchecked: it holds only while the engine is built with the silent backend, as
    // with these options.
    NullAudioBackend& Null() { return static_cast<NullAudioBackend&>(Audio().Backend()); }
    AudioSource* MakeSource(engine::Vec3 at, float blend, float maxDistance = 10) {
        auto* node = engine->CreateNode("s");
        node->SetPosition(at);
        auto* s = node->AddComponent<AudioSource>();
        s->clip = Audio().LoadClip("audio/a.ogg", "a", 1.0f);
        s->spatialBlend = blend;
        s->maxDistance = maxDistance;
        s->outputAudioMixerGroup = "Sound";
        return s;
    }
    void Step(float dt = 0.1f) { engine->Step(dt); }

    // Declared before the engine, so the folder is removed only after the engine is gone.
    TempDir dir;
    std::unique_ptr<engine::Engine> engine;
};

// Gain is 10^(dB/20): -6.0206 dB gives 0.5, and -100 dB gives 0.00001, which passes as 0 within
// the tolerance. Master at -100 must silence both groups.
TEST(AudioMixer, DecibelsReachTheGroupAndItsChildren) {
    struct Case {
        const char* parameter;
        float db;
        float music, sound;
    } cases[] = {
        {"MusicVolume", 0, 1, 1},          {"MusicVolume", -100, 0, 1},     {"SoundVolume", -100, 1, 0},
        {"SoundVolume", -6.0206f, 1, 0.5f}, {"MasterVolume", -100, 0, 0},
    };
    for (const auto& c : cases) {
        // A new mixer for each case, so one case's volume does not carry into the next.
        AudioMixer mixer;
        ASSERT_TRUE(mixer.SetFloat(c.parameter, c.db));
        float back = 1;
        EXPECT_TRUE(mixer.GetFloat(c.parameter, back));
        EXPECT_FLOAT_EQ(back, c.db);
        EXPECT_NEAR(mixer.GroupGain("Music"), c.music, 1e-3) << c.parameter << " " << c.db;
        EXPECT_NEAR(mixer.GroupGain("Sound"), c.sound, 1e-3) << c.parameter << " " << c.db;
    }
    AudioMixer mixer;
    EXPECT_FALSE(mixer.SetFloat("NoSuchVolume", -10));
}

// Between 1 and 10 the gain is (10 - distance) / 9, so 5.5 gives 0.5. Blend mixes that with full
// volume: at 0.5 it is 0.5 * 1 + 0.5 * 0.5 = 0.75.
TEST_F(AudioTest, PositionalSourcesFadeLinearlyToTheirMaximumDistance) {
    auto* listener = engine->CreateNode("listener");
    listener->AddComponent<engine::audio::AudioListener>();
    struct Case {
        float distance, blend, gain;
    } cases[] = {
        {0, 1, 1}, {1, 1, 1}, {5.5f, 1, 0.5f}, {10, 1, 0}, {20, 1, 0},  // min 1 .. max 10
        {20, 0, 1},                                                        // not positional: heard everywhere
        {5.5f, 0.5f, 0.75f},                                               // half of each
    };
    for (const auto& c : cases) {
        AudioSource* s = MakeSource({c.distance, 0, 0}, c.blend);
        s->loop = true;
        s->Play();
        // The gain is read after a step, once the system has had a frame to work it out from the
        // positions.
        Step();
        EXPECT_NEAR(s->CurrentGain(), c.gain, 1e-3) << c.distance << " blend " << c.blend;
        s->Stop();
    }
}

TEST_F(AudioTest, AOneShotLastsItsClipInGameTimeThenItsVoiceIsFree) {
    AudioSource* s = MakeSource({}, 0);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    for (int i = 0; i < 9; ++i) Step();
    EXPECT_TRUE(s->isPlaying()) << "0.9 s of a 1 s clip";
    // Two more steps reach 1.1 s, past the clip's end, so rounding in the sum of 0.1 s steps
    // cannot decide the result.
    Step();
    Step();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio().PlayingSources(), 0u);
    EXPECT_EQ(Null().PlayCount(), 1u);

    // A looping one lasts until it is stopped; the old voice's handle never stops the new voice.
    s->loop = true;
    s->Play();
    AudioSource* other = MakeSource({}, 0);
    other->Play();
    // Three seconds: the one-shot is long over, while the loop has gone round several times.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Null().Playing(), 0) << "the one-shot ended on its own, the loop when stopped";
}

TEST_F(AudioTest, AnUnreadableClipLogsOneErrorAndPlaysAsSilence) {
    // Must be in place before the first load, which is where the error is logged.
    LogCapture log;
    auto clip = Audio().LoadClip("audio/missing.ogg", "missing", 1);
    // The second load returns the same clip object and adds no second error.
    auto again = Audio().LoadClip("audio/missing.ogg", "missing", 1);
    EXPECT_EQ(clip, again);
    EXPECT_EQ(clip->handle, -1);
    int errors = 0;
    for (auto& [level, text] : log.lines) errors += level == engine::LogLevel::Error;
    EXPECT_EQ(errors, 1);
    AudioSource* s = MakeSource({}, 0);
    s->clip = clip;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    // The backend was never asked to play, so the silence comes from refusing the clip, not from a
    // voice that ended.
    EXPECT_EQ(Null().PlayCount(), 0u);
}

TEST_F(AudioTest, ADestroyedSourceStopsItsVoice) {
    AudioSource* s = MakeSource({}, 0);
    // Looping, so the voice cannot run out by itself and only the destruction can end it.
    s->loop = true;
    s->Play();
    // The source dies with its node, so s must not be used from here on; the checks ask the
    // backend and the system instead.
    engine->DestroyImmediate(s->GetNode());
    Step();
    EXPECT_EQ(Null().Playing(), 0);
    EXPECT_EQ(Audio().PlayingSources(), 0u);
}

}  // namespace
