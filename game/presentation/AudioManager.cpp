/*
 * Plays one music track with cross-fades and hands out pooled sources for sound effects. Init()
 * must run first: it loads the clips, builds the name lookups, applies the stored switches and
 * installs the role hooks, which OnRelease() removes. A sound goes from PreLoadSound() to
 * PlaySound(), and back to the pool through Collect(), called by StopSound() or by Update() once a
 * one-shot has ended. Music requests go through PlayMusic(), which switches at once or starts the
 * Fade() coroutine; later requests steer a running fade through fadeTarget_.
 */
#include "presentation/AudioManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/store/Settings.h"
#include "foundation/Global.h"
#include "presentation/ClipTable.h"
#include "roles/Role.h"

using engine::Log;

namespace {

constexpr float kOnDb = 0;
// A drop of 100 dB scales the amplitude by 0.00001, which is silence in practice, while sources
// under the switch keep running.
constexpr float kOffDb = -100;
constexpr const char* kSoundGroup = "Sound";

// A switch that was not stored yet reads as 1, so sound starts on; a stored value other than 1
// counts as off.
bool StoredSwitch(const char* key) {
    return Game::Current().Engine().GetSettings().GetInt(key, 1) == 1;
}

}  // namespace

void AudioManager::Init() {
    auto& engine = GetEngine();
    auto& audio = engine.GetAudio();
    Mixer = &audio.Mixer();
    MusicList.clear();
    SoundList.clear();
    if (ClipTable::Exists()) {
        const ClipTable table = ClipTable::Load();
        for (const auto& row : table.music)
            MusicList.push_back({*Constant::FromName<MusicName>(row.name),
                                 audio.LoadClip(row.file, row.name, row.length)});
        for (const auto& row : table.sounds)
            SoundList.push_back({*Constant::FromName<SoundName>(row.name), row.maxDistance, row.onlyOneDistance,
                                 audio.LoadClip(row.file, row.name, row.length)});
    } else {
        Log::Warning("没有声音表 {}: 没有声音", ClipTable::kPath);
    }
    _musicDic.clear();
    _soundDic.clear();
    // The maps hold list positions, so MusicList and SoundList must not be reordered after this.
    // If a name occurs twice, the later row wins.
    for (size_t i = 0; i < MusicList.size(); ++i) _musicDic[MusicList[i].Name] = i;
    for (size_t i = 0; i < SoundList.size(); ++i) _soundDic[SoundList[i].Name] = i;
    _soundPool.clear();
    _soundSources.clear();
    // One flag per name, sounds first and music after them; PlayMusic() adds the sound count to
    // reach its part.
    reported_.assign(Constant::EnumTraits<SoundName>::entries.size() + Constant::EnumTraits<MusicName>::entries.size(),
                     false);
    collecting_.reserve(32);
    // The stored switches hold from the start, not only once the settings popup has run.
    SetMusicSetting(StoredSwitch("isMusicOn"));
    // Also sets soundOn_, which PlaySound() applies again later. Both switches need Mixer,
    // assigned at the top of Init().
    SetSoundSetting(StoredSwitch("isSoundOn"));

    // The characters' action sounds: positional, at the role.
    auto& hooks = RoleHooks::Get();
    // Roles get a number instead of a pointer: the position in allSources_ plus one, so the third
    // source made has handle 3 and 0 is left to mean "no sound". Handles keep their meaning
    // because sources are appended to that list and not removed.
    hooks.PrepareSound = [this](std::string_view name, engine::Node* at, bool loop) -> int {
        auto sound = Constant::FromName<SoundName>(name);
        if (!sound) {
            Log::Error("没有这个声音: {}", name);
            return 0;
        }
        Source* s = PreLoadSound(*sound, at, loop, true);
        if (!s) return 0;
        auto it = std::find(allSources_.begin(), allSources_.end(), s);
        return static_cast<int>(it - allSources_.begin()) + 1;
    };
    hooks.PlaySound = [this](int handle) {
        if (handle > 0 && handle <= static_cast<int>(allSources_.size())) PlaySound(allSources_[handle - 1]);
    };
    hooks.StopSound = [this](int handle) {
        if (handle > 0 && handle <= static_cast<int>(allSources_.size())) StopSound(allSources_[handle - 1]);
    };
    IsInit() = true;
}

// The hooks capture this manager, so they are cleared before it goes; otherwise a role could call
// into a released object.
void AudioManager::OnRelease() {
    auto& hooks = RoleHooks::Get();
    hooks.PrepareSound = nullptr;
    hooks.PlaySound = nullptr;
    hooks.StopSound = nullptr;
    IsInit() = false;
}

// --- Switches ---

void AudioManager::SetMusicSetting(bool isOn) {
    if (Mixer) Mixer->SetFloat("MusicVolume", isOn ? kOnDb : kOffDb);
}

