#pragma once
// A touch step on a control of the screens, found by name path below the master canvas: a fixed path
// (Static), or a child of a list filled at run time (Dynamic).
#include <string>
#include <vector>

#include "guide/TouchGuide.h"

namespace Guide {

// Tries of a Static step's parent before the step is passed over (0.1 s apart).
inline constexpr int kStaticParentTries = 50;

class UITouchGuide : public TouchGuide {
public:
    UIPathType _uiPathType = UIPathType::Default;
    UICommentType _uiCommentType = UICommentType::Default;
    std::string _parentName;
    std::string _path;
    int _childIdx = 0;
    std::string _childPath;
    engine::Ref<engine::Node> _targetUI;

    explicit UITouchGuide(const std::vector<std::string>& data);
    engine::Routine StartUp() override;
    void trigger() override;
    std::string KindName() const override { return "UITouch"; }

    // Shown and usable: a view or popup that is up, a button or toggle active and interactable.
    static bool checkIsVisible(const engine::Node* ui);
    void setTouch();

protected:
    bool Accepts(engine::Vec2 position) const override;
    float HoleRadius() const override { return targetTouchRange * 0.6f; }
    engine::Vec2 HoleHalfSize() const override { return _targetHalf; }

private:
    engine::Vec2 _targetHalf{0, 0};  // the control's half size, plus a margin
    engine::Routine FindDynamic(int run);
    engine::Routine FindStatic(int run);
    bool IsCurrent(int run) const;
};

}  // namespace Guide
