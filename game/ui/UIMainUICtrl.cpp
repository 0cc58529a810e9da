/*
 * Runs the main screen: clock, activity icons, student counts, ad buttons, income bars and the
 * notices on the left. Awake looks up the widgets, connects the buttons and subscribes to game
 * events; most button clicks only broadcast an event, and the popups open elsewhere. Update polls
 * the time and advances the income bars, while the notices are moved by coroutines. A missing
 * widget is skipped, so a template may lack parts. Income bars pass from earnList to leaving_ and
 * on to earnPool, from which later ones are taken.
 */
#include "ui/UIMainUICtrl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ads/NativeBridgeManager.h"
#include "foundation/TimeUtil.h"
#include "presentation/AudioManager.h"
#include "specialevents/SpecialEventManager.h"
#include "ui/UIFind.h"
#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "state/GameDataManager.h"
#include "time/TimeManager.h"
#include "ui/UIConst.h"
#include "ui/UIFormat.h"
#include "world/GameManager.h"

namespace ui = engine::ui;

namespace {
constexpr const char* kCardRedPoint = "RightBottom/CardButton/redPoint";
constexpr const char* kCardTime = "RightBottom/CardButton/Time";
constexpr const char* kTaskRedPoint = "RightTop/Btns/Btn_Task/redPoint";

constexpr const char* kEarnGroup = "LeftTop/EarnGroup";
constexpr const char* kEarnTemplate = "EarnBar";
constexpr const char* kEarnColour = "#29B921";  // EarnBg_Earn
constexpr const char* kCostColour = "#F52B35";  // EarnBg_Cost
// The order must match the values of LeftUIName: Awake fills LeftGOs from this list, and
// OnLeftUIShow and OnLeftUIHide index LeftGOs by the enum value.
constexpr const char* kNoticeNames[] = {"GoodNews", "BadNews", "MoneyBuff", "SpeedBuff", "PropertyBuff"};

// The activity icons are named after their schedule types.
constexpr struct {
    const char* name;
    TimeManager::ScheduleType type;
} kScheduleNames[] = {
    {"XiShu", TimeManager::ScheduleType::XiShu},         {"BaoDao", TimeManager::ScheduleType::BaoDao},
    {"ShuiJiao", TimeManager::ScheduleType::ShuiJiao},   {"ChiFan", TimeManager::ScheduleType::ChiFan},
    {"ShangKe", TimeManager::ScheduleType::ShangKe},     {"GouWu", TimeManager::ScheduleType::GouWu},
    {"KuaiDi", TimeManager::ScheduleType::KuaiDi},       {"YiSheng", TimeManager::ScheduleType::YiSheng},
    {"ZiYouHuoDong", TimeManager::ScheduleType::ZiYouHuoDong},
    {"TiYuHuoDong", TimeManager::ScheduleType::TiYuHuoDong},
    {"TuShuGuan", TimeManager::ScheduleType::TuShuGuan},
};

// Null when the node or its label is missing; root itself must not be null.
ui::Label* LabelAt(engine::Node* root, std::string_view path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<ui::Label>() : nullptr;
}
}  // namespace

// Gives the position of the kind's button among the children of "Right": 2 for the car, 1 for the
// helicopter, 0 for the rest. Reordering those children in the template needs a change here too.
int UIMainUICtrl::AdButtonIndex(AdsBehaviourTypeEnum kind) {
    switch (kind) {
        case AdsBehaviourTypeEnum::Car: return 2;
        case AdsBehaviourTypeEnum::Helicopter: return 1;
        default: return 0;
    }
}

// Connects a button's click to fn. The listener holds a Ref and passes the controller in as an
// argument, so the lambdas in Awake need not capture this, and a click after the controller is
// gone does nothing.
void UIMainUICtrl::Bind(const char* path, std::function<void(UIMainUICtrl&)> fn) {
    engine::Node* n = GetNode()->Find(path);
    auto* button = n ? n->GetComponent<ui::Button>() : nullptr;
    if (!button) return;
    engine::Ref<UIMainUICtrl> self(this);
    button->AddListener([self, fn = std::move(fn)] {
        if (self) fn(*self.Get());
    });
}

