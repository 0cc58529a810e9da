/*
 * Brings people onto the campus: first the saved residents and the staff on duty, then newcomers
 * one at a time. Init subscribes the wake-up events and lists the models, and Start launches
 * InitRole, which restores the save over many frames and sets IsInit last. Until then Update does
 * not call Tick, so hires and beds are not compared with a half-filled roster. New roles get their
 * model from CreateModel, under the ActivePool node, and are handed to GameManager.
 */
#include "roles/Spawner.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "roles/RoomChoice.h"
#include "roles/Student.h"
#include "roles/Teacher.h"
#include "roles/WorkManager.h"
#include "roles/Worker.h"
#include "state/GameDataManager.h"
#include "time/TimeManager.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/PathManager.h"

using Constant::RoleID;
using Objects::Roles::Role;
using Objects::Roles::Student;
using Objects::Roles::Teacher;
using Objects::Roles::Worker;
using Ondo::Data::GameDataManager;
using ScheduleType = TimeManager::ScheduleType;

namespace {

// The role models hold these components; the registry may not know them yet when no scene used them.
void EnsureRoleComponents(engine::ComponentRegistry& registry) {
    if (!registry.Has(CustomAI::kTypeName)) registry.Register<CustomAI>();
    if (!registry.Has(engine::nav::NavAvoidance::kTypeName)) registry.Register<engine::nav::NavAvoidance>();
    if (!registry.Has(engine::anim::Animator::kTypeName)) registry.Register<engine::anim::Animator>();
    if (!registry.Has(AnimationTriggerEvent::kTypeName)) registry.Register<AnimationTriggerEvent>();
}

// Whether a worker of the kind is on duty and standing at its post on the item of the uid.
bool StaffAtItem(RoleID role, uint32_t itemUid) {
    GameManager* gm = GameManager::GetInstance();
    if (!gm) return false;
    const auto* list = gm->RoleDic.Get(role);
    if (!list) return false;
    // A worker stores the uid of its point, not of the item, so GetItem resolves it before the
    // comparison. A worker on duty but still walking to its post does not count.
    for (const auto* r : *list) {
        const auto* w = dynamic_cast<const Worker*>(r);
        if (!w || w->IsDestroyed() || !w->IsWorking || !w->IsInPosition || w->RegisterPointUid == 0) continue;
        if (const auto* item = gm->GetItem(w->RegisterPointUid); item && item->Uid == itemUid) return true;
    }
    return false;
}

// The caller must keep the returned handle, as it is what Release is later called on to end the
// subscription.
template <class... Args>
std::shared_ptr<IRelease> WakeAllOn(FEvent<Args...>& event, const void* owner) {
    return event.Subscribe(
        FHandler<Args...>::Make(owner, "WakeAll", [](Args...) {
        // Before the wake-up, so that no woken role reads a room answer from before the event.
        RoomChoice::Invalidate();
        Objects::Roles::Role::WakeAll();
    }));
}

}  // namespace

// --- Lifecycle ---

