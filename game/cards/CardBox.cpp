/*
 * Fills the box slots with prices, advert progress and the free countdown, and turns a click into
 * a payment and an opening animation. Awake copies the box table and wires the buttons; OnShow
 * writes the slots from that table and the saved records. When Actions::OpenBox succeeds,
 * PlayAnimation starts a coroutine that ends in OpenUI, which broadcasts the cards of the last
 * opening. Slots count from 0 and box ids from 1, so slot i belongs to id i + 1.
 */
#include "cards/CardBox.h"

#include <fmt/format.h>

#include "cards/BoxActions.h"
#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "foundation/EventManager.h"
#include "state/GameDataManager.h"
#include "ui/UIConst.h"
#include "ui/UIFind.h"

using Actions::BoxPay;
using Ondo::Data::CardBoxConfig;
using Ondo::Data::GameDataManager;
namespace ui = engine::ui;

namespace {

// This is the row type of the free box and also the loop bound for the paid slots, so the paid
// boxes must have ids 1 to 3.
constexpr int kFreeType = 3;
constexpr const char* kGrey = "#808080";

// A disabled button's images are greyed.
void Grey(engine::Node* button, bool grey) {
    if (!button) return;
    if (auto* image = button->GetComponent<ui::Image>())
        image->color = ui::HexColor(grey ? kGrey : "#F0A030");
}

}  // namespace

void CardBox::Awake() {
    // Row returns pointers into this copy and _freeBoxConfig keeps one, so the vector must not be
    // changed while they are in use.
    _cardBoxConfigs = Ondo::Data::GameConfigManager::instance().m_cardBoxConfig;
    engine::Node* self = GetNode();
    for (int i = 0; i < CardSystem::BOX_COUNT; ++i) {
        engine::Node* slot = Slot(i);
        const int id = i + 1;
        UIFind::Click(slot, "UIButton_Cost", [this, id] { OnCostClick(id); });
        UIFind::Click(slot, "UIButton_Ad", [this, id, i] {
            // The free box shares the advert button's node name, so the slot index decides which
            // handler runs.
            if (i == CardSystem::FREE_BOX_ID - 1)
                OnFreeClick();
            else
                OnAdClick(id);
        });
    }
    UIFind::Click(self, kCloseBtn, [this] { Close(); });
    if (auto* popup = self->GetComponent<ui::Popup>()) popup->onShowStart.push_back([this] { OnShow(); });
    auto& ev = EventManager::Get();
    listeners_.push_back(ev.OnCardRedPointShow.Subscribe(this, &CardBox::OnCardRedPointShow));
    // The handlers hold a plain this pointer, so the subscriptions are stored for OnDestroy to
    // release.
    listeners_.push_back(ev.OnDiamondChanged.Subscribe(FHandler<>::Make(this, "CardBox.diamond", [this] { RefreshDiamond(); })));
    UIFind::Active(self, kAniBg, false);
    UIFind::Active(self, kAniImage, false);
}

void CardBox::OnDestroy() {
    for (auto& l : listeners_) l->Release();
    listeners_.clear();
}

engine::Node* CardBox::Slot(int index) const {
    engine::Node* parent = UIFind::Node(GetNode(), kParent);
    return parent ? parent->GetChild(static_cast<size_t>(index)) : nullptr;
}

const CardBoxConfig* CardBox::Row(int id) const {
    for (const auto& r : _cardBoxConfigs)
        if (r.id == id) return &r;
    return nullptr;
}

void CardBox::OnShow() {
    // The records must be in place before the loop below reads the advert counts.
    CardSystem::EnsureBoxRecords();
    auto& boxes = GameDataManager::instance().GetData().CardBoxSaveDic;
    for (int i = 0; i < CardSystem::BOX_COUNT; ++i) {
        const CardBoxConfig* row = Row(i + 1);
        engine::Node* slot = Slot(i);
        if (!row || !slot) continue;
        UIFind::Text(slot, "Image_Bg/Text_BoxName", row->name);
        UIFind::Text(slot, "ImageBg/Text_TotalCount", fmt::format("X{0}", row->totalCount));
        UIFind::Text(slot, "ImageBg1/Text_xiYouCount", fmt::format("X{0}", row->xiYouCount));
        UIFind::Text(slot, "ImageBg1/Text_shiShiCount", fmt::format("X{0}", row->shiShiCount));
        UpdateButton(*row);
        UpdateAdBtn(*row, boxes[row->id].curAdCount, boxes[row->id].curTimerIndex);
    }
    // The free slot is drawn by the same method that handles the countdown event, so both give the
    // same look.
    OnCardRedPointShow(CardSystem::FreeBoxCanGet(true));
}

