#pragma once
// A student: arrives, registers at the desk when a bed is free, then lives on the campus. Its five
// properties fall every game hour; it ranks the kinds of rooms by what it lacks and the timetable
// and visits the first kind that has a usable room. It graduates when study reaches the maximum and
// drops out after four real minutes with mood or health at zero.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "foundation/Constant.h"
#include "foundation/FlatMap.h"
#include "foundation/OrderedMap.h"
#include "roles/Role.h"
#include "roles/RoomChoice.h"
#include "state/GameDataManager.h"
#include "ui/ObjUIParameter.h"

namespace Objects {
class Item;
class Room;
}  // namespace Objects

namespace Ondo::Data {
struct StudentData;
}
class TimeManager;

namespace RE {
class RoleEvent;
class RE_StudentRoutine;
class RE_StudentSpecial;
class RE_Leave;
}  // namespace RE

namespace Objects::Roles {

class Student : public Role {
    ENGINE_COMPONENT(Student)
public:
    using Buff = Constant::Buff;
    using PropertyName = Constant::StudentPropertyName;
    using RoomType = Constant::RoomType;
    using LimitType = Constant::StudentActivityLimitType;

    // Clean, Satiety, Mood, Health, Study; each 0 .. STUDENT_PORPERTY_MAX.
    struct Property {
        float Clean = Constant::Config::STUDENT_PORPERTY_INIT;
        float Satiety = Constant::Config::STUDENT_PORPERTY_INIT;
        float Mood = Constant::Config::STUDENT_PORPERTY_INIT;
        float Health = Constant::Config::STUDENT_PORPERTY_INIT;
        float Study = 0;

        static Property Default() { return {}; }
        std::vector<float> ToArray() const { return {Clean, Satiety, Mood, Health, Study}; }
        std::array<float, 5> Values() const { return {Clean, Satiety, Mood, Health, Study}; }
        // Entries past the fifth are ignored; missing ones keep their value.
        void SetProperty(const std::vector<float>& list);
        // Null for a name that is not one of the five.
        float* Get(PropertyName name);
        float Value(PropertyName name) const;
    };

    enum class REName : int { Routine = 0, Special = 1, Leave = 2 };

    struct REDomain {
        Constant::RoomType RoomType = Constant::RoomType::Default;
        std::vector<PropertyName> PropertyNames;
        int Priority = 0;
        Constant::StudentActivityLimitType LimitType = Constant::StudentActivityLimitType::NoLimit;
    };

    // Real seconds with mood or health at 0 before the student drops out.
    static constexpr float kDeadSeconds = 240.f;
    static constexpr float kGoodThreshold =
        Constant::Config::BUFF_GOOD_THRESHOLD * Constant::Config::STUDENT_PORPERTY_MAX;
    static constexpr float kBadThreshold =
        Constant::Config::BUFF_BAD_THRESHOLD * Constant::Config::STUDENT_PORPERTY_MAX;
    // Visits of an HourLimit kind are this many game hours apart.
    static constexpr int kHourLimitHours = 3;
    // Money a drop-out costs the school (taken and shown).
    static constexpr float kTuiXueMoney = Constant::Config::STUDENT_RUXUE_MONEY;

    Property property;
    int Sex = 0;
    bool IsRegistered = false;

    Student();
    ~Student() override;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Init() override;
    void InitBySaveData(const Ondo::Data::StudentData& data);

    // --- Routines ---
    RE::RoleEvent* GetRE(REName name) const;
    RE::RE_StudentRoutine* Routine() const;
    RE::RE_StudentSpecial* Special() const;
    RE::RE_Leave* Leave() const;

    // --- Ranking and visits ---
    void CheckEventPriority();
    const std::vector<REDomain>& PriorityList() const { return _rePriorityList; }
    // Asks for a visit to a kind of room; false when the kind has no usable room.
    bool changeRoomTarget(RoomType roomType, std::function<void()> cb = {});
    const FlatMap<RoomType, int>& LimitDic() const { return _LimitDic; }
    FlatMap<RoomType, int>& LimitDic() {
        ++_choiceSerial;  // the caller may change the cool-downs
        return _LimitDic;
    }
    // The room kind of the student's TargetRoomId.
    RoomType CurRoomType() const;
    // A built room in a built building with a bought item a student can start its visit on.
    static bool IsUsableRoom(const Objects::Room& room);
    // The lowest / highest of Clean, Satiety, Mood, Health (ties resolved towards Clean).
    PropertyName LowestProperty() const;
    PropertyName HighestProperty() const;

    // --- Hourly decay and buffs ---
    void PropertyReduceByHour();
    void CheckBuff();
    void ChangeBuff(float value, Buff good, Buff bad);
    void addBuff(Buff buff);
    void removeBuff(Buff buff);
    bool HasBuff(Buff buff) const;
    const std::vector<Buff>& Buffs() const { return _buffs; }
    static Buff GoodBuffOf(PropertyName name);
    static Buff BadBuffOf(PropertyName name);

