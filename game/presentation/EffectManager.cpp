/*
 * Plays particle effects on reused nodes, pushes the day and night tint into shared materials, and
 * swaps or pulses materials for level-up previews. Init loads both tables and builds the lookups
 * the rest relies on. PlayParticle takes a node from a pool or builds one, then queues it in
 * releasing_ with two times; Update runs the action at the first and returns the node to its pool
 * at the second. Update also drives the tint and the pulses, which TintOf and PreviewOf read back
 * from the materials.
 */
#include "presentation/EffectManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "roles/Role.h"
#include "time/TimeManager.h"

using engine::Log;
using engine::Vec3;

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool IsZero(Vec3 v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Every particle system of the object (itself first), restarted.
void RestartAll(engine::Node* object) {
    if (!object) return;
    for (auto& c : object->Components())
        if (auto* ps = dynamic_cast<engine::ParticleSystem*>(c.get())) ps->Play();
    for (auto& ch : object->Children()) RestartAll(ch.get());
}

engine::ParticleSystem* FirstSystem(engine::Node* object) {
    return object ? object->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
}

}  // namespace

const std::string& EffectManager::XZ() {
    static const std::string name = "_XZ";
    return name;
}

const std::string& EffectManager::DayToNight() {
    static const std::string name = "_DayToNight";
    return name;
}

// The loaders come first because the dictionaries are built from their lists. _ParticleDic holds
// pointers into ParticleMaps, so changing that vector later without rebuilding the dictionary can
// leave them dangling.
void EffectManager::Init() {
    LoadMaterials();
    LoadParticles();
    _materialDic.clear();
    _lvUpMatertrialDic.clear();
    for (const auto& map : MaterialMaps) {
        auto& list = _materialDic[map.Type];
        list.insert(list.end(), map.Materials.begin(), map.Materials.end());
        if (map.Type == MaterialType::LvUpItem)
            for (const auto& m : map.Materials) _lvUpMatertrialDic.emplace_back(m->name, m);
    }
    _ParticleDic.clear();
    for (const auto& p : ParticleMaps) _ParticleDic[p.name] = &p.particle;
    _particlePool.clear();
    releasing_.reserve(32);
    blinkMaterials.reserve(16);
    startTime_ = GetEngine().GetTime().time;

    // The hook captures this, so OnRelease has to clear it before the manager goes away. Names
    // outside ParticleName are logged and play nothing.
    RoleHooks::Get().PlayParticle = [this](std::string_view name, Vec3 at, Vec3 forward) {
        if (auto p = Constant::FromName<ParticleName>(name))
            PlayParticle(*p, at, forward);
        else
            Log::Error("没有找到该粒子:{}", name);
    };
    IsInit() = true;
}

void EffectManager::OnRelease() {
    RoleHooks::Get().PlayParticle = nullptr;
    IsInit() = false;
}

// --- Data ---

