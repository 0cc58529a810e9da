// The hiring popup on the real tables and the initial save: what each row shows, and that its
// buttons go through the staff actions (a stale button hires nobody).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "config/GameConfigManager.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "state/GameDataManager.h"
#include "support/GameFixture.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"
#include "ui/ZhaoMuYuanGong.h"

namespace {

using Constant::BuildingID;
using Constant::RoleID;
using engine::ui::Button;
using engine::ui::Label;
using Ondo::Data::GameDataManager;

// SetUp records every hire and dismissal broadcast, so tests can check what the staff actions did
// and not just how the buttons look. Open fills popup and ctrl, so Row may only be used after it.
class ZhaoMuTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto& ev = EventManager::Get();
        hires = ev.OnGuYong.Subscribe(FHandler<RoleID, int>::Make(nullptr, "t", [this](RoleID r, int) { hired.push_back(r); }));
        fires = ev.OnJieGu.Subscribe(FHandler<const std::vector<int>&, int>::Make(
            nullptr, "t", [this](const std::vector<int>& ids, int) { dismissedAt.push_back(ids); }));
    }
    // The popup is requested through the event, not by a direct call, so the manager is fetched
    // first and 30 frames pass before the popup is looked up.
    void Open() {
        PopUpManager::GetInstance();
        EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_ZhaoMu);
        Step(30);
        popup = PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_ZhaoMu);
        ASSERT_NE(popup, nullptr);
        ctrl = popup->GetNode()->GetComponent<ZhaoMuYuanGong>();
        ASSERT_NE(ctrl, nullptr);
    }
    // Rows are matched by the role id in their config. The result is null when the popup has no
    // row for that role.
    ZhaoMuItem* Row(RoleID role) {
        for (auto& item : ctrl->_items)
            if (item && item->Config.id == static_cast<int>(role)) return item.Get();
        return nullptr;
    }
    static std::string Text(ZhaoMuItem* row, const char* path) {
        engine::Node* n = row->GetNode()->Find(path);
        auto* l = n ? n->GetComponent<Label>() : nullptr;
        return l ? l->text : "<none>";
    }
    static Button* ButtonOf(ZhaoMuItem* row, const char* path) {
        engine::Node* n = row->GetNode()->Find(path);
        return n ? n->GetComponent<Button>() : nullptr;
    }
    // Cashier posts need a built shop with a bought counter (a new save has one, for the tutorial).
    static void CloseShop() {
        auto* shop = GameDataManager::instance().GetBuildingData(BuildingID::Shop, 0);
        ASSERT_NE(shop, nullptr);
        shop->isBuilt = 0;
        shop->rooms[0].isBuilt = 0;
        for (auto& item : shop->rooms[0].items) item.Lv = 0;
    }
    // The mirror of CloseShop: building, first room and its items all change together. The state
    // is written directly and no event is raised here, so a popup that is already open has to be
    // shown again to pick it up.
    static void OpenShop() {
        auto* shop = GameDataManager::instance().GetBuildingData(BuildingID::Shop, 0);
        ASSERT_NE(shop, nullptr);
        shop->isBuilt = 1;
        shop->rooms[0].isBuilt = 1;
        for (auto& item : shop->rooms[0].items) item.Lv = 1;
    }
    engine::ui::Popup* popup = nullptr;
    ZhaoMuYuanGong* ctrl = nullptr;
    std::vector<RoleID> hired;
    std::vector<std::vector<int>> dismissedAt;
    std::shared_ptr<IRelease> hires, fires;
};

