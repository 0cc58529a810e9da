#include "ui/UIMainUICtrl.h"

#include "ads/NativeBridgeManager.h"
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

ui::Label* LabelAt(engine::Node* root, std::string_view path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<ui::Label>() : nullptr;
}
}  // namespace

int UIMainUICtrl::AdButtonIndex(AdsBehaviourTypeEnum kind) {
    switch (kind) {
        case AdsBehaviourTypeEnum::Car: return 2;
        case AdsBehaviourTypeEnum::Helicopter: return 1;
        default: return 0;
    }
}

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

    if (adsBtnContent)
        for (size_t i = 0; i < adsBtnContent->ChildCount(); ++i) adsBtnContent->GetChild(i)->SetActive(false);
    // The debug panel is for debug hosts only.
    if (DebugBtn) DebugBtn->SetActive(NativeBridgeManager::IsDebug());
    if (NightToDayImg) NightToDayImg->SetActive(false);
    SetActive(kTaskRedPoint, false);
    OnCardRedPointShow("");
    OnShowDoubleIncomeTime("");
}

void UIMainUICtrl::Start() { OnResetUI(); }

void UIMainUICtrl::Update() {
    auto* tm = TimeManager::HasInstance() ? TimeManager::GetInstance() : nullptr;
    if (!tm || !TimeText) return;
    int h = tm->GetCurrentHour(), m = tm->GetCurrentMinute();
    if (h == _showHour && m == _showMinute) return;
    _showHour = h;
    _showMinute = m;
    TimeText->text = UIFormat::TwoDigits(h) + ":" + UIFormat::TwoDigits(m);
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
void UIMainUICtrl::UpAllLevel() { EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_DebugPanel); }

void UIMainUICtrl::RefreshStudents() {
    if (!CurStudentText || !CurStudentText->GetNode()->ActiveInHierarchy()) return;
    if (!GameManager::HasInstance()) return;
    auto* gm = GameManager::GetInstance();
    CurStudentText->text = std::to_string(gm->GetRegRoleAmount(Constant::RoleID::XueSheng)) + "/" +
                           std::to_string(gm->GetItemPointAmount(Constant::ItemID::Chuang, Constant::RoleID::XueSheng));
}

void UIMainUICtrl::OnStudentRegister() { RefreshStudents(); }

void UIMainUICtrl::OnStudentBiYe() {
    RefreshStudents();
    if (BiYeNoonText)
        BiYeNoonText->text = std::to_string(Ondo::Data::GameDataManager::instance().GetMapData(Global::curMapID()).graduationNum);
}

void UIMainUICtrl::OnResetUI() {
    RefreshStudents();
    OnStudentBiYe();
}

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
