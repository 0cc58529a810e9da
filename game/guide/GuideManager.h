#pragma once
// Runs the tutorial: the guides of the guide table one after another in id order, from the id kept
// in the save (guideStepId) until an id names no guide. Owns the overlay ("GuideCanvas"): the
// principal, the dialogue box and the pointing hand, and the mask that takes every touch while a
// guide runs. Other systems hold back while the tutorial has not started or is running.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "foundation/Singleton.h"
#include "guide/GuideBase.h"

class GuideManager : public PersistentSingleton<GuideManager> {
    ENGINE_COMPONENT(GuideManager)
public:
    using GuideId = Guide::GuideId;
    using Steps = std::vector<std::unique_ptr<Guide::GuideBase>>;

    // The manager has decided whether a guide runs; other systems wait for it. True while there is
    // no manager (a game without the campus screens has no tutorial).
    GAME_STATIC(bool, IsStart, true)
    // A guide is running.
    GAME_STATIC(bool, IsRunning, false)

    // The overlay and its parts.
    engine::Node* _guideCanvas = nullptr;
    engine::Node* GuidePanel = nullptr;
    engine::Node* OverLay = nullptr;
    engine::Node* Model = nullptr;
    engine::Node* Dialog = nullptr;
    engine::Node* Finger = nullptr;
    engine::Node* DialogText = nullptr;
    engine::Node* Continue = nullptr;

    // Where the hand is (overlay units, y down) and how it is turned (degrees; 0 points up-left).
    engine::Vec2 FingerPos{0, 0};
    float FingerRotation = 0;
    // The clear hole of the mask round the current target; no hole while nothing is pointed at.
    std::optional<engine::Vec2> HoleCenter;
    float HoleRadius = 0;  // round hole (a room)
    engine::Vec2 HoleHalfSize{0, 0};  // a rectangle round a control instead, when not zero

    std::map<int, Steps> _guideDic;
    // Index of the current step in the current guide; in memory only, so a guide interrupted by
    // quitting starts again from its first step.
    int _stepIdx = 0;

    void Init() override;
    void Start() override;
    void Update() override;
    void OnRelease() override;

    engine::Routine runGuide();
    void startUp();
    // Called by a step when it is done.
    void nextStep();
    // A tap on the screen (overlay units): passed to the current step when it is active.
    void OnTap(engine::Vec2 position);

    // The overlay takes every touch (taps, drags, pinches): a guide runs.
    static bool TakesTouches();
    // The current step, or nullptr between guides and after the tutorial.
    Guide::GuideBase* CurrentStep() const;
    // Builds the guides from the table (Init does it; tests rebuild after changing the table).
    void BuildGuides();
    // The id of the first guide at or after `id` that has steps, passing over empty ones; the first
    // missing id when the chain ends there.
    int FirstGuideWithSteps(int id) const;
    // The line the dialogue box shows now, rich text kept.
    std::string ShownText() const;

private:
    void RunCurrentStep();
    void EndTutorial();
};
