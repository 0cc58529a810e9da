/*
 * Lays out the drawn cards face down, turns them over and then opens the level-up summary. OnShow
 * builds one face per card; a press on a face runs TurnOver for it, while TurnAll runs ShowCards,
 * which starts TurnOver for each face still down. Both ways end in OnShowLvUp, which acts once per
 * opening and unlocks the close button. The face and routine lists belong to the current opening,
 * and OnHide empties both when the popup hides and before a new list is shown.
 */
#include "cards/DrawCards.h"

#include <fmt/format.h>

#include "cards/BoxActions.h"
#include "cards/CardSystem.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "ui/UIConst.h"
#include "ui/UIFind.h"

namespace ui = engine::ui;

namespace {

constexpr float kFaceWidth = 150, kFaceHeight = 200, kGap = 16;

int Rarity(const Ondo::Data::CardConfig& c) {
    return std::clamp(c.type, 0, 2);
}

}  // namespace

void DrawCards::Awake() {
    UIFind::Click(GetNode(), kCloseBtn, [this] {
        if (auto* p = GetNode()->GetComponent<ui::Popup>()) p->Hide();
    });
    UIFind::Click(GetNode(), kOpenBtn, [this] { TurnAll(); });
    if (auto* p = GetNode()->GetComponent<ui::Popup>()) p->onHideStart.push_back([this] { OnHide(); });
    UIFind::Active(GetNode(), kEventMask, false);
}

void DrawCards::OnShow(const std::vector<Ondo::Data::CardConfig>& list) {
    // Clears what an earlier opening left behind, so its faces and routines do not mix with the
    // new ones.
    OnHide();
    clipping = false;
    // Lets the summary open once more for this list. lvUpShown_ is not reset and counts over the
    // component's life.
    lvUpDone_ = false;
    UIFind::Interactable(GetNode(), kOpenBtn, true);
    // Closing stays locked until OnShowLvUp, so the cards are revealed first.
    UIFind::Interactable(GetNode(), kCloseBtn, false);
    UIFind::Active(GetNode(), kEventMask, false);
    _mGotCardsList = list;
    engine::Node* content = UIFind::Node(GetNode(), kCardContent);
    if (!content) return;
    if (auto* scroll = content->GetComponent<ui::ScrollList>()) scroll->SetEnabled(list.size() > 9);
    auto& root = ui::UIRoot::Of(GetEngine());
    // Rounded up: 7 cards make 2 rows.
    const int rows = (static_cast<int>(list.size()) + kPerRow - 1) / kPerRow;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& card = list[i];
        engine::Node* face = root.InstantiateTemplate(kFaceTemplate, content);
        // Stopping here rather than skipping keeps each face's index equal to its place in faces_,
        // which the button's listener relies on.
        if (!face) break;
        face->SetName(std::to_string(i));
        // Rows of five, centred in the card area.
        const int r = static_cast<int>(i) / kPerRow, c = static_cast<int>(i) % kPerRow;
        // A short last row is centred on its own count. Of 7 cards, the last has r 1, c 1 and
        // inRow 2, so x is 0.5 * 166 = 83 and y is 0.5 * 216 = 108.
        const int inRow = std::min(kPerRow, static_cast<int>(list.size()) - r * kPerRow);
        const float x = (c - (inRow - 1) / 2.f) * (kFaceWidth + kGap);
        const float y = (r - (rows - 1) / 2.f) * (kFaceHeight + kGap);
        if (auto* rect = face->GetComponent<ui::UIRect>()) rect->SetBox({0.5f, 0.5f}, {kFaceWidth, kFaceHeight}, {x, y});
        const int rarity = Rarity(card);
        UIFind::Tint(face, "Image_Back", "#FFFFFF");
        UIFind::Active(face, "Image_Back", true);
        if (auto* bg = UIFind::Get<ui::Image>(face, "Image_Bg")) {
            bg->sprite = fmt::format("{}/{}", CardSystem::CARD_BG_PATH, rarity);
            bg->color = ui::HexColor(CardSystem::ColorBgStrings[rarity]);
        }
        if (auto* icon = UIFind::Get<ui::Image>(face, "Image_Bg/Image_Icon"))
            icon->sprite = fmt::format("{}/{}", CardSystem::CARD_ICON_PATH, card.id);
        UIFind::Text(face, "Image_Bg/Text_CardName",
                     fmt::format("<color={}>{}</color>", CardSystem::ColorNameStrings[rarity], card.name));
        // The name is filled in now but stays hidden until TurnOver shows it.
        UIFind::Active(face, "Image_Bg/Text_CardName", false);
        UIFind::Tint(face, "EffectPrefab/Line", CardSystem::ColorLiZiStrings[rarity]);
        UIFind::Active(face, "EffectPrefab/Line", false);
        const int index = static_cast<int>(i);
        const int id = card.id;
        if (auto* button = UIFind::Get<ui::Button>(face, "Button"))
            button->AddListener([this, button, index, id] {
                // Switched off before the turn starts, so a second press cannot start another
                // routine for the same face.
                button->interactable = false;
                ShowOneCard(index);
                engine::Log::Info("翻卡 {}", id);
            });
        faces_.push_back(face);
    }
}

