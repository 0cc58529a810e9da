// The settings and toast popups on their real templates.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "engine/store/Settings.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "engine/audio/AudioMixer.h"
#include "presentation/AudioManager.h"
#include "support/GameFixture.h"
#include "ui/PopUpManager.h"
#include "ui/Setting.h"
#include "ui/UIConst.h"

namespace {

using engine::ui::Label;
using engine::ui::Popup;
using engine::ui::Toggle;

// Show opens a popup by event, as the game does. The manager must exist first, since its handler
// is what answers the broadcast, and 30 frames outlast the 19 of preloading. ToggleAt needs a path
// that exists, because the found node is used unchecked.
class SmallPopupsTest : public GameFixture {
protected:
    Popup* Show(const char* name) {
        PopUpManager::GetInstance();
        EventManager::Get().OnPopUI.BroadCastEvent(name);
        Step(30);
        return PopUpManager::GetInstance()->GETPopUI(name);
    }
    Toggle* ToggleAt(Popup* p, const char* path) { return p->GetNode()->Find(path)->GetComponent<Toggle>(); }
};

TEST_F(SmallPopupsTest, SettingsStartOnAreStoredAndSwitchTheAudio) {
    auto& settings = Engine().GetSettings();
    // The audio manager is up before the popup opens, so it is there when a toggle is pressed.
    AudioManager::GetInstance();
    Popup* p = Show(UIConst::Popup_Setting);
    ASSERT_NE(p, nullptr);
    Toggle* music = ToggleAt(p, "Panel/Music/MusicToggle");
    Toggle* sound = ToggleAt(p, "Panel/Sound/SoundToggle");
    EXPECT_TRUE(music->IsOn());
    EXPECT_TRUE(sound->IsOn());
    // The fallback of -1 separates a key that was never stored from a stored 0, which means off.
    EXPECT_EQ(settings.GetInt("isMusicOn", -1), 1) << "stored on the first run";
    EXPECT_EQ(settings.GetInt("isSoundOn", -1), 1);

    EXPECT_TRUE(music->Press());
    EXPECT_EQ(settings.GetInt("isMusicOn", -1), 0);
    if (auto* mixer = AudioManager::GetInstance()->Mixer) {
        // The start values would fail the checks below if GetFloat left them alone. Both names
        // hide the toggles inside this block only.
        float music = 0, sound = -1;
        ASSERT_TRUE(mixer->GetFloat("MusicVolume", music));
        ASSERT_TRUE(mixer->GetFloat("SoundVolume", sound));
        EXPECT_LT(music, -50) << "the music group is silenced";
        EXPECT_EQ(sound, 0) << "the sound group is not";
    }
    EXPECT_EQ(music->GetNode()->Find("State")->GetComponent<Label>()->text, "关");

    // The next start reads the stored switch.
    engine::Ref<Popup> first(p);
    // Destroys the popup at once, so the next Show has to build another. From here p, music and
    // sound must not be used, and only the Ref can tell that the old popup is gone.
    Engine().DestroyImmediate(p->GetNode());
    Popup* again = Show(UIConst::Popup_Setting);
    ASSERT_NE(again, nullptr);
    // A new popup, which the allocator may well place where the first one was.
    EXPECT_FALSE(first);
    EXPECT_FALSE(again->IsDestroyed());
    // Music was stored as 0 and sound as 1, so this proves that the stored values win over the
    // default of on.
    EXPECT_FALSE(ToggleAt(again, "Panel/Music/MusicToggle")->IsOn());
    EXPECT_TRUE(ToggleAt(again, "Panel/Sound/SoundToggle")->IsOn());
}

// Times are counted from the broadcast: about 0.2 seconds to appear, then one second on screen, so
// hiding begins near 1.2.
TEST_F(SmallPopupsTest, AToastGoesASecondAfterShowingAndAReshowGetsItsFullSecond) {
    PopUpManager::GetInstance();
    Step(25);
    auto& ev = EventManager::Get();
    ev.OnShowToast.BroadCastEvent(UIConst::Popup_Toast, "金钱不足");
    Popup* toast = PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_Toast);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->GetNode()->Find("Text")->GetComponent<Label>()->text, "金钱不足");
    RunFor(0.2 + 0.9);  // shown, and most of its second gone
    EXPECT_EQ(toast->GetState(), Popup::State::Shown);
    // Now at 1.3 seconds, just past the end of the wait.
    RunFor(0.2);
    EXPECT_NE(toast->GetState(), Popup::State::Shown) << "hiding a second after it had shown";

    RunFor(0.3);
    EXPECT_EQ(toast->GetState(), Popup::State::Hidden);

    // Hidden half-way through its second and shown again at once: the old wait must not cut the new one.
    ev.OnShowToast.BroadCastEvent(UIConst::Popup_Toast, "one");
    // Stops at 0.7 seconds, while the first wait still has about half a second to run.
    RunFor(0.2 + 0.5);
    toast->Hide(true);
    ev.OnShowToast.BroadCastEvent(UIConst::Popup_Toast, "two");
    // This is 1.7 seconds after "one" and 1.0 after "two". The first wait would have ended at 1.2,
    // while the new one lasts until 1.9, so the toast must still be shown.
    RunFor(0.2 + 0.8);
    EXPECT_EQ(toast->GetState(), Popup::State::Shown);
    RunFor(0.4);
    EXPECT_NE(toast->GetState(), Popup::State::Shown);
}

}  // namespace
