#pragma once
// The window's sound: SDL_mixer on the default device, else (no device, or a build without the library)
// the silent backend with one warning.
namespace engine {
class Engine;
}

namespace desktop {
void OpenSound(engine::Engine& engine);
}