void Spawner::Init() {
    auto& engine = GetEngine();
    // What a sleeping role waits out can change with the hour (business, schedules), a build, a level,
    // a hire or a dismissal, and a buff shown at the left: each of these wakes every role.
    auto& ev = EventManager::Get();
    // A repeated Init would otherwise leave the earlier handlers subscribed beside the new ones.
    for (auto& s : _wakeOn) s->Release();
    RoomChoice::Invalidate();
    _wakeOn = {WakeAllOn(ev.OnCheckBusiness, this),  WakeAllOn(ev.OnBuildingCreate, this),
               WakeAllOn(ev.OnRoomCreate, this),     WakeAllOn(ev.OnItemLevelUp, this),
               WakeAllOn(ev.OnGuYong, this),         WakeAllOn(ev.OnJieGu, this),
               WakeAllOn(ev.OnCheckLackWorker, this), WakeAllOn(ev.OnLeftUIShow, this)};
    EnsureRoleComponents(engine.Registry());
    GameDataManager::StaffAtItem() = &StaffAtItem;
    TimeManager::ClockSet() = [] { Objects::Roles::Role::WakeAll(); };
    // A hook that is already set stays. The lambda looks the spawner up on each call instead of
    // capturing this, so it answers null when there is no instance.
    if (!RoleHooks::Get().SpawnerPoint)
        RoleHooks::Get().SpawnerPoint = [](int idx) -> engine::Node* {
            Spawner* s = Spawner::GetInstance();
            return s ? s->GetSpawnerPoint(idx) : nullptr;
        };

    // The order of the children gives the point indices. Without a "Points" node the list stays
    // empty and GetSpawnerPoint answers the spawner's own node.
    spawnerPoints.clear();
    if (engine::Node* points = GetNode()->Find("Points"))
        for (auto& child : points->Children()) spawnerPoints.push_back(child.get());

    _models.clear();
    const auto folder = engine.GetResources().Root() / RolePrefabsPath;
    std::error_code ec;
    // With the error code a missing folder gives an empty loop instead of an exception, and the
    // error below reports it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        // The key is the file name without its extension, the form getFileName builds; the path
        // has no extension either.
        _models[name] = std::string(RolePrefabsPath) + "/" + name;
    }
    if (_models.empty()) engine::Log::Error("没有找到角色模型: {}", RolePrefabsPath);
    // Read now, so that the staff arriving each morning do not parse their models in a frame. A broken
    // model is reported when it is used.
    for (const auto& [name, path] : _models) {
        try {
            engine.GetResources().LoadJson(path);
        } catch (const engine::ContentError&) {
        }
    }
}

void Spawner::OnRelease() {
    IsInit() = false;
    for (auto& s : _wakeOn) s->Release();
    _wakeOn.clear();
    RoleHooks::Get().SpawnerPoint = nullptr;
}

void Spawner::Start() {
    EnsurePool();
    StartCoroutine(InitRole());
}

// Can be called repeatedly: a pool already found is kept, and an "ActivePool" child in the scene
// is preferred to a new node.
void Spawner::EnsurePool() {
    if (_activePool) return;
    _activePool = GetNode()->Find("ActivePool");
    if (!_activePool) _activePool = GetEngine().CreateNode("ActivePool", GetNode());
}

// --- Start-up ---

std::span<const RoleID> Spawner::StaffOfSchedule(int scheduleType) {
    // Asked every frame: answered from fixed lists.
    static constexpr RoleID kBaoDao[] = {RoleID::DengJiYuan};
    // No kind stands in two of these lists. CreateWorkersOnDuty does not check who is already
    // there, so a kind listed under two open schedules would be created twice at start-up.
    static constexpr RoleID kChiFan[] = {RoleID::ChuShi, RoleID::DaFan};
    static constexpr RoleID kShangKe[] = {RoleID::LaoShi};
    static constexpr RoleID kGouWu[] = {RoleID::ShouYinYuan};
    static constexpr RoleID kKuaiDi[] = {RoleID::KuaiDiYuan};
    static constexpr RoleID kYiSheng[] = {RoleID::YiSheng};
    static constexpr RoleID kTuShuGuan[] = {RoleID::TuShuGuan};
    switch (static_cast<ScheduleType>(scheduleType)) {
        case ScheduleType::BaoDao:
            return kBaoDao;
        case ScheduleType::ChiFan:
            return kChiFan;
        case ScheduleType::ShangKe:
            return kShangKe;
        case ScheduleType::GouWu:
            return kGouWu;
        case ScheduleType::KuaiDi:
            return kKuaiDi;
        case ScheduleType::YiSheng:
            return kYiSheng;
        case ScheduleType::TuShuGuan:
            return kTuShuGuan;
        default:
            return {};
    }
}

