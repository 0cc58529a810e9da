/*
 * Fills the campus popup with one card per campus row and wires the card buttons to the campus
 * actions. Awake hooks the close button and the popup's show event; each showing then runs OnShow,
 * which reuses the cards in _items and creates only those it lacks. GetMapCardState decides how a
 * card looks, and a successful unlock runs OnShow again. Since cards are reused, every state must
 * set each part that another state may have changed.
 */
#include "progression/Map.h"

#include <fmt/format.h>

#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "foundation/Global.h"
#include "progression/MapActions.h"
#include "state/GameDataManager.h"

using Actions::MapCardState;

namespace {

// Like the helpers below, does nothing when the card has no part at that path, so a template may
// leave parts out.
void Show(engine::Node* card, const char* path, bool on) {
    if (engine::Node* n = card->Find(path)) n->SetActive(on);
}

void Text(engine::Node* card, const char* path, const std::string& text) {
    if (engine::Node* n = card->Find(path))
        if (auto* l = n->GetComponent<engine::ui::Label>()) l->text = text;
}

void Tint(engine::Node* card, const char* path, engine::ui::Color c) {
    if (engine::Node* n = card->Find(path))
        if (auto* img = n->GetComponent<engine::ui::Image>()) img->color = c;
}

engine::ui::Button* ButtonAt(engine::Node* card, const char* path) {
    engine::Node* n = card->Find(path);
    return n ? n->GetComponent<engine::ui::Button>() : nullptr;
}

engine::ui::Color Hex(uint32_t rgb) {
    // Each cast keeps the low 8 bits after the shift: 0xB8B8C0 becomes red 184, green 184, blue
    // 192. Alpha is fixed at 255.
    return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255};
}

}  // namespace

void Map::Awake() {
    _items.clear();
    Scroll = GetNode()->Find("Scroll");
    if (engine::Node* n = GetNode()->Find("closeBtn"))
        if (auto* b = n->GetComponent<engine::ui::Button>()) b->onClick = {[this] { OnCloseBtn(); }};
    // The cards are filled at each showing and not here, so stars, money and locks are current
    // when the popup opens.
    if (auto* popup = GetNode()->GetComponent<engine::ui::Popup>()) popup->onShowStart.push_back([this] { OnShow(); });
}

void Map::OnCloseBtn() {
    if (auto* popup = GetNode()->GetComponent<engine::ui::Popup>()) popup->Hide();
}

void Map::OnShow() {
    if (!Scroll) return;
    auto& config = Ondo::Data::GameConfigManager::instance();
    auto& data = Ondo::Data::GameDataManager::instance();
    auto& ui = engine::ui::UIRoot::Of(GetEngine());
    size_t i = 0;
    for (const auto& row : config.m_mapConfig) {
        // Cards are matched to rows by position. A new one is made only when the list has run out,
        // so a second showing of the same table creates nothing.
        if (i >= _items.size()) {
            engine::Node* card = ui.InstantiateTemplate(ItemPrefab, Scroll);
            if (!card) return;
            _items.push_back(card);
        }
        engine::Node* card = _items[i++];
        card->SetActive(true);
        // The id is copied into the button handlers below, because row and map do not outlive this
        // pass of the loop.
        const auto map = static_cast<Constant::MapID>(row.id);
        if (engine::Node* n = card->Find("bg/Icon"))
            if (auto* img = n->GetComponent<engine::ui::Image>()) img->sprite = fmt::format("Image/MapIcon/{0}", row.id);
        Text(card, "top/name", row.name);
        Text(card, "bg/detail/des", row.des);
        Text(card, "bg/limit_group/needStarNum", std::to_string(row.needStar));
        auto* transfer = ButtonAt(card, "bg/container_Btn/TransferBtn");
        auto* unlock = ButtonAt(card, "bg/container_Btn/UnLockBtn");
        engine::ui::Popup* popup = GetNode()->GetComponent<engine::ui::Popup>();
        if (transfer)
            transfer->onClick = {[map, popup] {
                // The popup closes only when the switch was accepted; a refusal leaves the player
                // on the list.
                if (Actions::SwitchMap(map).Ok() && popup) popup->Hide();
            }};
        if (unlock)
            unlock->onClick = {[this, map] {
                // The whole list is refreshed, not just this card: the unlock spent money, which
                // may leave another campus unaffordable.
                if (Actions::UnlockMap(map).Ok()) OnShow();
            }};
        const MapCardState state = Actions::GetMapCardState(map);
        // The two closed states share the disabled unlock button and differ in tint and in whether
        // the requirement and buttons are visible.
        const bool closed = state == MapCardState::Closed || state == MapCardState::Unreachable;
        if (closed) {
            Show(card, "bg/star_group", false);
            Show(card, "bg/container_Btn/TransferBtn", false);
            Show(card, "bg/container_Btn/UnLockBtn", true);
            if (unlock) unlock->interactable = false;
            Tint(card, "bg/container_Btn/UnLockBtn", Hex(0xB8B8C0));
            Show(card, "bg/locationText", false);
            const bool unreachable = state == MapCardState::Unreachable;
            if (unreachable) {
                Tint(card, "bg", Hex(0x797D98));
                Tint(card, "top", Hex(0xA2A2B5));
            } else {
                Tint(card, "bg", Hex(0xFFFEF6));
                Tint(card, "top", Hex(0x4C51EA));
            }
            Show(card, "bg/limit_group", !unreachable);
            // For an unreachable campus the container is hidden, which hides the unlock button
            // inside it although that was switched on above.
            Show(card, "bg/container_Btn", !unreachable);
            continue;
        }
        // Puts back the normal colours, as this card may have been greyed as unreachable at an
        // earlier showing.
        Tint(card, "bg", Hex(0xFFFEF6));
        Tint(card, "top", Hex(0x4C51EA));
        if (state == MapCardState::Unlockable) {
            Show(card, "bg/star_group", false);
            Show(card, "bg/limit_group", true);
            Show(card, "bg/container_Btn", true);
            Show(card, "bg/container_Btn/TransferBtn", false);
            Show(card, "bg/container_Btn/UnLockBtn", true);
            // Must be set again here, since the closed branch disables the same button.
            if (unlock) unlock->interactable = true;
            Tint(card, "bg/container_Btn/UnLockBtn", Hex(0xF6CB49));
            Show(card, "bg/locationText", false);
            continue;
        }
        Show(card, "bg/star_group", true);
        const float stars = data.GetStarByMap(map);
        // Child k is lit when the star count is above k, so a part star lights a whole one: 2.5
        // stars light children 0, 1 and 2, while exactly 2 light only 0 and 1.
        if (engine::Node* group = card->Find("bg/star_group"))
            for (size_t k = 0; k < group->ChildCount(); ++k) group->GetChild(k)->SetActive(stars > static_cast<float>(k));
        Show(card, "bg/limit_group", false);
        const bool current = state == MapCardState::Current;
        // The current campus shows its location marker in place of the buttons; any other unlocked
        // one shows the switch button.
        Show(card, "bg/container_Btn", !current);
        Show(card, "bg/locationText", current);
        Show(card, "bg/container_Btn/TransferBtn", !current);
        Show(card, "bg/container_Btn/UnLockBtn", false);
    }
    // Cards left from a longer table are hidden and kept for reuse.
    for (; i < _items.size(); ++i) _items[i]->SetActive(false);
}
