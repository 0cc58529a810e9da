/*
 * Lists the cards of one type at a time as rows of faces and leads on to a card's detail or to the
 * box popup. Awake finds the nodes and hooks the callbacks. OnShow then resets the toggles, and
 * turning one on goes through OnToggle to ShowCardByType, which drops the old rows and builds new
 * ones. Faces are created under their rows, so both member lists are cleared and refilled
 * together.
 */
#include "cards/CardBag.h"

#include "cards/CardSystem.h"
#include "cards/CardTexts.h"
#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "state/GameDataManager.h"
#include "ui/UIConst.h"
#include "ui/UIFind.h"

namespace ui = engine::ui;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;

void CardBag::Awake() {
    engine::Node* n = GetNode();
    _mPopUp = n->GetComponent<ui::Popup>();
    mToggleGroup = UIFind::Node(n, "Panel/mToggleGroup");
    mCardContent = UIFind::Node(n, "Panel/mCardContent");
    mTestBtnParent = UIFind::Node(n, "Panel/mTestBtnParent");
    // The callbacks test this reference before use, so one that fires after the component is gone
    // does nothing.
    engine::Ref<CardBag> self(this);
    if (_mPopUp)
        _mPopUp->onShowStart.push_back([self] {
            if (self) self->OnShow();
        });
    if (mToggleGroup)
        for (size_t i = 0; i < mToggleGroup->ChildCount(); ++i)
            if (auto* t = mToggleGroup->GetChild(i)->GetComponent<ui::Toggle>())
                t->onValueChanged.push_back([self, i](bool on) {
                    if (self) self->OnToggle(static_cast<int>(i), on);
                });
    UIFind::Click(n, "Panel/mGetCardBtn", [self] {
        if (self) self->OnGetCard();
    });
    UIFind::Click(n, "Panel/mCloseBtn", [self] {
        if (self) self->OnClose();
    });
    if (mTestBtnParent) {
        mTestBtnParent->SetActive(CardSystem::IsDebug());
        UIFind::Click(mTestBtnParent, "Log", [] {
            engine::Log::Info("卡牌测试: 属性(房间类型5) {} 基金收入 {} 建造花费 {} 离线时间 {} 速度 {}",
                              CardSystem::GetProperty(5).value,
                              CardSystem::GetInCome(CardSystem::CardInComeType::Fund, 0),
                              CardSystem::GetCost(CardSystem::CardCostType::CreateBuilding, 0),
                              CardSystem::GetAddOffLineTime(), CardSystem::GetStudentSpeedFactor());
        });
    }
    // The subscription is handed to AutoRelease, so this class keeps no listener list of its own.
    AutoRelease(EventManager::Get().OnCardRedPointShow.Subscribe(this, &CardBag::OnCardRedPointShow));
}

void CardBag::OnShow() {
    CardSystem::CardIsOpen() = true;
    if (mToggleGroup) {
        for (size_t i = 0; i < mToggleGroup->ChildCount(); ++i)
            if (auto* t = mToggleGroup->GetChild(i)->GetComponent<ui::Toggle>()) {
                // OnToggle is called directly, so the look is applied even if the toggle was
                // already off. The off calls build no list.
                t->SetIsOn(false, false);
                OnToggle(static_cast<int>(i), false);
            }
        // The first tab goes on last, so a show builds the list once, for type 0.
        if (auto* first = mToggleGroup->ChildCount() ? mToggleGroup->GetChild(0)->GetComponent<ui::Toggle>()
                                                     : nullptr) {
            first->SetIsOn(true, false);
            OnToggle(0, true);
        }
    }
    // The red point is set from the current time at once, without waiting for the next event.
    OnCardRedPointShow(CardSystem::BoxFreeTime());
}

void CardBag::OnCardRedPointShow(const std::string& time) {
    UIFind::Active(GetNode(), "Panel/mGetCardBtn/redPoint", time == "00:00");
}

