#pragma once
// A sound source on a node: one clip, played once or looping, through a mixer group. Positional
// sources (spatial blend 1) fade linearly with the distance to the listener, from `minDistance` (full)
// to `maxDistance` (silent); a blend of 0 is heard equally everywhere.
//
// In scene and prefab files: {"type": "AudioSource", "output": "Music", "loop": true, "volume": 1}.
#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine::audio {

struct AudioClip;

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1;
    float minDistance = 1;
    float maxDistance = 500;
    float spatialBlend = 0;
    float dopplerLevel = 1;  // kept for the callers' sake; nothing here moves fast enough to matter
    std::string outputAudioMixerGroup = "Master";

    // Starts the clip from its beginning (a source already playing restarts).
    void Play();
    void Stop();
    bool isPlaying() const;
    // The gain the source plays at now (mixer, volume and distance), 0 when it is not playing.
    float CurrentGain() const { return isPlaying() ? gain_ : 0; }

    void Deserialize(const nlohmann::json& fields) override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override;

private:
    friend class AudioSystem;
    int voice_ = -1;
    float gain_ = 0;
    float pan_ = 0;
    bool registered_ = false;
};

// Marks the node the sources are heard from (one per scene; the last enabled one wins).
class AudioListener : public Component {
    ENGINE_COMPONENT(AudioListener)
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }
};

}  // namespace engine::audio
