#include "guide/GuideManager.h"

#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/Global.h"
#include "guide/GuideFactroy.h"
#include "state/GameDataManager.h"

using Ondo::Data::GameDataManager;

namespace {
// The named part below `parent`, made when the overlay's template lacks it.
engine::Node* Part(engine::Engine& engine, engine::Node* parent, const char* name) {
    if (!parent) return nullptr;
    if (engine::Node* n = parent->Find(name)) return n;
    engine::Node* n = engine.CreateNode(name, parent);
    return n;
}
}  // namespace

void GuideManager::Init() {
    IsStart() = false;
    IsRunning() = false;
    auto& engine = GetEngine();
    _guideCanvas = engine.FindNode("GuideCanvas");
    if (!_guideCanvas) {
        _guideCanvas = engine.CreateNode("GuideCanvas");
        engine.DontDestroyOnLoad(_guideCanvas);
    }
    GuidePanel = Part(engine, _guideCanvas, "GuidePanel");
    OverLay = Part(engine, GuidePanel, "OverLay");
    Model = Part(engine, GuidePanel, "Model");
    Dialog = Part(engine, GuidePanel, "dialog");
    Finger = Part(engine, GuidePanel, "finger");
    DialogText = Part(engine, Dialog, "Text");
    Continue = Part(engine, Dialog, "continue");
    if (DialogText && !DialogText->GetComponent<engine::ui::Label>())
        DialogText->AddComponent<engine::ui::Label>();
    for (engine::Node* n : {Model, Dialog, Finger, Continue})
        if (n) n->SetActive(false);
    BuildGuides();
    auto& data = GameDataManager::instance();
    // No student is saved while the first guide runs, so a save with students at the first guide was
    // written before the game had a tutorial: its school is not new, and the first guide would hide
    // its students and stop saving them.
    bool hasStudents = false;
    for (const auto& map : data.GetData().maps) hasStudents = hasStudents || !map.students.empty();
    const bool oldSchool = data.GetGuideStepId() == static_cast<int>(GuideId::BaoDao) && hasStudents;
    if (oldSchool) engine::Log::Info("存档已有学生, 跳过新手引导");
    // A game told to skip the tutorial starts past its last guide (and keeps that in the save).
    if ((oldSchool || !Game::Current().Options().tutorial) && _guideDic.count(data.GetGuideStepId())) {
        int end = data.GetGuideStepId();
        while (_guideDic.count(end)) ++end;
        data.SetGuideStepId(end);
    }
}

void GuideManager::BuildGuides() {
    _guideDic.clear();
    auto& factory = Guide::GuideFactroy::instance();
    for (const auto& row : Ondo::Data::GameConfigManager::instance().m_guideConfig) {
        Steps& steps = _guideDic[row.id];
        for (const auto& s : row.steps)
            if (auto step = factory.CreateGuide(s.guideType, s.data)) {
                step->id = row.id;
                steps.push_back(std::move(step));
            }
    }
}

void GuideManager::Start() {
    if (_guideDic.count(GameDataManager::instance().GetGuideStepId())) {
        StartCoroutine(runGuide());
    } else {
        IsStart() = true;
        if (_guideCanvas) _guideCanvas->SetActive(false);
    }
}

void GuideManager::OnRelease() {
    // Steps keep routines of this component; they die with it.
    _guideDic.clear();
}

engine::Routine GuideManager::runGuide() {
    while (!Global::IsLoadDone()) co_await engine::WaitForSeconds{0.1f};
    startUp();
}

int GuideManager::FirstGuideWithSteps(int id) const {
    for (auto it = _guideDic.find(id); it != _guideDic.end() && it->second.empty(); it = _guideDic.find(++id)) {
    }
    return id;
}

void GuideManager::startUp() {
    IsRunning() = true;
    auto& data = GameDataManager::instance();
    // An empty guide is passed over: left running with no step it would hold everything back for good.
    if (_guideDic.count(data.GetGuideStepId())) data.SetGuideStepId(FirstGuideWithSteps(data.GetGuideStepId()));
    auto it = _guideDic.find(data.GetGuideStepId());
    if (it != _guideDic.end() && _stepIdx >= 0 && _stepIdx < static_cast<int>(it->second.size())) {
        if (_guideCanvas) _guideCanvas->SetActive(true);
        IsStart() = true;
        RunCurrentStep();
    } else {
        EndTutorial();
        IsStart() = true;
    }
}

void GuideManager::nextStep() {
    auto& data = GameDataManager::instance();
    const int k = data.GetGuideStepId();
    auto it = _guideDic.find(k);
    if (it == _guideDic.end()) {
        EndTutorial();
        return;
    }
    if (Guide::GuideBase* cur = CurrentStep()) cur->Finish();
    ++_stepIdx;
    if (_stepIdx >= static_cast<int>(it->second.size())) {
        _stepIdx = 0;
        // Kept in the save data; it reaches the store with the game's next save.
        const int next = FirstGuideWithSteps(k + 1);
        data.SetGuideStepId(next);
        engine::Log::Info("引导 {} 完成, 下一个引导 {}", k, next);
        if (!_guideDic.count(next)) {
            EndTutorial();
            return;
        }
    }
    RunCurrentStep();
}

void GuideManager::RunCurrentStep() {
    Guide::GuideBase* step = CurrentStep();
    if (!step) return;
    engine::Log::Info("引导 {} 第{}步: {}", GameDataManager::instance().GetGuideStepId(), _stepIdx + 1, step->KindName());
    StartCoroutine(step->StartUp());
}

void GuideManager::EndTutorial() {
    IsRunning() = false;
    HoleCenter.reset();
    if (_guideCanvas) _guideCanvas->SetActive(false);
}

Guide::GuideBase* GuideManager::CurrentStep() const {
    if (!IsRunning()) return nullptr;
    auto it = _guideDic.find(GameDataManager::instance().GetGuideStepId());
    if (it == _guideDic.end() || _stepIdx < 0 || _stepIdx >= static_cast<int>(it->second.size())) return nullptr;
    return it->second[static_cast<size_t>(_stepIdx)].get();
}

void GuideManager::OnTap(engine::Vec2 position) {
    if (Guide::GuideBase* step = CurrentStep(); step && step->IsActive) step->Input(position);
}

void GuideManager::Update() {
    if (Guide::GuideBase* step = CurrentStep(); step && step->IsActive) step->Tick(GetEngine().GetTime().deltaTime);
}

bool GuideManager::TakesTouches() {
    return HasInstance() && IsRunning() && GetInstance()->_guideCanvas &&
           GetInstance()->_guideCanvas->ActiveInHierarchy();
}

std::string GuideManager::ShownText() const {
    if (!Dialog || !Dialog->ActiveInHierarchy() || !DialogText) return {};
    const auto* label = DialogText->GetComponent<engine::ui::Label>();
    return label ? label->text : std::string();
}