void UIMainUICtrl::SetActive(const char* path, bool on) {
    if (engine::Node* n = GetNode()->Find(path)) n->SetActive(on);
}

void UIMainUICtrl::Awake() {
    UIViewCtrlBase::Awake();
    engine::Node* n = GetNode();
    TimeText = LabelAt(n, "LeftTop/Clock/Text");
    CurStudentText = LabelAt(n, "LeftTop/Student/Text");
    BiYeNoonText = LabelAt(n, "LeftTop/BiYe/Text");
    DoubleIncomeTime = LabelAt(n, "RightBottom/Btn_DoubleIncome/Time");
    NightToDayImg = n->Find("NightToDay");
    DebugBtn = n->Find("DebugBtn");
    adsBtnContent = n->Find("Right");
    WorkIcon = n->Find("LeftTop/WorkIcon");
    // Icons are matched to schedule types by node name. One whose name is not in kScheduleNames
    // gets no entry, so RefreshScheduleIcons keeps it hidden.
    if (WorkIcon)
        for (size_t i = 0; i < WorkIcon->ChildCount(); ++i) {
            engine::Node* icon = WorkIcon->GetChild(i);
            for (const auto& s : kScheduleNames)
                if (icon->Name() == s.name) _scheduleIconDic[s.type] = icon;
            icon->SetActive(false);
        }
    // Starting hidden matters beyond the look: OnLeftUIShow ignores a notice that is already
    // active.
    for (size_t i = 0; i < LeftGOs.size(); ++i) {
        LeftGOs[i] = n->Find(std::string("Left/") + kNoticeNames[i]);
        if (LeftGOs[i]) LeftGOs[i]->SetActive(false);
    }

    Bind("RightTop/Btns/Btn_ZhaoMu", [](UIMainUICtrl& c) { c.ShowZhaoMuWorker(); });
    Bind("RightTop/Btns/Btn_GuanLi", [](UIMainUICtrl& c) { c.ShowGuanLi(0); });
    Bind("RightTop/Btns/Btn_Map", [](UIMainUICtrl& c) { c.ShowMap(); });
    Bind("RightTop/Btns/Btn_Task", [](UIMainUICtrl& c) { c.ShowTask(); });
    Bind("RightTop/Btns/Btn_Setting", [](UIMainUICtrl& c) { c.ShowSetting(); });
    Bind("LeftTop/Clock", [](UIMainUICtrl& c) { c.ShowSchedule(); });
    Bind("RightBottom/CardButton", [](UIMainUICtrl& c) { c.ShowCard(); });
    Bind("RightBottom/Btn_DoubleIncome", [](UIMainUICtrl& c) { c.ShowDoubleIncome(); });
    Bind("NightToDay", [](UIMainUICtrl& c) { c.ShowNightToDay(); });
    Bind("DebugBtn", [](UIMainUICtrl& c) { c.UpAllLevel(); });
    // The page is the child's position, the same number AdButtonIndex gives, so the button shown
    // for a car (child 2) opens page 2.
    if (adsBtnContent)
        for (size_t i = 0; i < adsBtnContent->ChildCount(); ++i)
            Bind(("Right/" + adsBtnContent->GetChild(i)->Name()).c_str(),
                 [page = static_cast<int>(i)](UIMainUICtrl& c) { c.ShowAD(page); });

    auto& ev = EventManager::Get();
    AutoRelease(ev.OnStudentRegister.Subscribe(this, &UIMainUICtrl::OnStudentRegister));
    AutoRelease(ev.OnStudentBiYe.Subscribe(this, &UIMainUICtrl::OnStudentBiYe));
    // Departures and income changes move the count too (graduates and drop-outs leave beds free).
    AutoRelease(ev.OnStudentTuiXue.Subscribe(this, &UIMainUICtrl::RefreshStudents));
    AutoRelease(ev.OnEarnChanged.Subscribe(this, &UIMainUICtrl::RefreshStudents));
    AutoRelease(ev.OnResetUI.Subscribe(this, &UIMainUICtrl::OnResetUI));
    // The event carries three arguments that OnShowBagUI does not take, hence the wrapping lambda.
    AutoRelease(ev.OnShowBagUI.Subscribe(decltype(ev.OnShowBagUI)::Handler::Make(
        this, "UIMainUICtrl.OnShowBagUI", [this](Constant::BuildingID, int, int) { OnShowBagUI(); })));
    AutoRelease(ev.OnHideBagUI.Subscribe(this, &UIMainUICtrl::OnHideBagUI));
    AutoRelease(ev.OnAdsArrive.Subscribe(this, &UIMainUICtrl::OnAdsArrive));
    AutoRelease(ev.OnAdsClose.Subscribe(this, &UIMainUICtrl::OnAdsClose));
    AutoRelease(ev.OnNightToDay.Subscribe(this, &UIMainUICtrl::OnNightToDay));
    AutoRelease(ev.OnTaskRedPointShow.Subscribe(this, &UIMainUICtrl::OnTaskRedPointShow));
    AutoRelease(ev.OnCardRedPointShow.Subscribe(this, &UIMainUICtrl::OnCardRedPointShow));
    AutoRelease(ev.OnShowDoubleIncomeTime.Subscribe(this, &UIMainUICtrl::OnShowDoubleIncomeTime));
    AutoRelease(ev.OnHourLater.Subscribe(this, &UIMainUICtrl::OnHourLater));
    AutoRelease(ev.OnShowEarnUI.Subscribe(this, &UIMainUICtrl::OnShowEarnUI));
    AutoRelease(ev.OnLeftUIShow.Subscribe(this, &UIMainUICtrl::OnLeftUIShow));
    AutoRelease(ev.OnLeftUIHide.Subscribe(this, &UIMainUICtrl::OnLeftUIHide));

    // The ad buttons stay hidden until OnAdsArrive shows the one that belongs to the arriving
    // kind.
    if (adsBtnContent)
        for (size_t i = 0; i < adsBtnContent->ChildCount(); ++i) adsBtnContent->GetChild(i)->SetActive(false);
    // The debug panel is for debug hosts only.
    if (DebugBtn) DebugBtn->SetActive(NativeBridgeManager::IsDebug());
    if (NightToDayImg) NightToDayImg->SetActive(false);
    SetActive(kTaskRedPoint, false);
    // An empty text is the "nothing to show" state of both handlers, so these calls clear the card
    // timer with its red point and hide the income timer.
    OnCardRedPointShow("");
    OnShowDoubleIncomeTime("");
}