void AudioManager::SetSoundSetting(bool isOn) {
    soundOn_ = isOn;
    if (Mixer) Mixer->SetFloat("SoundVolume", isOn ? kOnDb : kOffDb);
}

// --- Music ---

AudioManager::Source* AudioManager::MusicSource() {
    // The found player is cached, so looping and the mixer group are set once per player, when it
    // is first found.
    if (Source* s = _musicSource.Get()) return s;
    // Looked for again after a campus switch (the camera went with its scene).
    if (engine::Camera* cam = engine::Camera::Main(GetEngine()))
        if (Source* s = cam->GetNode()->GetComponentInChildren<Source>(true)) {
            _musicSource = s;
            s->loop = true;
            s->outputAudioMixerGroup = "Music";
            return s;
        }
    return nullptr;
}

const AudioManager::MusicDomain* AudioManager::FindMusic(MusicName name) const {
    auto it = _musicDic.find(name);
    return it == _musicDic.end() ? nullptr : &MusicList[it->second];
}

void AudioManager::PlayMusic(MusicName name, bool isFade) {
    // Recorded before the early returns, so CurrentMusic() reports the wish even when there is no
    // player or the tune has no clip.
    current_ = name;
    Source* player = MusicSource();
    if (!player) return;
    const MusicDomain* music = FindMusic(name);
    if (!music) {
        // With N sound names, music number 2 uses slot N + 2, so a missing tune and a missing
        // sound do not silence each other's report.
        const size_t slot = Constant::EnumTraits<SoundName>::entries.size() + static_cast<size_t>(name);
        if (slot < reported_.size() && !reported_[slot]) {
            reported_[slot] = true;
            Log::Error("没有这个音乐: {}", Constant::NameOrNumber(name));
        }
        return;
    }
    // The clock asks every frame of its window: a running fade takes the newest wish as its goal.
    if (fading_) {
        // Reached only for a tune that FindMusic() knows, which is why Fade() can dereference its
        // lookups of fadeTarget_ without a null check.
        fadeTarget_ = name;
        if (!isFade) {
            // A stopped coroutine does not reach its own ending, so its state is reset here. The
            // volume may have been left at, say, 0.4 and has to return to 1.
            StopCoroutine(fadeRoutine_);
            fading_ = false;
            _isAdd = false;
            player->volume = 1;
            if (player->clip != music->Clip || !player->isPlaying()) {
                player->Stop();
                player->clip = music->Clip;
                player->Play();
            }
        }
        return;
    }
    if (player->isPlaying() && player->clip == music->Clip) return;
    if (!isFade) {
        player->Stop();
        player->clip = music->Clip;
        player->Play();
        return;
    }
    // Goal and flag must be set before the coroutine starts: Fade() reads the goal straight away
    // and quits when fading_ is false.
    fadeTarget_ = name;
    fading_ = true;
    fadeRoutine_ = StartCoroutine(Fade());
}

// A full change takes 50 steps down and 50 up, at 0.1 seconds a step about 10 seconds. The player
// is held through a Ref and tested after each wait, since it can vanish with its scene while the
// coroutine sleeps.
engine::Routine AudioManager::Fade() {
    engine::Ref<Source> ref = MusicSource();
    for (;;) {
        // Down, unless the tune playing is already the goal.
        _isAdd = false;
        // If the goal returns to the tune still playing, for example at volume 0.6 on the way
        // down, this loop ends and the volume climbs again from 0.6 without restarting the clip.
        while (fading_ && ref && ref->volume > 0 && !(ref->clip == FindMusic(*fadeTarget_)->Clip && ref->isPlaying())) {
            ref->volume = std::max(0.f, ref->volume - kFadeStep);
            if (ref->volume <= 0) break;
            co_await engine::WaitForSeconds{kFadeStepSeconds};
        }
        if (!fading_ || !ref) break;
        _isAdd = true;
        const MusicName goal = *fadeTarget_;
        const auto& clip = FindMusic(goal)->Clip;
        if (ref->clip != clip || !ref->isPlaying()) {
            ref->Stop();
            ref->clip = clip;
            ref->Play();
        }
        // Up; a new goal on the way turns the fade down again.
        while (fading_ && ref && ref->volume < 1 && *fadeTarget_ == goal) {
            ref->volume = std::min(1.f, ref->volume + kFadeStep);
            // Adding 0.02 repeatedly can end a hair below 1 in floating point, so anything from
            // 0.99 up is set to exactly 1.
            if (ref->volume >= 1 - 0.01f) {
                ref->volume = 1;
                break;
            }
            co_await engine::WaitForSeconds{kFadeStepSeconds};
        }
        // A changed goal goes round again. If it changes at volume 0.5 on the way up, the next
        // pass fades down from 0.5 before switching the clip.
        if (!fading_ || !ref || *fadeTarget_ == goal) break;
    }
    _isAdd = false;
    if (ref && fading_) ref->volume = 1;
    // Cleared on the lost-player path too; otherwise later PlayMusic() calls would take the fade
    // for running and start no new one.
    fading_ = false;
}

