// The card collection and the card detail and summary: value texts, owned and missing faces, the
// detail of a missing card, and the summary of a card raised from level 0 to 2.
#include <gtest/gtest.h>

#include "cards/CardBag.h"
#include "cards/CardItemMessage.h"
#include "cards/CardSystem.h"
#include "cards/CardTexts.h"
#include "config/GameConfigManager.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "state/GameDataManager.h"
#include "support/GameFixture.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"

namespace {

using engine::ui::Label;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;

// The main type picks sign and unit: 0 is a plain number, 1 and 4 are percentages added, 2 is a
// percentage taken off, and 3 turns seconds into minutes, so 300 gives 5. The 12.5 of 0.125 is
// shown as 12, and a type without a form, such as 7, gives an empty text.
TEST(CardTextsTest, ValuesInTheFormOfTheirMainType) {
    struct Case {
        int type;
        float value;
        std::string text;
    } cases[] = {{0, 2, "+2"},       {0, 2.5f, "+2.5"}, {1, 0.05f, "+5%"},   {2, 0.03f, "-3%"},
                 {3, 300, "+5分钟"}, {4, 0.1f, "+10%"}, {1, 0.125f, "+12%"}, {7, 1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CardTexts::ValueText(c.type, c.value), c.text) << c.type << " " << c.value;
    // With the last argument true, the first value is written as a sign and a bare 0, without % or
    // 分钟. With false both sides carry their unit.
    EXPECT_EQ(CardTexts::ChangeText(0, 0, 2, true), "+0  -  +2");
    EXPECT_EQ(CardTexts::ChangeText(2, 0.03f, 0.04f, false), "-3%  -  -4%");
    EXPECT_EQ(CardTexts::ChangeText(2, 0, 0.03f, true), "-0  -  -3%");
    EXPECT_EQ(CardTexts::ChangeText(3, 0, 420, true), "+0  -  +7分钟");
    EXPECT_EQ(CardTexts::SecondLine("a\nb"), "b");
    EXPECT_EQ(CardTexts::SecondLine("a"), "");
    // The width counts characters, not bytes: these eight characters break as 3, 3 and 2, although
    // each takes three bytes in UTF-8.
    EXPECT_EQ(CardTexts::Wrap("在食堂吃饭时饱食", 3), "在食堂\n吃饭时\n饱食");
    // A line break already in the text starts the count again, so "ab" gets no second break and
    // "cde" splits after two characters.
    EXPECT_EQ(CardTexts::Wrap("ab\ncde", 2), "ab\ncd\ne");
}

// Drives the real popups through events and button presses and reads the results back from their
// node trees, so the node paths used here must match the popup layouts.
class CardScreens : public GameFixture {
protected:
    engine::ui::Popup* Open(const char* name) {
        // Fetched before the broadcast so that the manager exists to hear the event. The thirty
        // frames afterwards give the popup time to open.
        PopUpManager::GetInstance();
        EventManager::Get().OnPopUI.BroadCastEvent(std::string(name));
        Step(30);
        return PopUpManager::GetInstance()->GETPopUI(name);
    }
    static std::string Text(engine::Node* n, const char* path) {
        engine::Node* at = n ? n->Find(path) : nullptr;
        auto* l = at ? at->GetComponent<Label>() : nullptr;
        return l ? l->text : "<none>";
    }
};

TEST_F(CardScreens, TheBagShowsOwnedCardsInColourAndMissingOnesGrey) {
    auto& saved = GameDataManager::instance().GetData().CardSaveDic;
    saved.clear();
    const auto& tables = GameConfigManager::instance();
    // Starts at the first card so the pointer is never null; the loop replaces it with the first
    // card of type 1, which the second tab needs.
    const auto* rare = &tables.m_cardConfig.front();
    for (const auto& c : tables.m_cardConfig)
        if (c.type == 1) {
            rare = &c;
            break;
        }
    // The collection was cleared above, so this is the only owned card and any other face on its
    // tab is a missing one.
    saved[rare->id] = Ondo::Data::CardData{2, 3};  // 2 shards at level 3
    auto* popup = Open(UIConst::Popup_CardBag);
    ASSERT_NE(popup, nullptr);
    auto* bag = popup->GetNode()->GetComponent<CardBag>();
    EXPECT_TRUE(CardSystem::CardIsOpen());
    // The expected sizes are counted from the loaded table, so adding cards to it does not break
    // the test.
    size_t ordinary = 0, rareCount = 0;
    for (const auto& c : tables.m_cardConfig) {
        if (c.type == 0) ++ordinary;
        if (c.type == 1) ++rareCount;
    }
    EXPECT_EQ(bag->Faces().size(), ordinary) << "the first tab shows the ordinary cards";

    engine::Node* tab = popup->GetNode()->Find("Panel/mToggleGroup/1");
    ASSERT_TRUE(engine::ui::PressNode(tab));
    Step();
    ASSERT_EQ(bag->Faces().size(), rareCount);
    engine::Node* owned = nullptr;
    engine::Node* missing = nullptr;
    // The face whose name is the owned id goes to owned, the rest to missing, which ends as the
    // last of them. The tab must hold at least two cards for both to be set.
    for (engine::Node* f : bag->Faces()) (f->Name() == std::to_string(rare->id) ? owned : missing) = f;
    ASSERT_TRUE(owned && missing);
    // Going up from level 3 takes 3 times chipFactor shards; with a factor of 2 the text would
    // read 2 / 6 and the bar would aim at a third.
    const int need = 3 * rare->chipFactor;
    EXPECT_EQ(Text(owned, "Image_Bg/Image_LvBg/Text_LV"), "<color=#2AE23B>3</color>");
    EXPECT_EQ(Text(owned, "Image_Bg/Image_ChipBg/Text_ChipCount"),
              "<color=#2AE23B>2</color><color=white> / " + std::to_string(need) + "</color>");
    // The target is compared, not the current value, because the bar may still be on its way
    // there.
    EXPECT_FLOAT_EQ(owned->Find("Image_Bg/Slider")->GetComponent<engine::ui::ProgressBar>()->Target(),
                    2.f / static_cast<float>(need));
    EXPECT_EQ(Text(missing, "Image_Bg/Image_LvBg/Text_LV"), "<color=#919191>0</color>");
    EXPECT_EQ(missing->Find("Image_Bg")->GetComponent<engine::ui::Image>()->color,
              engine::ui::HexColor("#5a5a5a"));
    EXPECT_EQ(missing->Find("Image_Bg/Image_Icon")->GetComponent<engine::ui::Image>()->color,
              engine::ui::HexColor(CardSystem::GrayColor));
    // The first level costs one shard whatever the chipFactor, so a missing card reads 0 / 1.
    EXPECT_EQ(Text(missing, "Image_Bg/Image_ChipBg/Text_ChipCount"), "<color=#919191>0 / 1</color>");

    // A tap on a missing card opens its detail greyed at level 0 with its level-1 value.
    ASSERT_TRUE(engine::ui::PressNode(missing->Find("Button")));
    Step(30);
    auto* detail = PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_CardItemMessage);
    ASSERT_TRUE(detail->IsShowing());
    engine::Node* msg = detail->GetNode()->Find("mMessageBg");
    EXPECT_TRUE(msg->ActiveSelf());
    EXPECT_FALSE(detail->GetNode()->Find("mLvUpBg")->ActiveSelf());
    EXPECT_FALSE(detail->GetNode()->Find("mSkipButton")->ActiveSelf());
    EXPECT_EQ(Text(msg, "Lv"), "<color=#919191>0级</color>");
    const auto* shown = tables.CardConfigDic.Get(std::stoi(missing->Name()));
    // attributeBase is the value at level 1, the first level the player can reach with this card.
    EXPECT_EQ(Text(msg, "Value"), CardTexts::ValueText(CardTexts::MainType(*shown), shown->attributeBase));
    detail->Hide();
    Step(30);

    // Closing the collection lets special events time out again.
    ASSERT_TRUE(engine::ui::PressNode(popup->GetNode()->Find("Panel/mCloseBtn")));
    EXPECT_FALSE(CardSystem::CardIsOpen());
}

TEST_F(CardScreens, TheSummaryFillsTheBarOncePerLevelGained) {
    const auto& tables = GameConfigManager::instance();
    const auto& card = tables.m_cardConfig.front();
    auto& saved = GameDataManager::instance().GetData().CardSaveDic;
    // Without a record the card starts from level 0, which the two level gains below depend on.
    saved.erase(card.id);
    // From nothing to level 2 with one shard over.
    const int shards = 1 + CardSystem::GetCurLvTotalChip(1, card.chipFactor) + 1;
    CardItemStruct s = CardSystem::AddCardChip(card.id, shards);
    ASSERT_EQ(s.lvAdd, 2);
    PopUpManager::GetInstance();
    // No frame is stepped between this event and the text checks: they read the opening state, in
    // which Lv still shows the old level and the bar has not run.
    EventManager::Get().OnShowCardItemUI.BroadCastEvent(std::string(UIConst::Popup_CardItemMessage),
                                                        std::vector<CardItemStruct>{s});
    auto* popup = PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_CardItemMessage);
    auto* ctrl = popup->GetNode()->GetComponent<CardItemMessage>();
    engine::Node* lvUp = popup->GetNode()->Find("mLvUpBg");
    EXPECT_TRUE(lvUp->ActiveSelf());
    EXPECT_EQ(Text(lvUp, "LvChange"), "LV.0 - LV.2");
    EXPECT_EQ(Text(lvUp, "Lv"), "0级");
    EXPECT_EQ(Text(lvUp, "ValueChange").substr(0, 2), "+0") << Text(lvUp, "ValueChange");
    auto* bar = ctrl->_curCard->Find("Image_Bg/Slider")->GetComponent<engine::ui::ProgressBar>();
    // Two full fills, then the part of the way to the next level.
    int fullFills = 0;
    bool wasFull = false;
    // Bounded to eight seconds of frames, so an animation that never ends fails the check after
    // the loop instead of hanging the test.
    for (int f = 0; f < 60 * 8 && ctrl->Animating(); ++f) {
        Step();
        const bool full = bar->Value() >= 0.999f;
        // Counts only the change from not full to full, since the bar may stay full for several
        // frames within one level.
        if (full && !wasFull) ++fullFills;
        wasFull = full;
    }
    EXPECT_FALSE(ctrl->Animating());
    EXPECT_EQ(fullFills, 2);
    // The next level costs 2 x chipFactor; with a factor of 2 the one spare shard leaves the bar
    // at 1 / 4.
    const int need = CardSystem::GetCurLvTotalChip(2, card.chipFactor);
    EXPECT_NEAR(bar->Value(), static_cast<float>(s.curChipCount) / static_cast<float>(need), 1e-4f);
    EXPECT_EQ(Text(lvUp, "Lv"), "2级");
    EXPECT_TRUE(ctrl->mButton->interactable);
    // The next tap goes past the last entry and closes.
    ASSERT_TRUE(ctrl->mButton->Press());
    Step(30);
    EXPECT_FALSE(popup->IsShowing());
}

}  // namespace