// Fills the student and graduate texts for the first time, by the same path as a reset.
void UIMainUICtrl::Start() { OnResetUI(); }

void UIMainUICtrl::Update() {
    // Runs before the TimeManager check, so the bars move even without one. Unscaled time keeps
    // their pace independent of the game's time scale.
    UpdateEarnBars(GetEngine().GetTime().unscaledDeltaTime);
    auto* tm = TimeManager::HasInstance() ? TimeManager::GetInstance() : nullptr;
    if (!tm) return;
    int h = tm->GetCurrentHour(), m = tm->GetCurrentMinute();
    // Must come before _showHour is updated below, or a change of hour would go unnoticed. The
    // icons are refreshed once per hour, the text once per minute.
    if (h != _showHour) RefreshScheduleIcons(h);
    if (h == _showHour && m == _showMinute) return;
    _showHour = h;
    _showMinute = m;
    if (TimeText) TimeText->text = UIFormat::TwoDigits(h) + ":" + UIFormat::TwoDigits(m);
}

// Needs a live TimeManager; Update has checked for one before calling.
void UIMainUICtrl::RefreshScheduleIcons(int hour) {
    auto* tm = TimeManager::GetInstance();
    // The open ones side by side from the left, in the order of the icons.
    float x = 0;
    for (size_t i = 0; WorkIcon && i < WorkIcon->ChildCount(); ++i) {
        engine::Node* icon = WorkIcon->GetChild(i);
        // The map runs from type to icon, so the type is found by searching the values. With only
        // a handful of icons, and one refresh per hour, that costs little.
        auto it = std::find_if(_scheduleIconDic.begin(), _scheduleIconDic.end(),
                               [icon](const auto& e) { return e.second == icon; });
        const bool open = it != _scheduleIconDic.end() && hour >= 0 && tm->IsBusinessSchedule(it->first);
        icon->SetActive(open);
        if (!open) continue;
        if (auto* rect = icon->GetComponent<ui::UIRect>()) {
            // The width serves for both sides, which makes the icon square, and 4 units are left
            // between icons: with a side of 40 the open ones stand at x = 0, 44 and 88. Closed
            // icons take no room.
            const float side = rect->offsetMax.x - rect->offsetMin.x;
            rect->SetBox({0, 0.5f}, {side, side}, {x, 0});
            x += side + 4;
        }
    }
}

