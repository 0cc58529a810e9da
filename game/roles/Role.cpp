#include "roles/Role.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "foundation/Global.h"
#include "roles/events/RoleEvent.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "foundation/Text.h"

// --- CustomAI ---

float CustomAI::CurrentSpeed() const {
    const engine::Vec3 v = velocity();
    return engine::Vec2(v.x, v.z).Length();
}

void CustomAI::Awake() {
    if (!m_role) m_role = GetNode()->GetComponent<Objects::Roles::Role>();
    if (!RController) RController = GetNode()->GetComponent<engine::nav::NavAvoidance>();
}

void CustomAI::Update() {
    NavAgent::Update();
    if (m_role && m_role->IsWalkSleeping()) m_role->WatchWalk();
}

void CustomAI::OnTargetReached() {
    NavAgent::OnTargetReached();
    if (!m_role) return;
    // The end of the path concerns a role asleep on its walk: its update checks what follows.
    m_role->WakeUp();
    // A destination is checked by the role's own frame update; only a directly set path reports here.
    if (destination == engine::Vec3::Zero()) m_role->ReachedCurrentTargetNode();
}

bool RoleHooks::InView(engine::Vec3 p) {
    if (Get().IsInView) return Get().IsInView(p);
    const engine::Camera* cam = engine::Camera::Main(Game::Current().Engine());
    if (!cam) return true;
    const engine::Vec3 v = cam->WorldToViewportPoint(p);
    return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

// --- AnimationTriggerEvent ---

void AnimationTriggerEvent::Start() {
    _leftHand = GetNode()->Find(LeftHandPath);
    _rightHand = GetNode()->Find(RightHandPath);
}

void AnimationTriggerEvent::TriggerEvent(std::string_view name) {
    if (!_rightHand) return;
    if (name == "PaiQiu") {
        RoleHooks::Particle("PaiQiu", _rightHand->Position());
    } else if (name == "TouLan") {
        engine::Node* roleNode = GetNode()->Parent() ? GetNode()->Parent() : GetNode();
        RoleHooks::Particle("TouLan", _rightHand->Position(), roleNode->Forward());
    }
}

namespace Objects::Roles {

namespace {

using Text::Split;
using Text::StartsWith;

bool IsWalkAni(std::string_view n) {
    using Constant::ActionName;
    return n == ActionName::Zou || n == ActionName::BaoZheZou || n == ActionName::TuoXiang ||
           n == ActionName::KangBao;
}

}  // namespace

int Role::CurrentSpeed = engine::anim::Animator::StringToHash("currentSpeed");

Role::~Role() = default;

engine::Node* Role::Model() const {
    return GetNode()->GetChild(0);
}

engine::Vec3 Role::Position() const {
    return GetNode()->Position();
}

void Role::Awake() {
    AI = GetNode()->GetComponent<CustomAI>();
    if (AI) {
        AI->m_role = this;
        if (!AI->RController) AI->RController = GetNode()->GetComponent<engine::nav::NavAvoidance>();
    }
    animator = GetNode()->GetComponentInChildren<engine::anim::Animator>(true);
    // Without an authored animator the role still needs one: one-shot actions end by its clock.
    if (!animator) animator = (Model() ? Model() : GetNode())->AddComponent<engine::anim::Animator>();
    InHandObjectDic.clear();
    if (engine::Node* model = Model()) {
        for (auto& child : model->Children())
            if (StartsWith(child->Name(), "Dj_")) InHandObjectDic.emplace_back(child->Name(), child.get());
    }
}

void Role::Start() {
    if (started_) return;
    started_ = true;
    m_FSM.Start(this);
}

void Role::OnDestroy() {
    // The agent may outlive the role: it must not ask it anything any more.
    if (AI && !AI->IsDestroyed() && AI->m_role == this) AI->m_role = nullptr;
    // Gone at the end of the frame, as the queue's hold on it: the ones behind move up.
    if (IsLeaving && m_CurrentRE)
        if (RE::MetaEvents::MetaEvent* me = m_CurrentRE->CurrentMetaEvent()) me->OnRoleLeaving();
    m_FSM.Destroy();
}

void Role::Init() {
    RegisterPointUid = 0;
}

void Role::Update() {
    walkSleep_ = false;
    const float dt = GetEngine().GetTime().deltaTime;
    UpdateTurn(dt);
    if (!Global::IsLoadDone()) return;
    ShowSpeed();
    if (isWishingChangeAni) {
        isWishingChangeAni = false;
        if (animator) {
            animator->Play(wishingAniName);
            const float maxSpeed = AI ? AI->maxSpeed : 5;
            if (IsWalkAni(wishingAniName))
                animator->speed = maxSpeed / 5;
            else if (wishingAniName == Constant::ActionName::Pao)
                animator->speed = maxSpeed / 10;
            else
                animator->speed = 1;
        }
    }
    if (AI && AI->destination != engine::Vec3::Zero() && m_CurrentRE &&
        Global::IsWithinOnYPlane(Position(), AI->destination, 1))
        m_CurrentRE->RoleReachedTarget();
    if (m_CurrentRE) m_CurrentRE->OnUpdate();
    m_FSM.Update();
}

void Role::SetRoleEvent(RE::RoleEvent* re) {
    if (re == m_CurrentRE) return;
    m_CurrentRE = re;
    if (re) re->OnEnter();
}

void Role::TransitionToEvent(RE::RoleEvent* re) {
    if (re == m_CurrentRE) return;
    WakeRole();
    // Nothing to finish first: start at once.
    if (!m_CurrentRE) {
        SetRoleEvent(re);
        return;
    }
    m_CurrentRE->_nextEvent = re;
    m_CurrentRE->isCompleting = true;
}

void Role::PlayAni(std::string_view actionName) {
    WakeRole();
    wishingAniName.assign(actionName);
    isWishingChangeAni = true;
}

void Role::ReachedCurrentTargetNode() {
    if (m_CurrentRE) m_CurrentRE->RoleReachedTarget();
}

bool Role::IsIdle() const {
    return RegisterPointUid != 0 && (!m_CurrentRE || m_CurrentRE->IsCanChangeRE()) && !IsInRoom;
}

const std::string& Role::GetObjectShow() const {
    static const std::string kNone;
    for (auto& [name, node] : InHandObjectDic)
        if (node && node->ActiveSelf()) return name;
    return kNone;
}

engine::Node* Role::AttachPoint(std::string_view code) const {
    engine::Node* model = Model();
    if (!model) return nullptr;
    if (code == "LHAND") return model->Find(bipPointSts[0]);
    if (code == "RHAND") return model->Find(bipPointSts[1]);
    if (code == "SPINE") return model->Find(bipPointSts[2]);
    return nullptr;
}

void Role::SetObjectShow(std::string_view name) {
    if (name.empty()) return;
    for (auto& [n, node] : InHandObjectDic)
        if (node) node->SetActive(false);
    if (name == NothingObj) return;

    std::string_view choice = name;
    if (name.find('|') != std::string_view::npos) {
        int lv = 1;
        GameManager* gm = GameManager::GetInstance();
        if (Objects::Item* item = gm ? gm->GetItem(TargetUid) : nullptr) lv = item->Lv;
        const int parts = static_cast<int>(Text::PieceCount(name, '|'));
        choice = Text::Piece(name, '|', static_cast<size_t>(std::clamp(lv - 1, 0, parts - 1)));
    }
    // An object shown before is found by name without building anything; a new one is made once.
    Text::ForEachPiece(choice, ',', [&](std::string_view piece) {
        if (piece.empty()) return true;
        auto known = std::find_if(InHandObjectDic.begin(), InHandObjectDic.end(),
                                  [&](auto& e) { return e.first == piece; });
        if (known != InHandObjectDic.end() && known->second) {
            known->second->SetActive(true);
            return true;
        }
        const std::string objName(piece);
        std::vector<std::string> code = Split(objName, '_');
        if (code.size() < 3) return false;
        std::string folder;
        if (code[2] == "LHAND")
            folder = "LHAND";
        else if (code[2] == "RHAND")
            folder = "RHAND";
        else if (code[2] == "SPINE")
            folder = "SPIN";
        else {
            engine::Log::Warning("携带物挂点未知: {}", objName);
            return true;
        }
        engine::Node* at = AttachPoint(code[2]);
        if (!at) {
            engine::Log::Warning("携带物挂点不存在: {} ({})", objName, code[2]);
            return true;
        }
        const std::string path = "Prefabs/InHandObjects/" + folder + "/" + objName;
        engine::Node* obj = nullptr;
        try {
            obj = GetEngine().InstantiatePrefab(path, at);
        } catch (const engine::ContentError& e) {
            engine::Log::Error("携带物资源加载失败: {} {}", path, e.what());
            return true;
        }
        obj->SetName(objName);
        obj->SetLocalPosition(engine::Vec3::Zero());
        obj->SetActive(true);
        if (known != InHandObjectDic.end())
            known->second = obj;
        else
            InHandObjectDic.emplace_back(objName, obj);
        return true;
    });
}

void Role::PlaceAt(engine::Vec3 pos) {
    WakeRole();
    if (AI)
        AI->Teleport(pos);
    else
        GetNode()->SetPosition(pos);
}

void Role::PlaceAt(engine::Vec3 pos, engine::Quat rot) {
    PlaceAt(pos);
    GetNode()->SetRotation(rot);
}

void Role::TurnTo(engine::Quat rot, float seconds, std::function<void()> done) {
    WakeRole();
    turnDone_ = nullptr;
    if (seconds <= 0) {
        GetNode()->SetRotation(rot);
        if (done) done();
        return;
    }
    turnFrom_ = GetNode()->Rotation();
    turnTo_ = rot;
    turnTime_ = seconds;
    turnElapsed_ = 0;
    turnDone_ = std::move(done);
}

void Role::SleepRole(double due) {
    walkSleep_ = walkSlept_ = false;
    SleepUntil(due);
    if (AI) AI->SleepUntil(due);
    if (animator) animator->SleepUntil(due);
}

void Role::WakeRole() {
    WakeUp();
    if (AI) AI->WakeUp();
    if (animator) animator->WakeUp();
}

void Role::WakeAll() {
    GameManager* gm = GameManager::GetInstance();
    if (!gm) return;
    for (auto& [id, list] : gm->RoleDic)
        for (auto* r : list)
            if (auto* role = dynamic_cast<Role*>(r); role && !role->IsDestroyed()) role->WakeRole();
}

void Role::OnWoken(uint64_t missedFrames) {
    // The agent kept the walk's watch up to date meanwhile.
    if (std::exchange(walkSlept_, false)) return;
    if (m_CurrentRE) m_CurrentRE->CatchUpQuiet(missedFrames, GetEngine().GetTime().deltaTime);
}

void Role::RestFor(uint64_t frames) {
    // A shorter quiet stretch is not worth a sleep.
    constexpr uint64_t kMinRestFrames = 3;
    if (frames < kMinRestFrames) return;
    const engine::Time& time = GetEngine().GetTime();
    // Half a frame short of the frame the clock acts in, so that rounding cannot make it late.
    SleepRole(time.time + (static_cast<double>(frames) + 0.5) * time.deltaTime);
}

void Role::TrySleepOnWalk() {
    if (!RestAllowed() || IsAsleep() || !AI || !AI->canMove || !AI->hasPath() || !m_CurrentRE) return;
    if (turnTime_ > 0 || isWishingChangeAni || !m_CurrentRE->WaitsForArrival()) return;
    // The walking body loops its animation with no switch pending: its update only watches for a stuck walk.
    if (m_FSM.activeState != &m_FSM.walk || m_FSM.walk.IsExiting()) return;
    if (animator && !animator->CurrentStateLoops()) return;
    if (!WalkStaysQuiet()) return;
    const engine::Time& time = GetEngine().GetTime();
    // The agent wakes the role when the walk needs it; the due time only bounds the sleep.
    SleepUntil(time.time + static_cast<double>(RE::RoleEvent::kMaxQuietFrames) * time.deltaTime);
    walkSleep_ = walkSlept_ = true;
}

Role::SpeedChange Role::SpeedChangeFor(bool settled, bool hurrying, int minute) const {
    if (!AI) return SpeedChange::None;
    if (settled) {
        if (AI->maxSpeed > 15) return SpeedChange::Normal;
        return hurrying ? SpeedChange::Settle : SpeedChange::None;
    }
    // The later in the hour, the shorter the distance that is worth hurrying.
    const float t = 246.f - 250.f * static_cast<float>(minute) / 60.f;
    const float remaining = AI->remainingDistance();
    if (hurrying) return AI->maxSpeed > 15 && remaining < t ? SpeedChange::Normal : SpeedChange::None;
    return AI->maxSpeed < 11 && remaining > t ? SpeedChange::Hurry : SpeedChange::None;
}

void Role::ShowSpeed() {
    if (!animator || !AI) return;
    // Written only when it changes: the animator's parameter table is cold memory for a walker.
    const float speed = AI->CurrentSpeed();
    if (speed == shownSpeed_) return;
    shownSpeed_ = speed;
    animator->SetFloat(CurrentSpeed, speed);
}

void Role::WatchWalk() {
    if (!walkSleep_) return;
    // A destroyed role has left the wake schedule: it is not asleep.
    if (!IsAsleep()) {
        walkSleep_ = false;
        return;
    }
    ShowSpeed();
    // In the order the frame update reads them, the stuck watch last: it counts the frame when quiet.
    const engine::Vec3 pos = Position();
    const bool arrived =
        AI && AI->destination != engine::Vec3::Zero() && Global::IsWithinOnYPlane(pos, AI->destination, 1);
    if (Global::IsLoadDone() && !arrived && WalkStaysQuiet() &&
        m_FSM.walk.WatchFrame(pos, GetEngine().GetTime().deltaTime))
        return;
    walkSleep_ = false;
    // Later in this frame's pass than the agent: the role acts in this very frame.
    WakeUp();
}

bool Role::IsBodyStill() const {
    if (turnTime_ > 0 || isWishingChangeAni || !AI || AI->canMove) return false;
    if (!(AI->velocity() == engine::Vec3::Zero())) return false;
    const FSM::FSMState* state = m_FSM.activeState;
    if (!state || state->IsExiting()) return false;
    return !animator || animator->CurrentStateLoops();
}

void Role::UpdateTurn(float dt) {
    if (turnTime_ <= 0) return;
    turnElapsed_ += dt;
    const float t = std::min(1.f, turnElapsed_ / turnTime_);
    // Turn about the vertical axis only: roles stay upright.
    const engine::Vec3 a = turnFrom_ * engine::Vec3::Forward(), b = turnTo_ * engine::Vec3::Forward();
    const float ya = std::atan2(a.x, a.z), yb = std::atan2(b.x, b.z);
    float d = yb - ya;
    while (d > 3.14159265f) d -= 6.2831853f;
    while (d < -3.14159265f) d += 6.2831853f;
    const float yaw = (ya + d * t) * 57.2957795f;
    GetNode()->SetRotation(t >= 1 ? turnTo_ : engine::Quat::Euler(0, yaw, 0));
    if (t >= 1) {
        turnTime_ = 0;
        auto done = std::move(turnDone_);
        turnDone_ = nullptr;
        if (done) done();
    }
}

}  // namespace Objects::Roles