void CardBag::OnToggle(int index, bool isOn) {
    engine::Node* tab = mToggleGroup ? mToggleGroup->GetChild(static_cast<size_t>(index)) : nullptr;
    if (!tab) return;
    if (auto* rect = tab->GetComponent<ui::UIRect>()) {
        // Tabs sit on the panel's top edge: the tab on is taller.
        const engine::Vec2 size{190, isOn ? 80.f : 68.f};
        // Tabs are 200 apart around the middle one: index 0 gives -200, 1 gives 0 and 2 gives 200.
        // At a width of 190 that leaves a gap of 10.
        const float x = (static_cast<float>(index) - 1) * 200;
        rect->SetBox({0.5f, 1}, size, {x, 0});
    }
    UIFind::Tint(tab, "", isOn ? "#ffffff" : "#524aae");
    if (auto* word = UIFind::Get<ui::Label>(tab, "word")) {
        word->color = ui::HexColor(isOn ? "#403c72" : "#c4bfff");
        word->fontSize = isOn ? 36 : 30;
    }
    // Turning a tab off just restyles it; the list is rebuilt by the tab that goes on.
    if (isOn) ShowCardByType(index);
}

void CardBag::ShowCardByType(int index) {
    if (!mCardContent) return;
    auto* list = mCardContent->GetComponent<ui::ScrollList>();
    // Scrolling back by the current offset puts the new list at its start.
    if (list) list->ScrollBy(-list->Scroll());
    for (engine::Node* row : rows_) {
        row->SetActive(false);  // gone from the list now, destroyed at the end of the frame
        GetEngine().Destroy(row);
    }
    rows_.clear();
    faces_.clear();
    auto& root = ui::UIRoot::Of(GetEngine());
    const auto& owned = GameDataManager::instance().GetData().CardSaveDic;
    int k = 0;
    for (const auto& card : GameConfigManager::instance().m_cardConfig) {
        // The tab index is compared with the card type, so the order of the tabs must follow the
        // type numbers.
        if (card.type != index) continue;
        // k counts matching cards, not table rows. Six matches start rows at k = 0 and k = 4, and
        // the second row holds two.
        if (k % kPerRow == 0) {
            engine::Node* row = GetEngine().CreateNode("row" + std::to_string(k / kPerRow), mCardContent);
            row->AddComponent<ui::UIRect>();
            rows_.push_back(row);
        }
        engine::Node* face = root.InstantiateTemplate(kFaceTemplate, rows_.back());
        if (!face) break;
        face->SetName(std::to_string(card.id));
        // Columns are centred on the row: with a step of 162, they sit at -243, -81, 81 and 243. A
        // short last row therefore fills from the left.
        const int c = k % kPerRow;
        if (auto* rect = face->GetComponent<ui::UIRect>())
            rect->SetBox({0.5f, 0.5f}, {kFaceWidth, kFaceHeight},
                         {(static_cast<float>(c) - (kPerRow - 1) / 2.f) * (kFaceWidth + kGap), 0});
        // A card missing from the save is still shown, with level 0 and 0 chips.
        auto it = owned.find(card.id);
        const bool had = it != owned.end();
        CardTexts::FillFace(face, card, had, had ? it->second.curLv : 0, had ? it->second.curChip : 0);
        // The click keeps copies and a node reference, because the config reference and loop
        // variables are gone by then. Ownership is as it was when the list was built.
        const int id = card.id;
        engine::Ref<engine::Node> faceRef(face);
        UIFind::Click(face, "Button", [id, had, faceRef] {
            CardItemStruct s;
            s.card = faceRef.Get();
            s.isShowMessage = true;
            s.isHad = had;
            s.id = id;
            EventManager::Get().OnShowCardItemUI.BroadCastEvent(std::string(UIConst::Popup_CardItemMessage),
                                                                std::vector<CardItemStruct>{s});
        });
        faces_.push_back(face);
        ++k;
    }
    // The layout runs once, after all rows are in place.
    if (list) list->Layout();
}

void CardBag::OnGetCard() {
    EventManager::Get().OnPopUI.BroadCastEvent(std::string(UIConst::Popup_CardBox));
    if (_mPopUp) _mPopUp->Hide();
}

void CardBag::OnClose() {
    CardSystem::CardIsOpen() = false;
    if (_mPopUp) _mPopUp->Hide();
}