TEST_F(ZhaoMuTest, RowsShowLockedOpenAndFullStates) {
    CloseShop();
    Open();
    ASSERT_FALSE(ctrl->_items.empty());
    // Locked: the shop is not built yet, neither button works.
    ZhaoMuItem* cashier = Row(RoleID::ShouYinYuan);
    ASSERT_NE(cashier, nullptr);
    EXPECT_EQ(Text(cashier, "GuYongBtn/Content/WordText"), ZhaoMuItem::LockedText(cashier->Config));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this word.
    EXPECT_EQ(Text(cashier, "GuYongBtn/Content/WordText").rfind("建造", 0), 0u);
    EXPECT_FALSE(ButtonOf(cashier, "GuYongBtn")->interactable);
    // A locked row hides the dismiss button's node, whereas an open row with no workers is checked
    // for interactable instead.
    EXPECT_FALSE(ButtonOf(cashier, "JieGuBtn")->GetNode()->ActiveSelf());
    EXPECT_EQ(Text(cashier, "SumCost"), "0");

    // Open: posts free and money enough; without money the hire button follows the money.
    OpenShop();
    // The cashier pointer is kept across hiding and reopening, so the checks below rely on the
    // rows being reused.
    popup->Hide(true);
    EventManager::Get().OnPopUI.BroadCastEvent(UIConst::Popup_ZhaoMu);
    Step(30);
    EXPECT_EQ(Text(cashier, "GuYongBtn/Content/WordText"), "聘请");
    EXPECT_GT(cashier->SumWorker, 0);
    EXPECT_EQ(cashier->CurWorker, 0);
    EXPECT_TRUE(ButtonOf(cashier, "GuYongBtn")->interactable);
    EXPECT_FALSE(ButtonOf(cashier, "JieGuBtn")->interactable) << "nobody to dismiss";
    auto& data = GameDataManager::instance();
    // Adding the negated balance brings the money to exactly 0. The event is then raised by hand,
    // and with no frame stepped in between, the row must react within the broadcast itself.
    data.AddMoney(-data.GetMoney());
    EventManager::Get().OnMoneyChanged.BroadCastEvent();
    EXPECT_FALSE(ButtonOf(cashier, "GuYongBtn")->interactable);
}

TEST_F(ZhaoMuTest, PressesRunTheActionsWhichRecheckAtThePress) {
    OpenShop();
    Open();
    ZhaoMuItem* cashier = Row(RoleID::ShouYinYuan);
    ASSERT_NE(cashier, nullptr);
    ASSERT_TRUE(ButtonOf(cashier, "GuYongBtn")->interactable);
    // The money goes; a button left enabled from before must still hire nobody.
    auto& data = GameDataManager::instance();
    data.AddMoney(-data.GetMoney());
    // Forced on by hand, so the button is certainly stale whatever the row did when the money
    // went.
    ButtonOf(cashier, "GuYongBtn")->interactable = true;
    // Press returning true says only that the button took the press. The empty hired list shows
    // that the action refused.
    EXPECT_TRUE(ButtonOf(cashier, "GuYongBtn")->Press());
    EXPECT_TRUE(hired.empty());
    EXPECT_FALSE(ButtonOf(cashier, "GuYongBtn")->interactable) << "the press refreshed the row";

    data.AddMoney(100000);
    // The refused press left the button disabled, so the row is refreshed before the next press.
    cashier->UpdateUI();
    EXPECT_TRUE(ButtonOf(cashier, "GuYongBtn")->Press());
    // Exactly one entry: the earlier refused press added nothing.
    EXPECT_EQ(hired, std::vector<RoleID>{RoleID::ShouYinYuan});

    // The registrar of the initial save is dismissed from the registrar's own building.
    ZhaoMuItem* registrar = Row(RoleID::DengJiYuan);
    ASSERT_NE(registrar, nullptr);
    ASSERT_GT(registrar->CurWorker, 0);
    EXPECT_TRUE(ButtonOf(registrar, "JieGuBtn")->Press());
    ASSERT_EQ(dismissedAt.size(), 1u);
    EXPECT_EQ(dismissedAt[0].size(), 1u);
    // The broadcast carries building ids, and the one dismissed from must occur exactly once among
    // the registrar's target buildings.
    EXPECT_EQ(std::count(registrar->Config.targetBuildIds.begin(), registrar->Config.targetBuildIds.end(),
                         dismissedAt[0][0]),
              1);
}

}  // namespace
