/*
 * Runs a staff member's shift: Init claims a free work point, Start sets the work routine going,
 * and Update adjusts speed and duty before the routine runs. IsWorking carries the shift state:
 * Init sets it, and the timetable or Dismissal clears it. RegisterPointUid is the claim on a post,
 * which colleagues read to avoid taking the same one. At the end of a frame the worker may go to
 * sleep, provided that nothing it checks would come due meanwhile.
 */
#include "roles/Worker.h"

#include <algorithm>

#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "foundation/Global.h"
#include "roles/RoomChoice.h"
#include "roles/events/RE_GoToWork.h"
#include "roles/events/RoleEvent.h"
#include "state/GameDataManager.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/ItemPoint.h"
#include "world/Room.h"

namespace Objects::Roles {

using Constant::RoleID;
using ScheduleType = TimeManager::ScheduleType;

Worker::Worker() : _goToWork(std::make_unique<RE::RE_GoToWork>(this)) {}

Worker::~Worker() {
    // The routine may still be current; the role must not see it once it is gone.
    if (m_CurrentRE == _goToWork.get()) m_CurrentRE = nullptr;
}

void Worker::Awake() {
    Role::Awake();
    if (AI) {
        AI->maxSpeed = kNormalSpeed;
        AI->maxAcceleration = 5 * kNormalSpeed;
    }
}

void Worker::Start() {
    Role::Start();
    SetRoleEvent(_goToWork.get());
}

void Worker::Update() {
    if (!Global::IsLoadDone()) return;
    // Speed and duty are settled first so that the routine run by Role::Update sees this frame's
    // state. Resting comes last because it judges the state the frame has left behind.
    WorkerUpdate();
    Role::Update();
    TryRest();
    TrySleepOnWalk();
}

// This asks about the same two things WorkerUpdate acts on, a speed change and the end of the
// shift. A new action there needs a matching test here, or a sleeping walk could miss it.
bool Worker::WalkStaysQuiet() const {
    const TimeManager& tm = *TimeManager::GetInstance();
    return DueSpeedChange(tm) == SpeedChange::None && !ShiftEnds(tm);
}

void Worker::TryRest() {
    // The shift ends with the hour or a dismissal, and both wake the worker; inside its room the
    // speed holds.
    if (!RestAllowed() || IsDestroyed() || !IsInRoom || !m_CurrentRE || !AI || AI->maxSpeed > 15) return;
    if (!MayRest()) return;
    if (!IsBodyStill()) return;
    const float dt = GetEngine().GetTime().deltaTime;
    // The shorter of the two limits wins, so a subclass can shorten a rest through RestLimit but
    // cannot stretch it past what the routine allows.
    RestFor(std::min(m_CurrentRE->QuietFrames(dt), RestLimit(dt)));
}

uint64_t Worker::RestLimit(float dt) const {
    return RE::RoleEvent::kMaxQuietFrames;
}

Worker::SpeedChange Worker::DueSpeedChange(const TimeManager& tm) const {
    // A worker off duty is treated like one inside its room, so it is not made to hurry once its
    // shift has ended.
    return SpeedChangeFor(IsInRoom || !IsWorking, _isComputeSpeed, tm.GetCurrentMinute());
}

bool Worker::ShiftEnds(const TimeManager& tm) const {
    // The IsWorking test makes this true only until the shift is closed, so an off-duty worker is
    // not held awake by it for the rest of the day.
    return IsWorking && !GetScheduleByRoleID().Contains(tm.GetCurrentHour());
}

void Worker::WorkerUpdate() {
    const TimeManager& tm = *TimeManager::GetInstance();
    switch (DueSpeedChange(tm)) {
        case SpeedChange::None:
            break;
        // Only the hurry flag is dropped here; the speed and acceleration stay as they were.
        case SpeedChange::Settle:
            _isComputeSpeed = false;
            break;
        case SpeedChange::Normal:
            _isComputeSpeed = false;
            AI->maxSpeed = kNormalSpeed;
            AI->maxAcceleration = 5 * kNormalSpeed;
            break;
        case SpeedChange::Hurry:
            // The speed is drawn once, on the change to hurrying. The flag set below records that,
            // so the next check knows the worker is already hurrying.
            AI->maxSpeed = GetEngine().GetRandom().Range(kHurryMinSpeed, kHurryMaxSpeed);
            AI->maxAcceleration = 10 * AI->maxSpeed;
            _isComputeSpeed = true;
            break;
    }
    if (ShiftEnds(tm)) IsWorking = false;
}

TimeManager::ScheduleType Worker::ScheduleOf(RoleID id) {
    switch (id) {
        case RoleID::KuaiDiYuan:
        case RoleID::GuiTaiYuan:
            return ScheduleType::KuaiDi;
        case RoleID::ShouYinYuan:
            return ScheduleType::GouWu;
        case RoleID::LaoShi:
            return ScheduleType::ShangKe;
        case RoleID::YiSheng:
            return ScheduleType::YiSheng;
        case RoleID::ChuShi:
        case RoleID::DaFan:
            return ScheduleType::ChiFan;
        case RoleID::DengJiYuan:
            return ScheduleType::BaoDao;
        case RoleID::TuShuGuan:
            return ScheduleType::TuShuGuan;
        default:
            return ScheduleType::Default;
    }
}

TimeManager::Timeline Worker::GetScheduleByRoleID() const {
    if (const auto* t = TimeManager::GetInstance()->OpenTimeDic.Get(ScheduleOf(RoleId))) return *t;
    return {0, 24};  // a kind without a schedule row works around the clock
}

void Worker::Init() {
    using Ondo::Data::GameConfigManager;
    using Ondo::Data::GameDataManager;
    if (WorkBuildingId == Constant::BuildingID::Gate) engine::Log::Error("工作人员没有赋值工作地点");
    Role::Init();
    // Zero means no post. Clearing it first also gives up an earlier claim, since colleagues test
    // this field to see which points are held.
    RegisterPointUid = 0;
    IsWorking = true;
    _noPost = false;

    GameManager* gm = GameManager::GetInstance();
    const auto* row = GameConfigManager::instance().RoleConfig.Get(RoleId);
    Objects::Building* building = gm ? gm->GetBuilding(WorkBuildingId, WorkBuildingIdx) : nullptr;
    const auto* colleagues = gm ? gm->RoleDic.Get(RoleId) : nullptr;
    auto isHeld = [&](uint32_t uid) {
        if (!colleagues) return false;
        return std::any_of(colleagues->begin(), colleagues->end(),
                           [&](const RoleBase* r) { return r != this && r->RegisterPointUid == uid; });
    };
    Objects::Item* postItem = nullptr;
    if (row && building) {
        // Item kinds form the outer loop, so their order in the config is a ranking: the first
        // kind in the last room is taken before the second kind in the first room.
        for (int itemId : row->targetItemIds) {
            for (Objects::Room* room : building->rooms) {
                for (Objects::Item* item : room->items) {
                    if (item->Lv <= 0 || static_cast<int>(item->id) != itemId) continue;
                    for (Objects::ItemPoint* point : item->points) {
                        if (point->roleId != RoleId || isHeld(point->uid)) continue;
                        RegisterPointUid = point->uid;
                        postItem = item;
                        break;
                    }
                    // A found item doubles as the signal to leave each of the nested loops.
                    if (postItem) break;
                }
                if (postItem) break;
            }
            if (postItem) break;
        }
    }

    if (!postItem) {
        _noPost = true;
        IsWorking = false;
        // The save entry that stands for this worker is removed too, one entry only, so the list
        // does not keep counting someone who has no place to work.
        if (auto* data = GameDataManager::instance().GetBuildingData(WorkBuildingId, WorkBuildingIdx)) {
            auto it = std::find(data->workers.begin(), data->workers.end(), static_cast<int>(RoleId));
            if (it != data->workers.end()) data->workers.erase(it);
            RoomChoice::Invalidate();
        }
        engine::Log::Error("{}没找到工作点", Constant::NameOrNumber(RoleId));
        if (gm)
            gm->RemoveRole(this);
        else
            GetEngine().Destroy(GetNode());
        return;
    }
    // The post's item is examined as a whole: one point for XueSheng beside the worker's own is
    // enough to set the flag.
    IsToStudentWork = std::any_of(postItem->points.begin(), postItem->points.end(),
                                  [](const ItemPoint* p) { return p->roleId == RoleID::XueSheng; });
    SetObjectShow(std::string(NothingObj));
}

void Worker::InitBySaveData() {
    Init();
    // Init has already handed a worker without a post over for removal, so there is nothing to
    // place.
    if (_noPost) return;
    IsInRoom = true;
    IsInSchool = true;
    GameManager* gm = GameManager::GetInstance();
    Objects::Item* item = gm ? gm->GetItem(RegisterPointUid) : nullptr;
    if (!item) return;
    engine::Vec3 at = item->GetNode()->Position();
    // An item may stand where nobody can walk, so the worker goes to the nearest walkable spot, or
    // to the item's own position when none is found.
    auto nearest = GetEngine().GetNav().NearestWalkable(at);
    PlaceAt(nearest.found ? nearest.point : at);
}

bool Worker::Dismissal() {
    // False tells the caller that this worker had already finished, so it can try another one.
    if (!IsWorking) return false;
    IsWorking = false;
    WakeRole();  // the next check ends the cycle
    return true;
}

}  // namespace Objects::Roles
