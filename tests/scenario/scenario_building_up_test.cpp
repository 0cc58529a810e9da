// A player on a fresh campus, through the screens: builds from the build popup, buys and levels in
// the level-up drawer, hires there, opens a box and turns all its cards.
#include <gtest/gtest.h>

#include "cards/BoxActions.h"
#include "cards/CardBox.h"
#include "cards/DrawCards.h"
#include "foundation/EventManager.h"
#include "progression/NewBuilding.h"
#include "progression/UILvUpPanelCtrl.h"
#include "scenario/ScenarioFixture.h"
#include "ui/PopUpManager.h"

namespace {

using namespace scenario;
using Constant::BuildingID;
namespace ui = engine::ui;

class BuildingUp : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on a loaded
    // campus. The money is added after loading and pays for the 4000 station and the purchases
    // that follow.
    void SetUp() override {
        ASSERT_TRUE(game.Load());
        game.Data().AddMoney(20000);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.Engine().Step(kDt);
    }
    // A null root or a path that leads nowhere gives false, so an ASSERT_TRUE around the call also
    // catches a renamed or missing button.
    bool Press(engine::Node* root, const std::string& path) {
        engine::Node* n = root ? root->Find(path) : nullptr;
        return n && ui::PressNode(n);
    }
    template <class T>
    T* Screen() {
        return game.Engine().FindObjectOfType<T>(true);
    }
    // Time scale 1 replaces the fixture's default of 4, so 30 frames of 1/60 s are half a second
    // for a popup to open or close.
    ScenarioGame game{":memory:", 7, 1};
};

TEST_F(BuildingUp, BuildsLevelsAndHiresThroughTheScreens) {
    auto& ev = EventManager::Get();
    auto& data = game.Data();
    // The delivery station is not built: its popup offers it.
    ev.OnShowBuildingUI.BroadCastEvent(BuildingID::Delivery, 0);
    Frames(30);
    auto* build = Screen<NewBuilding>();
    ASSERT_NE(build, nullptr);
    auto* popup = build->GetNode()->GetComponent<ui::Popup>();
    ASSERT_TRUE(popup->IsShowing());
    // Read right before the press, so that the difference afterwards is the price alone.
    const float before = data.GetMoney();
    ASSERT_TRUE(Press(build->GetNode(), NewBuilding::kBuildBtn));
    Frames(30);
    EXPECT_EQ(data.GetBuildingData(BuildingID::Delivery, 0)->isBuilt, 1);
    EXPECT_FLOAT_EQ(data.GetMoney(), before - 4000);
    EXPECT_FALSE(popup->IsShowing());

    // A built building's popup stays shut; its first room is offered.
    ev.OnShowBuildingUI.BroadCastEvent(BuildingID::Delivery, 0);
    Frames(2);
    EXPECT_FALSE(popup->IsShowing()) << "a second confirm would pay twice";
    // The same popup and the same build button serve rooms too; the last argument is the room
    // index within the building.
    ev.OnShowRoomUI.BroadCastEvent(BuildingID::Delivery, 0, 0);
    Frames(30);
    ASSERT_TRUE(popup->IsShowing());
    ASSERT_TRUE(Press(build->GetNode(), NewBuilding::kBuildBtn));
    Frames(30);
    EXPECT_EQ(data.GetRoomData(BuildingID::Delivery, 0, 0)->isBuilt, 1);

    // The drawer on the delivery room: the first item is selected and bought from the cost button.
    auto* panel = Screen<UILvUpPanelCtrl>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(UILvUpPanelCtrl::IsInit());
    ev.OnShowBagUI.BroadCastEvent(BuildingID::Delivery, 0, 0);
    Frames(30);
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_EQ(panel->_selectedItemIdx, 0);
    // The label is looked up once and read again after the purchase. Its text goes from "建造"
    // (build) to "升级" (upgrade) as the level goes from 0 to 1. No frame is stepped between the
    // press and the checks, so the press itself must update both the save and the caption.
    const auto* caption = panel->GetNode()->Find("Panel/BuildContent/Detail/CostBtn/Caption")->GetComponent<ui::Label>();
    EXPECT_EQ(caption->text, "建造");
    ASSERT_TRUE(Press(panel->GetNode(), UILvUpPanelCtrl::kCostBtn));
    EXPECT_EQ(data.GetItemData(BuildingID::Delivery, 0, 0, 0)->Lv, 1);
    EXPECT_EQ(caption->text, "升级");
    ASSERT_TRUE(Press(panel->GetNode(), UILvUpPanelCtrl::kCostBtn));
    EXPECT_EQ(data.GetItemData(BuildingID::Delivery, 0, 0, 0)->Lv, 2);

    // The counter gives the courier a post: hire one, the tab counts it, dismiss again.
    ASSERT_TRUE(panel->GetNode()->Find(UILvUpPanelCtrl::kStaffTag)->ActiveSelf());
    ASSERT_TRUE(Press(panel->GetNode(), UILvUpPanelCtrl::kStaffTag));
    EXPECT_FALSE(panel->IsBuildTagShown());
    const int posts = panel->curStaffDomain.totalStaffNum;
    ASSERT_GT(posts, 0);
    // The starting count is taken as it is, so the checks below are relative: one more after
    // hiring, the same again after dismissing.
    const int hired = panel->curStaffDomain.curStaffNum;
    ASSERT_TRUE(Press(panel->GetNode(), UILvUpPanelCtrl::kHireBtn));
    EXPECT_EQ(panel->curStaffDomain.curStaffNum, hired + 1);
    // The panel's count and the worker list in the save must move together.
    EXPECT_EQ(data.GetBuildingData(BuildingID::Delivery, 0)->workers.size(), static_cast<size_t>(hired + 1));
    ASSERT_TRUE(Press(panel->GetNode(), UILvUpPanelCtrl::kFireBtn));
    EXPECT_EQ(panel->curStaffDomain.curStaffNum, hired);
    // With a starting count of 0 the dismissal leaves nobody to let go, so the button must be
    // disabled. With a higher count somebody is still left, and nothing is checked.
    if (hired == 0) { EXPECT_FALSE(panel->GetNode()->Find(UILvUpPanelCtrl::kFireBtn)->GetComponent<ui::Button>()->interactable); }
    ASSERT_TRUE(Press(panel->GetNode(), UILvUpPanelCtrl::kCloseBtn));
    Frames(30);
    EXPECT_FALSE(panel->IsOpen());
}

