// Steady churn of sounds and effects allocates nothing once the pools are warm, and the night tint
// costs little, on the larger campus too: each benchmark counts the heap allocations of its measured
// iterations.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "support/Allocations.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "engine/render/Camera.h"
#include "foundation/Game.h"
#include "foundation/Global.h"
#include "roles/Spawner.h"
#include "startup/LoadCtrl.h"
#include "state/BuiltCampus.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"

namespace {

constexpr float kDt = 1.f / 60.f;

struct World {
    std::unique_ptr<Game> game;
    engine::Node* spot = nullptr;
    World() {
        engine::Log::SetConsoleEnabled(false);
        game = std::make_unique<Game>();
        auto& e = game->Engine();
        auto* cam = e.CreateNode("Main Camera");
        cam->AddComponent<engine::Camera>()->isMain = true;
        cam->AddComponent<engine::audio::AudioSource>();
        e.CreateNode("AudioListener")->AddComponent<engine::audio::AudioListener>();
        spot = e.CreateNode("spot");
        AudioManager::GetInstance();
        EffectManager::GetInstance();
    }
};

// Per iteration: a one-shot sound, a looping one started and stopped, a world effect, a money reward
// (its crediting callback included), and the frames until they are all back in their pools.
void BM_SoundAndEffectChurn(benchmark::State& state) {
    World w;
    auto& e = w.game->Engine();
    auto* audio = AudioManager::GetInstance();
    auto* fx = EffectManager::GetInstance();
    float credited = 0;
    auto once = [&] {
        audio->PlaySound(AudioManager::SoundName::ShouYiHao, w.spot, false, false);
        auto* loop = audio->PlaySound(AudioManager::SoundName::XiZao, w.spot, true, true);
        fx->PlayParticle(EffectManager::ParticleName::YanWu, {1, 0, 1});
        fx->PlayParticle(EffectManager::ParticleName::UIMoney, [&credited] { credited += 10; });
        for (int i = 0; i < 90; ++i) e.Step(kDt);  // 1.5 s: every one of them has ended
        audio->StopSound(loop);
    };
    for (int i = 0; i < 5; ++i) once();  // warm the pools
    const uint64_t before = bench::Allocations();
    uint64_t iterations = 0;
    for (auto _ : state) {
        once();
        ++iterations;
    }
    state.counters["allocs/iter"] = static_cast<double>(bench::Allocations() - before) / std::max<uint64_t>(1, iterations);
    state.counters["sources"] = static_cast<double>(audio->SourceCount());
    state.counters["effects pooled"] = static_cast<double>(fx->PoolCount());
    benchmark::DoNotOptimize(credited);
}
BENCHMARK(BM_SoundAndEffectChurn)->Unit(benchmark::kMillisecond);

// The frames alone, with nothing playing, for comparison with the churn above (90 frames an iteration).
void BM_IdleFrames(benchmark::State& state) {
    World w;
    auto& e = w.game->Engine();
    for (int i = 0; i < 90; ++i) e.Step(kDt);
    for (auto _ : state)
        for (int i = 0; i < 90; ++i) e.Step(kDt);
}
BENCHMARK(BM_IdleFrames)->Unit(benchmark::kMillisecond);

// The tint pushed to every hard and half-hard material: those of the content, and with as many extra
// materials as the argument (a campus whose every item has a material of its own).
void BM_TintEveryMaterial(benchmark::State& state) {
    World w;
    auto* fx = EffectManager::GetInstance();
    auto& hard = fx->_materialDic[EffectManager::MaterialType::Hard];
    for (int i = 0; i < state.range(0); ++i)
        hard.push_back(w.game->Engine().GetMaterials().Get("Extra_" + std::to_string(i)));
    float v = 0;
    const uint64_t before = bench::Allocations();
    for (auto _ : state) {
        v = v > 1.4f ? 0 : v + 0.1f;
        fx->setDayToNight(v);
    }
    state.counters["materials"] = static_cast<double>(hard.size() +
                                                      fx->_materialDic[EffectManager::MaterialType::HalfHard].size());
    state.counters["allocs/iter"] = static_cast<double>(bench::Allocations() - before) / state.iterations();
}
BENCHMARK(BM_TintEveryMaterial)->Arg(0)->Arg(1000);

// The tint on the larger (second) campus, every building, room and item built at its top level and
// loaded: every renderer of the campus is counted with the materials it shows, and each push is
// checked to have reached them all (renderers share the content's materials, so the push costs the
// same as on an empty campus).
void BM_TintLargerCampus(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("campus-bench-tint-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Log::SetConsoleEnabled(false);
    GameOptions go;
    go.databasePath = (dir / "save.db").string();
    auto game = std::make_unique<Game>(go);
    auto& e = game->Engine();
    e.GetSettings().SetInt("CurMapID", static_cast<int>(Constant::MapID::ChuShi));
    Ondo::Data::BuildWholeCampus(true);
    e.LoadScene(0, engine::LoadSceneMode::Single);
    const bool loaded = e.RunUntil(
        [&] { return Global::IsLoadDone() && Spawner::IsInit() && !e.FindObjectOfType<LoadCtrl>(true); }, kDt, 600);
    if (!loaded) {
        state.SkipWithError("the built campus did not load");
        return;
    }
    std::vector<engine::MeshRenderer*> renderers;
    for (const auto& scene : e.Scenes())
        for (const auto& root : scene->Roots()) root->GetComponentsInChildren(renderers, true);
    std::set<const engine::Material*> shown;
    for (auto* r : renderers)
        for (const auto& m : r->sharedMaterials) shown.insert(m.get());
    auto* fx = EffectManager::GetInstance();
    std::set<const engine::Material*> tinted;
    for (auto type : {EffectManager::MaterialType::Hard, EffectManager::MaterialType::HalfHard})
        for (const auto& m : fx->_materialDic[type]) tinted.insert(m.get());
    float v = 0;
    const uint64_t before = bench::Allocations();
    for (auto _ : state) {
        v = v > 1.4f ? 0 : v + 0.1f;
        fx->setDayToNight(v);
    }
    const uint64_t allocs = bench::Allocations() - before;
    // Copies of a hard or half-hard material (a renderer with a colour of its own) that the push
    // does not reach: they would stay lit at night.
    int missed = 0;
    for (const auto* m : shown)
        if (m && !tinted.count(m))
            for (const auto* t : tinted)
                if (m->name == t->name) ++missed;
    state.counters["renderers"] = static_cast<double>(renderers.size());
    state.counters["materials shown"] = static_cast<double>(shown.size());
    state.counters["materials tinted"] = static_cast<double>(tinted.size());
    state.counters["shown but untinted"] = static_cast<double>(missed);
    state.counters["allocs/iter"] = static_cast<double>(allocs) / std::max<int64_t>(1, state.iterations());
    game.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_TintLargerCampus)->Unit(benchmark::kMicrosecond);

}  // namespace
