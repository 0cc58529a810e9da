#pragma once
// A building of the campus: its kind and number, its rooms, its built state mirrored from the save,
// the lack-of-staff marker, and its side of the special events (event spots, the dancing figure, the
// good-event buff). It listens to the build, room-build and level-up events and writes the save.
//
// Scene fields: {"type": "Building", "id": 2, "index": 0, "rooms"?: [paths]}. Named children:
// "交互区域" (the empty plot, focus spot "交互区域/outRoomGround"), "Tips_01", "FXBUFF1" (money buff),
// "FXBUFF2" (speed buff), "FXBUFF3" (property buff), "SEPoints/Good" and "SEPoints/Bad" (children
// "Point..." are event spots, a child "Show..." the good events' show spot).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "foundation/Constant.h"
#include "foundation/FEvent.h"
#include "world/Room.h"

namespace Ondo::Data {
struct BuildingData;
}

namespace Objects {

// The spots of one kind of special event in a building.
struct SEPoint {
    engine::Node* showPoint = nullptr;
    std::vector<engine::Node*> eventPoints;
};

class Building : public engine::Component {
    ENGINE_COMPONENT(Building)
public:
    // Seconds of a good-event buff; twice as long when doubled by an advert.
    static constexpr int kBuffSeconds = Constant::Config::SPECIAL_GOOD_BUFF_TIME;

    uint32_t Uid = 0;
    Constant::BuildingID id = Constant::BuildingID::Gate;
    int index = 0;
    std::vector<Room*> rooms;
    engine::Node* FocusTransform = nullptr;
    Constant::SpecialAwardType BuffType = Constant::SpecialAwardType::Default;
    float BuffValue = 0;
    bool IsBuffed = false;
    bool IsBuilt = false;

    void Deserialize(const nlohmann::json& fields) override;
    // Lookups and event spots only: placing a campus needs no save (the initial-save tool reads
    // scenes without one).
    void Awake() override { Setup(); }
    void Start() override { StartUp(); }
    void OnDestroy() override;
    // Resolves the rooms, the named children and the event spots; safe to call more than once.
    void Setup();
    // The built state from the save and the listeners; runs once, from the registry or at the first
    // frame, whichever comes first.
    void StartUp();
    bool Started() const { return started_; }
    // Fetches the save record again (after the registry changed the index) and shows its state.
    void LoadState();

    Ondo::Data::BuildingData* Data() const { return _data; }
    engine::Node* LackWorkerTip() const { return _tipsLackWorker; }
    int BuffTime() const { return _buffTime; }

    // --- Built state ---
    void UpdateAllBuild(bool isFirst);

    // --- Listeners (each acts only for this building) ---
    void BuildingCreate_Listener(Constant::BuildingID bId, int bIdx);
    void RoomCreate_Listener(Constant::BuildingID bId, int bIdx, int rIdx);
    void ItemLevelUp_Listener(Constant::BuildingID bId, int bIdx, int rIdx, int iIdx);
    void OnCheckLackWorker();
    void OnCheckBusiness();

    void OnTap();

    // --- Special events ---
    void StartGoodSE();
    void StartGoodSEBuff(bool isDouble, Constant::SpecialAwardType type, float buffValue);
    void EndGoodSE();
    engine::Node* GetBadSEPoint() const;
    const std::vector<engine::Node*>& GetBadSEPoints() const { return _badSEPoint.eventPoints; }
    const SEPoint& GoodSEPoints() const { return _goodSEPoint; }
    engine::Node* SERole() const { return _SERole.Get(); }

private:
    bool IsMine(Constant::BuildingID bId, int bIdx) const { return bId == id && bIdx == index; }
    // Creates the dancing figure under `spot`, or moves it there.
    engine::Node* PlaceSERole(engine::Node* spot);
    engine::Node* BuffEffect(Constant::SpecialAwardType type) const;
    engine::Routine GoodSEBuffRoutine();

    bool setUp_ = false;
    bool started_ = false;
    std::vector<std::string> roomPaths_;
    engine::Node* _tipsLackWorker = nullptr;
    engine::Node* _FXBUFF1 = nullptr;
    engine::Node* _FXBUFF2 = nullptr;
    engine::Node* _FXBUFF3 = nullptr;
    SEPoint _goodSEPoint;
    SEPoint _badSEPoint;
    engine::Ref<engine::Node> _SERole;
    int _buffTime = 0;
    engine::RoutineId buffRoutine_ = 0;
    Ondo::Data::BuildingData* _data = nullptr;
    std::vector<std::shared_ptr<IRelease>> listeners_;
};

}  // namespace Objects
