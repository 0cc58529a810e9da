// What the level-up drawer shows for items that are unbuilt, in the middle and at the top, with use
// times that fall or rise at the next level, and which rows it marks as linked.
#include <gtest/gtest.h>

#include "game/world/WorldFixture.h"
#include "progression/UILvUpPanelCtrl.h"

namespace {

using Constant::BuildingID;
namespace ui = engine::ui;

// The classroom's desks: prices 1, 2, 4 an hour, use times 30, 25, 35; a desk works with the podium.
std::string Items() {
    // Starting from the shared world tables and replacing only item 1010 keeps the remaining items
    // as other tests know them. The result goes back to text because WorldTest takes each table
    // override as a JSON string.
    auto items = nlohmann::json::parse(world_test::Tables().at("itemConfig"));
    for (auto& item : items)
        if (item["id"] == 1010) {
            // Partners are listed by item id, so the desk names the podium, 1009. That is what
            // puts the Lock mark on the podium's row while a desk is selected.
            item["interactID"] = {1009};
            // Costs, prices and times all differ from row to row, so a panel that reads the wrong
            // level shows a wrong number. The time falls from 30 to 25 and then rises to 35, which
            // exercises both colours of the difference.
            item["datachangearray"] = nlohmann::json::parse(R"([
                {"level": 1, "valueIds": [4], "values": [2], "cost": 10, "time": 30, "price": 1},
                {"level": 2, "valueIds": [4], "values": [3], "cost": 20, "time": 25, "price": 2},
                {"level": 3, "valueIds": [4], "values": [3], "cost": 40, "time": 35, "price": 4}])");
        }
    return items.dump();
}

// The first classroom holds a podium and three desks, the first bedroom two beds.
std::string Rooms() {
    auto rooms = nlohmann::json::parse(world_test::Tables().at("roomConfig"));
    for (auto& room : rooms)
        if (room["id"] == 7) room["itemIDs"] = {1009, 1010, 1010, 1010};
        else if (room["id"] == 2) room["itemIDs"] = {1001, 1001};
    return rooms.dump();
}

class LvUpPanel : public world_test::WorldTest {
protected:
    // The overrides go in through the base constructor, so they are in place before SetUp starts
    // the campus that reads them.
    LvUpPanel() : WorldTest({{"itemConfig", Items()}, {"roomConfig", Rooms()}}) {}
    void SetUp() override {
        StartCampus();
        // The campus comes first, then a canvas for the panel to hang on, and only then the panel.
        // The later frames let it finish its own set-up, which IsInit confirms before a test
        // broadcasts to it.
        engine::Node* canvas = Engine().CreateNode("Canvas");
        canvas->AddComponent<ui::Canvas>();
        engine::Node* n = ui::UIRoot::Of(Engine()).InstantiateTemplate("LvUpPanel", canvas);
        ASSERT_NE(n, nullptr);
        panel = n->GetComponent<UILvUpPanelCtrl>();
        Step(12);
        ASSERT_TRUE(UILvUpPanelCtrl::IsInit());
    }
    void Open(BuildingID b, int bIdx, int rIdx) {
        EventManager::Get().OnShowBagUI.BroadCastEvent(b, bIdx, rIdx);
        Step();
    }
    // A failed assertion here leaves only this helper, not the test that called it. The index is
    // the item's place in the room, the same one used in the ItemList paths.
    void Select(int i) { ASSERT_TRUE(ui::PressNode(panel->_childGOs[i])); }
    // A missing node gives a text naming its path, so the failed comparison shows what was looked
    // for. A node that exists must carry a Label.
    std::string Text(const std::string& path) {
        engine::Node* n = panel->GetNode()->Find(path);
        return n ? n->GetComponent<ui::Label>()->text : "<missing " + path + ">";
    }
    // A missing node and an inactive one both count as not shown.
    bool Shown(const std::string& path) {
        engine::Node* n = panel->GetNode()->Find(path);
        return n && n->ActiveSelf();
    }
    UILvUpPanelCtrl* panel = nullptr;
};