engine::Routine Spawner::InitRole() {
    while (!TimeManager::IsCheckedOffline()) co_await engine::WaitForSeconds{0.5f};
    // The posts follow the save: automatic staff must be on the lists before anyone is recreated.
    Data::WorkManager::CheckWorker();

    auto& data = GameDataManager::instance();
    GameManager* gm = GameManager::GetInstance();
    // At guide step 1 nobody is recreated from the save; Tick holds back new students at that step
    // too.
    if (data.GetGuideStepId() != 1) {
        // A copy: recreating a student writes its record back into the list.
        const auto records = data.GetMapData().students;
        // Removal waits until the loop is over. With bed uids 5, 0, 5 the first 5 becomes a
        // resident and dropped holds 0 and 5; removing 5 also takes the resident's record, which
        // the write-back below restores.
        std::vector<uint32_t> dropped;
        std::set<uint32_t> seen;
        for (const auto& record : records) {
            // A record without a bed, a second record for the same bed or one for a bed the campus no
            // longer has cannot become a resident.
            if (record.registerUid == 0 || !seen.insert(record.registerUid).second ||
                (gm && !gm->GetPoint(record.registerUid))) {
                dropped.push_back(record.registerUid);
                continue;
            }
            CreateStudent(&record, -1);
            // Spreads the work over time: 50 residents take at least 5 seconds, during which
            // IsInit stays false.
            co_await engine::WaitForSeconds{0.1f};
        }
        for (uint32_t uid : dropped) {
            if (uid != 0) engine::Log::Warning("学生存档的床位无效:{}", uid);
            data.RemoveStudent(uid);
        }
        // Duplicates removed above took the kept record with them; write the residents back.
        if (const auto* residents = gm ? gm->RoleDic.Get(RoleID::XueSheng) : nullptr)
            for (auto* r : *residents)
                if (auto* s = dynamic_cast<Student*>(r)) s->updateSaveData();
    }

    auto* tm = TimeManager::GetInstance();
    for (const auto& [type, schedule] : Ondo::Data::GameConfigManager::instance().ActivitySchedule()) {
        if (!tm->IsOpenedSchedule(static_cast<ScheduleType>(schedule.id), 1)) continue;
        for (RoleID kind : StaffOfSchedule(schedule.id)) co_await CreateWorkersOnDuty(kind);
    }
    IsInit() = true;
}

// Creates one worker for each entry of the role in a building's workers list: entries 7, 7, 9 give
// two workers of role 7. They come one per frame, to keep model creation from piling up in a
// single frame.
engine::Routine Spawner::CreateWorkersOnDuty(RoleID roleID) {
    const auto* row = Ondo::Data::GameConfigManager::instance().RoleConfig.Get(roleID);
    if (!row) co_return;
    const auto buildings = Data::WorkManager::BuildingsOfFirstKind(row->targetBuildIds);
    // idx is the position in the list from BuildingsOfFirstKind, not a uid. The arrival check in
    // CreateWorker counts by the same position, so both must use that list in the same order.
    for (size_t idx = 0; idx < buildings.size(); ++idx) {
        const int id = buildings[idx]->id;
        const int entries = static_cast<int>(std::count(
            buildings[idx]->workers.begin(), buildings[idx]->workers.end(), static_cast<int>(roleID)));
        for (int i = 0; i < entries; ++i) {
            CreateWorker(roleID, static_cast<Constant::BuildingID>(id), static_cast<int>(idx), true);
            co_await engine::NextFrame{};
        }
    }
}

// --- Arrivals ---

void Spawner::Update() {
    // Nobody arrives before the paths are calculated, and the timer stands still meanwhile.
    // Without a PathManager there is no wait.
    if (PathManager* pm = PathManager::GetInstance(); pm && !pm->IsCalculated) {
        if (!_loggedWaitingPaths) engine::Log::Info("还在解析路径");
        _loggedWaitingPaths = true;
        return;
    }
    if (_timer < spawnerInterval) {
        _timer += GetEngine().GetTime().deltaTime;
        return;
    }
    _timer = 0;
    // The timer has already restarted, so once InitRole finishes the first arrival can still be up
    // to a full interval away.
    if (!IsInit() || !TimeManager::IsInit()) return;
    Tick();
}

