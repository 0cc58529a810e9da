#pragma once
// The settings popup: music and sound switches, stored as "isMusicOn" and "isSoundOn" (1 on, 0 off,
// on when absent) and handed to the audio manager.
#include "foundation/UIFEventAutoRelease.h"

namespace engine::ui {
class Toggle;
}

class Setting : public UIFEventAutoRelease {
    ENGINE_COMPONENT(Setting)
public:
    engine::ui::Toggle* MusicToggle = nullptr;
    engine::ui::Toggle* SoundToggle = nullptr;
    bool _isMusicOn = true;
    bool _isSoundOn = true;

    void OnMusicToggle(bool isOn);
    void OnSoundToggle(bool isOn);

    void Awake() override;
    void Start() override;

private:
    // The switch's own look: its label and colour follow its state.
    static void ShowState(engine::ui::Toggle* toggle);
};
