/*
 * Finds a screen control by path, waits until it can be used, and turns its rectangle into the tap
 * target of the common touch step. StartUp picks the search by _uiPathType; each search polls
 * every 0.1 s, stores the control in _targetUI and calls setTouch before StartUp shows the finger.
 * Since the guide can move on during a wait, the searches test IsCurrent after waking. Once a tap
 * is accepted, trigger() acts on the stored control according to _uiCommentType.
 */
#include "guide/UITouchGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "guide/FollowGuide.h"
#include "guide/GuideManager.h"
#include "progression/UILvUpPanelCtrl.h"

namespace Guide {

namespace ui = engine::ui;

namespace {
engine::Node* FindUI(std::string_view path) {
    return ui::UIRoot::Of(GuideManager::GetInstance()->GetEngine()).Find(path);
}
}  // namespace

UITouchGuide::UITouchGuide(const std::vector<std::string>& data) {
    targetType = TouchTargetType::UI;
    // Short rows read as empty strings, and enum names that do not parse become Default. The child
    // index and child path are taken only together, from rows of at least seven cells; otherwise
    // the Dynamic search uses child 0 itself.
    auto at = [&](size_t i) { return i < data.size() ? data[i] : std::string(); };
    _uiPathType = ParseEnum<UIPathType>(at(1)).value_or(UIPathType::Default);
    _uiCommentType = ParseEnum<UICommentType>(at(2)).value_or(UICommentType::Default);
    _parentName = at(3);
    _path = at(4);
    if (data.size() > 6) {
        _childIdx = DataInt(data, 5);
        _childPath = at(6);
    }
}

// The first component found decides, in the order below, so a node that has both a View and a
// Button is judged as a View. A node with none of them only has to be active.
bool UITouchGuide::checkIsVisible(const engine::Node* n) {
    if (!n || n->IsDestroyed() || !n->ActiveInHierarchy()) return false;
    // A view or popup is drawn while active (a head-up view is never shown by name); one going away is not.
    if (const auto* view = n->GetComponent<ui::View>()) return view->GetState() != ui::Panel::State::Hiding;
    if (const auto* popup = n->GetComponent<ui::Popup>()) return popup->GetState() != ui::Panel::State::Hiding;
    if (const auto* b = n->GetComponent<ui::Button>()) return b->enabled() && b->interactable;
    if (const auto* t = n->GetComponent<ui::Toggle>()) return t->enabled() && t->interactable;
    return true;
}

// Fails for two reasons: StartUp was called again, which raises _run, or the guide now stands on
// another step. Either way the waiting routine must not touch the step any more.
bool UITouchGuide::IsCurrent(int run) const {
    return run == _run && GuideManager::GetInstance()->CurrentStep() == this;
}

void UITouchGuide::setTouch() {
    const ui::Rect r = ui::UIRoot::Of(GuideManager::GetInstance()->GetEngine()).RectOf(_targetUI.Get());
    targetScreenPos = r.Center();
    engine::Log::Info("设置touch屏幕位置:({:.0f}, {:.0f})", targetScreenPos.x, targetScreenPos.y);
    // The longer side is the tap radius round the centre. A 200 x 80 control accepts taps nearer
    // than 200, and its hole has half sizes of 108 x 48.
    targetTouchRange = std::max(r.width, r.height);
    constexpr float kMargin = 8;
    _targetHalf = {r.width / 2 + kMargin, r.height / 2 + kMargin};
}

engine::Routine UITouchGuide::StartUp() {
    const int run = ++_run;
    if (!_targetUI) {
        engine::Log::Info("暂时没找到:_targetUI");
        if (_uiPathType == UIPathType::Dynamic)
            co_await FindDynamic(run);
        else if (_uiPathType == UIPathType::Static)
            co_await FindStatic(run);
        else
            co_return;  // no way to search: the step waits (the validator refuses such rows)
        // A search can return without a target, for example after FindStatic has passed the step
        // over, and the finger must then stay hidden.
        if (!_targetUI || !IsCurrent(run)) co_return;
    } else {
        // The control is known from an earlier start but may have moved since, so its rectangle is
        // measured again.
        setTouch();
    }
    ShowFinger();
}

engine::Routine UITouchGuide::FindDynamic(int run) {
    while (IsCurrent(run)) {
        while (!checkIsVisible(FindUI(_parentName))) {
            engine::Log::Info("Dynamic parentUI暂时没找到:{}", _parentName);
            co_await engine::WaitForSeconds{0.1f};
            if (!IsCurrent(run)) co_return;
        }
        // Looked up afresh on each pass, as the list may still be filling: with _childIdx 2 the
        // search goes on until there are at least three children.
        engine::Node* list = FindUI(_parentName + _path);
        if (list && static_cast<int>(list->ChildCount()) > _childIdx) {
            engine::Node* child = list->GetChild(static_cast<size_t>(_childIdx));
            engine::Node* target = _childPath.empty() ? child : child->Find(_childPath);
            if (target) {
                while (!checkIsVisible(target)) {
                    engine::Log::Info("Dynamic targetUI暂时没找到:{}", _childPath);
                    co_await engine::WaitForSeconds{0.1f};
                    // A destroyed target ends only this inner wait; the outer loop then searches
                    // the list again.
                    if (!IsCurrent(run) || target->IsDestroyed()) break;
                }
                if (IsCurrent(run) && checkIsVisible(target)) {
                    _targetUI = target;
                    setTouch();
                    co_return;
                }
            }
        }
        co_await engine::WaitForSeconds{0.1f};
    }
}

engine::Routine UITouchGuide::FindStatic(int run) {
    int tries = 0;
    while (!checkIsVisible(FindUI(_parentName))) {
        engine::Log::Info("Static parentUI暂时没找到:{}", _parentName);
        // The count covers the parent alone: the 50th failed look gives up, after 49 waits or
        // about 4.9 s. Once the parent is up, the wait for the control inside it has no limit.
        if (++tries >= kStaticParentTries) {
            // The screen never came: the step is passed over rather than holding the tutorial.
            if (IsCurrent(run)) GuideManager::GetInstance()->nextStep();
            co_return;
        }
        co_await engine::WaitForSeconds{0.1f};
        if (!IsCurrent(run)) co_return;
    }
    engine::Node* target = nullptr;
    while (!checkIsVisible(target = FindUI(_parentName + _path))) {
        engine::Log::Info("Static targetUI暂时没找到:{}{}", _parentName, _path);
        co_await engine::WaitForSeconds{0.1f};
        if (!IsCurrent(run)) co_return;
    }
    _targetUI = target;
    setTouch();
}

bool UITouchGuide::Accepts(engine::Vec2 p) const {
    const engine::Vec2 d = p - targetScreenPos;
    return std::sqrt(d.x * d.x + d.y * d.y) < targetTouchRange;
}

void UITouchGuide::trigger() {
    engine::Node* n = _targetUI.Get();
    if (!n) return;
    switch (_uiCommentType) {
        case UICommentType::UIToggle:
            // Switched on rather than flipped, so a toggle that is already on stays on.
            if (auto* t = n->GetComponent<ui::Toggle>()) t->SetIsOn(true);
            break;
        case UICommentType::UIButton:
            if (auto* b = n->GetComponent<ui::Button>()) b->Press();
            break;
        case UICommentType::UILvUpPanelCtrl:
            // The target may lie deep inside the panel, so the search climbs from it and hides the
            // nearest enclosing panel only.
            for (engine::Node* p = n; p; p = p->Parent())
                if (auto* panel = p->GetComponent<UILvUpPanelCtrl>()) {
                    panel->Hide(false);
                    break;
                }
            break;
        default:
            break;
    }
}

}  // namespace Guide