// A face counts as down while its button can be pressed, so one that was pressed and is still
// fading no longer counts. A face without a button never counts.
bool DrawCards::AnyFaceDown() const {
    for (engine::Node* face : faces_)
        if (auto* b = UIFind::Get<ui::Button>(face, "Button"); b && b->interactable) return true;
    return false;
}

void DrawCards::ShowOneCard(int i) {
    if (i < 0 || i >= static_cast<int>(faces_.size())) return;
    // The id is kept so that OnHide can stop a turn still under way.
    routines_.push_back(StartCoroutine(TurnOver(i)));
}

engine::Routine DrawCards::TurnOver(int i) {
    engine::Node* face = faces_[static_cast<size_t>(i)];
    UIFind::Active(GetNode(), kEventMask, true);
    UIFind::Active(face, "EffectPrefab/Line", true);
    auto* back = UIFind::Get<ui::Image>(face, "Image_Back");
    // The back fades as the line sweeps over the card (the card-back material's "_Float0").
    for (float t = 0; t < _timer; t += GetEngine().GetTime().unscaledDeltaTime) {
        if (back) back->color.a = static_cast<uint8_t>(255 * (1 - t / _timer));
        co_await engine::NextFrame{};
    }
    UIFind::Active(face, "Image_Bg/Text_CardName", true);
    UIFind::Active(face, "EffectPrefab/Line", false);
    UIFind::Active(face, "Image_Back", false);
    // Turn-all starts this routine without a press, so the button is switched off here too;
    // otherwise AnyFaceDown would never turn false.
    UIFind::Interactable(face, "Button", false);
    UIFind::Active(GetNode(), kEventMask, false);
    if (!AnyFaceDown()) OnShowLvUp();
}

void DrawCards::TurnAll() {
    engine::Log::Info("点击 一键开卡");
    routines_.push_back(StartCoroutine(ShowCards()));
}

engine::Routine DrawCards::ShowCards() {
    UIFind::Active(GetNode(), kEventMask, true);
    UIFind::Interactable(GetNode(), kOpenBtn, false);
    for (size_t i = 0; i < faces_.size(); ++i)
        if (auto* b = UIFind::Get<ui::Button>(faces_[i], "Button"); b && b->interactable)
            routines_.push_back(StartCoroutine(TurnOver(static_cast<int>(i))));
    UIFind::Active(GetNode(), kEventMask, false);
    // With the default half-second fade the last TurnOver has usually opened the summary by now,
    // and the call below does nothing. It matters when no face was left to turn, as with an empty
    // list.
    co_await engine::WaitForSecondsRealtime{1.f};
    OnShowLvUp();
}

void DrawCards::OnShowLvUp() {
    // Once per opening: the last single turn and turn-all both end here.
    if (lvUpDone_) return;
    // Set before the broadcast, so a call that comes back in from a listener stops at the check
    // above.
    lvUpDone_ = true;
    ++lvUpShown_;
    clipping = true;
    UIFind::Interactable(GetNode(), kCloseBtn, true);
    UIFind::Interactable(GetNode(), kOpenBtn, false);
    // The summary comes from the last recorded box opening, not from _mGotCardsList, so it fits
    // the faces only while that opening is still the latest.
    const auto& summary = Actions::LastBoxOpening().summary;
    EventManager::Get().OnShowCardItemUI.BroadCastEvent(std::string(UIConst::Popup_CardItemMessage), summary);
}

void DrawCards::OnHide() {
    // Routines stop before the faces are destroyed, because TurnOver holds plain pointers to a
    // face and its back across frames. Ids of finished routines are still in the list, so Stop is
    // called for those too.
    for (engine::RoutineId id : routines_) GetEngine().Routines().Stop(id);
    routines_.clear();
    for (engine::Node* face : faces_) GetEngine().Destroy(face);
    faces_.clear();
}
