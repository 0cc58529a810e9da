/*
 * Creates and tears down the game context and locates its assets. Contexts nest: each constructor
 * saves the current pointer and the destructor puts it back, so Games must be destroyed in reverse
 * order of creation. The managers and the event holder are reached through Current(), which throws
 * when there is no context.
 */
#include "foundation/Game.h"

#include <unistd.h>

#include <stdexcept>

namespace {
Game* g_current = nullptr;
}

Game::Game(GameOptions options) : options_(std::move(options)) {
    if (options_.assetsRoot.empty()) options_.assetsRoot = FindAssets();
    previous_ = g_current;
    g_current = this;
    engine::EngineOptions eo;
    eo.assetsRoot = options_.assetsRoot;
    eo.databasePath = options_.databasePath;
    eo.seed = options_.seed;
    try {
        engine_ = std::make_unique<engine::Engine>(std::move(eo));
    } catch (...) {
        // A throwing constructor never runs ~Game, so the pointer is restored here; otherwise it
        // would dangle.
        g_current = previous_;
        throw;
    }
    RegisterGameComponents(engine_->Registry());
}

Game::~Game() {
    // Scene objects go first: their destroy hooks still reach the managers and the event holder.
    engine_->Shutdown();
    // The statics go while the engine and Current() still exist, so their destructors can reach
    // both.
    statics_.Clear();
    engine_.reset();
    g_current = previous_;
}

Game& Game::Current() {
    if (!g_current) throw std::logic_error("no game context");
    return *g_current;
}

bool Game::HasCurrent() { return g_current != nullptr; }

std::filesystem::path Game::FindAssets(const std::filesystem::path& programPath) {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    fs::path exe = programPath;
    if (exe.empty()) {
        std::error_code ec;
        exe = fs::read_symlink("/proc/self/exe", ec);
    }
    if (!exe.empty()) {
        fs::path dir = exe.parent_path();
        candidates.push_back(dir / "assets");
        candidates.push_back(dir / ".." / "share" / "campus" / "assets");
    }
    candidates.push_back(CAMPUS_SOURCE_ASSETS);
    candidates.push_back(fs::current_path() / "assets");
    for (auto& c : candidates) {
        std::error_code ec;
        // A candidate counts only if it holds scenes/build.json; the first match wins.
        if (fs::is_regular_file(c / "scenes" / "build.json", ec)) return fs::weakly_canonical(c, ec);
    }
    return CAMPUS_SOURCE_ASSETS;
}