// Makes at most one arrival per call, staff first: a student can come only in a tick in which no
// open schedule has a post to fill.
void Spawner::Tick() {
    auto* tm = TimeManager::GetInstance();
    for (const auto& [type, schedule] : Ondo::Data::GameConfigManager::instance().ActivitySchedule()) {
        if (!tm->IsOpenedSchedule(static_cast<ScheduleType>(schedule.id), 0)) continue;
        for (RoleID kind : StaffOfSchedule(schedule.id))
            if (CreateWorker(kind)) return;
    }

    GameManager* gm = GameManager::GetInstance();
    if (!gm || GameDataManager::instance().GetGuideStepId() == 1) return;
    if (!tm->IsBusinessSchedule(ScheduleType::BaoDao)) return;
    // Compares all students with the bed points: with 10 points and 9 students one more comes,
    // with 10 none.
    if (gm->GetRoleAmount(RoleID::XueSheng) <
        gm->GetItemPointAmount(Constant::ItemID::Chuang, RoleID::XueSheng))
        CreateStudent(nullptr, -1);
}

// --- Creation ---

engine::Node* Spawner::GetSpawnerPoint(int pointIdx) {
    // Below -1 means the spawner's own node. -1 or an index past the end picks a random point:
    // with 3 points, index 5 gives one of 0 to 2.
    if (spawnerPoints.empty() || pointIdx < -1) return GetNode();
    if (pointIdx < 0 || pointIdx >= static_cast<int>(spawnerPoints.size()))
        pointIdx = GetEngine().GetRandom().Range(0, static_cast<int>(spawnerPoints.size()));
    return spawnerPoints[pointIdx];
}

// A bodyIdx of -1 draws a random body, another value is clamped: 4 becomes 1 for a kind whose
// highest body is 1. Range excludes its upper end, hence max + 1.
std::string Spawner::getFileName(RoleID id, int bodyIdx) {
    auto& random = GetEngine().GetRandom();
    auto body = [&](int max) {
        return bodyIdx == -1 ? random.Range(0, max + 1) : std::clamp(bodyIdx, 0, max);
    };
    auto name = [](RoleID r) { return std::string(Constant::Name(r)); };
    switch (id) {
        case RoleID::XueSheng:
            return name(id) + "_" + std::to_string(body(2));
        case RoleID::KuaiDiYuan:
        case RoleID::LaoShi:
        case RoleID::YiSheng:
        case RoleID::ChuShi:
            return name(id) + "_" + std::to_string(body(1));
        // From here on the body is fixed and bodyIdx has no effect. GuiTaiYuan, DaFan and
        // TuShuGuan use the model of another kind.
        case RoleID::GuiTaiYuan:
            return name(RoleID::KuaiDiYuan) + "_1";
        case RoleID::ShouYinYuan:
            return name(RoleID::ShouYinYuan) + "_0";
        case RoleID::SuGuan:
            return name(RoleID::SuGuan) + "_1";
        case RoleID::DaFan:
            return name(RoleID::ChuShi) + "_1";
        case RoleID::DengJiYuan:
        case RoleID::TuShuGuan:
            return name(RoleID::DengJiYuan) + "_1";
        default:
            engine::Log::Error("没有找到该类型:{}", Constant::NameOrNumber(id));
            return {};
    }
}

engine::Node* Spawner::CreateModel(const std::string& name, engine::Node* at) {
    auto it = _models.find(name);
    // An empty name comes from getFileName, which has already logged the unknown kind, so only a
    // name without a model is logged here.
    if (name.empty() || it == _models.end()) {
        if (!name.empty()) engine::Log::Error("没有找到角色模型:{}", name);
        return nullptr;
    }
    EnsurePool();
    engine::Node* node = GetEngine().InstantiatePrefab(it->second, _activePool);
    // Without a node to stand at, the model keeps the placement it was instantiated with.
    if (node && at) {
        node->SetPosition(at->Position());
        node->SetRotation(at->Rotation());
    }
    return node;
}