void UIMainUICtrl::ShowZhaoMuWorker() { EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_ZhaoMu); }
void UIMainUICtrl::ShowGuanLi(int page) { EventManager::Get().OnShowGuanLiUI.BroadCastEvent(page); }
void UIMainUICtrl::ShowAD(int page) { EventManager::Get().OnShowADUI.BroadCastEvent(page); }
void UIMainUICtrl::ShowMap() { EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_Map); }
void UIMainUICtrl::ShowSchedule() { EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_Schedule); }
void UIMainUICtrl::ShowTask() { EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_Task); }
void UIMainUICtrl::ShowSetting() {
    EventManager::Get().OnAdLoaded.BroadCastEvent(true);
    EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_Setting);
}
void UIMainUICtrl::ShowCard() { EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_CardBag); }
void UIMainUICtrl::ShowDoubleIncome() { EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_DoubleIncome); }
void UIMainUICtrl::ShowOfflineProfit() {
    EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_OfflineProfit);
}
void UIMainUICtrl::ShowNightToDay() { EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_NightToDay); }
// Changes no level itself, despite its name: it opens the debug panel.
void UIMainUICtrl::UpAllLevel() { EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_DebugPanel); }

// Writes the registered students over the places their beds offer, such as "12/20". Nothing is
// written while the label is hidden or before the GameManager exists.
void UIMainUICtrl::RefreshStudents() {
    if (!CurStudentText || !CurStudentText->GetNode()->ActiveInHierarchy()) return;
    if (!GameManager::HasInstance()) return;
    auto* gm = GameManager::GetInstance();
    CurStudentText->text = std::to_string(gm->GetRegRoleAmount(Constant::RoleID::XueSheng)) + "/" +
                           std::to_string(gm->GetItemPointAmount(Constant::ItemID::Chuang, Constant::RoleID::XueSheng));
}

void UIMainUICtrl::OnStudentRegister() { RefreshStudents(); }

// Also refreshes the student count, as a graduate leaves it. The number shown is that of the
// current map.
void UIMainUICtrl::OnStudentBiYe() {
    RefreshStudents();
    if (BiYeNoonText)
        BiYeNoonText->text = std::to_string(Ondo::Data::GameDataManager::instance().GetMapData(Global::curMapID()).graduationNum);
}

void UIMainUICtrl::OnResetUI() {
    RefreshStudents();
    OnStudentBiYe();
}

// Hides the parents and leaves the ad buttons' own states alone. An ad that arrives or closes
// meanwhile still switches its button, and the right state appears when OnHideBagUI shows the
// parent again.
void UIMainUICtrl::OnShowBagUI() {
    SetActive("RightTop", false);
    if (adsBtnContent) adsBtnContent->SetActive(false);
}

void UIMainUICtrl::OnHideBagUI() {
    SetActive("RightTop", true);
    if (adsBtnContent) adsBtnContent->SetActive(true);
}

void UIMainUICtrl::OnAdsArrive(AdsBehaviourTypeEnum kind) {
    if (adsBtnContent)
        if (engine::Node* b = adsBtnContent->GetChild(static_cast<size_t>(AdButtonIndex(kind)))) b->SetActive(true);
}

