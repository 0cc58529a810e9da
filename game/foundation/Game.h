#pragma once
// The game context: one object owns the engine and every manager of a run. The game's "static"
// state (singleton slots, ready flags, the event holder, Global's fields) lives here, so each test
// can build a fresh world.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Statics.h"

namespace engine {
class ComponentRegistry;
}

// Every component type that scene and prefab files may name; defined by the start-up layer, which
// knows every subsystem.
void RegisterGameComponents(engine::ComponentRegistry& registry);

struct GameOptions {
    std::filesystem::path assetsRoot;       // empty: the assets found beside the program or in the source tree
    std::string databasePath = ":memory:";  // the save store and settings
    uint64_t seed = 1;
    // Plays the tutorial on a save that has not finished it. Off (tests, tools), a game starts past it;
    // the front ends turn it on unless told `--tutorial skip`.
    bool tutorial = false;
};

class Game {
public:
    explicit Game(GameOptions options = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The context of the running game. There is exactly one while a Game exists.
    static Game& Current();
    static bool HasCurrent();

    engine::Engine& Engine() { return *engine_; }
    engine::Statics& Statics() { return statics_; }
    const GameOptions& Options() const { return options_; }

    // Finds the assets folder: beside the program, its installed share folder, or the source tree.
    static std::filesystem::path FindAssets(const std::filesystem::path& programPath = {});

private:
    GameOptions options_;
    std::unique_ptr<engine::Engine> engine_;
    engine::Statics statics_;
    Game* previous_ = nullptr;
};

// The game's per-context statics, by type.
template <class T>
T& GameStatic() {
    return Game::Current().Statics().Get<T>();
}

// Declares a class-level "static" field that lives in the current game context:
//   GAME_STATIC(bool, IsInit, false)  ->  static bool& IsInit();
#define GAME_STATIC(Type, Name, ...)                    \
    static Type& Name() {                               \
        struct Name##Slot {                             \
            Type value{__VA_ARGS__};                    \
        };                                              \
        return ::GameStatic<Name##Slot>().value;        \
    }