    // --- Property gains ---
    void PropertyAddByItem(uint32_t itemUid);
    void PropertyAddByItems(std::span<const uint32_t> itemUids);
    void PropertyAddByRoom(uint32_t roomUid);
    void PropertyAddByItem(const Objects::Item& item);
    void PropertyAddByItem(PropertyName valueName, float value);
    // Adds the card bonus of the room's type and the building's property buff to the map.
    static void PropertyAddition(Ondo::Data::ValueMap& valueDic, const Objects::Room* room);
    void addProperty(PropertyName name, std::span<const Buff> goods, std::span<const Buff> bads,
                     float value);
    void addProperty(PropertyName name, Buff good, Buff bad, float value);
    void reduceProperty(PropertyName name, float value);

    // --- Registration, graduation, drop-out ---
    // Claims a free bed and pays the fee; false (nothing changes) when no bed could be claimed.
    bool Register();
    void biYe();
    void tuiXue();
    void updateSaveData();
    float DeadCutDown() const { return _deadCutDown; }

    // --- Displays ---
    void ShowMyCircleUI(float checkTime);
    void ShowMyPropertyUI(float checkTime, bool isRoom);
    void ShowMyPropertyUIByItems(std::span<const uint32_t> itemUids, float checkTime);
    PropertyDomainList GetPropertyUIDomain(uint32_t itemUid, bool isRoom);
    PropertyDomainList GetPropertyUIDomain(std::span<const uint32_t> itemUids);

    // --- Special events ---
    void StartSE(SpecialBad* specialBad) override;
    void EndSE() override;

    // --- Looks ---
    void StartLianHong() override;
    void EndLianHong() override;
    void StartTuoYiFu() override;
    void EndTuoYiFu() override;
    bool IsLianHong() const { return _isLianHong; }
    bool IsTuoYiFu() const { return _isTuoYiFu; }
    void OnTap();

    // Normal walking speed (cards included).
    float NormalSpeed() const;
    bool IsHurrying() const { return _isComputeSpeed; }

    // Missions counting graduations; unset until missions exist.
    GAME_STATIC(std::function<void(Constant::TaskType, int)>, UpdateNormalTask)

protected:
    bool WalkStaysQuiet() const override;

private:
    SpeedChange DueSpeedChange(const TimeManager& tm) const;
    void UpdateSpeed();
    // At the end of a frame that changed nothing but a use's clock: asleep until the clock next acts.
    void TryRest();
    void SetNormalSpeed();
    bool IsRoutineRunning() const;
    bool TryDomain(RoomType type, LimitType limit);
    // What the choice of a room kind reads, apart from what it reads through the key's serials.
    struct ChoiceKey {
        uint64_t rooms = 0;   // RoomChoice::Serial
        uint64_t own = 0;     // the ranking and the cool-downs (_choiceSerial)
        uint32_t tables = 0;  // the clock's business tables
        const RE::RoleEvent* routine = nullptr;
        int hour = -1;
        Constant::RoomID target = Constant::RoomID::BedRoom;
        bool completed = false;
        bool operator==(const ChoiceKey&) const = default;
    };
    // `completed`: whether the current routine has ended.
    ChoiceKey CurrentChoiceKey(const TimeManager& tm, bool completed) const;
    // The choice would do again for this key what it did last (nothing, or ask for the same ending).
    bool ChoiceRepeatsItself(const ChoiceKey& key) const;
    // Tries the ranked room kinds in order until one holds (the frame's choice).
    void ChooseRoomKind();
    // Restarts the visit routine towards the first eligible room of the kind (the room change's tail).
    void ContinueRoomChange(RoomType roomType, std::function<void()> cb);
    float CheckTime(float t) const;
    PropertyDomainList ToDomains(const Ondo::Data::ValueMap& values) const;
    void SendPropertyUI(PropertyDomainList domains, float checkTime);

    std::vector<Buff> _buffs;
    std::vector<REDomain> _rePriorityList;
    std::vector<std::pair<RoomType, LimitType>> _choiceScratch;
    // The last choice, made for _choiceKey, changed nothing (so it need not run again for that key).
    ChoiceKey _choiceKey;
    bool _choiceKnown = false;
    bool _choiceActed = false;  // the running choice asked for a room change
    bool _choiceAwaitsEnd = false;  // ... by asking the current routine to end
    uint64_t _choiceSerial = 0;
    // The room change waiting for the current routine's end.
    RoomType _pendingRoomType = RoomType::Default;
    std::function<void()> _pendingRoomCallback;
    mutable bool _curRoomTypeKnown = false;
    mutable Constant::RoomID _curRoomTypeOf = Constant::RoomID::BedRoom;
    mutable RoomType _curRoomType = RoomType::Default;
    // Cool-downs by room kind, room for every kind kept from the start.
    FlatMap<RoomType, int> _LimitDic{Constant::EnumTraits<RoomType>::entries.size()};
    float _deadCutDown = 0;
    bool _isComputeSpeed = false;
    bool _isLianHong = false;
    bool _isTuoYiFu = false;
    std::array<std::unique_ptr<RE::RoleEvent>, 3> _reDic;  // by REName
};

}  // namespace Objects::Roles
