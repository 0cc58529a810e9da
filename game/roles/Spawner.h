#pragma once
// Brings characters into the campus: at start-up the registered students of the save and the staff
// already on duty, then every 0.2 s one staff member short of its hired number while its hours are
// open or, failing that, one applicant while registration is open and beds are free.
//
// Scene fields: {"type": "Spawner"}; the child "Points" holds the spawn points, "ActivePool" (made
// when missing) the characters.
#include <cfloat>
#include <map>
#include <memory>
#include <string>
#include <span>
#include <vector>

#include "engine/routine/Routine.h"
#include "foundation/Constant.h"
#include "foundation/FEvent.h"
#include "foundation/Singleton.h"

namespace Ondo::Data {
struct StudentData;
struct BuildingData;
}
namespace Objects::Roles {
class Role;
class Student;
}  // namespace Objects::Roles

class Spawner : public SceneSingleton<Spawner> {
    ENGINE_COMPONENT(Spawner)
public:
    // The start-up creation has finished; cleared on scene change.
    GAME_STATIC(bool, IsInit, false)

    static constexpr const char* RolePrefabsPath = "Prefabs/Roles";

    std::vector<engine::Node*> spawnerPoints;
    float spawnerInterval = 0.2f;

    void Init() override;
    void Start() override;
    void Update() override;
    void OnRelease() override;

    // The spawn point of the index, a drawn one for a negative or out-of-range index; the spawner's own
    // node when it has none (or for an index below -1).
    engine::Node* GetSpawnerPoint(int pointIdx);

    // With a record: a registered student placed in its bedroom; without: a new applicant.
    Objects::Roles::Student* CreateStudent(const Ondo::Data::StudentData* data, int pointIdx);
    // One worker of the kind into the first building short of it; false when none is short.
    bool CreateWorker(Constant::RoleID roleID);
    Objects::Roles::Role* CreateWorker(Constant::RoleID id, Constant::BuildingID workBId, int workBIdx,
                                       bool isWorking);
    Objects::Roles::Role* CreateRole(Constant::RoleID id, bool isWorking, int pointIdx, int bodyIdx);
    // "Kind_body" of the model for the role kind; empty (error logged) for a kind without a model.
    std::string getFileName(Constant::RoleID id, int bodyIdx);

    // The staff kinds a schedule brings, in creation order.
    static std::span<const Constant::RoleID> StaffOfSchedule(int scheduleType);
    const std::map<std::string, std::string>& Models() const { return _models; }

private:
    engine::Routine InitRole();
    engine::Routine CreateWorkersOnDuty(Constant::RoleID roleID);
    // Model name -> resource path.
    engine::Node* CreateModel(const std::string& name, engine::Node* at);
    void Tick();
    void EnsurePool();

    std::map<std::string, std::string> _models;
    float _timer = FLT_MAX;
    engine::Node* _activePool = nullptr;
    bool _loggedWaitingPaths = false;
    // The buildings a hire may work in, asked at every tick.
    std::vector<Ondo::Data::BuildingData*> _buildingScratch;
    // The events that wake every sleeping role.
    std::vector<std::shared_ptr<IRelease>> _wakeOn;
};
