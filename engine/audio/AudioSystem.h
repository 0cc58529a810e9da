#pragma once
// The engine's sound service: the backend, the mixer, the clips by file and the sources that play.
// Once a frame (after the late steps, when everything has moved) each playing source's gain follows
// the mixer, its volume and its distance to the listener, and game time reaches the backend.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
class Resources;
}  // namespace engine

namespace engine::audio {

struct AudioClip;
class AudioSource;
class AudioListener;

class AudioSystem {
public:
    explicit AudioSystem(Resources& resources);
    ~AudioSystem();

    // Replaces the backend (the null one until the front end brings a device); loaded clips are
    // loaded again through the new one.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() { return *backend_; }
    AudioMixer& Mixer() { return mixer_; }

    // The clip of a resource path ("audio/QieCai.ogg"), loaded once. `length` is the clip table's
    // length, used where the backend cannot measure one. An unreadable file logs one error and gives a
    // clip that plays as silence.
    std::shared_ptr<AudioClip> LoadClip(const std::string& path, const std::string& name, float length);

    // Where sources are heard from: the listener's node, else the origin.
    Vec3 ListenerPosition() const;
    Node* Listener() const { return listener_.Get(); }
    size_t PlayingSources() const { return playing_.size(); }

    void Update(float gameSeconds);
    // Stops every voice (before the scenes go).
    void StopAll();

private:
    friend class AudioSource;
    friend class AudioListener;
    void Start(AudioSource& source);
    void Stop(AudioSource& source);
    void Forget(AudioSource& source);
    void Mix(AudioSource& source, const Vec3& listener);

    Resources& resources_;
    std::unique_ptr<AudioBackend> backend_;
    AudioMixer mixer_;
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    std::vector<AudioSource*> playing_;
    Ref<Node> listener_;
};

}  // namespace engine::audio
