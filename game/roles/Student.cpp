/*
 * Runs a student from applicant to graduate or drop-out: properties fall hourly, visits to rooms
 * raise them, and their values decide buffs, the next room and the way out. RunStudentsHourly
 * applies the decay and re-ranks the room kinds; Update walks that ranking each frame unless
 * nothing it depends on has changed. An accepted kind waits for the current event to end, then
 * ContinueRoomChange picks a room and starts the routine event. Items feed back through the
 * PropertyAddByItem family, which scales gains by the buffs held. IsRegistered gates nearly all of
 * this, so graduation and drop-out clear it before anything else.
 */
#include "roles/Student.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "roles/events/RE_Leave.h"
#include "roles/events/RE_StudentRoutine.h"
#include "roles/events/RE_StudentSpecial.h"
#include "roles/RoomChoice.h"
#include "time/TimeManager.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/Room.h"

namespace Objects::Roles {

using namespace Constant;
using engine::Log;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;
using Ondo::Data::ValueMap;
using PropertyName = Student::PropertyName;
using LimitType = Student::LimitType;

namespace {

// Ceiling for gains in addProperty, the study value at which Update graduates the student, and the
// full length of the progress bars.
constexpr float kMax = Config::STUDENT_PORPERTY_MAX;
// Below this the weakest property shows a face and ranks its rooms first.
constexpr float kWeakValue = 100;
// The floor lies above the 15 that TryRest accepts, so a student still at a hurrying speed never
// goes to rest.
constexpr float kHurrySpeedFloor = 16, kHurrySpeedCeil = 25;
constexpr float kTutorialOutsideSpeed = 20;
constexpr int kTutorialStep = 1;

// The properties that decay hourly and carry buffs. Study is left out, so it neither falls with
// the hour nor gets a buff of its own.
constexpr PropertyName kFour[] = {PropertyName::Clean, PropertyName::Satiety, PropertyName::Mood,
                                  PropertyName::Health};
// The four above and study.
constexpr size_t kPropertyKinds = std::size(kFour) + 1;

GameManager* World() {
    return GameManager::GetInstance();
}

bool IsTutorialStep() {
    return GameDataManager::instance().GetGuideStepId() == kTutorialStep;
}


// Installed as the hourly hook by Awake. Decay comes before the ranking, because
// CheckEventPriority looks for the weakest property and must see this hour's values.
void RunStudentsHourly() {
    GameManager* gm = World();
    if (!gm) return;
    const auto* list = gm->RoleDic.Get(RoleID::XueSheng);
    if (!list) return;
    // A drop-out may change the roster: the hour runs over a copy, kept for the next hour.
    static thread_local std::vector<RoleBase*> students;
    students.assign(list->begin(), list->end());
    for (auto* r : students) {
        auto* s = dynamic_cast<Student*>(r);
        // Applicants stay in the same roster but do not decay; their properties keep the defaults
        // until they register.
        if (!s || !s->IsRegistered) continue;
        s->WakeRole();
        s->PropertyReduceByHour();
        s->CheckEventPriority();
    }
}

}  // namespace

// --- Property ---

void Student::Property::SetProperty(const std::vector<float>& list) {
    // The order of the list is the order of the saved record: clean, satiety, mood, health, study.
    // A shorter list leaves the remaining fields as they were, and values past the fifth are
    // ignored.
    float* fields[] = {&Clean, &Satiety, &Mood, &Health, &Study};
    for (size_t i = 0; i < list.size() && i < 5; ++i) *fields[i] = list[i];
}

// Hands out the field itself, so that reading, gains and losses share one switch. Callers must
// expect null for a name outside the five.
float* Student::Property::Get(PropertyName name) {
    switch (name) {
        case PropertyName::Clean:
            return &Clean;
        case PropertyName::Satiety:
            return &Satiety;
        case PropertyName::Mood:
            return &Mood;
        case PropertyName::Health:
            return &Health;
        case PropertyName::Study:
            return &Study;
        default:
            return nullptr;
    }
}

// Casting const away only reuses the switch in Get; nothing is written through the pointer. An
// unknown name reads as 0.
float Student::Property::Value(PropertyName name) const {
    const float* p = const_cast<Property*>(this)->Get(name);
    return p ? *p : 0.f;
}

// --- Life cycle ---

Student::Student() {
    RoleId = RoleID::XueSheng;
    // Each slot must hold exactly the type that Routine(), Special() and Leave() cast to, since
    // those casts are unchecked. The student owns the three events, and m_CurrentRE merely points
    // at one of them.
    _reDic[static_cast<size_t>(REName::Routine)] = std::make_unique<RE::RE_StudentRoutine>(this);
    _reDic[static_cast<size_t>(REName::Special)] = std::make_unique<RE::RE_StudentSpecial>(this);
    _reDic[static_cast<size_t>(REName::Leave)] = std::make_unique<RE::RE_Leave>(this);
    // At most one buff per property, and the two alarms; an entry per activity.
    _buffs.reserve(std::size(kFour) + 2);
    _rePriorityList.reserve(GameConfigManager::instance().StudentActivity.size());
}

Student::~Student() {
    // The routines die with the student; the role must not point at them any more.
    m_CurrentRE = nullptr;
    // The focus is a plain global pointer set by OnTap; left alone it would outlive the student.
    if (Global::FocusRole() == this) Global::FocusRole() = nullptr;
}

void Student::Awake() {
    Role::Awake();
    RoleId = RoleID::XueSheng;
    property = Property::Default();
    if (AI) {
        AI->maxSpeed = NormalSpeed();
        AI->maxAcceleration = 5 * AI->maxSpeed;
    }
    // Each student that awakes assigns the same function, so repeating it changes nothing, and the
    // hook is in place as soon as one student exists.
    TimeManager::StudentsHourly() = RunStudentsHourly;
}

// The target room must be known before the first event is entered. An event that was set before
// Start is only entered here; otherwise the routine becomes the current one.
void Student::Start() {
    Role::Start();
    TargetRoomId = IsRegistered ? RoomID::BedRoom : RoomID::RegisterRoom;
    if (m_CurrentRE)
        m_CurrentRE->OnEnter();
    else
        SetRoleEvent(Routine());
}

// Puts the student back to a fresh applicant. InitBySaveData calls it first and then overwrites
// the parts a registered student has, so a field reset here must be restored there if it is saved.
void Student::Init() {
    Role::Init();
    RegisterPointUid = 0;
    IsRegistered = false;
    property = Property::Default();
    Sex = 0;
    IsInRoom = false;
    IsInSchool = false;
    _deadCutDown = 0;
    // The chef's outfit is a child of the shared model and shows only on the ChuShi map; models
    // without that child are left alone.
    if (engine::Node* model = Model())
        if (engine::Node* chef = model->Find("Npc_Chushi"))
            chef->SetActive(Global::curMapID() == MapID::ChuShi);
    const int pick = GetEngine().GetRandom().Range(0, 2);
    SetObjectShow(pick == 0 ? "Dj_006_SPINE_MADAI" : "Dj_005_RHAND_LGXIANG");
}

// IsRegistered, the bed and the properties have to be set before the two checks at the end, which
// read them. With no game manager or no such room the student keeps its position but is otherwise
// restored.
void Student::InitBySaveData(const Ondo::Data::StudentData& data) {
    Init();
    IsRegistered = true;
    RegisterPointUid = data.registerUid;
    property.SetProperty(data.property);
    IsInRoom = true;
    IsInSchool = true;
    Sex = data.sex;
    if (GameManager* gm = World()) {
        if (const Room* room = gm->GetRoom(data.registerUid)) {
            const engine::Node* focus = room->FocusTransform ? room->FocusTransform : room->GetNode();
            engine::Vec3 at = focus->Position();
            // The focus point of a room may lie off the walkable area, so the student is moved to
            // the nearest walkable point; if none is found it stands on the focus point itself.
            const auto nearest = GetEngine().GetNav().NearestWalkable(at);
            if (nearest.found) at = nearest.point;
            PlaceAt(at);
        }
    }
    // Replaces the object that Init has just drawn for an applicant.
    SetObjectShow(std::string(NothingObj));
    // Buffs are not part of the record: they are worked out again from the restored properties.
    CheckBuff();
    CheckEventPriority();
}

// Null for a name beyond the table, which the three typed getters pass on unchanged.
RE::RoleEvent* Student::GetRE(REName name) const {
    const auto i = static_cast<size_t>(name);
    return i < _reDic.size() ? _reDic[i].get() : nullptr;
}
RE::RE_StudentRoutine* Student::Routine() const {
    return static_cast<RE::RE_StudentRoutine*>(GetRE(REName::Routine));
}
RE::RE_StudentSpecial* Student::Special() const {
    return static_cast<RE::RE_StudentSpecial*>(GetRE(REName::Special));
}
RE::RE_Leave* Student::Leave() const {
    return static_cast<RE::RE_Leave*>(GetRE(REName::Leave));
}

// Base speed of 10 times the card factor, read anew at each call. A changed factor therefore
// reaches AI only when a speed is next set.
float Student::NormalSpeed() const {
    return 10 * CardSystem::GetStudentSpeedFactor();
}

// Needs a built room in a built building with at least one bought item (level above 0) that has a
// point for students. Where the event table lists starting items, that item must be one of them: a
// room with only a bought lamp does not count if the row lists just the desk.
bool Student::IsUsableRoom(const Room& room) {
    const Building* b = room.GetParent();
    if (!room.IsBuilt || !b || !b->IsBuilt) return false;
    // A room whose items are all unbought would only send the student back to its queue.
    const auto* row = GameConfigManager::instance().EventConfig.Get(room.id);
    for (const Item* item : room.items) {
        if (!item || item->Lv <= 0 || !item->GetPoint(RoleID::XueSheng)) continue;
        if (!row || row->startTargetItemIds.empty()) return true;
        const auto& starts = row->startTargetItemIds;
        if (std::find(starts.begin(), starts.end(), static_cast<int>(item->id)) != starts.end()) return true;
    }
    return false;
}

// --- Frame update ---

void Student::Update() {
    // The order of the steps matters: the tutorial overrides everything, a special event pauses
    // the rest, leaving comes before choosing a room, and resting comes last because it relies on
    // the outcome of the others.
    Role::Update();
    if (IsDestroyed() || !Global::IsLoadDone() || !IsRegistered) return;

    if (IsTutorialStep()) {
        // Asked every frame, yet harmless: once the student is on a running visit of this kind,
        // changeRoomTarget keeps it and returns.
        changeRoomTarget(RoomType::SuShe);
        if (AI) {
            AI->maxSpeed = IsInRoom ? NormalSpeed() : kTutorialOutsideSpeed;
            AI->maxAcceleration = (IsInRoom ? 5 : 10) * AI->maxSpeed;
            // The outside value is the hurry formula at speed 20: 0.8 * 0.3 + 0.5 = 0.74, against
            // 0.5 inside a room.
            if (AI->RController) AI->RController->priority = IsInRoom ? 0.5f : 20.f / 25.f * 0.3f + 0.5f;
        }
        return;
    }
    // While a special event runs, the drop-out count-down neither advances nor resets, and neither
    // graduation nor a new room is considered.
    if (m_CurrentRE == Special()) return;

    // Frame time, so a sped-up game counts down as fast as it runs.
    if (property.Health <= 0 || property.Mood <= 0) {
        // One count serves both alarms: health at 0 followed directly by mood at 0 goes on
        // counting. It restarts only after a frame with both above 0.
        _deadCutDown += GetEngine().GetTime().deltaTime;
        if (_deadCutDown > kDeadSeconds) {
            tuiXue();
            // The student is unregistered and on its way out by now; going on would choose a room
            // for it.
            return;
        }
    } else {
        _deadCutDown = 0;
    }
    if (property.Study >= kMax) {
        biYe();
        return;
    }
    UpdateSpeed();

    ChooseRoomKind();
    TryRest();
    TrySleepOnWalk();
}

// True when Update would do nothing but repeat itself for a student on the move. A new step in
// Update that can act during a walk needs its condition here too, or it would be missed.
bool Student::WalkStaysQuiet() const {
    // The parts of the frame update above that may act on a walk: all of them read without changing.
    if (!IsRegistered || m_CurrentRE != Routine()) return false;
    if (property.Health <= 0 || property.Mood <= 0 || property.Study >= kMax || IsTutorialStep()) return false;
    const TimeManager& tm = *TimeManager::GetInstance();
    // Asked only of a walk under way, whose routine has not ended (a routine ends only in the role's
    // own update): the routine's flag, in memory the walk does not touch otherwise, need not be read.
    return DueSpeedChange(tm) == SpeedChange::None && ChoiceRepeatsItself(CurrentChoiceKey(tm, false));
}

// Two cases may be skipped under an equal key: the last choice asked for no change, or it asked
// for one and the current event is already completing, so that asking again would only register
// the same ending.
bool Student::ChoiceRepeatsItself(const ChoiceKey& key) const {
    if (key != _choiceKey) return false;
    // Asked again, an ending the routine has not taken yet is asked for with the same room kind.
    return _choiceKnown || (_choiceAwaitsEnd && m_CurrentRE && m_CurrentRE->isCompleting);
}

// Gathers what a choice depends on, so that comparing two keys replaces running the choice. A new
// input to TryDomain must either join the key or raise one of its serials, or students would keep
// acting on an old answer.
Student::ChoiceKey Student::CurrentChoiceKey(const TimeManager& tm, bool completed) const {
    return {RoomChoice::Serial(), _choiceSerial, tm.TablesSerial(), m_CurrentRE, tm.GetCurrentHour(),
            TargetRoomId, completed};
}

void Student::ChooseRoomKind() {
    // The same answers to the same questions: a choice that changed nothing last time would change
    // nothing again until the hour, the kept room answers, the ranking, the cool-downs or the visit move.
    const ChoiceKey key = CurrentChoiceKey(*TimeManager::GetInstance(), m_CurrentRE && m_CurrentRE->isCompleted);
    if (ChoiceRepeatsItself(key)) return;
    // changeRoomTarget sets these again if one of the domains asks for a change.
    _choiceActed = _choiceAwaitsEnd = false;
    // A claim may re-rank the list: the choice runs over this frame's order, copied into a buffer that
    // the student keeps (so the copy does not allocate).
    _choiceScratch.clear();
    // Only the room kind and its limit are copied; the first domain that claims the student ends
    // the loop, so a lower rank is tried only when those above refuse.
    for (const REDomain& d : _rePriorityList) _choiceScratch.emplace_back(d.RoomType, d.LimitType);
    for (size_t i = 0; i < _choiceScratch.size(); ++i)
        if (TryDomain(_choiceScratch[i].first, _choiceScratch[i].second)) break;
    // A change asked for is asked again next frame, as the routine may not have taken it yet.
    _choiceKnown = !_choiceActed;
    // The key was taken before the choice. If the choice itself moved a serial or the target room,
    // the next comparison fails and the choice runs again.
    _choiceKey = key;
}

void Student::TryRest() {
    // Every part of the frame update above must be sure to repeat itself: the choice of a room kind
    // changes only with the hour, a build, a level-up, a hire or a buff, and each of those wakes
    // every role; the speed holds inside a room; a student short of mood or health counts down.
    if (!RestAllowed() || !IsInRoom || m_CurrentRE != Routine()) return;
    // Normal speed is 10 times the card factor, so factors up to 1.5 still pass, while a hurrying
    // student at 16 or more does not.
    if (!AI || AI->maxSpeed > 15 || !IsBodyStill()) return;
    if (property.Health <= 0 || property.Mood <= 0 || property.Study >= kMax) return;
    // The routine knows how many frames it can go without acting, so it sets the length of the
    // rest; WakeRole, called by gains and losses, ends it early.
    RestFor(Routine()->QuietFrames(GetEngine().GetTime().deltaTime));
}

// Undoes the acceleration and the avoidance priority of a hurry together with its speed; with a
// card factor of 1 this gives speed 10 and acceleration 50.
void Student::SetNormalSpeed() {
    if (!AI) return;
    AI->maxSpeed = NormalSpeed();
    AI->maxAcceleration = 5 * AI->maxSpeed;
    if (AI->RController) AI->RController->priority = 0.5f;
}

// A student bound for its bedroom is treated like one already in a room. Kept free of side effects
// so that WalkStaysQuiet can ask the same question as UpdateSpeed.
Student::SpeedChange Student::DueSpeedChange(const TimeManager& tm) const {
    return SpeedChangeFor(IsInRoom || TargetRoomId == RoomID::BedRoom, _isComputeSpeed, tm.GetCurrentMinute());
}

void Student::UpdateSpeed() {
    switch (DueSpeedChange(*TimeManager::GetInstance())) {
        case SpeedChange::None:
            return;
        // Drops the hurry mark but leaves speed and acceleration as they are.
        case SpeedChange::Settle:
            _isComputeSpeed = false;
            return;
        case SpeedChange::Normal:
            _isComputeSpeed = false;
            SetNormalSpeed();
            return;
        case SpeedChange::Hurry:
            // Remembers that a speed has been drawn; DueSpeedChange takes it into account from the
            // next frame on.
            _isComputeSpeed = true;
            AI->maxSpeed = GetEngine().GetRandom().Range(kHurrySpeedFloor, kHurrySpeedCeil);
            AI->maxAcceleration = 10 * AI->maxSpeed;
            // Faster walkers get more right of way: 16 gives 0.692 and 25 gives 0.8, against 0.5
            // at normal speed.
            if (AI->RController) AI->RController->priority = AI->maxSpeed / 25.f * 0.3f + 0.5f;
            return;
    }
}

// Tells whether the current event, whichever of the three it is, has not completed; it does not
// check that it is the routine.
bool Student::IsRoutineRunning() const {
    return m_CurrentRE && !m_CurrentRE->isCompleted;
}

// True means the kind claims the student, either by asking for a change or because the student is
// still on such a visit. The second case keeps lower-ranked kinds from pulling it away once the
// limit has been used up.
bool Student::TryDomain(RoomType type, LimitType limit) {
    const bool stayingHere = CurRoomType() == type && IsRoutineRunning();
    // The visit is noted by the callback, not at once: if ContinueRoomChange drops the change, the
    // limit is not used up. The raised serial makes the next frame choose again with the new
    // entry.
    auto record = [this, type](int idx) {
        return [this, type, idx] {
            _LimitDic[type] = idx;
            ++_choiceSerial;
        };
    };
    int idx = -1;
    switch (limit) {
        case LimitType::NoLimit:
            return changeRoomTarget(type);
        case LimitType::TimeLineLimit: {
            if (!TimeManager::GetInstance()->IsBusiness(type, idx)) return false;
            auto it = _LimitDic.find(type);
            // One visit per opening: with 0 recorded, opening 1 starts a new visit, while opening
            // 0 again is claimed only as long as that visit runs.
            if (it == _LimitDic.end() || it->second != idx) return changeRoomTarget(type, record(idx));
            return stayingHere;
        }
        case LimitType::OneDayLimit: {
            if (!TimeManager::GetInstance()->IsBusiness(type, idx)) return false;
            // Here the mere presence of an entry blocks a second visit, whatever opening it was
            // noted for.
            if (!_LimitDic.contains(type)) return changeRoomTarget(type, record(idx));
            return stayingHere;
        }
        case LimitType::HourLimit: {
            // A kind never visited counts as free: the first visit starts the cool-down.
            auto it = _LimitDic.find(type);
            // The entry holds the hours left. PropertyReduceByHour counts them down, and at 0 the
            // kind is free again.
            if (it == _LimitDic.end() || it->second == 0)
                return changeRoomTarget(type, record(kHourLimitHours));
            return stayingHere;
        }
    }
    return false;
}

RoomType Student::CurRoomType() const {
    // Room kinds are fixed once the tables are read; an unknown room is asked (and reported) again.
    if (_curRoomTypeKnown && _curRoomTypeOf == TargetRoomId) return _curRoomType;
    const RoomType t = GameConfigManager::instance().GetRoomType(TargetRoomId);
    _curRoomTypeKnown = t != RoomType::Default;
    _curRoomTypeOf = TargetRoomId;
    _curRoomType = t;
    return t;
}

// --- Ranking ---

Student::PropertyName Student::LowestProperty() const {
    // The comparisons are strict, so a tie goes to the earlier of clean, satiety, mood, health.
    // With mood and health both at 30 and the others higher, health fails its test and mood is
    // returned.
    const float c = property.Clean, s = property.Satiety, m = property.Mood, h = property.Health;
    if (h < std::min({c, s, m})) return PropertyName::Health;
    if (m < std::min(c, s)) return PropertyName::Mood;
    if (s < c) return PropertyName::Satiety;
    return PropertyName::Clean;
}

Student::PropertyName Student::HighestProperty() const {
    // Ties are settled as in LowestProperty: four equal values give Clean.
    const float c = property.Clean, s = property.Satiety, m = property.Mood, h = property.Health;
    if (h > std::max({c, s, m})) return PropertyName::Health;
    if (m > std::max(c, s)) return PropertyName::Mood;
    if (s > c) return PropertyName::Satiety;
    return PropertyName::Clean;
}

// Builds the order in which ChooseRoomKind tries the kinds, lowest Priority first. It has to run
// again whenever properties, registration or usable rooms change, as the list is not refreshed on
// reading.
void Student::CheckEventPriority() {
    const PropertyName low = LowestProperty();
    const PropertyName high = HighestProperty();
    const float m = std::min({property.Clean, property.Satiety, property.Mood, property.Health});
    // With a weak property, or outside the first class period, kinds that serve the lowest
    // property move forward: a row priority of 300 becomes -200. Otherwise kinds that serve the
    // highest property move back, to 800, since they are needed least.
    const bool weakFirst = m < kWeakValue || !TimeManager::GetInstance()->IsOpenedSchedule(
                                                 TimeManager::ScheduleType::ShangKe, 0);
    // The list's entries are rewritten in place, so that their lists of properties keep their room.
    size_t n = 0;
    for (const auto& [type, row] : GameConfigManager::instance().StudentActivity) {
        // The registration room is of use to applicants only.
        if (IsRegistered && type == RoomType::BaoDaoShi) continue;
        if (!RoomChoice::HasUsableRoom(type)) continue;
        if (n == _rePriorityList.size()) _rePriorityList.emplace_back();
        REDomain& d = _rePriorityList[n++];
        d.RoomType = type;
        d.PropertyNames.clear();
        // The shuffle below moves these lists between entries: each gets room for every property once.
        d.PropertyNames.reserve(std::max(kPropertyKinds, row.targetProperties.size()));
        for (int p : row.targetProperties) d.PropertyNames.push_back(static_cast<PropertyName>(p));
        d.Priority = row.priority;
        d.LimitType = static_cast<LimitType>(row.roomLimitType);
        auto serves = [&d](PropertyName name) {
            return std::find(d.PropertyNames.begin(), d.PropertyNames.end(), name) != d.PropertyNames.end();
        };
        if (weakFirst) {
            if (serves(low)) d.Priority -= 500;
        } else if (serves(high)) {
            d.Priority += 500;
        }
    }
    // Cuts off entries left from a longer list of an earlier call.
    _rePriorityList.resize(n);
    // Makes the kept choice stale, so the next frame walks the new order.
    ++_choiceSerial;
    // Shuffled before a stable sort, kinds of equal priority end up in random order, and students
    // do not all head for the same one.
    Global::Shuffle(_rePriorityList);
    // A stable insertion sort: the list is short, and std::stable_sort takes its buffer from the heap.
    for (size_t i = 1; i < n; ++i)
        for (size_t j = i; j > 0 && _rePriorityList[j].Priority < _rePriorityList[j - 1].Priority; --j)
            std::swap(_rePriorityList[j], _rePriorityList[j - 1]);
}

// --- Change of room kind ---

bool Student::changeRoomTarget(RoomType roomType, std::function<void()> cb) {
    // False lets ChooseRoomKind go on to the next kind; the result is true both for a change asked
    // for and for a visit that is kept.
    if (!RoomChoice::HasCandidateRoom(roomType)) return false;
    // Already on such a visit: keep it. A visit of the kind that has ended starts again.
    if (roomType == CurRoomType() && IsRoutineRunning()) return true;
    _choiceActed = true;
    // With a current event the change happens only at its end, so ChoiceRepeatsItself may treat
    // the request as standing while that event completes.
    _choiceAwaitsEnd = m_CurrentRE != nullptr;
    if (!m_CurrentRE) {
        ContinueRoomChange(roomType, std::move(cb));
        return true;
    }
    // The change waits for the routine's end; a later change replaces it, as the routine keeps one
    // ending. Kept here so that the ending's callback is small enough not to allocate.
    _pendingRoomType = roomType;
    // Moved now and moved out again when the ending runs, so the callback is passed on at most
    // once per request.
    _pendingRoomCallback = std::move(cb);
    m_CurrentRE->EndingEvent([this] { ContinueRoomChange(_pendingRoomType, std::move(_pendingRoomCallback)); });
    return true;
}

void Student::ContinueRoomChange(RoomType roomType, std::function<void()> cb) {
    // The ending may come much later: by then the student may have graduated, dropped out or
    // entered a special event, and the change no longer applies.
    if (IsDestroyed() || !IsRegistered || m_CurrentRE != Routine()) return;
    // The bed's uid leads to the building the student lives in, which decides the dormitories open
    // to it.
    const uint32_t home = Global::GetBuildingUid(RegisterPointUid);
    if (!World()) return;
    const std::vector<RoomChoice::Sendable>& sendable = RoomChoice::SendableRooms(roomType);
    // A dormitory's rooms are for the students who live in it.
    auto open = [home](const RoomChoice::Sendable& s) {
        const Building* b = s.room->GetParent();
        return b->id != BuildingID::Dormitory || Global::GetBuildingUid(b->Uid) == home;
    };
    const RoomChoice::Sendable* best = nullptr;
    // A negative CompareTo puts a room before the best so far; on a tie the earlier room in the
    // list stays.
    for (const RoomChoice::Sendable& s : sendable)
        if (open(s) && (!best || s.room->CompareTo(*best->room, s.desks, best->desks) < 0)) best = &s;
    // Nothing to go to (say, the kind stands only in another dormitory): the change is dropped.
    if (!best) {
        Log::Warning("没有可去的房间:{}", NameOrNumber(roomType));
        return;
    }
    Room* target = best->room;
    const auto sameKind = std::count_if(sendable.begin(), sendable.end(), [&](const RoomChoice::Sendable& s) {
        return open(s) && s.room->id == target->id;
    });
    // The student is counted as expected only if no other open room shares the target's id. With
    // two such rooms the count is left alone.
    if (sameKind == 1) target->WillEnterRoleNum += 1;
    // Only the room's id is kept, not the room picked here. It must be set before the event
    // starts, because CurRoomType derives the kind of the visit from it.
    TargetRoomId = target->id;
    Routine()->StartEvent(std::move(cb));
}

// --- Hourly decay and buffs ---

Buff Student::GoodBuffOf(PropertyName name) {
    // Study has no buff and yields NoBuff, which addBuff ignores.
    switch (name) {
        case PropertyName::Clean:
            return Buff::GanJing;
        case PropertyName::Satiety:
            return Buff::BaoShi;
        case PropertyName::Mood:
            return Buff::YuYue;
        case PropertyName::Health:
            return Buff::JianKang;
        default:
            return Buff::NoBuff;
    }
}

Buff Student::BadBuffOf(PropertyName name) {
    switch (name) {
        case PropertyName::Clean:
            return Buff::LaTa;
        case PropertyName::Satiety:
            return Buff::JiE;
        case PropertyName::Mood:
            return Buff::JuSang;
        case PropertyName::Health:
            return Buff::ShengBing;
        default:
            return Buff::NoBuff;
    }
}

// A bad buff doubles the loss: satiety at 10 falls to 6 with JiE and to 8 without. CheckBuff
// follows the losses, so a buff gained this hour costs extra only from the next one.
void Student::PropertyReduceByHour() {
    for (PropertyName name : kFour) reduceProperty(name, HasBuff(BadBuffOf(name)) ? 4.f : 2.f);
    CheckBuff();
    ++_choiceSerial;
    // Every HourLimit cool-down runs down, not only the current kind's: a kind left behind would
    // otherwise stay locked for good.
    const auto& table = GameConfigManager::instance().StudentActivity;
    for (auto& [type, hours] : _LimitDic) {
        const auto* row = table.Get(type);
        // The map also holds opening indices for the other limits, and counting those down would
        // reopen a kind already visited. Stopping at 0 keeps "free" distinct from a negative
        // count.
        if (row && static_cast<LimitType>(row->roomLimitType) == LimitType::HourLimit && hours > 0)
            hours -= 1;
    }
}

// Brings the buffs in line with the properties; gains and losses do not do so themselves, so
// callers run it after a batch of them.
void Student::CheckBuff() {
    for (PropertyName name : kFour) ChangeBuff(property.Value(name), GoodBuffOf(name), BadBuffOf(name));
    // The alarm buffs come on top of the ordinary bad ones and last exactly as long as the value
    // is 0.
    if (property.Mood <= 0)
        addBuff(Buff::BengKui);
    else
        removeBuff(Buff::BengKui);
    if (property.Health <= 0)
        addBuff(Buff::ZhongBing);
    else
        removeBuff(Buff::ZhongBing);
    const PropertyName low = LowestProperty();
    const float v = property.Value(low);
    // One face at most, for the weakest property: level 2 at or below the bad threshold, level 1
    // between it and 100.
    if (v < kWeakValue)
        EventManager::Get().OnShowObjUI.BroadCastEvent(
            GetNode(), ObjUIParameter::Make<ExpressionParameter>(this, low, v <= kBadThreshold ? 2 : 1));
}

// Both thresholds belong to the outer bands: a value equal to one already gets the buff. Strictly
// between them neither is held, and good and bad are never held together.
void Student::ChangeBuff(float value, Buff good, Buff bad) {
    if (value >= kGoodThreshold) {
        removeBuff(bad);
        addBuff(good);
    } else if (value > kBadThreshold) {
        removeBuff(bad);
        removeBuff(good);
    } else {
        addBuff(bad);
        removeBuff(good);
    }
}

// A buff is held once at most, which the reserve in the constructor counts on.
void Student::addBuff(Buff buff) {
    if (buff != Buff::NoBuff && !HasBuff(buff)) _buffs.push_back(buff);
}

void Student::removeBuff(Buff buff) {
    std::erase(_buffs, buff);
}

bool Student::HasBuff(Buff buff) const {
    return std::find(_buffs.begin(), _buffs.end(), buff) != _buffs.end();
}

// --- Property gains ---

void Student::addProperty(PropertyName name, std::span<const Buff> goods, std::span<const Buff> bads,
                          float value) {
    float* p = property.Get(name);
    if (!p) return;
    // Each held buff counts for a tenth: one good and two bad give 1 + 0.1 - 0.2 = 0.9, so a value
    // of 20 adds 18.
    const auto a = std::count_if(goods.begin(), goods.end(), [this](Buff b) { return HasBuff(b); });
    const auto b = std::count_if(bads.begin(), bads.end(), [this](Buff x) { return HasBuff(x); });
    const float factor = 1.f + static_cast<float>(a) / 10.f - static_cast<float>(b) / 10.f;
    *p = std::clamp(*p + value * factor, 0.f, kMax);
    WakeRole();  // graduation and the drop-out count-down read the properties
    updateSaveData();
}

// Single-buff form; the spans point at its own parameters, which live until the call returns.
void Student::addProperty(PropertyName name, Buff good, Buff bad, float value) {
    addProperty(name, std::span<const Buff>(&good, 1), std::span<const Buff>(&bad, 1), value);
}

// Takes the loss as a positive amount and applies it unscaled, stopping at 0; a buff's effect on
// the decay is already in the amount passed.
void Student::reduceProperty(PropertyName name, float value) {
    float* p = property.Get(name);
    if (!p) return;
    *p = std::max(*p - value, 0.f);
    WakeRole();
    updateSaveData();
}

void Student::PropertyAddByItem(PropertyName valueName, float value) {
    switch (valueName) {
        case PropertyName::Clean:
        case PropertyName::Satiety:
        case PropertyName::Mood:
            // A negative item value becomes a loss of the same size, so buffs scale gains but not
            // losses.
            if (value > 0)
                addProperty(valueName, GoodBuffOf(valueName), BadBuffOf(valueName), value);
            else
                reduceProperty(valueName, -value);
            break;
        case PropertyName::Health:
            // A gain in health is held back by ZhongBing, not by the ShengBing that BadBuffOf
            // names.
            if (value > 0)
                addProperty(valueName, Buff::JianKang, Buff::ZhongBing, value);
            else
                reduceProperty(valueName, -value);
            break;
        // Study borrows the buffs of mood and health: with YuYue and JianKang both held, 10 points
        // become 12.
        case PropertyName::Study: {
            static constexpr Buff kGoods[] = {Buff::YuYue, Buff::JianKang};
            static constexpr Buff kBads[] = {Buff::JuSang, Buff::ZhongBing};
            addProperty(valueName, kGoods, kBads, value);
            break;
        }
        default:
            break;
    }
}

// Leaves the buffs alone, so that callers with several items can refresh them once at the end. An
// item of level 0 or below gives nothing.
void Student::PropertyAddByItem(const Item& item) {
    if (item.Lv <= 0) return;
    ValueMap values = GameDataManager::instance().GetItemRealValue(item.Uid);
    // Room bonuses go into the values first, so they are scaled by the buffs like the item's own
    // amount.
    PropertyAddition(values, item.GetParent());
    for (const auto& [id, amount] : values) PropertyAddByItem(static_cast<PropertyName>(id), amount);
}

void Student::PropertyAddByItem(uint32_t itemUid) {
    GameManager* gm = World();
    if (const Item* item = gm ? gm->GetItem(itemUid) : nullptr) PropertyAddByItem(*item);
    CheckBuff();
}

// The buffs are refreshed only after the last item, so all gains of the batch are scaled by the
// buffs held before it. Unknown uids are skipped.
void Student::PropertyAddByItems(std::span<const uint32_t> itemUids) {
    GameManager* gm = World();
    for (uint32_t uid : itemUids)
        if (const Item* item = gm ? gm->GetItem(uid) : nullptr) PropertyAddByItem(*item);
    CheckBuff();
}

// Goes over all items of the room, not just those the student used; unbought ones drop out by
// their level.
void Student::PropertyAddByRoom(uint32_t roomUid) {
    GameManager* gm = World();
    if (const Room* room = gm ? gm->GetRoom(roomUid) : nullptr)
        for (const Item* item : room->items)
            if (item) PropertyAddByItem(*item);
    CheckBuff();
}

void Student::PropertyAddition(ValueMap& valueDic, const Room* room) {
    if (!room) return;
    const RoomType type = GameConfigManager::instance().GetRoomType(room->id);
    const CardSystem::CardProperty card = CardSystem::GetProperty(static_cast<int>(type));
    // A bonus only strengthens a property that the values already hold; it never adds a new one.
    if (float* v = valueDic.Get(static_cast<int>(card.name))) *v += card.value;
    const Building* b = room->GetParent();
    if (!b || !b->IsBuffed) return;
    const int buff = static_cast<int>(b->BuffType);
    const int first = static_cast<int>(SpecialAwardType::CleanBuff);
    const int last = static_cast<int>(SpecialAwardType::StudyBuff);
    if (buff < first || buff > last) return;
    // The award kinds run in the same order as the property numbers: the first maps to 0, the next
    // to 1. Changing either order would send the bonus to another property.
    if (float* v = valueDic.Get(buff - first)) *v += b->BuffValue;
}

// --- Registration, graduation, drop-out ---

bool Student::Register() {
    // Returns false and changes nothing when there is no free bed, so the caller can try again
    // later.
    GameManager* gm = World();
    const uint32_t bed = gm ? gm->RoleRegisterPoint(ItemID::Chuang, RoleID::XueSheng) : 0;
    if (bed == 0) return false;
    RegisterPointUid = bed;
    IsRegistered = true;
    const float fee =
        Config::STUDENT_RUXUE_MONEY * CardSystem::GetInCome(CardSystem::CardInComeType::Admission, 0);
    GameDataManager::instance().AddMoney(fee);
    EventManager::Get().OnShowEarnUI.BroadCastEvent(fee, "学生入学");
    EventManager::Get().OnStudentRegister.BroadCastEvent();
    // Ranks again because the registration room falls out for a registered student.
    CheckEventPriority();
    updateSaveData();
    return true;
}

void Student::biYe() {
    if (!IsRegistered) return;
    // Cleared first, so a second call does nothing, pending room changes are dropped and no
    // property update writes the record back after its removal.
    IsRegistered = false;
    auto& data = GameDataManager::instance();
    const float reward =
        Config::STUDENT_BIYE_MONEY * CardSystem::GetInCome(CardSystem::CardInComeType::Graduation, 0);
    data.AddMoney(reward);
    EventManager::Get().OnShowEarnUI.BroadCastEvent(reward, "学生毕业");
    data.RemoveStudent(RegisterPointUid);
    EventManager::Get().OnStudentBiYe.BroadCastEvent();
    TransitionToEvent(Leave());
    // The bed's uid is needed to remove the record and is still set while the leave event is
    // entered; only then is it given up.
    RegisterPointUid = 0;
    data.GetMapData().graduationNum += 1;
    if (const auto& hook = UpdateNormalTask()) hook(TaskType::Graduation, 1);
}

void Student::tuiXue() {
    if (!IsRegistered) return;
    // As in graduation, this comes first so that the penalty is charged once.
    IsRegistered = false;
    auto& data = GameDataManager::instance();
    data.CostMoney(kTuiXueMoney);
    data.RemoveStudent(RegisterPointUid);
    EventManager::Get().OnShowEarnUI.BroadCastEvent(-kTuiXueMoney, "学生退学");
    EventManager::Get().OnStudentTuiXue.BroadCastEvent();
    TransitionToEvent(Leave());
    RegisterPointUid = 0;
}

// Called after each gain or loss, so the record follows the properties at once; nothing is written
// during the tutorial step.
void Student::updateSaveData() {
    // Only a student with a bed has a record to write.
    if (IsTutorialStep() || !IsRegistered || RegisterPointUid == 0) return;
    GameDataManager::instance().UpdateStudentData(RegisterPointUid, property.Values(), Sex);
}

// --- Displays ---

float Student::CheckTime(float t) const {
    // A time of 0 stands for the configured time of the item the student is using.
    return t != 0 ? t : GameConfigManager::instance().GetItemCheckTime(TargetUid);
}

PropertyDomainList Student::ToDomains(const ValueMap& values) const {
    PropertyDomainList domains;
    domains.reserve(values.size());
    for (const auto& [id, amount] : values) {
        PropertyProgressDomain d;
        d.name = static_cast<PropertyName>(id);
        d.minValue = 0;
        d.maxValue = kMax;
        d.curValue = property.Value(d.name);
        // The plain sum, before buffs: 40 with an amount of 20 shows 60, while addProperty may add
        // somewhat more or less.
        d.targetValue = d.curValue + amount;
        domains.push_back(d);
    }
    return domains;
}

PropertyDomainList Student::GetPropertyUIDomain(uint32_t itemUid, bool isRoom) {
    auto& data = GameDataManager::instance();
    ValueMap values = isRoom ? data.GetRoomTotalItemValue(Global::GetRoomUid(itemUid))
                             : data.GetItemRealValue(Global::GetItemUid(itemUid));
    GameManager* gm = World();
    PropertyAddition(values, gm ? gm->GetRoom(itemUid) : nullptr);
    return ToDomains(values);
}

PropertyDomainList Student::GetPropertyUIDomain(std::span<const uint32_t> itemUids) {
    ValueMap values = GameDataManager::instance().GetItemsRealValue(itemUids);
    GameManager* gm = World();
    // Without a target there is no room to take a bonus from, and the items' own values are shown.
    if (TargetUid != 0) PropertyAddition(values, gm ? gm->GetRoom(TargetUid) : nullptr);
    return ToDomains(values);
}

void Student::SendPropertyUI(PropertyDomainList domains, float checkTime) {
    // With no property to show, the wait is displayed as a plain circle instead.
    if (domains.empty()) {
        ShowMyCircleUI(checkTime);
        return;
    }
    EventManager::Get().OnShowObjUI.BroadCastEvent(
        GetNode(), ObjUIParameter::Make<PropertyProgressParameter>(std::move(domains), CheckTime(checkTime)));
}

void Student::ShowMyCircleUI(float checkTime) {
    EventManager::Get().OnShowObjUI.BroadCastEvent(
        GetNode(), ObjUIParameter::Make<CircleProgressParameter>(CheckTime(checkTime)));
}

void Student::ShowMyPropertyUI(float checkTime, bool isRoom) {
    SendPropertyUI(GetPropertyUIDomain(TargetUid, isRoom), checkTime);
}

void Student::ShowMyPropertyUIByItems(std::span<const uint32_t> itemUids, float checkTime) {
    SendPropertyUI(GetPropertyUIDomain(itemUids), checkTime);
}

// --- Special events and looks ---

void Student::StartSE(SpecialBad* specialBad) {
    // Set before the transition, so the event finds its cause when it is entered.
    Special()->SpecialBad = specialBad;
    TransitionToEvent(Special());
}

// Back to the routine; from the next frame Update counts down, graduates and chooses rooms again.
void Student::EndSE() {
    TransitionToEvent(Routine());
}

void Student::StartLianHong() {
    _isLianHong = true;
}
void Student::EndLianHong() {
    _isLianHong = false;
}

void Student::StartTuoYiFu() {
    _isTuoYiFu = true;
    // Hidden on any map, which is harmless where the outfit was not showing.
    if (engine::Node* model = Model())
        if (engine::Node* chef = model->Find("Npc_Chushi")) chef->SetActive(false);
}

void Student::EndTuoYiFu() {
    _isTuoYiFu = false;
    // The outfit returns only where Init would have shown it.
    if (Global::curMapID() != MapID::ChuShi) return;
    if (engine::Node* model = Model())
        if (engine::Node* chef = model->Find("Npc_Chushi")) chef->SetActive(true);
}

void Student::OnTap() {
    // Unless the switch is on, a tap leaves the current focus as it is.
    if (!Global::FirstRoleSwitch()) return;
    Global::IsFirstRole() = true;
    Global::FocusRole() = this;
    Global::FisrtRoleTimer() = 0.2f;
}

}  // namespace Objects::Roles
