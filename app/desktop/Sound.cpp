/*
 * Gives the engine an SDL_mixer backend when one can be opened. Failing that, it logs a single
 * warning and leaves the engine's audio as it was, so the caller continues either way.
 */
#include "desktop/Sound.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#ifdef CAMPUS_SDL_MIXER
#include "engine/audio/sdl/SdlMixerBackend.h"
#endif

namespace desktop {

void OpenSound(engine::Engine& engine) {
#ifdef CAMPUS_SDL_MIXER
    std::string error;
    if (auto backend = engine::audio::SdlMixerBackend::Open(error)) {
        engine.GetAudio().SetBackend(std::move(backend));
        return;
    }
    engine::Log::Warning("没有声音设备 ({}): 静音运行", error);
#else
    engine::Log::Warning("这个版本没有声音: 静音运行");
#endif
}

}  // namespace desktop
