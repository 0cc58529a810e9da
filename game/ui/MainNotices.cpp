/*
 * Keeps the list of notices for the main screen and the state of its red point and double-income
 * text. Events fill these through the handlers made in Init, Update runs the notices' time down,
 * and the button methods answer by broadcasting a popup's name or showing the event dialog. Init
 * must run before any event can arrive, and OnRelease ends the subscriptions.
 */
#include "ui/MainNotices.h"

#include <algorithm>
#include <fmt/format.h>

#include "foundation/EventManager.h"
#include "specialevents/SpecialEventManager.h"
#include "ui/UIConst.h"

void MainNotices::Init() {
    auto& ev = EventManager::Get();
    // The lambdas capture this, so they must not outlive the object; the handles are kept so that
    // OnRelease can end them.
    handlers_ = {
        ev.OnLeftUIShow.Subscribe(FHandler<LeftUIName, int>::Make(this, "show", [this](LeftUIName n, int s) { Show(n, s); })),
        ev.OnLeftUIHide.Subscribe(FHandler<LeftUIName>::Make(this, "hide", [this](LeftUIName n) { Hide(n); })),
        ev.OnTaskRedPointShow.Subscribe(FHandler<bool>::Make(this, "task", [this](bool on) { taskRedPoint_ = on; })),
        ev.OnShowDoubleIncomeTime.Subscribe(
            FHandler<const std::string&>::Make(this, "double", [this](const std::string& t) { doubleIncomeTime_ = t; })),
    };
}

void MainNotices::OnRelease() {
    for (auto& h : handlers_) h->Release();
    handlers_.clear();
}

// One notice per name. A repeat never shortens the time: with 10 seconds left, 30 makes it 30 and
// 5 leaves it at 10.
void MainNotices::Show(LeftUIName name, int seconds) {
    auto it = std::find_if(notices_.begin(), notices_.end(), [name](const Notice& n) { return n.name == name; });
    if (it == notices_.end()) {
        notices_.push_back({name, static_cast<float>(seconds)});
    } else {
        it->secondsLeft = std::max(it->secondsLeft, static_cast<float>(seconds));
    }
}

// Does nothing when no such notice is up.
void MainNotices::Hide(LeftUIName name) {
    std::erase_if(notices_, [name](const Notice& n) { return n.name == name; });
}

void MainNotices::Update() {
    // Time stops at 0, so a buff with 0.02 left and a frame of 0.03 lands on 0 and is removed in
    // that same call.
    const float dt = GetEngine().GetTime().deltaTime;
    for (auto& n : notices_)
        if (n.secondsLeft > 0) n.secondsLeft = std::max(0.f, n.secondsLeft - dt);
    // A buff notice goes when its time is up; the news badges wait for their tap or the event's step.
    std::erase_if(notices_, [](const Notice& n) {
        return n.name != LeftUIName::GoodNews && n.name != LeftUIName::BadNews && n.secondsLeft <= 0;
    });
}

void MainNotices::OnNewsClick(LeftUIName name) {
    SpecialEventManager::instance().ShowSEDialog();
    Hide(name);
}

void MainNotices::ShowTask() {
    EventManager::Get().OnPopUI.BroadCastEvent(std::string(UIConst::Popup_Task));
}
void MainNotices::ShowMap() {
    EventManager::Get().OnPopUI.BroadCastEvent(std::string(UIConst::Popup_Map));
}
void MainNotices::ShowDoubleIncome() {
    EventManager::Get().OnPopUI.BroadCastEvent(std::string(UIConst::Popup_DoubleIncome));
}

std::string MainNotices::NoticeText(const Notice& n) {
    // Rounds up, so a running buff does not read 0 seconds early: 4.2 becomes 5.199 and shows 5,
    // while exactly 4 still shows 4.
    const int s = static_cast<int>(n.secondsLeft + 0.999f);
    switch (n.name) {
        case LeftUIName::GoodNews:
            return "好消息";
        case LeftUIName::BadNews:
            return "坏消息";
        case LeftUIName::MoneyBuff:
            return fmt::format("收入加成 {}秒", s);
        case LeftUIName::SpeedBuff:
            return fmt::format("速度加成 {}秒", s);
        case LeftUIName::PropertyBuff:
            return fmt::format("属性加成 {}秒", s);
    }
    return {};
}