void CardBox::UpdateButton(const CardBoxConfig& row) {
    if (row.type == kFreeType) {
        // The row is looked up again by id, so the stored pointer leads into the member table
        // whatever the caller passed.
        _freeBoxConfig = Row(row.id);
        return;
    }
    RefreshDiamond();
}

void CardBox::RefreshDiamond() {
    UIFind::Text(GetNode(), kDiamondText, std::to_string(GameDataManager::instance().GetDiamond()));
    // A change in diamonds can alter what is affordable in any paid slot, so all of their buttons
    // are redrawn.
    RefreshAllCostButton();
}

void CardBox::RefreshAllCostButton() {
    for (int i = 0; i < kFreeType; ++i) {
        const CardBoxConfig* row = Row(i + 1);
        engine::Node* button = UIFind::Node(Slot(i), "UIButton_Cost");
        if (!row || !button) continue;
        const auto check = Actions::CheckOpenBox(row->id, BoxPay::Diamonds);
        // Other refusals leave the button enabled; OpenBox still decides when it is clicked.
        const bool affordable = check.refusal != Actions::Refusal::TooLittleDiamonds;
        UIFind::Interactable(button, "", affordable);
        UIFind::Text(button, "Label",
                     fmt::format("<color={0}>{1}</color>", affordable ? "#731400" : "#FFFFFF", row->costCount));
        Grey(button, !affordable);
    }
}

void CardBox::UpdateAdBtn(const CardBoxConfig& row, int ads, int taken) {
    if (row.type == kFreeType) return;
    engine::Node* button = UIFind::Node(Slot(row.id - 1), "UIButton_Ad");
    if (!button) return;
    // The first entry of time is the number of advert openings allowed. A row without entries gets
    // 0, which keeps the button disabled.
    const int limit = row.time.empty() ? 0 : row.time[0];
    const bool usable = taken < limit;
    // Label and Label_AD take turns. With a cost of 2 adverts and a limit of 3, one advert watched
    // shows 1/2, two show the claim text, and three openings taken show the tomorrow text on a
    // disabled button.
    const bool ready = ads >= row.costAdCount;
    UIFind::Text(button, "Label", usable ? "领取" : "明日可领");
    UIFind::Active(button, "Label", ready || !usable);
    UIFind::Text(button, "Label_AD", fmt::format("免费\n{0}/{1}", ads, row.costAdCount));
    UIFind::Active(button, "Label_AD", !ready && usable);
    UIFind::Active(button, "Image", !ready && usable);
    UIFind::Interactable(button, "", usable);
    Grey(button, !usable);
}

void CardBox::ShowFreeBox(const std::string& time) {
    engine::Node* button = UIFind::Node(Slot(CardSystem::FREE_BOX_ID - 1), "UIButton_Ad");
    if (!button) return;
    UIFind::Active(button, "redPoint", time == "00:00");
    const bool ready = time == "00:00";
    UIFind::Interactable(button, "", ready);
    Grey(button, !ready);
    // An empty time means no more today, "00:00" means ready, and a time such as "04:10" is shown
    // as a countdown.
    UIFind::Text(button, "Label", time.empty() ? "明日可领" : ready ? "领取" : time + "后免费");
}

void CardBox::OnCostClick(int id) {
    const CardBoxConfig* row = Row(id);
    if (!row || !Actions::OpenBox(id, BoxPay::Diamonds).Ok()) return;
    // The payment has changed the balance, so the amount and the paid buttons are refreshed before
    // the animation.
    UpdateButton(*row);
    PlayAnimation(*row);
}

