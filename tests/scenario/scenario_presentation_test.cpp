// The campus heard and seen over a day: the tunes follow the clock, actions sound around the camera,
// the night darkens the world's materials.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ScenarioFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"
#include "progression/UILvUpPanelCtrl.h"
#include "world/GameManager.h"
#include "world/Item.h"

namespace {

using scenario::ScenarioGame;
using Music = AudioManager::MusicName;
using Constant::BuildingID;

// The run lasts 25 hours, not 24, because the starting hour is not sampled when the run begins. It
// is recorded only when the clock comes round to it again a day later.
TEST(ScenarioPresentation, ADayPlaysEachTuneAtItsHoursAndActionsSoundNearTheCamera) {
    ScenarioGame g;
    g.BuildCampus();
    ASSERT_TRUE(g.Load());
    AudioManager* audio = AudioManager::GetInstance();
    auto& null = static_cast<engine::audio::NullAudioBackend&>(g.Engine().GetAudio().Backend());
    std::map<const engine::audio::AudioClip*, Music> tunes;
    // Keyed by clip, so a playing source can be traced back to its tune and music can be told
    // apart from action sounds.
    for (const auto& m : audio->MusicList) tunes[m.Clip.get()] = m.Name;

    std::map<int, std::optional<Music>> heard;  // the tune playing at each full hour
    std::map<int, float> tint;
    std::set<std::string> sounds;
    float loudest = 0;
    // Starting from the current count leaves out whatever was played before the run.
    uint64_t seen = null.PlayCount();
    int lastHour = g.Hour();
    g.RunHours(25, [&] {
        if (null.PlayCount() != seen) {
            const auto recent = null.Recent();
            // The count keeps growing while the list may hold fewer plays, so the smaller number
            // is taken. With 2 new plays and 10 kept, entries 8 and 9 are read. With 5 new and 3
            // kept, all 3 are read, where an uncapped subtraction would wrap below zero.
            const uint64_t fresh = std::min<uint64_t>(null.PlayCount() - seen, recent.size());
            for (size_t i = recent.size() - fresh; i < recent.size(); ++i) {
                if (tunes.count(recent[i].clip)) continue;
                sounds.insert(recent[i].clip->name);
                loudest = std::max(loudest, recent[i].gain);
            }
            seen = null.PlayCount();
        }
        // Everything below runs once per game hour, on the first frame of the new hour. The sound
        // scan stays above this return because it must see every frame.
        if (g.Hour() == lastHour) return;
        lastHour = g.Hour();
        auto* player = audio->MusicSource();
        // An hour without a known tune playing gets no entry, so the check after the run fails on
        // it instead of comparing an empty value.
        if (player && player->isPlaying() && tunes.count(player->clip.get())) heard[lastHour] = tunes[player->clip.get()];
        // The fallback of -1 matches no expected tint, so a missing material value cannot pass for
        // daylight's 0.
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

// The level-up panel previews its selected item on the real content: a bought item blinks (its
// materials' "_XZ" pulses), one not bought yet shows the pulsing green ghost; closing restores both.
TEST(ScenarioPresentation, TheLevelUpPanelPreviewsItsSelectedItem) {
    ScenarioGame g;
    ASSERT_TRUE(g.Load());
    auto* fx = EffectManager::GetInstance();
    auto* gm = GameManager::GetInstance();
    Objects::Item* desk = gm->GetItem(BuildingID::Register, 0, 0, 0);
    ASSERT_NE(desk, nullptr);
    ASSERT_GT(desk->Lv, 0);
    // Nothing has been pressed yet, so the desk, item 0, has to be the panel's own first
    // selection.
    EventManager::Get().OnShowBagUI.BroadCastEvent(BuildingID::Register, 0, 0);
    g.RunHours(0.005);  // the panel fills in at its next frame
    std::set<int> brightness;
    // Brightness is sorted into steps of a tenth: 0.34 counts as 3. Three different steps prove
    // movement, and step 0 means it fell below 0.1.
    g.RunHours(0.05, [&] { brightness.insert(static_cast<int>(fx->PreviewOf(desk->Model()).brighten * 10)); });
    EXPECT_TRUE(fx->isBlink);
    EXPECT_GE(brightness.size(), 3u) << "the blink does not pulse";
    EXPECT_EQ(brightness.count(0), 0u) << "the selected item stopped blinking";

    auto* panel = g.Engine().FindObjectOfType<UILvUpPanelCtrl>();
    ASSERT_NE(panel, nullptr);
    ASSERT_GT(panel->_childGOs.size(), 1u);
    Objects::Item* bench = gm->GetItem(BuildingID::Register, 0, 0, 1);
    ASSERT_NE(bench, nullptr);
    ASSERT_EQ(bench->Lv, 0);
    // Child 1 of the panel has to stand for item 1 of the room, the bench fetched above.
    ASSERT_TRUE(engine::ui::PressNode(panel->_childGOs[1]));
    g.RunHours(0.005);
    std::set<int> alpha;
    // Steps of 0.05 here: an alpha of 0.12 counts as 2, and anything under 0.05 lands in step 0,
    // which the check below forbids.
    g.RunHours(0.05, [&] { alpha.insert(static_cast<int>(fx->PreviewOf(bench->Model()).ghostAlpha * 20)); });
    EXPECT_EQ(fx->PreviewOf(desk->Model()).brighten, 0.f) << "the item left behind still blinks";
    EXPECT_GE(alpha.size(), 3u) << "the ghost does not pulse";
    EXPECT_EQ(alpha.count(0), 0u);

    panel->Hide(true);
    g.RunHours(0.01);
    // Only the bench is checked after closing, since the desk already lost its blink when the
    // selection moved.
    EXPECT_FALSE(fx->PreviewOf(bench->Model()).Any());
}

}  // namespace