void EffectManager::LoadMaterials() {
    auto& engine = GetEngine();
    auto& res = engine.GetResources();
    auto& library = engine.GetMaterials();
    // Old data is dropped first. With no table the lists stay empty and the green material null,
    // so Green does nothing and the tint has no material to write to; a table that exists but is
    // malformed throws instead.
    MaterialMaps.clear();
    GreenLvItemMaterial = nullptr;
    if (!res.Exists(kMaterialsPath)) {
        Log::Warning("没有材质表 {}", kMaterialsPath);
        return;
    }
    auto doc = res.LoadJson(kMaterialsPath);
    const std::string file = res.DisplayName(kMaterialsPath);
    using engine::ContentError;
    if (!doc->is_object()) throw ContentError(file, "", "", "expected an object");
    auto green = doc->find("GreenLvItemMaterial");
    if (green == doc->end() || !green->is_string())
        throw ContentError(file, "", "GreenLvItemMaterial", "expected a material name");
    GreenLvItemMaterial = library.Get(green->get<std::string>());
    auto maps = doc->find("MaterialMaps");
    if (maps == doc->end() || !maps->is_array()) throw ContentError(file, "", "MaterialMaps", "expected a list");
    for (size_t i = 0; i < maps->size(); ++i) {
        const auto& m = (*maps)[i];
        const std::string row = std::to_string(i);
        // find on a row that is not an object gives end(), so such a row is reported as a bad
        // Type.
        auto type = m.find("Type");
        if (type == m.end() || !type->is_number_integer() || !Constant::FromInt<MaterialType>(type->get<int>()))
            throw ContentError(file, row, "Type", "expected 0 (LvUpItem), 1 (Hard) or 2 (HalfHard)");
        auto names = m.find("Materials");
        if (names == m.end() || !names->is_array()) throw ContentError(file, row, "Materials", "expected a list");
        MaterialMap map{*Constant::FromInt<MaterialType>(type->get<int>()), {}};
        for (const auto& n : *names) {
            if (!n.is_string() || n.get<std::string>().empty())
                throw ContentError(file, row, "Materials", "expected material names");
            map.Materials.push_back(library.Get(n.get<std::string>()));
        }
        MaterialMaps.push_back(std::move(map));
    }
}

void EffectManager::LoadParticles() {
    auto& res = GetEngine().GetResources();
    ParticleMaps.clear();
    if (!res.Exists(kParticlesPath)) {
        Log::Warning("没有粒子表 {}", kParticlesPath);
        return;
    }
    particleDoc_ = res.LoadJson(kParticlesPath);
    particleFile_ = res.DisplayName(kParticlesPath);
    const std::string& file = particleFile_;
    using engine::ContentError;
    if (!particleDoc_->is_array()) throw ContentError(file, "", "", "expected a list of effects");
    for (size_t i = 0; i < particleDoc_->size(); ++i) {
        const auto& p = (*particleDoc_)[i];
        const std::string row = std::to_string(i);
        auto name = p.find("name");
        if (name == p.end() || !name->is_string() || !Constant::FromName<ParticleName>(name->get<std::string>()))
            throw ContentError(file, row, "name", "expected an effect name");
        auto tpl = p.find("particle");
        if (tpl == p.end() || !tpl->is_object()) throw ContentError(file, row, "particle", "expected a node");
        ParticleMaps.push_back({*Constant::FromName<ParticleName>(name->get<std::string>()), *tpl});
    }
}

// --- Effects ---

engine::Node* EffectManager::Take(ParticleName name) {
    // Reuses the node returned last, if any, and builds a new one from the template only when the
    // pool is empty. A null result means there is neither an idle node nor a template.
    auto& pool = _particlePool[name];
    if (!pool.empty()) {
        engine::Node* n = pool.back();
        pool.pop_back();
        return n;
    }
    auto tpl = _ParticleDic.find(name);
    if (tpl == _ParticleDic.end()) return nullptr;
    if (particleFile_.empty()) particleFile_ = GetEngine().GetResources().DisplayName(kParticlesPath);
    return GetEngine().Instantiate(*tpl->second, GetNode(), particleFile_);
}