TEST_F(BuildingUp, OpensABoxAndTurnsAllItsCards) {
    auto& data = game.Data();
    // Set outright and not added, which makes the balance exact: 500 less the price of 60 leaves
    // 440.
    data.GetData().diamond = 500;
    EventManager::Get().OnPopUI.BroadCastEvent(std::string("CardBox"));
    Frames(30);
    auto* box = Screen<CardBox>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(Press(box->GetNode(), "Slots/0/UIButton_Cost"));
    EXPECT_EQ(data.GetDiamond(), 440);
    EXPECT_EQ(box->playingAnimation, "CardBoxAni_1");
    // A copy, so the number of cards can still be compared with the faces on the draw screen
    // later.
    const auto cards = Actions::LastBoxOpening().cards;
    ASSERT_FALSE(cards.empty());
    EXPECT_FALSE(data.GetData().CardSaveDic.empty()) << "granted with the payment, before any card is turned";

    int summaries = 0;
    auto sub = EventManager::Get().OnShowCardItemUI.Subscribe(FHandler<const std::string&, const std::vector<CardItemStruct>&>::Make(
        this, "t", [&](const std::string&, const std::vector<CardItemStruct>&) { ++summaries; }));
    // 90 frames are 1.5 seconds, enough for the box animation to hand over to the draw screen,
    // which shows one face per card.
    Frames(90);
    auto* draw = Screen<DrawCards>();
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(draw->Faces().size(), cards.size());
    // Snapshot taken after the payment has granted the cards and before any is turned; the
    // comparison after the turning shows that nothing was granted twice.
    const auto granted = data.GetData().CardSaveDic;
    ASSERT_TRUE(Press(draw->GetNode(), DrawCards::kOpenBtn));
    Frames(150);
    EXPECT_EQ(summaries, 1) << "the summary opens once however the cards are turned";
    EXPECT_EQ(data.GetData().CardSaveDic, granted) << "turning grants nothing more";
    EXPECT_TRUE(draw->GetNode()->Find(DrawCards::kCloseBtn)->GetComponent<ui::Button>()->interactable);
    // Ends the subscription while the counter that its lambda writes to still exists.
    sub->Release();
}

}  // namespace
