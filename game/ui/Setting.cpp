/*
 * Ties the two switches of the settings popup to the stored settings and the audio manager. Awake
 * finds the widgets and connects their callbacks; Start then reads the stored values and runs the
 * same handlers a click would. Each handler saves the value, passes it to the audio manager and
 * repaints its switch, so these three stay in step.
 */
#include "ui/Setting.h"

#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "engine/store/Settings.h"
#include "engine/ui/Widgets.h"
#include "presentation/AudioManager.h"

namespace ui = engine::ui;

namespace {
constexpr ui::Color kOn{0x29, 0xB9, 0x21, 0xFF};
constexpr ui::Color kOff{0x70, 0x78, 0x88, 0xFF};

// Null when the node or its Toggle is missing; callers must check.
ui::Toggle* ToggleAt(engine::Node* root, const char* path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<ui::Toggle>() : nullptr;
}
}  // namespace

void Setting::ShowState(ui::Toggle* toggle) {
    if (!toggle) return;
    engine::Node* n = toggle->GetNode();
    if (auto* img = n->GetComponent<ui::Image>()) img->color = toggle->IsOn() ? kOn : kOff;
    if (engine::Node* s = n->Find("State"))
        if (auto* l = s->GetComponent<ui::Label>()) l->text = toggle->IsOn() ? "开" : "关";
}

void Setting::Awake() {
    engine::Node* n = GetNode();
    MusicToggle = ToggleAt(n, "Panel/Music/MusicToggle");
    SoundToggle = ToggleAt(n, "Panel/Sound/SoundToggle");
    // The callbacks belong to the widgets, so they hold a Ref and do nothing once this component
    // is gone.
    engine::Ref<Setting> self(this);
    if (MusicToggle)
        MusicToggle->onValueChanged.push_back([self](bool on) {
            if (self) self->OnMusicToggle(on);
        });
    if (SoundToggle)
        SoundToggle->onValueChanged.push_back([self](bool on) {
            if (self) self->OnSoundToggle(on);
        });
    if (engine::Node* close = n->Find("Panel/Close"))
        if (auto* b = close->GetComponent<ui::Button>())
            b->AddListener([self] {
                if (!self) return;
                if (auto* p = self->GetNode()->GetComponent<ui::Popup>()) p->Hide();
            });
}

// Only a stored 1 counts as on: a stored 2 reads as off and is written back as 0 by the handler.
// The handlers are called directly, so the audio manager gets the stored state even when a toggle
// is missing from the template.
void Setting::Start() {
    auto& settings = GetEngine().GetSettings();
    _isMusicOn = settings.GetInt("isMusicOn", 1) == 1;
    _isSoundOn = settings.GetInt("isSoundOn", 1) == 1;
    if (MusicToggle) MusicToggle->SetIsOn(_isMusicOn, false);
    OnMusicToggle(_isMusicOn);
    if (SoundToggle) SoundToggle->SetIsOn(_isSoundOn, false);
    OnSoundToggle(_isSoundOn);
}

void Setting::OnMusicToggle(bool isOn) {
    _isMusicOn = isOn;
    GetEngine().GetSettings().SetInt("isMusicOn", isOn ? 1 : 0);
    // The choice is already stored at this point, so it is kept even when no audio manager exists.
    if (AudioManager::HasInstance()) AudioManager::GetInstance()->SetMusicSetting(isOn);
    ShowState(MusicToggle);
}

void Setting::OnSoundToggle(bool isOn) {
    _isSoundOn = isOn;
    GetEngine().GetSettings().SetInt("isSoundOn", isOn ? 1 : 0);
    if (AudioManager::HasInstance()) AudioManager::GetInstance()->SetSoundSetting(isOn);
    ShowState(SoundToggle);
}