TEST_F(LvUpPanel, DetailFollowsTheSelectedItemsLevel) {
    Open(BuildingID::Teaching, 0, 0);  // podium Lv1, desks Lv1, Lv2, Lv0
    ASSERT_TRUE(panel->IsOpen());
    const std::string d = "Panel/BuildContent/Detail/";
    struct Case {
        int item;
        std::string lv, caption, price, money, time;
    };
    // Traced for desk 2 at level 2: the next row costs 40, the price goes from 2 to 4, hence +2,
    // and the time from 25 to 35, hence a red +10. Desk 3 is unbought, so it shows level 1, a gain
    // from 0 and a plain time with no difference.
    const Case cases[] = {
        {3, "LV.1", "建造", "10", "0 <color=#00FF00>+1</color>", "30"},
        {1, "LV.1", "升级", "20", "1 <color=#00FF00>+1</color>", "30 <color=#00FF00>-5</color>"},
        {2, "LV.2", "升级", "40", "2 <color=#00FF00>+2</color>", "25 <color=#FF0000>+10</color>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Select(c.item);
        EXPECT_EQ(panel->_selectedItemIdx, c.item);
        EXPECT_EQ(Text(d + "Lv"), c.lv);
        EXPECT_EQ(Text(d + "CostBtn/Caption"), c.caption);
        EXPECT_EQ(Text(d + "CostBtn/Price"), c.price);
        EXPECT_EQ(Text(d + "Properties/Money/Text"), c.money);
        EXPECT_EQ(Text(d + "Properties/Time/Text"), c.time);
        EXPECT_TRUE(Shown(d + "CostBtn"));
        // A desk works with the podium (row 0) only.
        EXPECT_TRUE(Shown("Panel/BuildContent/ItemList/0/Lock"));
        EXPECT_FALSE(Shown("Panel/BuildContent/ItemList/1/Lock"));
    }
    Select(0);  // the podium lists no partners
    // The desk selected before had marked row 0, so this also shows that the marks are redrawn for
    // the new selection.
    for (int j = 0; j < 4; ++j) EXPECT_FALSE(Shown("Panel/BuildContent/ItemList/" + std::to_string(j) + "/Lock"));
    EXPECT_TRUE(Shown("Panel/BuildContent/ItemList/3/NewItem"));
    EXPECT_TRUE(Shown("Panel/BuildContent/ItemList/1/CanLvUp"));
}

TEST_F(LvUpPanel, AnItemAtTheTopShowsTheDoneImageAndIgnoresTheCostButton) {
    Open(BuildingID::Teaching, 0, 1);  // podium Lv0, desk Lv3 (the top)
    Select(1);
    EXPECT_EQ(Text("Panel/BuildContent/Detail/Lv"), "LV.3");
    EXPECT_FALSE(Shown("Panel/BuildContent/Detail/CostBtn"));
    EXPECT_TRUE(Shown("Panel/BuildContent/Detail/Done"));
    EXPECT_TRUE(Shown("Panel/BuildContent/ItemList/1/MaxLv"));
    const float money = Data().GetMoney();
    // The callback is called directly because the hidden button cannot be pressed. Level and money
    // must both stay as they were.
    panel->OnCostBtnCallBack();
    EXPECT_EQ(Data().GetItemData(BuildingID::Teaching, 0, 1, 1)->Lv, 3);
    EXPECT_FLOAT_EQ(Data().GetMoney(), money);
}

TEST_F(LvUpPanel, BuyingRedrawsAndTheSummaryCountsLevels) {
    Open(BuildingID::Dormitory, 0, 0);  // beds Lv1 and Lv0 of three levels each
    auto* bar = panel->GetNode()->Find(UILvUpPanelCtrl::kProgress)->GetComponent<ui::ProgressBar>();
    // One level is bought out of 2 beds x 3 levels, so 1/6. Buying the second bed below makes it
    // 2/6.
    EXPECT_FLOAT_EQ(bar->Target(), 1.f / 6);
    Select(1);
    ASSERT_TRUE(ui::PressNode(panel->GetNode()->Find(UILvUpPanelCtrl::kCostBtn)));
    EXPECT_EQ(Data().GetItemData(BuildingID::Dormitory, 0, 0, 1)->Lv, 1);
    EXPECT_EQ(Text("Panel/BuildContent/Detail/CostBtn/Caption"), "升级");
    EXPECT_FLOAT_EQ(bar->Target(), 2.f / 6);
    EXPECT_FALSE(Shown(UILvUpPanelCtrl::kStaffTag)) << "nobody is hired for bedrooms";
    // Writing the save directly tells nobody, so the money event is broadcast by hand. With 5 left
    // the next level is out of reach and the button must go dead.
    Data().GetData().money = 5;
    EventManager::Get().OnMoneyChanged.BroadCastEvent();
    EXPECT_FALSE(panel->GetNode()->Find(UILvUpPanelCtrl::kCostBtn)->GetComponent<ui::Button>()->interactable);
}

}  // namespace
