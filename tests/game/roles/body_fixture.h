/*
 * Gives role tests a running campus in which single meta events can be tried without a real daily
 * routine. SetUp raises the load flags, starts the campus, and adds the walkable area, path
 * manager and clip table. MakeRole then builds a role on top of these, and its TestRoutine passes
 * each update to the current meta event. Tests add events through the routine, start them by name
 * and step the game until a condition holds. Roles keep plain pointers to their routines, which
 * the fixture owns.
 */
#pragma once
// Roles on the small world-test campus: load flags up, a walkable floor under the whole campus, a path
// manager, and a routine stand-in that only runs its current meta event.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/GameConfigManager.h"
#include "engine/nav/NavArea.h"
#include "foundation/Global.h"
#include "game/world/WorldFixture.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"
#include "roles/Role.h"
#include "roles/events/RoleEvent.h"
#include "time/TimeManager.h"
#include "world/Item.h"
#include "world/ItemPoint.h"
#include "world/PathManager.h"
#include "world/Room.h"

namespace body_test {

using engine::Vec3;
using Objects::Roles::Role;
using namespace RE::MetaEvents;

// Runs whatever meta event is current, nothing else.
class TestRoutine : public RE::RoleEvent {
public:
    explicit TestRoutine(Role* r) : RoleEvent(r) {}
    int GetEndName() override { return 0; }
    void MoveNextTarget() override {}
    void OnUpdate() override {
        if (MetaEvent* m = CurrentMetaEvent()) m->OnUpdate();
    }
    // The arrival is counted before it is passed on, so a test can tell how often the target was
    // reached whatever the current event does with it.
    void RoleReachedTarget() override {
        ++reached;
        RoleEvent::RoleReachedTarget();
    }
    // Adds a meta event under `name`; the first one added is current.
    template <class M, class... A>
    M* Add(int name, A&&... args) {
        // The routine takes ownership of the event. The returned pointer is only for looking at it
        // and is valid as long as the routine keeps it.
        auto m = std::make_unique<M>(role, std::forward<A>(args)...);
        M* raw = m.get();
        AddMetaEvent(name, std::move(m));
        return raw;
    }
    void Start(int name) { StartMetaEvent(name); }
    using RoleEvent::IsWaitingQuietly;
    // Lets a test set directly whether the routine may be broken off.
    void SetCanBreak(bool canBreak) { _isCanBreak = canBreak; }
    int reached = 0;
};

inline engine::anim::AnimationTable Clips() {
    engine::anim::AnimationTable t;
    for (const char* n :
         {"XueSheng_zou", "XueSheng_daiji_01", "XueSheng_daiji_02", "XueSheng_daiji_03", "XueSheng_daiji_04",
          "XueSheng_daiji_05", "XueSheng_baodao_xiangzidaiji", "XueSheng_baodao_kangbaodaiji",
          "XueSheng_baozhezou", "XueSheng_baodao_tuoxiang", "XueSheng_baodao_kangbao",
          "XueSheng_zuozhedaiji_01", "XueSheng_zuozhedaiji_02", "XueSheng_baodao_zhuozhe"})
        t.Add({n, true, 1});
    // The fixture's one-shot actions.
    for (const char* n : {"sleep", "pay", "sit", "till"}) t.Add({n, false, 0.5f});
    return t;
}

class BodyTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        using namespace Ondo::Data;
        // The flags go up before StartCampus so that code waiting for these managers does not hold
        // back. The one for GameManager follows once the campus has returned it.
        GameDataManager::IsInit() = true;
        GameConfigManager::IsInit() = true;
        AudioManager::IsInit() = true;
        EffectManager::IsInit() = true;
        TimeManager::IsInit() = true;
        gm = StartCampus();
        GameManager::IsInit() = true;
        engine::nav::NavGraphDesc desc;
        desc.walkable.push_back(engine::nav::NavArea::Rect({25, 0}, {80, 30}));
        Engine().GetNav().Build(desc);
        pm = Engine().CreateNode("PathManager")->AddComponent<PathManager>();
        clips = std::make_shared<engine::anim::AnimationTable>(Clips());
        // One frame runs after everything is attached, so tests begin with the new components
        // already in the loop.
        Step();
    }

    // A role with a skeleton for the three attach points and a built-in "Dj_001_RHAND_Bei".
    Role* MakeRole(Constant::RoleID id, Vec3 at, bool withRoutine = true) {
        engine::Node* n = Engine().CreateNode("Role");
        n->SetLocalPosition(at);
        engine::Node* model = Engine().CreateNode("Model", n);
        // Each path is split at its slashes and walked from the model down. For "a/b/c" it finds
        // or creates a, then b in it, then c. Looking for a node first lets paths with a common
        // start share their nodes instead of doubling them.
        for (auto path : Role::bipPointSts) {
            engine::Node* cur = model;
            std::string p(path);
            size_t start = 0;
            while (start <= p.size()) {
                size_t slash = p.find('/', start);
                std::string part =
                    p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                engine::Node* next = cur->Find(part);
                cur = next ? next : Engine().CreateNode(part, cur);
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
        }
        engine::Node* cup = Engine().CreateNode("Dj_001_RHAND_Bei", model);
        // The cup starts hidden, so a test can see when it is brought out.
        cup->SetActive(false);
        model->AddComponent<engine::anim::Animator>()->SetTable(clips);
        auto* ai = n->AddComponent<CustomAI>();
        ai->maxSpeed = 4;
        ai->maxAcceleration = 0;
        n->AddComponent<engine::nav::NavAvoidance>();
        Role* r = n->AddComponent<Role>();
        // The id is set before the role is registered under it, so the two agree from the start.
        r->RoleId = id;
        gm->AddRole(id, r);
        if (withRoutine) {
            // The routines are held by pointer, so a growing vector does not move them and the
            // address stored in the role stays good.
            routines.push_back(std::make_unique<TestRoutine>(r));
            r->m_CurrentRE = routines.back().get();
        }
        return r;
    }
    // The cast holds only while the role still has the routine MakeRole gave it. A role made
    // without one yields null.
    TestRoutine* RoutineOf(Role* r) { return static_cast<TestRoutine*>(r->m_CurrentRE); }

    // Uid of point `p` of the item at `itemPath` under "Environment".
    uint32_t PointUid(const std::string& itemPath, int p = 0) {
        // The checked access throws for a point the item does not have.
        return Get<Objects::Item>(itemPath)->points.at(p)->uid;
    }
    bool RunUntilTrue(const std::function<bool()>& done, float seconds = 20) {
        // At 60 steps a second the default 20 seconds are 1200 steps. The condition is tested
        // before each step, so one that already holds costs no frame, and once more after the
        // last.
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    GameManager* gm = nullptr;
    PathManager* pm = nullptr;
    std::shared_ptr<engine::anim::AnimationTable> clips;
    std::vector<std::unique_ptr<TestRoutine>> routines;
};

}  // namespace body_test
