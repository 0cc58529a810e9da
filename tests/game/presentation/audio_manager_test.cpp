/*
 * Plays music and sounds through the real audio manager on a backend that makes no noise but
 * counts the voices started. Music goes to the one source on the main camera and is asked for
 * again every frame, so the tests count fades and starts. Sounds take sources from a pool, and the
 * tests follow them out and back as clips end or are stopped. The last test starts the game twice
 * on one database to see the stored switches reach the mixer.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/render/Camera.h"
#include "engine/store/Settings.h"
#include "presentation/AudioManager.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace {

using Music = AudioManager::MusicName;
using Sound = AudioManager::SoundName;
using engine::Vec3;

// A game on the real assets with a main camera carrying the music player, and a listener at the origin.
class AudioManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto* cam = Engine().CreateNode("Main Camera");
        // The music player has to sit on the node of the main camera, which is why the source is
        // added to this same node.
        cam->AddComponent<engine::Camera>()->isMain = true;
        music = cam->AddComponent<engine::audio::AudioSource>();
        Engine().CreateNode("AudioListener")->AddComponent<engine::audio::AudioListener>();
        audio = AudioManager::GetInstance();
    }
    engine::audio::NullAudioBackend& Null() {
        // An unchecked cast, right as long as the fixture's game runs on the null backend.
        return static_cast<engine::audio::NullAudioBackend&>(Engine().GetAudio().Backend());
    }
    // Gives the clip's address, so that a test can compare it with the one the music player holds.
    // Null if the list lacks the tune.
    const engine::audio::AudioClip* ClipOf(Music m) {
        for (const auto& d : audio->MusicList)
            if (d.Name == m) return d.Clip.get();
        return nullptr;
    }
    // Returns a reference into the manager's own list, so a test can change a sound's settings in
    // place.
    AudioManager::SoundDomain& Domain(Sound s) {
        for (auto& d : audio->SoundList)
            if (d.Name == s) return d;
        throw std::runtime_error("no such sound");
    }
    engine::Node* At(Vec3 p) {
        auto* n = Engine().CreateNode("spot");
        n->SetPosition(p);
        return n;
    }

    engine::audio::AudioSource* music = nullptr;
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, TheClipTableFillsBothListsAndTheManagerIsReady) {
    EXPECT_TRUE(AudioManager::IsInit());
    EXPECT_EQ(audio->MusicList.size(), 3u);
    // The sizes are those of the clip table, so a clip added or removed there has to be followed
    // here.
    EXPECT_EQ(audio->SoundList.size(), 27u);
    for (const auto& d : audio->SoundList) {
        ASSERT_TRUE(d.Clip);
        // A negative handle would mean that the clip was listed but not loaded.
        EXPECT_GE(d.Clip->handle, 0) << d.Clip->name;
        EXPECT_GT(d.Clip->length, 0) << d.Clip->name;
    }
}

// The clock asks for its tune every frame of its window: that makes one fade, a new wish on the way
// changes its goal, and the tune already playing is left alone.
TEST_F(AudioManagerTest, AWindowOfRequestsMakesOneFade) {
    struct Case {
        const char* what;
        Music first;
        std::optional<Music> later;  // asked for every frame from 1 s on, instead of `first`
        bool fade;
        Music ends;
        int plays;  // voices the music player started, the first tune's included
    } cases[] = {
        {"the playing tune, fading", Music::BaiTian1, std::nullopt, true, Music::BaiTian1, 1},
        {"the playing tune, at once", Music::BaiTian1, std::nullopt, false, Music::BaiTian1, 1},
        {"another tune", Music::BaiTian2, std::nullopt, true, Music::BaiTian2, 2},
        {"another tune, then a third", Music::BaiTian2, Music::HeiYe, true, Music::HeiYe, 2},
        {"another tune, then back", Music::BaiTian2, Music::BaiTian1, true, Music::BaiTian1, 1},
        {"at once", Music::HeiYe, std::nullopt, false, Music::HeiYe, 2},
    };
    bool firstCase = true;
    for (const auto& c : cases) {
        if (!firstCase) {  // a fresh game per case
            // The framework has already set up a game for the first case, so the rebuild starts
            // with the second.
            TearDown();
            SetUp();
        }
        firstCase = false;
        // Without a fade, so the tune sounds at full volume at once and accounts for the one voice
        // counted below.
        audio->PlayMusic(Music::BaiTian1, false);
        const uint64_t before = Null().PlayCount();
        ASSERT_EQ(before, 1u);
        float lowest = 1;
        // At 0.02 every 0.1 s the way down from full volume takes 5 s. The 14 s leave time for
        // that, for the change of mind at 1 s and for the way up again.
        for (int frame = 0; frame < 14 * 60; ++frame) {
            const bool late = frame >= 60 && c.later;
            audio->PlayMusic(late ? *c.later : c.first, c.fade);
            Step();
            lowest = std::min(lowest, music->volume);
            // After 60 frames, or 1 s, ten steps of 0.02 have brought the volume to 0.8. Had each
            // request started a fade of its own, it would be far lower. The tolerance of two steps
            // allows for rounding of the timer.
            if (frame == 59 && c.fade && c.first != Music::BaiTian1) {
                EXPECT_NEAR(music->volume, 0.8f, 0.04f) << c.what << ": one fade, 0.02 every 0.1 s";
            }
        }
        EXPECT_EQ(music->clip.get(), ClipOf(c.ends)) << c.what;
        EXPECT_TRUE(music->isPlaying()) << c.what;
        EXPECT_FLOAT_EQ(music->volume, 1) << c.what;
        EXPECT_FALSE(audio->IsFading()) << c.what;
        EXPECT_EQ(Null().PlayCount(), static_cast<uint64_t>(c.plays)) << c.what;
        if (c.first == Music::BaiTian1) { EXPECT_FLOAT_EQ(lowest, 1) << c.what << ": no fade at all"; }
    }
}

TEST_F(AudioManagerTest, WithoutAMusicPlayerRequestsDoNothing) {
    // The member music points to a destroyed source from here on and must not be used in the rest
    // of the test.
    Engine().DestroyImmediate(music->GetNode());
    audio->PlayMusic(Music::HeiYe, true);
    Step(30);
    EXPECT_EQ(Null().PlayCount(), 0u);
    EXPECT_FALSE(audio->IsFading());
}

TEST_F(AudioManagerTest, ASoundWithOnlyOneDistanceIsNotStartedAgainNearby) {
    Domain(Sound::QieCai).OnlyOneDistance = 5;
    struct Case {
        Vec3 second;
        bool started;
    } cases[] = {
        {{0, 0, 0}, false}, {{4.9f, 0, 0}, false}, {{3, 40, 3}, false},  // height does not count
        {{5.1f, 0, 0}, true}, {{0, 0, -10}, true},
    };
    for (const auto& c : cases) {
        // A looping sound, so it is still in use when the second is asked for.
        auto* first = audio->PlaySound(Sound::QieCai, At({}), true, true);
        ASSERT_TRUE(first);
        auto* second = audio->PreLoadSound(Sound::QieCai, At(c.second), false, true);
        EXPECT_EQ(second != nullptr, c.started) << c.second.x << "," << c.second.y << "," << c.second.z;
        // Another sound is not held back by it.
        auto* other = audio->PreLoadSound(Sound::ChiFan, At({}), false, true);
        EXPECT_TRUE(other);
        // In the refused rows second is null, so StopSound is handed a null here. Stopping the
        // others frees the spot for the next row.
        audio->StopSound(second);
        audio->StopSound(other);
        audio->StopSound(first);
    }
    // Once the first is back in the pool the spot is free again.
    EXPECT_TRUE(audio->PreLoadSound(Sound::QieCai, At({}), false, true));
}

TEST_F(AudioManagerTest, SourcesReturnToThePoolAndAreReused) {
    // One after another: one source serves them all.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(audio->PlaySound(Sound::ShouYiHao, At({}), false, false));
        // One second is enough for this clip to end and for its source to go back, so the next
        // round finds it in the pool.
        Step(60);
    }
    EXPECT_EQ(audio->SourceCount(), 1u);
    EXPECT_EQ(audio->PoolCount(), 1u);
    // At once: three sources, all back once they have finished.
    for (int i = 0; i < 3; ++i) audio->PlaySound(Sound::ShouYiHao, At({}), false, false);
    // The pool held a single source, so two more are made. None is given up afterwards: the total
    // stays at 3 to the end of the test.
    EXPECT_EQ(audio->SourceCount(), 3u);
    EXPECT_EQ(audio->InUseCount(), 3u);
    Step(60);
    EXPECT_EQ(audio->InUseCount(), 0u);
    EXPECT_EQ(audio->PoolCount(), 3u);
    // A looping one stays out until it is stopped.
    auto* loop = audio->PlaySound(Sound::XiZao, At({}), true, true);
    Step(10 * 60);
    EXPECT_EQ(audio->InUseCount(), 1u);
    EXPECT_TRUE(loop->isPlaying());
    audio->StopSound(loop);
    EXPECT_EQ(audio->InUseCount(), 0u);
    EXPECT_EQ(audio->SourceCount(), 3u);
    // The source has served other sounds before, so the distance has to be set anew from this
    // sound's entry.
    EXPECT_EQ(audio->PreLoadSound(Sound::XiZao, At({}), false, true)->maxDistance, Domain(Sound::XiZao).MaxDistance);
}

TEST(AudioSwitches, TheStoredSwitchesHoldFromTheNextStart) {
    struct Case {
        std::optional<int> music, sound;  // stored values; none: never stored
        float musicDb, soundDb;
    } cases[] = {
        {std::nullopt, std::nullopt, 0, 0}, {0, 1, -100, 0}, {1, 0, 0, -100}, {0, 0, -100, -100}, {1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string db = (dir.Path() / "campus.db").string();
        {
            // The inner scope ends this game before the next one opens the same database, so the
            // second start has to read the switches from the file.
            Game game(GameOptions{.databasePath = db});
            auto& settings = game.Engine().GetSettings();
            if (c.music) settings.SetInt("isMusicOn", *c.music);
            if (c.sound) settings.SetInt("isSoundOn", *c.sound);
        }
        Game game(GameOptions{.databasePath = db});
        AudioManager* audio = AudioManager::GetInstance();
        // Neither 0 nor -100, so a value that was not filled in cannot pass for a right one.
        float musicDb = 1, soundDb = 1;
        ASSERT_TRUE(audio->Mixer->GetFloat("MusicVolume", musicDb));
        ASSERT_TRUE(audio->Mixer->GetFloat("SoundVolume", soundDb));
        EXPECT_FLOAT_EQ(musicDb, c.musicDb);
        EXPECT_FLOAT_EQ(soundDb, c.soundDb);
    }
}

}  // namespace