void EffectManager::PlayParticle(ParticleName name, Vec3 pos, Vec3 dir, Vec3 scale,
                                 std::function<void()> delayAction) {
    engine::Node* object = Take(name);
    if (!object) {
        Log::Error("没有找到该粒子:{}", Constant::NameOrNumber(name));
        // Whatever the effect was to announce (a reward) still happens.
        if (delayAction) delayAction();
        return;
    }
    object->SetActive(true);
    object->SetPosition(pos);
    if (!IsZero(dir)) object->SetRotation(engine::Quat::LookRotation(dir));
    if (!IsZero(scale)) object->SetLocalScale(scale);

    double start = 0, end = 0;
    switch (name) {
        case ParticleName::UIMoney:
        case ParticleName::UIDiamond:
        case ParticleName::UICard:
            PlayUIEffect(name, object, start, end);
            break;
        case ParticleName::ObjectMoney: {
            RestartAll(object);
            // The action is due 0.2 s in. With a duration of 1 s, end is 0.9 and the node is
            // released 1.1 s after the start.
            start = 0.2;
            auto* own = object->GetComponent<engine::ParticleSystem>();
            end = own ? own->duration - 0.1 : 0;
            break;
        }
        default:
            if (auto* ps = FirstSystem(object)) {
                ps->Play();
                // With a delay of 0.5, a duration of 2 and a lifetime of 1, the action runs at 0.5
                // s and the node goes back at 3.5 s, once particles emitted at the very end have
                // lived out their time.
                start = ps->startDelay;
                end = ps->duration + ps->startLifetime;
            }
            break;
    }
    const double now = GetEngine().GetTime().time;
    // end counts from start, not from now. Negative results, such as an ObjectMoney duration under
    // 0.1, become 0. In the default case an object without a particle system has both at 0, so it
    // acts now and is due for release immediately.
    start = std::max(0.0, start);
    end = std::max(0.0, end);
    releasing_.push_back({object, name, now + start, now + start + end, std::move(delayAction), false});
    // Nothing to wait for: the moment is now.
    if (start <= 0) {
        Release& r = releasing_.back();
        r.acted = true;
        if (r.action) {
            // The action is moved out before the call because it may play another effect, whose
            // push_back can reallocate releasing_ and invalidate r. acted is already set, so
            // Update will not run it again.
            auto act = std::move(r.action);
            r.action = nullptr;
            act();
        }
    }
}

// start and end stay at the caller's 0 when there is no "Glow" child with a particle system, so
// the action then runs at once.
void EffectManager::PlayUIEffect(ParticleName name, engine::Node* object, double& start, double& end) {
    const engine::Vec2 counter = name == ParticleName::UICard     ? kCardCounter
                                 : name == ParticleName::UIDiamond ? kDiamondCounter
                                                                   : kMoneyCounter;
    // Screen effects live in viewport coordinates (the desktop maps them to its window).
    object->SetPosition({counter.x, counter.y, kScreenZ});
    if (engine::Node* blast = object->Find("DollarbillBlast"))
        blast->SetPosition({kScreenCentre.x, kScreenCentre.y, kScreenZ});
    RestartAll(object);
    if (engine::Node* glow = object->Find("Glow"))
        if (auto* ps = glow->GetComponent<engine::ParticleSystem>()) {
            start = ps->startDelay;
            end = ps->duration;
        }
}

size_t EffectManager::PoolCount() const {
    size_t n = 0;
    for (const auto& [name, pool] : _particlePool) n += pool.size();
    return n;
}

// --- Tint and pulses ---

float EffectManager::DayNightValue(int h, int m) {
    // Hours 19 to 5 are full night and 7 to 17 plain day. The two hours between fade linearly:
    // 6:30 gives 1.5 * (1 - 0.5) = 0.75, and 18:30 gives 1.5 * 30 / 60 = 0.75.
    if (h < 6 || h > 18) return kNight;
    if (h == 6) return kNight * (1 - m / 60.f);
    if (h == 18) return kNight * m / 60.f;
    return 0;
}

void EffectManager::setDayToNight(float value) {
    ++tintPushes_;
    for (const auto& m : _materialDic[MaterialType::Hard]) m->SetFloat(DayToNight(), value);
    for (const auto& m : _materialDic[MaterialType::HalfHard]) m->SetFloat(DayToNight(), value * kHalfHardShare);
}