// --- Sounds ---

AudioManager::Source* AudioManager::PreLoadSound(SoundName name, engine::Node* transform, bool isLoop,
                                                 bool isTriggerDistance) {
    auto d = _soundDic.find(name);
    if (d == _soundDic.end()) {
        const auto slot = static_cast<size_t>(name);
        if (slot < reported_.size() && !reported_[slot]) {
            reported_[slot] = true;
            Log::Error("没有这个声音: {}", Constant::NameOrNumber(name));
        }
        return nullptr;
    }
    const SoundDomain& sound = SoundList[d->second];
    const engine::Vec3 at = transform ? transform->Position() : engine::Vec3{};
    auto& inUse = _soundSources[name];
    // Zero turns the limit off. With a limit of 5, a source 3 away blocks the new one and a source
    // exactly 5 away does not. Sources prepared but not yet played count too, as they are listed
    // as in use from preparation on.
    if (sound.OnlyOneDistance > 0)
        for (Source* s : inUse)
            if (Global::GetDistanceOnYPlane(s->GetNode()->Position(), at) < sound.OnlyOneDistance) return nullptr;

    Source* source = nullptr;
    if (!_soundPool.empty()) {
        source = _soundPool.back();
        _soundPool.pop_back();
    } else {
        const size_t n = transform ? transform->ChildCount() : 0;
        // The node hangs under the manager, not under the given transform, so the source outlives
        // the role that asked for it.
        engine::Node* node = GetEngine().CreateNode(fmt::format("soundSource_{}", n), GetNode());
        source = node->AddComponent<Source>();
        source->outputAudioMixerGroup = kSoundGroup;
        allSources_.push_back(source);
    }
    inUse.push_back(source);
    // A pooled source still carries the settings of its last sound, so everything that varies by
    // sound or call is written again here. The position is copied once; the source does not follow
    // a moving role.
    source->clip = sound.Clip;
    source->maxDistance = sound.MaxDistance;
    source->loop = isLoop;
    source->dopplerLevel = 0;
    source->spatialBlend = isTriggerDistance ? 1.f : 0.f;
    source->GetNode()->SetPosition(at);
    return source;
}

void AudioManager::PlaySound(Source* source) {
    // Applies the remembered switch to the mixer again before playing, even when the source is
    // null.
    SetSoundSetting(soundOn_);
    if (!source) return;
    source->Play();
    // Looping sources are not queued for collection, so they stay in use until StopSound() is
    // called.
    if (!source->loop) {
        // Looked at again until it has finished; a source already waiting keeps its place.
        for (auto& c : collecting_)
            if (c.source == source) return;
        collecting_.push_back({source, GetEngine().GetTime().time + kCollectSeconds});
    }
}

AudioManager::Source* AudioManager::PlaySound(SoundName name, engine::Node* transform, bool isLoop,
                                              bool isTriggerDistance) {
    Source* s = PreLoadSound(name, transform, isLoop, isTriggerDistance);
    PlaySound(s);
    return s;
}

void AudioManager::StopSound(Source* source) {
    if (!source) return;
    source->Stop();
    // Dropped from the waiting list before pooling; a leftover entry could make Update() collect
    // the source again after it had been handed out for another sound.
    std::erase_if(collecting_, [&](const Collecting& c) { return c.source == source; });
    Collect(source);
}

// The source does not record which sound it serves, so the lists are searched for it. One already
// in the pool is found in none of them, so stopping twice does not pool it twice.
void AudioManager::Collect(Source* source) {
    for (auto& [name, list] : _soundSources) {
        auto it = std::find(list.begin(), list.end(), source);
        if (it == list.end()) continue;
        list.erase(it);
        _soundPool.push_back(source);
        return;
    }
}

void AudioManager::Update() {
    const double now = GetEngine().GetTime().time;
    for (size_t i = 0; i < collecting_.size();) {
        Collecting& c = collecting_[i];
        if (c.next > now) {
            ++i;
            continue;
        }
        // A 0.7 second sound started at 10.0 is looked at around 10.5, still plays, and is
        // collected at the look around 11.0.
        if (c.source->isPlaying()) {
            c.next = now + kCollectSeconds;
            ++i;
            continue;
        }
        // Copied first because c refers to the slot overwritten next. The last entry fills the gap
        // and i stays put, so it is looked at too: [A, B, C] with A finished becomes [C, B], and C
        // is next.
        Source* done = c.source;
        collecting_[i] = collecting_.back();
        collecting_.pop_back();
        Collect(done);
    }
}

size_t AudioManager::InUseCount() const {
    size_t n = 0;
    for (const auto& [name, list] : _soundSources) n += list.size();
    return n;
}
