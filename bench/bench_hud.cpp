// A frame's head-up work for a full school: 300 students each with a mood face and a ring timer or
// property bars, all re-placed over their targets (OnMoveCamera, every frame) and animated (one
// engine step), in view or all out of it. Counts the heap allocations of the measured frames too.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "support/Allocations.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "foundation/Game.h"
#include "roles/Student.h"
#include "ui/ObjectUIPanel.h"
#include "ui/UIConst.h"

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kStudents = 300;
using PN = Constant::StudentPropertyName;

struct School {
    std::unique_ptr<Game> game;
    ObjectUIPanel* panel = nullptr;
    std::vector<engine::Node*> targets;
    std::vector<std::unique_ptr<Objects::Roles::Student>> students;

    School() {
        engine::Log::SetConsoleEnabled(false);
        game = std::make_unique<Game>();
        auto& e = game->Engine();
        auto* cam = e.CreateNode("Main Camera");
        auto* c = cam->AddComponent<engine::Camera>();
        c->isMain = true;
        c->orthographicSize = 40;
        cam->SetLocalPosition({0, 40, -40});
        cam->SetLocalRotation(engine::Quat::Euler(45, 0, 0));
        auto& root = engine::ui::UIRoot::Of(e);
        auto* canvas = e.CreateNode("ObjectUI", root.GetNode());
        canvas->AddComponent<engine::ui::Canvas>();
        panel = root.InstantiateTemplate(UIConst::UIObject, canvas)->GetComponent<ObjectUIPanel>();
        for (int i = 0; i < kStudents; ++i) {
            auto* n = e.CreateNode("student");
            n->SetLocalPosition({static_cast<float>(i % 20) * 2 - 20, 0, static_cast<float>(i / 20) * 2 - 15});
            targets.push_back(n);
            auto s = std::make_unique<Objects::Roles::Student>();
            s->property.Mood = 30;
            students.push_back(std::move(s));
        }
    }
    // Every student shows a face, and a ring timer or (every third) property bars, for longer than
    // the measurement runs.
    void ShowAll() {
        auto& ev = EventManager::Get();
        for (int i = 0; i < kStudents; ++i) {
            ev.OnShowObjUI.BroadCastEvent(targets[i], std::make_shared<ExpressionParameter>(students[i].get(), PN::Mood, 1));
            if (i % 3 == 0)
                ev.OnShowObjUI.BroadCastEvent(
                    targets[i], std::make_shared<PropertyProgressParameter>(
                                    std::vector<PropertyProgressDomain>{{PN::Mood, 0, 200, 30, 60}, {PN::Clean, 0, 200, 90, 110}},
                                    1e6f));
            else
                ev.OnShowObjUI.BroadCastEvent(targets[i], std::make_shared<CircleProgressParameter>(1e6f));
        }
    }
    void Frame() {
        EventManager::Get().OnMoveCamera.BroadCastEvent();
        game->Engine().Step(kDt);
    }
};

// Argument 1: the displays are in view; 0: the camera looks elsewhere, so none of them is seen.
void BM_HeadUpFrame300Students(benchmark::State& state) {
    School s;
    for (int i = 0; i < 60; ++i) s.game->Engine().Step(kDt);  // the pool is made
    s.ShowAll();
    if (state.range(0) == 0) {
        engine::Node* cam = s.game->Engine().FindNode("Main Camera");
        cam->SetPosition(cam->Position() + engine::Vec3{500, 0, 0});
    }
    for (int i = 0; i < 60; ++i) s.Frame();
    const uint64_t before = bench::Allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        s.Frame();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - before) / std::max<uint64_t>(1, frames);
    state.counters["displays"] = static_cast<double>(s.panel->ActiveCount(UIConst::ObjectUIType::Expression) +
                                                     s.panel->ActiveCount(UIConst::ObjectUIType::CircleProgress) +
                                                     s.panel->ActiveCount(UIConst::ObjectUIType::PropertyProgress));
}
BENCHMARK(BM_HeadUpFrame300Students)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The placing alone: one OnMoveCamera over the 600 displays.
void BM_PlaceDisplays300Students(benchmark::State& state) {
    School s;
    s.ShowAll();
    for (auto _ : state) EventManager::Get().OnMoveCamera.BroadCastEvent();
}
BENCHMARK(BM_PlaceDisplays300Students)->Unit(benchmark::kMicrosecond);

}  // namespace