void EffectManager::Update() {
    const double now = GetEngine().GetTime().time;
    // i moves on only when the entry needs nothing now. After an action the same index is checked
    // again, so an effect already past its end is released in the same pass.
    for (size_t i = 0; i < releasing_.size();) {
        Release& r = releasing_[i];
        if (!r.acted && now >= r.actAt) {
            r.acted = true;
            if (r.action) {
                auto act = std::move(r.action);
                r.action = nullptr;
                act();  // may play further effects: `r` is looked up again below
            }
            continue;
        }
        if (r.acted && now >= r.endAt) {
            engine::Node* object = r.object;
            const ParticleName name = r.name;
            // The last entry fills the gap, which is cheap but does not keep the order; object and
            // name are copied out beforehand because the slot is overwritten.
            releasing_[i] = std::move(releasing_.back());
            releasing_.pop_back();
            _particlePool[name].push_back(object);
            object->SetActive(false);
            continue;
        }
        ++i;
    }

    if (TimeManager::HasInstance()) {
        auto* clock = TimeManager::GetInstance();
        curDayNightValue = DayNightValue(clock->GetCurrentHour(), clock->GetCurrentMinute());
        // The start value of -1 makes the first pass push even a daytime 0. One minute of dusk
        // changes the tint by 1.5 / 60 = 0.025, so each such step clears the 0.01 threshold.
        if (std::fabs(preDayNightValue - curDayNightValue) > 0.01f) {
            preDayNightValue = curDayNightValue;
            setDayToNight(curDayNightValue);
        }
    }

    const float t = static_cast<float>(now - startTime_);
    if (isBlink) {
        // Swings between 0.2 and 0.7, once every pi / 2 seconds (about 1.57), because the absolute
        // value folds the sine.
        const float v = std::fabs(std::sin(2 * t)) * 0.5f + 0.2f;
        for (const auto& m : blinkMaterials) m->SetFloat(XZ(), v);
    }
    if (isGreenBlink && GreenLvItemMaterial) {
        engine::Color c = GreenLvItemMaterial->GetColor("_Color", engine::Color::Green());
        // Only alpha changes, between 0.2 and 0.5. The green material is shared by the renderers
        // that show it, so one write pulses them together.
        c.a = std::fabs(std::sin(2 * t)) * 0.3f + 0.2f;
        GreenLvItemMaterial->SetColor("_Color", c);
    }
}

// --- Level-up looks ---

bool EffectManager::isLvUpMaterial(const std::vector<MaterialPtr>& materials) const {
    // An empty list counts as level-up material, while a single null or unlisted one rejects the
    // whole list. StopBlink and Green rely on this to read m->name without a null check.
    for (const auto& m : materials) {
        if (!m) return false;
        const bool known = std::any_of(_lvUpMatertrialDic.begin(), _lvUpMatertrialDic.end(),
                                       [&](const auto& e) { return StartsWith(m->name, e.first); });
        if (!known) return false;
    }
    return true;
}

std::vector<EffectManager::MaterialPtr> EffectManager::getLvUpMaterialByName(
    const std::vector<std::string>& names) const {
    // The first listed name that is a prefix wins, so if "A" and "AB" are both listed, the order
    // of the maps decides which one "ABC" gets. Names without a match are dropped, which can make
    // the result shorter than the input.
    std::vector<MaterialPtr> out;
    for (const auto& n : names)
        for (const auto& [name, m] : _lvUpMatertrialDic)
            if (StartsWith(n, name)) {
                out.push_back(m);
                break;
            }
    return out;
}

void EffectManager::Blink(std::vector<MaterialPtr>& materials) {
    if (!isLvUpMaterial(materials)) return;
    isBlink = true;
    for (const auto& m : materials)
        if (std::find(blinkMaterials.begin(), blinkMaterials.end(), m) == blinkMaterials.end())
            blinkMaterials.push_back(m);
}