// Makes the model, adds the class that fits the id and enters the role in the roster, but does not
// initialise it: the caller must call Init or InitBySaveData. Null when there is no model.
Role* Spawner::CreateRole(RoleID id, bool /*isWorking*/, int pointIdx, int bodyIdx) {
    EnsurePool();
    // With an index below -1 or no spawn points the role starts at the pool node.
    engine::Node* at = (pointIdx < -1 || spawnerPoints.empty()) ? _activePool : GetSpawnerPoint(pointIdx);
    engine::Node* node = CreateModel(getFileName(id, bodyIdx), at);
    if (!node) return nullptr;
    Role* role = nullptr;
    if (id == RoleID::XueSheng)
        role = node->AddComponent<Student>();
    else if (id == RoleID::LaoShi)
        role = node->AddComponent<Teacher>();
    else
        role = node->AddComponent<Worker>();
    role->RoleId = id;
    if (GameManager* gm = GameManager::GetInstance()) gm->AddRole(id, role);
    return role;
}

Student* Spawner::CreateStudent(const Ondo::Data::StudentData* data, int pointIdx) {
    auto& random = GetEngine().GetRandom();
    if (data) {
        // Only the sex is read from the record for the look: sex 0 gives body 0, any other value
        // body 1 or 2, drawn anew on each load.
        const int body = data->sex == 0 ? 0 : random.Range(1, 3);
        EnsurePool();
        engine::Node* node = CreateModel(getFileName(RoleID::XueSheng, body), _activePool);
        if (!node) return nullptr;
        auto* student = node->AddComponent<Student>();
        student->RoleId = RoleID::XueSheng;
        student->InitBySaveData(*data);
        if (GameManager* gm = GameManager::GetInstance()) gm->AddRole(RoleID::XueSheng, student);
        return student;
    }
    // Drawn here instead of passing -1 on, because Sex has to match the body below: 0 gives Sex 0,
    // 1 and 2 give Sex 1.
    const int body = random.Range(0, 3);
    auto* student = dynamic_cast<Student*>(CreateRole(RoleID::XueSheng, false, pointIdx, body));
    if (!student) return nullptr;
    student->Init();
    // After Init, which starts every applicant as the male body.
    student->Sex = body != 0 ? 1 : 0;
    return student;
}

// Fills the first post found short and stops, so one call adds at most one worker. With 2 entries
// in a building and 1 worker counted there, one is created and the answer is true; with none short
// it is false.
bool Spawner::CreateWorker(RoleID roleID) {
    const auto* row = Ondo::Data::GameConfigManager::instance().RoleConfig.Get(roleID);
    GameManager* gm = GameManager::GetInstance();
    if (!row || !gm) return false;
    // A member reused between calls, so the regular ticks need not allocate a new list. Its
    // contents hold only until the next call.
    std::vector<Ondo::Data::BuildingData*>& buildings = _buildingScratch;
    Data::WorkManager::BuildingsOfFirstKind(row->targetBuildIds, buildings);
    for (size_t idx = 0; idx < buildings.size(); ++idx) {
        const auto bid = static_cast<Constant::BuildingID>(buildings[idx]->id);
        const int hired = static_cast<int>(std::count(
            buildings[idx]->workers.begin(), buildings[idx]->workers.end(), static_cast<int>(roleID)));
        if (hired > gm->GetWorkerAmountInBuilding(roleID, bid, static_cast<int>(idx))) {
            CreateWorker(roleID, bid, static_cast<int>(idx), false);
            return true;
        }
    }
    return false;
}

Role* Spawner::CreateWorker(RoleID id, Constant::BuildingID workBId, int workBIdx, bool isWorking) {
    auto* worker = dynamic_cast<Worker*>(CreateRole(id, false, -1, -1));
    if (!worker) return nullptr;
    // The post is set before either initialiser runs, so both can rely on it. Staff restored as on
    // duty take InitBySaveData, arriving staff take Init.
    worker->WorkBuildingId = workBId;
    worker->WorkBuildingIdx = workBIdx;
    if (isWorking)
        worker->InitBySaveData();
    else
        worker->Init();
    return worker;
}
