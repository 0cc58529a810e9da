// Steady churn of sounds and effects allocates nothing once the pools are warm, and the night tint
// costs little: each benchmark counts the heap allocations of its measured iterations.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "foundation/Game.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    const uint64_t before = g_allocations.load();
    uint64_t iterations = 0;
    for (auto _ : state) {
        once();
        ++iterations;
    }
    state.counters["allocs/iter"] = static_cast<double>(g_allocations.load() - before) / std::max<uint64_t>(1, iterations);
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
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        v = v > 1.4f ? 0 : v + 0.1f;
        fx->setDayToNight(v);
    }
    state.counters["materials"] = static_cast<double>(hard.size() +
                                                      fx->_materialDic[EffectManager::MaterialType::HalfHard].size());
    state.counters["allocs/iter"] = static_cast<double>(g_allocations.load() - before) / state.iterations();
}
BENCHMARK(BM_TintEveryMaterial)->Arg(0)->Arg(1000);

}  // namespace