void EffectManager::StopBlink(engine::MeshRenderer& renderer) {
    if (!isLvUpMaterial(renderer.sharedMaterials)) return;
    isBlink = false;
    std::vector<std::string> names;
    for (const auto& m : renderer.sharedMaterials) {
        names.push_back(m->name);
        // Its blinking copies go with it, so the list does not grow with every preview.
        std::erase(blinkMaterials, m);
        m->SetFloat(XZ(), 0);
    }
    renderer.SetSharedMaterials(getLvUpMaterialByName(names));
}

void EffectManager::Green(engine::MeshRenderer& renderer) {
    if (!GreenLvItemMaterial || !isLvUpMaterial(renderer.sharedMaterials)) return;
    // Drops records whose renderer no longer exists, since the Ref has turned null.
    std::erase_if(tempBeforeGreenItemMaterials, [](const auto& e) { return !e.first; });
    const engine::Material* first = renderer.sharedMaterial();
    const bool alreadyGreen = first && StartsWith(first->name, GreenLvItemMaterial->name);
    auto rec = std::find_if(tempBeforeGreenItemMaterials.begin(), tempBeforeGreenItemMaterials.end(),
                            [&](const auto& e) { return e.first.Get() == &renderer; });
    // Records only the look from before the first Green. Recording a renderer that is already
    // green would store the green's name in place of the ones StopGreen needs.
    if (!alreadyGreen && rec == tempBeforeGreenItemMaterials.end()) {
        std::vector<std::string> names;
        for (const auto& m : renderer.sharedMaterials) names.push_back(m->name);
        tempBeforeGreenItemMaterials.emplace_back(&renderer, std::move(names));
    }
    std::vector<MaterialPtr> green(renderer.sharedMaterials.size(), GreenLvItemMaterial);
    renderer.SetSharedMaterials(std::move(green));
    isGreenBlink = true;
}

void EffectManager::StopGreen(engine::MeshRenderer& renderer) {
    auto rec = std::find_if(tempBeforeGreenItemMaterials.begin(), tempBeforeGreenItemMaterials.end(),
                            [&](const auto& e) { return e.first.Get() == &renderer; });
    // Without a record the renderer's materials are left alone. The restored ones are looked up by
    // name in the level-up list.
    if (rec != tempBeforeGreenItemMaterials.end()) {
        renderer.SetSharedMaterials(getLvUpMaterialByName(rec->second));
        tempBeforeGreenItemMaterials.erase(rec);
    }
    isGreenBlink = false;
}

// --- What the desktop draws ---

float EffectManager::TintOf(MaterialType type) const {
    // The first material speaks for its kind, since setDayToNight writes one value to all of them.
    auto it = _materialDic.find(type);
    if (it == _materialDic.end() || it->second.empty() || !it->second.front()) return 0;
    return it->second.front()->GetFloat(DayToNight(), 0);
}

namespace {

void AddPreview(const engine::Node& node, const EffectManager& fx, EffectManager::PreviewLook& look) {
    if (!node.ActiveSelf()) return;
    if (const auto* r = node.GetComponent<engine::MeshRenderer>()) {
        for (const auto& m : r->sharedMaterials) {
            if (!m) continue;
            if (m == fx.GreenLvItemMaterial)
                look.ghostAlpha = std::max(look.ghostAlpha, m->GetColor("_Color", engine::Color::Green()).a);
            else
                look.brighten = std::max(look.brighten, m->GetFloat(EffectManager::XZ(), 0));
        }
    }
    for (const auto& ch : node.Children()) AddPreview(*ch, fx, look);
}

}  // namespace

EffectManager::PreviewLook EffectManager::PreviewOf(const engine::Node* model) const {
    PreviewLook look;
    // Nothing blinks or pulses most of the time: no walk through the model then.
    if (!model || (!isBlink && !isGreenBlink)) return look;
    AddPreview(*model, *this, look);
    // The green material keeps its last alpha after pulsing stops, so the flags cut off stale
    // values; this matters when only one of the two looks is running.
    if (!isBlink) look.brighten = 0;
    if (!isGreenBlink) look.ghostAlpha = 0;
    return look;
}
