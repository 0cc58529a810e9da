/*
 * Walks the roster in GameManager and turns its live roles into head counts (Take) or JSON records
 * (DumpRoles). Both go through ForEachRole, so they agree on who counts: destroyed roles are
 * skipped. Neither changes a role. Without a GameManager the counts stay 0 and the dump is an
 * empty array.
 */
#include "roles/RoleCensus.h"

#include "roles/Student.h"
#include "roles/Teacher.h"
#include "roles/Worker.h"
#include "roles/events/RE_GoToShangKe.h"
#include "roles/events/RE_GoToWork.h"
#include "roles/events/RE_Leave.h"
#include "roles/events/RE_StudentRoutine.h"
#include "roles/events/RE_StudentSpecial.h"
#include "roles/metaevents/MetaEvents.h"
#include "world/GameManager.h"

using Objects::Roles::Role;
using Objects::Roles::Student;
using Objects::Roles::Teacher;
using Objects::Roles::Worker;

namespace {

// Calls f while the roster's own lists are being iterated, so f must not add or remove roles.
template <class F>
void ForEachRole(F&& f) {
    GameManager* gm = GameManager::GetInstance();
    if (!gm) return;
    for (auto& [id, list] : gm->RoleDic)
        for (auto* base : list)
            if (auto* role = dynamic_cast<Role*>(base); role && !role->IsDestroyed()) f(*role);
}

// The tests run top down and the first match wins, so a class derived from one listed here reports
// its base's name. Another routine gives "RoleEvent", no routine an empty string.
const char* RoutineName(const RE::RoleEvent* re) {
    if (!re) return "";
    if (dynamic_cast<const RE::RE_StudentRoutine*>(re)) return "RE_StudentRoutine";
    if (dynamic_cast<const RE::RE_StudentSpecial*>(re)) return "RE_StudentSpecial";
    if (dynamic_cast<const RE::RE_Leave*>(re)) return "RE_Leave";
    if (dynamic_cast<const RE::RE_GoToShangKe*>(re)) return "RE_GoToShangKe";
    if (dynamic_cast<const RE::RE_GoToWork*>(re)) return "RE_GoToWork";
    return "RoleEvent";
}

}  // namespace

RoleCensus RoleCensus::Take() {
    RoleCensus c;
    if (GameManager* gm = GameManager::GetInstance())
        c.beds = gm->GetItemPointAmount(Constant::ItemID::Chuang, Constant::RoleID::XueSheng);
    ForEachRole([&](Role& role) {
        if (auto* s = dynamic_cast<Student*>(&role)) {
            (s->IsRegistered ? c.registered : c.applicants)++;
        } else if (auto* w = dynamic_cast<Worker*>(&role)) {
            // staffOnDuty is a part of staff, not a separate group: three workers, one of them
            // leaving, give staff 3 and staffOnDuty 2.
            ++c.staff;
            if (w->IsWorking) ++c.staffOnDuty;
        }
    });
    return c;
}

nlohmann::json DumpRoles() {
    auto out = nlohmann::json::array();
    ForEachRole([&](Role& role) {
        nlohmann::json j;
        j["name"] = role.GetNode()->Name();
        const bool isStudent = dynamic_cast<Student*>(&role) != nullptr;
        // A role that is neither Student nor Teacher falls through to "Worker".
        j["kind"] = isStudent ? "Student" : dynamic_cast<Teacher*>(&role) ? "Teacher" : "Worker";
        j["roleId"] = static_cast<int>(role.RoleId);
        j["routine"] = RoutineName(role.m_CurrentRE);
        const auto* me = role.m_CurrentRE ? role.m_CurrentRE->CurrentMetaEvent() : nullptr;
        // Without a routine or a current meta event the key is still written, as null.
        j["metaEvent"] = me ? nlohmann::json{{"name", me->KindName()}, {"step", me->CurrentStep()}}
                            : nlohmann::json(nullptr);
        j["TargetUid"] = role.TargetUid;
        j["RegisterPointUid"] = role.RegisterPointUid;
        const auto p = role.Position();
        j["position"] = {p.x, p.y, p.z};
        if (auto* w = dynamic_cast<Worker*>(&role)) {
            j["IsWorking"] = w->IsWorking;
            j["workBuilding"] = {static_cast<int>(w->WorkBuildingId), w->WorkBuildingIdx};
        }
        // Only students' records have these keys; a student without buffs gets an empty array.
        if (auto* s = dynamic_cast<Student*>(&role)) {
            j["IsRegistered"] = s->IsRegistered;
            j["properties"] = s->property.ToArray();
            auto buffs = nlohmann::json::array();
            for (auto b : s->Buffs()) buffs.push_back(Constant::NameOrNumber(b));
            j["buffs"] = buffs;
        }
        out.push_back(std::move(j));
    });
    return out;
}