void UIMainUICtrl::OnAdsClose(AdsBehaviourTypeEnum kind) {
    if (adsBtnContent)
        if (engine::Node* b = adsBtnContent->GetChild(static_cast<size_t>(AdButtonIndex(kind)))) b->SetActive(false);
}

void UIMainUICtrl::OnNightToDay(bool isShow) {
    if (NightToDayImg) NightToDayImg->SetActive(isShow);
}

void UIMainUICtrl::OnTaskRedPointShow(bool isShow) { SetActive(kTaskRedPoint, isShow); }

// The text chooses one of three states: empty shows neither time nor red point, "00:00" shows the
// red point alone, and any other time, such as "03:20", shows "03:20 免费" without the red point.
void UIMainUICtrl::OnCardRedPointShow(const std::string& time) {
    ui::Label* label = LabelAt(GetNode(), kCardTime);
    if (time.empty()) {
        if (label) label->text.clear();
        SetActive(kCardRedPoint, false);
    } else if (time == "00:00") {
        if (label) label->text.clear();
        SetActive(kCardRedPoint, true);
    } else {
        if (label) label->text = time + " 免费";
        SetActive(kCardRedPoint, false);
    }
}

void UIMainUICtrl::OnShowDoubleIncomeTime(const std::string& text) {
    if (!DoubleIncomeTime) return;
    DoubleIncomeTime->GetNode()->SetActive(!text.empty());
    DoubleIncomeTime->text = text;
}

// ---- income bars

float EarnBarInfo::Move::Value() const {
    // Stays at from during the delay, then moves evenly to to. With a delay of 0.2 and a duration
    // of 0.5, an elapsed time of 0.45 is exactly half-way. The check on duration also keeps the
    // division below from dividing by zero.
    if (elapsed <= delay) return from;
    if (duration <= 0 || elapsed >= delay + duration) return to;
    return from + (to - from) * (elapsed - delay) / duration;
}

// Only gains need a sign added, since a loss brings its own minus: 12.5 gives "+12.5", -3 gives
// "-3" and 0 gives "0".
std::string UIMainUICtrl::EarnText(float num) {
    return num > 0 ? "+" + UIFormat::OneDecimal(num) : UIFormat::OneDecimal(num);
}

void UIMainUICtrl::PlaceEarnBar(engine::Node* bar, float x, float y) {
    if (auto* rect = bar->GetComponent<ui::UIRect>()) rect->SetBox({0, 0}, {kEarnWidth, kEarnHeight}, {x, y});
}

void UIMainUICtrl::OnShowEarnUI(float num, const std::string& des) {
    engine::Node* group = GetNode()->Find(kEarnGroup);
    if (!group) return;
    engine::Node* bar = nullptr;
    // Bars that have slid out are reused before a new one is built. They were hidden when they
    // entered the pool, so they must be switched on again.
    if (!earnPool.empty()) {
        bar = earnPool.back();
        earnPool.pop_back();
        bar->SetActive(true);
    } else {
        bar = ui::UIRoot::Of(GetEngine()).InstantiateTemplate(kEarnTemplate, group);
        if (!bar) return;
    }
    // Taken before the new bar is added, so it is the bar's own slot, counted from 0.
    const auto idx = static_cast<float>(earnList.size());
    const ui::UIRoot& root = ui::UIRoot::Of(GetEngine());
    const float h = root.RectOf(group).height;
    // Below the group, rising into its place (the screen's y grows downwards).
    EarnBarInfo info;
    info.bar = bar;
    // The values are from, to, delay, duration and elapsed. With two bars already listed, the new
    // one waits 0.2 seconds, then rises for 0.5 seconds to 2 * kEarnStep. The delay keeps bars
    // that are added together from rising as one block.
    info.tweenPosY = {h + idx * kEarnStep, idx * kEarnStep, idx * 0.1f, 0.5f, 0};
    earnList.push_back(info);
    // Placed at once, because a reused bar still stands at the left, where its last slide ended.
    PlaceEarnBar(bar, 0, info.tweenPosY.from);
    UIFind::Text(bar, "earnnum", EarnText(num));
    UIFind::Text(bar, "des", des);
    // The empty path means the bar itself. A change of 0 gets the cost colour and, as below, no
    // sound.
    UIFind::Tint(bar, "", num > 0 ? kEarnColour : kCostColour);
    if (num > 0 && AudioManager::HasInstance())
        AudioManager::GetInstance()->PlaySound(AudioNames::SoundName::ShouYiHao, nullptr, false, false);
}

