/*
 * Shows either one card's detail or a series of level-ups, depending on the list given to
 * ShowCardMessage. In a series, OnNext locks the next button and calls ShowCardLvUp, which sets
 * the old state and starts Fill; Fill moves the bar to the new state and unlocks the button. A
 * step past the last entry hides the popup. OnHide drops the face, the coroutine and the position
 * in the list, and also runs before a new list is shown.
 */
#include "cards/CardItemMessage.h"

#include <fmt/format.h>

#include "cards/CardSystem.h"
#include "cards/CardTexts.h"
#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "state/GameDataManager.h"
#include "ui/UIFind.h"

namespace ui = engine::ui;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;

namespace {

// A card that is not in the save has level 0.
int SavedLevel(int id) {
    const auto& saved = GameDataManager::instance().GetData().CardSaveDic;
    auto it = saved.find(id);
    return it == saved.end() ? 0 : it->second.curLv;
}

std::string Coloured(const std::string& colour, const std::string& text) {
    return "<color=" + colour + ">" + text + "</color>";
}

}  // namespace

void CardItemMessage::Awake() {
    engine::Node* n = GetNode();
    _popup = n->GetComponent<ui::Popup>();
    mMessageBg = UIFind::Node(n, "mMessageBg");
    mLvUpBg = UIFind::Node(n, "mLvUpBg");
    mCardItem = UIFind::Node(n, "mCardItem");
    mButton = UIFind::Get<ui::Button>(n, "mButton");
    mSkipButton = UIFind::Get<ui::Button>(n, "mSkipButton");
    engine::Ref<CardItemMessage> self(this);
    if (mButton)
        mButton->AddListener([self] {
            if (self) self->OnNext();
        });
    if (mSkipButton)
        mSkipButton->AddListener([self] {
            if (self && self->_popup) self->_popup->Hide();
        });
    UIFind::Click(n, "mMessageBg/Close", [self] {
        if (self && self->_popup) self->_popup->Hide();
    });
    // Cleanup hangs on the popup's own hide event, so the skip button, the close button and the
    // end of a series share it.
    if (_popup)
        _popup->onHideStart.push_back([self] {
            if (self) self->OnHide();
        });
}

// The bar is looked up on each call, because OnHide destroys the face and MakeFace builds a new
// one.
ui::ProgressBar* CardItemMessage::Slider() const {
    return UIFind::Get<ui::ProgressBar>(_curCard, "Image_Bg/Slider");
}

float CardItemMessage::GetDoSliderTime(float endValue) const {
    const auto* bar = Slider();
    // The time grows with the distance, so the bar keeps one speed: from 0.25 to 0.75 takes half
    // of kFillSeconds. It is negative if the end lies below the current value.
    return (endValue - (bar ? bar->Value() : 0)) * kFillSeconds;
}

void CardItemMessage::MakeFace() {
    // A face that is already there is reused, so a series works on one face.
    if (_curCard || !mCardItem) return;
    _curCard = ui::UIRoot::Of(GetEngine()).InstantiateTemplate(kFaceTemplate, mCardItem);
    if (_curCard)
        if (auto* b = UIFind::Get<ui::Button>(_curCard, "Button")) b->interactable = false;
}

