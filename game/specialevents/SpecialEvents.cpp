/*
 * Decides whether a special event may start and rolls the awards it will carry. A good event needs
 * an open, staffed building without a buff; a bad event needs its trouble spots out of view and
 * enough idle roles off screen, which its test stores in _targetRoles for the later outcome.
 * ResetAward filters the success texts against the running buffs, draws one text per step and
 * parses each into a domain. Award texts are parsed anew at each roll, so a money award follows
 * the earnings of that moment.
 */
#include "specialevents/SpecialEvents.h"

#include <algorithm>

#include "config/ConfigParse.h"
#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "foundation/Game.h"
#include "foundation/Global.h"
#include "roles/Role.h"
#include "state/SaveData.h"
#include "time/TimeManager.h"
#include "world/Building.h"
#include "world/GameManager.h"

using engine::Log;
using Managers::Data::SpecialAwardDomain;

namespace {

// One entry of a list: drawn uniformly when there are two or more.
const std::string* Pick(const std::vector<std::string>& list) {
    // Null stands for an empty list. Otherwise the result points into the list, which must outlive
    // it.
    if (list.empty()) return nullptr;
    if (list.size() == 1) return &list.front();
    auto& random = Game::Current().Engine().GetRandom();
    // The upper bound is the size and is itself never drawn: three entries give index 0, 1 or 2.
    return &list[random.Range(0, static_cast<int>(list.size()))];
}

// Without a TimeManager nothing counts as open, so neither kind of event can trigger.
bool InBusiness(Constant::BuildingID id) {
    return TimeManager::HasInstance() && TimeManager::GetInstance()->IsBusinessSchedule(id, 0);
}

bool OnScreen(const engine::Camera* camera, engine::Vec3 world) {
    // Without a camera nothing counts as visible, so the off-screen conditions pass.
    if (!camera) return false;
    const engine::Vec3 v = camera->WorldToViewportPoint(world);
    return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

}  // namespace

// --- Awards ---

SpecialAwardDomain SpecialBase::parseConfig(const std::string& awardStr) {
    SpecialAwardDomain award;
    const auto parsed = Ondo::Data::ParseAward(awardStr);
    // A text that does not parse is logged and yields the default domain: type Default, value 0.
    if (!parsed) {
        Log::Error("特殊事件奖励格式错误: {}", awardStr);
        return award;
    }
    award.type = static_cast<AwardType>(parsed->type);
    award.value = parsed->value;
    award.des = parsed->des;
    // A money value is a factor on the earnings: 0.5 with a sum of 2000 becomes 1000. Without a
    // TimeManager the factor itself stays as the value.
    if (award.type == AwardType::Money && TimeManager::HasInstance())
        award.value *= TimeManager::GetInstance()->GetSumEarn();
    return award;
}

std::vector<std::string> SpecialBase::SuccessCandidates(const std::vector<AwardType>& buffTypes) const {
    const auto& list = success.awardList;
    // A list with a single entry is returned untested, so its award is used even while the same
    // buff runs.
    if (list.size() <= 1) return list;
    const bool propertyRunning = std::any_of(buffTypes.begin(), buffTypes.end(), IsPropertyBuff);
    std::vector<std::string> open;
    for (const auto& text : list) {
        const auto parsed = Ondo::Data::ParseAward(text);
        const auto t = parsed ? static_cast<AwardType>(parsed->type) : AwardType::Default;
        // Property buffs exclude one another as a group, other types only themselves: while
        // CleanBuff runs, a StudyBuff entry is dropped too. An unreadable text is treated as type
        // Default.
        const bool excluded = IsPropertyBuff(t) ? propertyRunning
                                                : std::find(buffTypes.begin(), buffTypes.end(), t) != buffTypes.end();
        if (!excluded) open.push_back(text);
    }
    return open;
}

bool SpecialBase::ResetAward(const std::vector<AwardType>& buffTypes) {
    // Kept in a named local because Pick returns a pointer into it. The success award is settled
    // first, so that a refusal leaves the awards of the previous roll untouched.
    const auto candidates = SuccessCandidates(buffTypes);
    const std::string* s = Pick(candidates);
    if (!s) return false;
    const std::string successText = *s;
    const std::string* n = Pick(normal.awardList);
    // An empty list resets the domain, so no award from an earlier roll lingers.
    normalAwardDomain = n ? parseConfig(*n) : SpecialAwardDomain{};
    successAwardDomain = parseConfig(successText);
    const std::string* f = Pick(fail.awardList);
    failAwardDomain = f ? parseConfig(*f) : SpecialAwardDomain{};
    return true;
}

// --- Good events ---

std::vector<Objects::Building*> SpecialGood::GetTargetBuildings() const {
    std::vector<Objects::Building*> out;
    if (!GameManager::HasInstance()) return out;
    for (Objects::Building* b : GameManager::GetInstance()->GetBuildings(buildingId))
        if (b->IsBuilt) out.push_back(b);
    return out;
}

Objects::Building* SpecialGood::GetTargetBuilding() const {
    const auto built = GetTargetBuildings();
    if (built.empty()) return nullptr;
    return built[Game::Current().Engine().GetRandom().Range(0, static_cast<int>(built.size()))];
}

// One suitable building is enough: built, not buffed yet and with at least one worker.
bool SpecialGood::isCanTrigger() {
    if (!InBusiness(buildingId)) return false;
    for (Objects::Building* b : GetTargetBuildings())
        if (!b->IsBuffed && b->Data() && !b->Data()->workers.empty()) return true;
    return false;
}

// --- Bad events ---

bool SpecialBad::AnyPanelOpen() {
    auto& engine = Game::Current().Engine();
    bool open = false;
    engine::ui::UIRoot::Of(engine).ForEachInDrawOrder([&](engine::Node* node) {
        // The walk has no early exit here, so the flag skips the work for the nodes left after the
        // first hit.
        if (open) return;
        if (auto* p = node->GetComponent<engine::ui::Popup>(); p && p->IsShowing()) open = true;
        if (auto* d = node->GetComponent<engine::ui::Drawer>(); d && d->IsShowing()) open = true;
    });
    return open;
}

std::vector<SpecialBad::Role*> SpecialBad::GetTargetRoles() const {
    std::vector<Role*> out;
    // A role that has left the campus reads as null and is dropped, so the result can be shorter
    // than roleCount.
    for (const auto& r : _targetRoles)
        if (Role* role = r.Get()) out.push_back(role);
    return out;
}

// Besides answering, this chooses the roles: on true _targetRoles holds the idle, unseen roles
// found first, on false it is empty. Callers must therefore not treat it as a pure query.
bool SpecialBad::isCanTrigger() {
    _targetRoles.clear();
    Objects::Building* b = building.Get();
    if (!b || !b->IsBuilt || !InBusiness(b->id)) return false;
    // Only a building with exactly one room is tested for staff, and only if that room type needs
    // a worker.
    if (const auto* data = b->Data(); data && data->rooms.size() == 1) {
        const auto& config = Ondo::Data::GameConfigManager::instance();
        const auto roomType = config.GetRoomType(static_cast<Constant::RoomID>(data->rooms[0].id));
        if (Global::IsNeedWorker(roomType) && data->workers.empty()) return false;
    }
    // Without a trouble spot the event could not be shown, and its badge would charge a penalty.
    const auto& spots = b->GetBadSEPoints();
    if (spots.empty()) return false;
    auto& engine = Game::Current().Engine();
    const engine::Camera* camera = engine::Camera::Main(engine);
    for (const engine::Node* spot : spots)
        if (OnScreen(camera, spot->Position())) return false;
    if (!GameManager::HasInstance()) return false;
    auto* gm = GameManager::GetInstance();
    // A quick test on the count before the roles are looked at one by one.
    if (gm->GetRoleAmount(roleID) < roleCount) return false;
    const auto* roles = gm->RoleDic.Get(roleID);
    if (!roles) return false;
    for (auto* base : *roles) {
        auto* role = dynamic_cast<Role*>(base);
        if (!role || !role->IsIdle() || OnScreen(camera, role->GetNode()->Position())) continue;
        _targetRoles.emplace_back(role);
        // Asked last: it walks the whole interface.
        if (static_cast<int>(_targetRoles.size()) >= roleCount) {
            if (!AnyPanelOpen()) return true;
            break;
        }
    }
    // Reached with too few roles or with a panel open; a partial choice must not survive as
    // targets.
    _targetRoles.clear();
    return false;
}