// Moves the bar to leaving_ and closes the gap in earnList. The index must be valid, and
// references into earnList are no longer usable afterwards.
void UIMainUICtrl::RemoveEarnBar(size_t index) {
    // A copy, because the erase below destroys the entry while its position is still needed.
    const EarnBarInfo gone = earnList[index];
    earnList.erase(earnList.begin() + static_cast<std::ptrdiff_t>(index));
    leaving_.push_back({gone.bar, gone.tweenPosY.Value(), 0});
    for (size_t i = 0; i < earnList.size(); ++i) {
        auto& m = earnList[i].tweenPosY;
        const float to = static_cast<float>(i) * kEarnStep;
        // A bar at rest starts a new half-second move to its new slot, and its two-second wait
        // begins again. Bars that settled together therefore leave one after another: when the
        // first goes, the second moves up and waits its full time before following.
        if (earnList[i].isMoved) {
            m = {m.Value(), to, 0, 0.5f, 0};
            earnList[i].isMoved = false;
            earnList[i].waited = 0;
        } else {
            m.to = to;  // the running move ends there instead
        }
    }
}

// Advances each listed bar through its states: rising, then resting for 2 seconds, then leaving.
// The second loop runs in the same call, so a bar removed in the first starts its slide at once.
void UIMainUICtrl::UpdateEarnBars(float dt) {
    for (size_t i = 0; i < earnList.size();) {
        EarnBarInfo& e = earnList[i];
        if (!e.isMoved) {
            e.tweenPosY.elapsed += dt;
            PlaceEarnBar(e.bar, 0, e.tweenPosY.Value());
            if (e.tweenPosY.Done()) e.isMoved = true;
        } else if ((e.waited += dt) >= 2) {
            RemoveEarnBar(i);
            // No step forward here: the next bar has moved into index i, and e no longer refers to
            // a valid entry.
            continue;
        }
        ++i;
    }
    for (size_t i = 0; i < leaving_.size();) {
        Leaving& l = leaving_[i];
        l.elapsed += dt;
        // Capped at 1, so a long frame cannot carry the bar past its end point.
        const float t = std::min(1.f, l.elapsed / 0.5f);
        // Ease-in sine: slow at first, then quick to the left.
        const float k = 1 - std::cos(t * std::numbers::pi_v<float> / 2);
        // Half-way through, at 0.25 seconds, k is about 0.29 and the bar stands near x = -117; at
        // the end it reaches -400. Its height stays where it was when it was removed.
        PlaceEarnBar(l.bar, -400 * k, l.y);
        if (t >= 1) {
            // The bar enters the pool only after its slide, so OnShowEarnUI cannot take one that
            // is still moving.
            l.bar->SetActive(false);
            earnPool.push_back(l.bar);
            leaving_.erase(leaving_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

// ---- left notices

engine::Routine UIMainUICtrl::SlideNotice(int index, float from, float to, float seconds, bool thenHide) {
    engine::Node* notice = LeftGOs[static_cast<size_t>(index)];
    engine::Node* child = notice && notice->ChildCount() ? notice->GetChild(0) : nullptr;
    auto* rect = child ? child->GetComponent<ui::UIRect>() : nullptr;
    auto place = [rect](float x) {
        if (!rect) return;
        const engine::Vec2 size = rect->offsetMax - rect->offsetMin;
        rect->SetBox({0, 0}, size, {x, 0});
    };
    for (float t = 0; t < seconds; t += GetEngine().GetTime().deltaTime) {
        place(from + (to - from) * t / seconds);
        co_await engine::NextFrame{};
    }
    // The loop ends short of the target, so the exact end position is set here. With seconds at 0
    // the loop is skipped and this is the only placing.
    place(to);
    // Marks the slide as finished, so that a later show or hide does not stop a coroutine that has
    // ended.
    noticeSlide_[static_cast<size_t>(index)] = 0;
    if (thenHide && notice) notice->SetActive(false);
}

// Writes the remaining time once a second, then hides the notice: 3 seconds give the texts for 3,
// 2 and 1, each standing for a second. A count of 0 or less goes straight to hiding.
engine::Routine UIMainUICtrl::CountDown(int index, int seconds) {
    engine::Node* notice = LeftGOs[static_cast<size_t>(index)];
    engine::Node* child = notice && notice->ChildCount() ? notice->GetChild(0) : nullptr;
    UIFind::Active(child, "Text", true);
    for (int remaining = seconds; remaining > 0; --remaining) {
        UIFind::Text(child, "Text", TimeUtil::TimeFormatToMinSeconds(remaining, false));
        co_await engine::WaitForSeconds{1};
    }
    UIFind::Active(child, "Text", false);
    // Cleared before OnLeftUIHide, which would otherwise stop the very coroutine that is calling
    // it.
    noticeCount_[static_cast<size_t>(index)] = 0;
    OnLeftUIHide(static_cast<LeftUIName>(index));
}

void UIMainUICtrl::OnLeftUIShow(LeftUIName name, int second) {
    const auto i = static_cast<size_t>(name);
    // A notice that is already up is left alone: a second request neither slides it in again nor
    // extends its countdown. This also holds while it slides out, as it stays active until that
    // slide ends.
    if (i >= LeftGOs.size() || !LeftGOs[i] || LeftGOs[i]->ActiveSelf()) return;
    engine::Node* notice = LeftGOs[i];
    notice->SetActive(true);
    if (noticeSlide_[i]) StopCoroutine(noticeSlide_[i]);
    noticeSlide_[i] = StartCoroutine(SlideNotice(static_cast<int>(i), kNoticeOut, 0, 0.6f, false));
    engine::Node* child = notice->ChildCount() ? notice->GetChild(0) : nullptr;
    // The two news notices have no countdown and ignore second: they stay until clicked or hidden
    // by an event. The others run a timer and get no click listener here.
    if (name == LeftUIName::GoodNews || name == LeftUIName::BadNews) {
        engine::Ref<UIMainUICtrl> self(this);
        if (auto* b = UIFind::Get<ui::Button>(child, "")) {
            // Listeners add up, so without this a notice shown again could open the dialog more
            // than once per click.
            b->onClick.clear();
            b->AddListener([self, name] {
                SpecialEventManager::instance().ShowSEDialog();
                if (self) self->OnLeftUIHide(name);
            });
        }
        return;
    }
    if (noticeCount_[i]) StopCoroutine(noticeCount_[i]);
    noticeCount_[i] = StartCoroutine(CountDown(static_cast<int>(i), second));
}

void UIMainUICtrl::OnLeftUIHide(LeftUIName name) {
    const auto i = static_cast<size_t>(name);
    if (i >= LeftGOs.size() || !LeftGOs[i] || !LeftGOs[i]->ActiveSelf()) return;
    engine::Node* child = LeftGOs[i]->ChildCount() ? LeftGOs[i]->GetChild(0) : nullptr;
    if (auto* b = UIFind::Get<ui::Button>(child, "")) b->onClick.clear();
    // A hide that comes before the countdown has run out must end it, or it would later hide a
    // newer showing of the same notice.
    if (noticeCount_[i]) StopCoroutine(noticeCount_[i]);
    noticeCount_[i] = 0;
    if (noticeSlide_[i]) StopCoroutine(noticeSlide_[i]);
    // The notice is deactivated only when this slide ends, and from then on OnLeftUIShow accepts
    // it again.
    noticeSlide_[i] = StartCoroutine(SlideNotice(static_cast<int>(i), 0, kNoticeOut, 0.4f, true));
}