void CardBox::OnAdClick(int id) {
    const CardBoxConfig* row = Row(id);
    if (!row) return;
    // The row and the record are read again at the time of the call, because an advert or an
    // opening changes the counts.
    auto refresh = [this, id] {
        const CardBoxConfig* r = Row(id);
        const auto& box = GameDataManager::instance().GetData().CardBoxSaveDic[id];
        if (r) UpdateAdBtn(*r, box.curAdCount, box.curTimerIndex);
    };
    // Too few adverts watched leads to another advert; otherwise the same button tries to open the
    // box.
    if (Actions::CheckOpenBox(id, BoxPay::Advert).refusal == Actions::Refusal::NotReady) {
        // The button is locked while the advert runs, and refresh sets its state again from the
        // new counts.
        UIFind::Interactable(Slot(id - 1), "UIButton_Ad", false);
        // The popup may be gone when the advert ends, so the reference is tested before refresh
        // uses this.
        engine::Ref<CardBox> self(this);
        Actions::WatchBoxAdvert(id, [self, refresh] {
            if (self) refresh();
        });
        return;
    }
    if (!Actions::OpenBox(id, BoxPay::Advert).Ok()) return;
    refresh();
    PlayAnimation(*row);
}

void CardBox::OnFreeClick() {
    // The pointer is normally set by OnShow; this covers a click before that.
    if (!_freeBoxConfig) _freeBoxConfig = Row(CardSystem::FREE_BOX_ID);
    if (!_freeBoxConfig || !Actions::OpenBox(_freeBoxConfig->id, BoxPay::Free).Ok()) return;
    ShowFreeBox(CardSystem::FreeBoxCanGet(true));
    PlayAnimation(*_freeBoxConfig);
}

void CardBox::PlayAnimation(const CardBoxConfig& row) {
    UIFind::Active(GetNode(), kAniBg, true);
    UIFind::Active(GetNode(), kAniImage, true);
    playingAnimation = fmt::format("CardBoxAni_{0}", row.id);
    // An animation still running is stopped first, so two coroutines never drive the same image
    // and OpenUI runs for the newest opening.
    if (animation_) GetEngine().Routines().Stop(animation_);
    animation_ = StartCoroutine(Animate(row.id));
}

// The box grows and brightens, then opens.
engine::Routine CardBox::Animate(int id) {
    auto* rect = UIFind::Get<ui::UIRect>(GetNode(), kAniImage);
    auto* image = UIFind::Get<ui::Image>(GetNode(), kAniImage);
    // Unscaled time keeps the animation going when the game's time scale is 0.
    for (float t = 0; t < kAnimationSeconds; t += GetEngine().GetTime().unscaledDeltaTime) {
        // k runs from 0 towards 1. Halfway, at 0.4 seconds, the box is 200 wide and its alpha is
        // 187.
        const float k = t / kAnimationSeconds;
        if (rect) rect->SetBox({0.5f, 0.5f}, {120 + 160 * k, 120 + 160 * k}, {0, 0});
        if (image) image->color.a = static_cast<uint8_t>(120 + 135 * k);
        co_await engine::NextFrame{};
    }
    OpenUI(id);
}

void CardBox::OpenUI(int id) {
    playingAnimation.clear();
    // The coroutine is at its end here, so its id is dropped and a later PlayAnimation has nothing
    // to stop.
    animation_ = 0;
    // The cards were drawn and granted when the box was paid for.
    const auto& opening = Actions::LastBoxOpening();
    // The cards are handed over if the last opening belongs to this box; the animation nodes are
    // hidden either way.
    if (opening.boxId == id)
        EventManager::Get().OnShowDrawCardsUI.BroadCastEvent(std::string(UIConst::Popup_DrawCards), opening.cards);
    UIFind::Active(GetNode(), kAniBg, false);
    UIFind::Active(GetNode(), kAniImage, false);
}

void CardBox::Close() {
    EventManager::Get().OnPopUI.BroadCastEvent(std::string(UIConst::Popup_CardBag));
    if (auto* popup = GetNode()->GetComponent<ui::Popup>()) popup->Hide();
}
