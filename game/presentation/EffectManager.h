#pragma once
// Pooled particle effects in the world and on the screen (rewards that fly to their counter and credit
// when the glow there begins), the day/night tint of the world's materials, and the level-up preview
// looks of items (blinking, the green ghost). Materials and effect templates are data:
// "effects/materials" and "effects/particles".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Ref.h"
#include "foundation/Singleton.h"
#include "presentation/EffectNames.h"

namespace engine {
class ParticleSystem;
}

class EffectManager : public PersistentSingleton<EffectManager> {
    ENGINE_COMPONENT(EffectManager)
public:
    using ParticleName = EffectNames::ParticleName;
    using MaterialType = EffectNames::MaterialType;
    using MaterialPtr = std::shared_ptr<engine::Material>;

    struct MaterialMap {
        MaterialType Type{};
        std::vector<MaterialPtr> Materials;
    };
    struct ParticleMap {
        ParticleName name{};
        nlohmann::json particle;  // the effect's node template
    };

    static constexpr const char* kMaterialsPath = "effects/materials";
    static constexpr const char* kParticlesPath = "effects/particles";
    // Viewport points of the counters a reward flies to, and of the screen centre it bursts from.
    static constexpr engine::Vec2 kMoneyCounter{0.1f, 0.92f};
    static constexpr engine::Vec2 kDiamondCounter{0.4f, 0.92f};
    static constexpr engine::Vec2 kCardCounter{0.85f, 0.25f};
    static constexpr engine::Vec2 kScreenCentre{0.5f, 0.5f};
    static constexpr float kScreenZ = -10;
    // Full night tint, and the share of it that half-hard materials take.
    static constexpr float kNight = 1.5f;
    static constexpr float kHalfHardShare = 0.2f;

    GAME_STATIC(bool, IsInit, false)
    // The shader values' names ("_XZ", "_DayToNight"); the engine's materials are keyed by name.
    static const std::string& XZ();
    static const std::string& DayToNight();

    MaterialPtr GreenLvItemMaterial;
    std::vector<MaterialMap> MaterialMaps;
    std::vector<ParticleMap> ParticleMaps;

    std::map<MaterialType, std::vector<MaterialPtr>> _materialDic;
    std::vector<std::pair<std::string, MaterialPtr>> _lvUpMatertrialDic;  // in the maps' order
    // What a renderer showed before it turned green, per renderer.
    std::vector<std::pair<engine::Ref<engine::MeshRenderer>, std::vector<std::string>>> tempBeforeGreenItemMaterials;
    std::vector<MaterialPtr> blinkMaterials;
    std::map<ParticleName, const nlohmann::json*> _ParticleDic;
    std::map<ParticleName, std::vector<engine::Node*>> _particlePool;
    bool isBlink = false;
    bool isGreenBlink = false;
    float curDayNightValue = 0;
    float preDayNightValue = -1;

    void Init() override;
    void OnRelease() override;
    void Update() override;

    // Plays an effect at `pos` (turned along `dir` and scaled by `scale` when they are not zero);
    // `delayAction` runs when the effect reaches its moment (a reward: when the glow at its counter
    // begins). Without a template the error is logged and `delayAction` runs at once.
    void PlayParticle(ParticleName name, engine::Vec3 pos = {}, engine::Vec3 dir = {}, engine::Vec3 scale = {},
                      std::function<void()> delayAction = {});
    void PlayParticle(ParticleName name, std::function<void()> delayAction) {
        PlayParticle(name, {}, {}, {}, std::move(delayAction));
    }

    // The tint of the clock's hour and minute (0 by day, kNight by night).
    static float DayNightValue(int hour, int minute);
    void setDayToNight(float value);

    void Blink(std::vector<MaterialPtr>& materials);
    void StopBlink(engine::MeshRenderer& renderer);
    void Green(engine::MeshRenderer& renderer);
    void StopGreen(engine::MeshRenderer& renderer);
    bool isLvUpMaterial(const std::vector<MaterialPtr>& materials) const;
    std::vector<MaterialPtr> getLvUpMaterialByName(const std::vector<std::string>& names) const;

    // The night tint ("_DayToNight") that materials of this kind show now (0 by day).
    float TintOf(MaterialType type) const;
    // What the level-up preview shows on a model now: how much its blinking brightens it (its
    // materials' "_XZ", 0 when it does not blink) and, while it shows the green ghost, the green's
    // pulsing alpha (0 otherwise).
    struct PreviewLook {
        float brighten = 0;
        float ghostAlpha = 0;
        bool Any() const { return brighten > 0 || ghostAlpha > 0; }
    };
    PreviewLook PreviewOf(const engine::Node* model) const;

    // Calls `f` with every effect object playing now.
    template <class F>
    void ForEachActive(F&& f) const {
        for (const auto& r : releasing_) f(r.object);
    }
    // Effects playing now, and idle ones in the pools.
    size_t ActiveCount() const { return releasing_.size(); }
    size_t PoolCount() const;
    // Times the tint reached the materials (it is pushed only when it changes).
    int TintPushes() const { return tintPushes_; }

private:
    struct Release {
        engine::Node* object;
        ParticleName name;
        double actAt;
        double endAt;
        std::function<void()> action;
        bool acted;
    };
    engine::Node* Take(ParticleName name);
    void PlayUIEffect(ParticleName name, engine::Node* object, double& start, double& end);
    void LoadMaterials();
    void LoadParticles();

    std::shared_ptr<const nlohmann::json> particleDoc_;
    // The table's file for messages, found once: an effect made when its pool is empty names it.
    std::string particleFile_;
    std::vector<Release> releasing_;
    double startTime_ = 0;
    int tintPushes_ = 0;
};