void CardItemMessage::ShowCardMessage(const std::vector<CardItemStruct>& list) {
    // The reset is needed here too: the step past the end hides the popup inside OnNext, which
    // still adds 1 to the index afterwards.
    OnHide();
    if (list.size() == 1 && list[0].isShowMessage) {
        const CardItemStruct& e = list[0];
        const auto* card = GameConfigManager::instance().CardConfigDic.Get(e.id);
        if (!card) {
            engine::Log::Error("没有该卡牌配置:{}", e.id);
            return;
        }
        if (mSkipButton) mSkipButton->GetNode()->SetActive(false);
        UIFind::Active(GetNode(), "Tip", false);
        // The next button does not catch taps here: a tap beside the panel closes the detail.
        if (mButton) mButton->interactable = false;
        MakeFace();
        const bool owned = e.isHad;
        // The entry's isHad decides whether the card counts as owned, while level and chips come
        // from the save.
        const int lv = owned ? SavedLevel(e.id) : 0;
        const auto& saved = GameDataManager::instance().GetData().CardSaveDic;
        auto it = saved.find(e.id);
        CardTexts::FillFace(_curCard, *card, owned, lv, it == saved.end() ? 0 : it->second.curChip);
        if (mMessageBg) mMessageBg->SetActive(true);
        if (mLvUpBg) mLvUpBg->SetActive(false);
        const int rarity = CardTexts::Rarity(*card);
        const std::string grey = CardSystem::GrayColor;
        UIFind::Tint(mMessageBg, "", owned ? CardSystem::ColorBgStrings[rarity] : CardSystem::GrayColor);
        // Outline index 3 is the one for a card that is not owned; 0 to 2 follow the rarity.
        UIFind::Tint(mMessageBg, "Image_Outline", CardSystem::ColorOutlineStrings[owned ? rarity : 3]);
        const std::string textColour = owned ? "#FFFFFF" : grey;
        UIFind::Text(mMessageBg, "Lv", Coloured(textColour, std::to_string(lv) + "级"));
        UIFind::Text(mMessageBg, "Des",
                     Coloured(owned ? CardSystem::ColorDesStrings[rarity] : grey,
                              card->des.empty() ? "描述" : card->des));
        UIFind::Text(
            mMessageBg, "Value",
            CardTexts::ValueText(CardTexts::MainType(*card), CardSystem::GetAttributeCurLv(lv, *card)));
        if (auto* icon = UIFind::Get<ui::Image>(mMessageBg, "Image")) {
            icon->sprite = CardTexts::IconPicture(*card);
            // The icon stays between shows, so its colour is written in both cases; otherwise the
            // grey of a missing card would remain.
            icon->color = owned ? ui::Color{} : ui::HexColor(grey);
        }
        if (auto* add = UIFind::Get<ui::Image>(mMessageBg, "mAddIcon")) add->color = ui::HexColor(textColour);
        return;
    }
    // The list is copied, because later taps read it after this call has returned.
    _showCardList = list;
    UIFind::Active(GetNode(), "Tip", true);
    MakeFace();
    if (mLvUpBg) mLvUpBg->SetActive(true);
    if (mMessageBg) mMessageBg->SetActive(false);
    if (mButton) mButton->interactable = true;
    OnNext();
}

void CardItemMessage::OnNext() {
    // The lock stops a tap from skipping ahead during the fill; ShowCardLvUp or Fill lifts it
    // again.
    if (mButton) mButton->interactable = false;
    ShowCardLvUp(_gotCardIndex);
    _gotCardIndex += 1;
}

