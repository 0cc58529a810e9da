// The campus heard and seen over a day: the tunes follow the clock, actions sound around the camera,
// the night darkens the world's materials.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ScenarioFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"

namespace {

using scenario::ScenarioGame;
using Music = AudioManager::MusicName;

TEST(ScenarioPresentation, ADayPlaysEachTuneAtItsHoursAndActionsSoundNearTheCamera) {
    ScenarioGame g;
    g.BuildCampus();
    ASSERT_TRUE(g.Load());
    AudioManager* audio = AudioManager::GetInstance();
    auto& null = static_cast<engine::audio::NullAudioBackend&>(g.Engine().GetAudio().Backend());
    std::map<const engine::audio::AudioClip*, Music> tunes;
    for (const auto& m : audio->MusicList) tunes[m.Clip.get()] = m.Name;

    std::map<int, std::optional<Music>> heard;  // the tune playing at each full hour
    std::map<int, float> tint;
    std::set<std::string> sounds;
    float loudest = 0;
    uint64_t seen = null.PlayCount();
    int lastHour = g.Hour();
    g.RunHours(25, [&] {
        if (null.PlayCount() != seen) {
            const auto recent = null.Recent();
            const uint64_t fresh = std::min<uint64_t>(null.PlayCount() - seen, recent.size());
            for (size_t i = recent.size() - fresh; i < recent.size(); ++i) {
                if (tunes.count(recent[i].clip)) continue;
                sounds.insert(recent[i].clip->name);
                loudest = std::max(loudest, recent[i].gain);
            }
            seen = null.PlayCount();
        }
        if (g.Hour() == lastHour) return;
        lastHour = g.Hour();
        auto* player = audio->MusicSource();
        if (player && player->isPlaying() && tunes.count(player->clip.get())) heard[lastHour] = tunes[player->clip.get()];
        tint[lastHour] = g.Engine().GetMaterials().Get("Wall")->GetFloat(EffectManager::DayToNight(), -1);
    });

    struct Case {
        int hour;
        Music tune;
        float tint;
    } cases[] = {
        {8, Music::BaiTian1, 0}, {11, Music::BaiTian1, 0},   {14, Music::BaiTian2, 0},
        {17, Music::BaiTian2, 0}, {20, Music::HeiYe, 1.5f}, {2, Music::HeiYe, 1.5f},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(heard.count(c.hour)) << c.hour;
        EXPECT_EQ(heard[c.hour], c.tune) << "at " << c.hour << ":00";
        EXPECT_FLOAT_EQ(tint[c.hour], c.tint) << "at " << c.hour << ":00";
    }
    EXPECT_FALSE(sounds.empty()) << "nobody's action made a sound all day";
    EXPECT_GT(loudest, 0.f) << "no action was heard near the camera";
    EXPECT_LE(audio->InUseCount(), audio->SourceCount());
}

}  // namespace