void CardItemMessage::ShowCardLvUp(int i) {
    if (i < 0 || i >= static_cast<int>(_showCardList.size())) {
        if (_popup) _popup->Hide();
        return;
    }
    if (mSkipButton) mSkipButton->GetNode()->SetActive(true);
    const CardItemStruct& e = _showCardList[static_cast<size_t>(i)];
    engine::Log::Info("抽卡前碎片数： {} 当前碎片数：{} 抽卡数：{}", e.lastChipCount, e.curChipCount,
                      e.chipAddCount);
    const auto* card = GameConfigManager::instance().CardConfigDic.Get(e.id);
    if (!card) {
        // No Fill will run for this entry, so the button is unlocked here and the next tap moves
        // on.
        if (mButton) mButton->interactable = true;
        return;
    }
    // The save already holds the result, so the old level is worked out backwards: saved level 5
    // with 2 levels added started at 3.
    const int lv = SavedLevel(e.id), k = e.lvAdd, old = lv - k;
    const int rarity = CardTexts::Rarity(*card);
    // The chips needed differ by level, so the starting and final fractions have their own
    // divisors.
    const int needOld = CardSystem::GetCurLvTotalChip(old, card->chipFactor);
    const int needLv = CardSystem::GetCurLvTotalChip(lv, card->chipFactor);
    // The face as it stood before the opening.
    CardTexts::FillFace(_curCard, *card, true, old, e.lastChipCount);
    const float before = static_cast<float>(e.lastChipCount) / static_cast<float>(needOld);
    if (auto* bar = Slider()) bar->SetValue(before);
    UIFind::Tint(mLvUpBg, "", CardSystem::ColorBgStrings[rarity]);
    UIFind::Tint(mLvUpBg, "Image_Outline", CardSystem::ColorOutlineStrings[rarity]);
    UIFind::Text(mLvUpBg, "Lv", std::to_string(old) + "级");
    UIFind::Text(mLvUpBg, "Des", Coloured(CardSystem::ColorDesStrings[rarity], card->des));
    UIFind::Text(mLvUpBg, "LvChange", fmt::format("LV.{0} - LV.{1}", old, lv));
    UIFind::Text(mLvUpBg, "ValueChange",
                 CardTexts::ChangeText(CardTexts::MainType(*card), CardSystem::GetAttributeCurLv(old, *card),
                                       CardSystem::GetAttributeCurLv(lv, *card), old == 0));
    if (auto* icon = UIFind::Get<ui::Image>(mLvUpBg, "Image")) icon->sprite = CardTexts::IconPicture(*card);
    // A fill still running is stopped, or two coroutines would write to the same bar.
    if (fill_) GetEngine().Routines().Stop(fill_);
    const float target = static_cast<float>(e.curChipCount) / static_cast<float>(needLv);
    // The bar has 1 - before left to go: from 0.25 that takes three quarters of kFillSeconds.
    fill_ = StartCoroutine(Fill(k, (1 - before) * kFillSeconds, target, lv, e.curChipCount, needLv));
}

engine::Routine CardItemMessage::Fill(int levels, float firstFill, float target, int lv, int after,
                                      int needAfter) {
    animating_ = true;
    // One run to the full bar is made per level gained; with no level gained, the bar goes
    // straight to the target.
    for (int n = 0; n < levels; ++n) {
        if (auto* bar = Slider()) bar->SetValue(1, firstFill);
        // The wait is as long as the bar's own move, so the code goes on when the bar is full.
        co_await engine::WaitForSecondsRealtime{firstFill};
        if (auto* bar = Slider()) bar->SetValue(1);  // full for a frame, then empty for the next level
        co_await engine::NextFrame{};
        if (auto* bar = Slider()) bar->SetValue(0);
    }
    // This is measured after the loop, so following a level-up it counts from 0, and otherwise
    // from the starting fraction.
    const float last = GetDoSliderTime(target);
    if (auto* bar = Slider()) bar->SetValue(target, last);
    if (last > 0) co_await engine::WaitForSecondsRealtime{last};
    // The new level and chip count are written after the bar has arrived, so the result is not
    // given away early.
    UIFind::Text(mLvUpBg, "Lv", std::to_string(lv) + "级");
    UIFind::Text(_curCard, "Image_Bg/Image_LvBg/Text_LV", fmt::format("<color=#2AE23B>{0}</color>", lv));
    UIFind::Text(_curCard, "Image_Bg/Image_ChipBg/Text_ChipCount",
                 fmt::format("<color=#2AE23B>{0}</color><color=white> / {1}</color>", after, needAfter));
    if (mButton) mButton->interactable = true;
    animating_ = false;
    // The finished coroutine's id is cleared, so OnHide does not try to stop it.
    fill_ = 0;
}

void CardItemMessage::OnHide() {
    // The coroutine is stopped before the face goes, because Fill works on that face.
    if (fill_) GetEngine().Routines().Stop(fill_);
    fill_ = 0;
    animating_ = false;
    if (_curCard) {
        _curCard->SetActive(false);
        GetEngine().Destroy(_curCard);
    }
    // MakeFace builds a new face only when this is null.
    _curCard = nullptr;
    _gotCardIndex = 0;
    _showCardList.clear();
}
