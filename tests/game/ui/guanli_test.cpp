// The management popup's figures on the real tables and initial save (the first campus: two
// dormitories, the first built), and the popup itself on a loaded campus, opened from the HUD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "scenario/ScenarioFixture.h"
#include "state/GameDataManager.h"
#include "support/GameFixture.h"
#include "ui/GuanLi.h"
#include "ui/GuanLiDomains.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"
#include "ui/UIFormat.h"

namespace {

using Constant::BuildingID;
using Ondo::Data::BuildingData;
using Ondo::Data::GameDataManager;
using Ondo::Data::MapData;

// An int rather than the enum, because the ids in the building data and in the popup's rows are
// compared as plain ints.
constexpr int kDorm = static_cast<int>(BuildingID::Dormitory);

class GuanLiDomainsTest : public GameFixture {
protected:
    // This is the live map, not a copy: what a test changes through it is what the GuanLiDomains
    // functions read on their next call.
    MapData& Map() { return GameDataManager::instance().GetMapData(); }
    // Collects pointers into the map's own buildings, in map order, so dorms[1] is the building
    // that an index of 1 within the kind refers to. The pointers hold only as long as the
    // buildings container is not resized.
    std::vector<BuildingData*> Dorms() {
        std::vector<BuildingData*> out;
        for (auto& b : Map().buildings)
            if (b.id == kDorm) out.push_back(&b);
        return out;
    }
    // Marks the building and its rooms as built and sets the item levels. With top, an item gets
    // as many levels as its config has entries in datachangearray, so five entries give level 5,
    // and each item id must have a config because the result is dereferenced. Without top, level 0
    // becomes 1 and a higher level is kept.
    static void BuildAll(BuildingData& b, bool top) {
        b.isBuilt = 1;
        for (auto& r : b.rooms) {
            r.isBuilt = 1;
            for (auto& i : r.items) i.Lv = top ? static_cast<int>(Ondo::Data::GameConfigManager::instance()
                                                                        .ItemConfig.Get(static_cast<Constant::ItemID>(i.id))
                                                                        ->datachangearray.size())
                                               : std::max(i.Lv, 1);
        }
    }
    template <class T>
    static const T* Find(const std::vector<T>& list, int id) {
        // The result points into the caller's list, so the list has to be held in a local while
        // the pointer is used; a temporary would leave it dangling. The first match wins, and the
        // uniqueness check on building kinds relies on that.
        for (const auto& d : list)
            if (d.id == id) return &d;
        return nullptr;
    }
};

TEST_F(GuanLiDomainsTest, NewBuildingsCountTheKindAndOfferItsFirstUnbuiltOne) {
    struct Case {
        int firstBuilt, secondBuilt;
        int builtNum, nextIdx;
    };
    // Out of order (the second built, the first not) the button must not offer the built one.
    const Case cases[] = {{1, 0, 1, 1}, {0, 1, 1, 0}, {1, 1, 2, -1}, {0, 0, 0, 0}};
    // Each round sets both flags, so no case depends on the one before. For {0, 1} one dormitory
    // is built and the first unbuilt one is index 0, although a count of 1 used as an index would
    // pick the built one. With both built, -1 says that nothing is left to offer.
    for (const auto& c : cases) {
        auto dorms = Dorms();
        ASSERT_EQ(dorms.size(), 2u);
        dorms[0]->isBuilt = c.firstBuilt;
        dorms[1]->isBuilt = c.secondBuilt;
        const auto entries = GuanLiDomains::NewBuildings(Map());
        const auto* d = Find(entries, kDorm);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->builtMax, 2);
        EXPECT_EQ(d->builtNum, c.builtNum) << c.firstBuilt << c.secondBuilt;
        EXPECT_EQ(d->nextIdx, c.nextIdx) << c.firstBuilt << c.secondBuilt;
        EXPECT_FALSE(d->name.empty());
    }
    // Kinds in order of first appearance, each once.
    const auto entries = GuanLiDomains::NewBuildings(Map());
    EXPECT_EQ(entries.front().id, Map().buildings.front().id);
    // If an id came up twice, Find would return the earlier entry and the addresses would differ
    // at the later one.
    for (size_t i = 1; i < entries.size(); ++i) EXPECT_EQ(Find(entries, entries[i].id), &entries[i]);
}

TEST_F(GuanLiDomainsTest, TwoBuiltDormitoriesShareOneIncomeRowAndNameTheirRooms) {
    auto dorms = Dorms();
    BuildAll(*dorms[0], false);
    BuildAll(*dorms[1], false);
    const auto rooms = GuanLiDomains::DormitoryIncome(Map());
    float sum = 0;
    int inFirst = 0, inSecond = 0;
    for (const auto& r : rooms) {
        // The rooms of both dormitories come in one flat list, and targetBuilidIdx tells which
        // building a room belongs to. The counters show that neither building is left out.
        sum += r.earn;
        (r.targetBuilidIdx == 0 ? inFirst : inSecond) += 1;
        EXPECT_GT(r.curMaxLv, 0);
    }
    EXPECT_GT(inFirst, 0);
    EXPECT_GT(inSecond, 0);
    // Sub page 0: one dormitory row, the sum of both buildings.
    auto earnOf = [&] {
        // The rows are worked out afresh on each call, so the same lambda gives the income for
        // whatever is marked as built at that moment. A missing row gives -1, which the check for
        // a positive income catches.
        const auto kinds = GuanLiDomains::BuildingIncome(Map());
        EXPECT_LE(std::count_if(kinds.begin(), kinds.end(), [](const auto& k) { return k.id == kDorm; }), 1);
        const auto* dorm = Find(kinds, kDorm);
        return dorm ? dorm->earn : -1.f;
    };
    const float both = earnOf();
    // The flags are switched so that exactly one dormitory is built for each of the next two
    // readings: the second is marked built again before the first is taken away. The sum is
    // compared with a small tolerance because the incomes are floats.
    dorms[1]->isBuilt = 0;
    const float first = earnOf();
    dorms[1]->isBuilt = 1;
    dorms[0]->isBuilt = 0;
    const float second = earnOf();
    EXPECT_GT(first, 0) << "dormitories have opening hours";
    EXPECT_NEAR(both, first + second, 1e-3);
    // An inequality, since the building row may come to more than the incomes of the single rooms
    // put together.
    EXPECT_GE(both, sum);
}

TEST_F(GuanLiDomainsTest, FullKindsTargetAFixedBuildingThatIsBuilt) {
    auto dorms = Dorms();
    // Only the first dormitory is raised to the top. The kind must still reach 100 percent below,
    // so the second one, unbuilt in the initial save, does not count towards it.
    BuildAll(*dorms[0], true);
    for (auto& b : Map().buildings)
        if (b.id == static_cast<int>(BuildingID::Canteen)) BuildAll(b, true);
    const auto kinds = GuanLiDomains::BuildingIncome(Map());
    const auto* canteen = Find(kinds, static_cast<int>(BuildingID::Canteen));
    ASSERT_NE(canteen, nullptr);
    EXPECT_FLOAT_EQ(canteen->lvupPercent, 1.f);
    EXPECT_EQ(canteen->targetRoomIdx, 0);
    EXPECT_EQ(canteen->targetBuilidIdx, 0);
    const auto* dorm = Find(kinds, kDorm);
    ASSERT_NE(dorm, nullptr);
    EXPECT_FLOAT_EQ(dorm->lvupPercent, 1.f);
    EXPECT_EQ(dorm->targetRoomIdx, 0);
    // The fixed 4 names no dormitory of this campus: the last built one is opened instead.
    EXPECT_EQ(dorm->targetBuilidIdx, 0);

    // Half-way, the first built room with levels to go is the target.
    for (auto& b : Map().buildings)
        if (b.id == static_cast<int>(BuildingID::Canteen)) b.rooms[1].items[0].Lv = 1;
    // The rows have to be fetched again: canteen still points into the earlier list, which keeps
    // the figures from before the level was lowered. Room 0 is still full and room 1 now has an
    // item at level 1, so the target moves from 0 to 1.
    const auto halfway = GuanLiDomains::BuildingIncome(Map());
    const auto* half = Find(halfway, static_cast<int>(BuildingID::Canteen));
    ASSERT_NE(half, nullptr);
    EXPECT_LT(half->lvupPercent, 1.f);
    EXPECT_EQ(half->targetRoomIdx, 1) << "the first built room from which levels are missing";
}

TEST_F(GuanLiDomainsTest, StaffRowsAndOpeningHours) {
    EXPECT_EQ(GuanLiDomains::OpenTime("8~20"), "8:00 - 20:00");
    // Text without the separator gives an empty string instead of a half-filled range.
    EXPECT_EQ(GuanLiDomains::OpenTime("x"), "");
    // The registration office is built in the initial save and has a registrar post.
    const auto rows = GuanLiDomains::Workers();
    const auto* registrar = Find(rows, static_cast<int>(Constant::RoleID::DengJiYuan));
    ASSERT_NE(registrar, nullptr);
    EXPECT_GE(registrar->maxCount, 1);
    // Only the middle of the text is checked, so the test holds for whatever hours the table gives
    // the post.
    EXPECT_NE(registrar->workTime.find(":00 - "), std::string::npos);
    // No student: empty bars, not a division by zero.
    const auto totals = GuanLiDomains::StudentProperties();
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(totals.Fill(i), 0.f);
}

TEST_F(GuanLiDomainsTest, ALossShowsInTheNegativeBoxWithOneMinus) {
    // Wages far above the income: the registration office overstaffed.
    for (auto& b : Map().buildings)
        if (b.id == static_cast<int>(BuildingID::Register)) b.workers.assign(40, static_cast<int>(Constant::RoleID::DengJiYuan));
    const auto report = GuanLiDomains::Report(Map());
    // Stops the test if the premise fails, since without a loss the negative box would not be
    // shown and the text checks would mean nothing.
    ASSERT_LT(report.net, 0);
    PopUpManager::GetInstance();
    // The argument is the top page to open on; page 2 holds the report.
    EventManager::Get().OnShowGuanLiUI.BroadCastEvent(2);
    Step(30);
    engine::Node* root = PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_GuanLi)->GetNode()->Find(GuanLi::kReport);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->Find("zhengshouyi")->ActiveSelf());
    ASSERT_TRUE(root->Find("fushouyi")->ActiveSelf());
    const std::string text = root->Find("fushouyi/money/Text")->GetComponent<engine::ui::Label>()->text;
    // The label is a minus sign followed by the formatted size of the loss: a net of -12.34 has to
    // read -12.3. Formatting the negative number itself behind that sign would give two minus
    // signs, which the next check rules out.
    EXPECT_EQ(text, "-" + UIFormat::OneDecimal(-report.net));
    EXPECT_EQ(text.find("--"), std::string::npos);
    EXPECT_EQ(root->Find("chengben/cost_text_group/Text")->GetComponent<engine::ui::Label>()->text,
              "-" + UIFormat::OneDecimal(report.cost));
    EXPECT_EQ(UIFormat::OneDecimal(12.34), "12.3");
}

// The popup on a loaded fresh campus.
TEST(GuanLiPopup, OpensFromTheHudAndItsButtonsOpenOtherScreens) {
    scenario::ScenarioGame g;
    ASSERT_TRUE(g.Load());
    auto& root = engine::ui::UIRoot::Of(g.Engine());
    auto& ev = EventManager::Get();
    // The three listeners write into one list, as text with the ids and indices in it. Comparing
    // the list therefore shows what was raised and also that nothing else was.
    std::vector<std::string> raised;
    auto h1 = ev.OnShowBuildingUI.Subscribe(FHandler<BuildingID, int>::Make(nullptr, "t", [&](BuildingID b, int i) {
        raised.push_back("build " + std::to_string(static_cast<int>(b)) + "/" + std::to_string(i));
    }));
    auto h2 = ev.OnShowBagUI.Subscribe(FHandler<BuildingID, int, int>::Make(nullptr, "t", [&](BuildingID b, int i, int r) {
        raised.push_back("bag " + std::to_string(static_cast<int>(b)) + "/" + std::to_string(i) + "/" + std::to_string(r));
    }));
    auto h3 = ev.OnPopUI.Subscribe(FHandler<const std::string&>::Make(nullptr, "t", [&](const std::string& n) {
        // The popup under test is left out, so opening it does not add to the list.
        if (n != UIConst::Popup_GuanLi) raised.push_back(n);
    }));
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) g.Engine().Step(scenario::kDt);
    };
    // The HUD node may carry either name. The second path is tried only when the first press
    // fails, so the button is pressed once at most.
    ASSERT_TRUE(root.Press("HUD/Main(Clone)/RightTop/Btns/Btn_GuanLi") || root.Press("HUD/Main/RightTop/Btns/Btn_GuanLi"));
    step(30);
    engine::ui::Popup* popup = PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_GuanLi);
    ASSERT_TRUE(popup && popup->IsShowing());
    auto* guanli = popup->GetNode()->GetComponent<GuanLi>();
    ASSERT_NE(guanli, nullptr);
    engine::Node* page0 = popup->GetNode()->Find("Panel/Pages/0");
    EXPECT_TRUE(page0->ActiveSelf());
    ASSERT_FALSE(guanli->_newBuildingItems.empty());
    EXPECT_EQ(guanli->_newBuildingItems.size(), GuanLiDomains::NewBuildings(GameDataManager::instance().GetMapData()).size());

    // Page 0: the dormitories' row shows 1/2 and offers the second one.
    for (auto& row : guanli->_newBuildingItems) {
        auto* num = row->Find("Num")->GetComponent<engine::ui::Label>();
        // The row is recognised by its text and the others are skipped. If no row matched, nothing
        // would be pressed and the popup would still be showing, so the check after the loop also
        // proves that the row was found.
        if (num->text != "1/2") continue;
        EXPECT_TRUE(row->Find("Btn")->ActiveSelf());
        EXPECT_FALSE(row->Find("bg/right_group/Image")->ActiveSelf());
        raised.clear();
        EXPECT_TRUE(engine::ui::PressNode(row->Find("Btn")));
        // Kind 2 and index 1, the second dormitory: the same index that NewBuildings gives as
        // nextIdx when only the first is built.
        EXPECT_EQ(raised, std::vector<std::string>{"build 2/1"});
    }
    EXPECT_FALSE(popup->IsShowing()) << "a row's button closes the popup";
    step(30);

    // Page 1 from its tab: clinic rooms exist only in an unbuilt building; bedrooms are built.
    ev.OnShowGuanLiUI.BroadCastEvent(1);
    step(30);
    ASSERT_TRUE(popup->IsShowing());
    EXPECT_TRUE(popup->GetNode()->Find("Panel/Pages/1")->ActiveSelf());
    EXPECT_FALSE(page0->ActiveSelf());
    raised.clear();
    EXPECT_TRUE(root.Press("Popups/GuanLi/Panel/Pages/1/Content/PropertyItem_3/Container_Btn/UIButton"));
    ASSERT_EQ(raised.size(), 1u);
    // With the clinic unbuilt, the button leads to the building screen for kind 7, index 0, and
    // not to a room's bag.
    EXPECT_EQ(raised[0], "build 7/0");
    // The popup is asked for again on the same page before the next button is tried, since a
    // button that opens another screen may have closed it.
    ev.OnShowGuanLiUI.BroadCastEvent(1);
    step(30);
    raised.clear();
    EXPECT_TRUE(root.Press("Popups/GuanLi/Panel/Pages/1/Content/PropertyItem_1/Container_Btn/UIButton"));
    ASSERT_EQ(raised.size(), 1u);
    // A search from position 0 that returns 0 means the text starts with the prefix. Building and
    // index are fixed, while the room number after them is left open.
    EXPECT_EQ(raised[0].rfind("bag 2/0/", 0), 0u) << raised[0];

    // Page 2 and its staff sub page, by pressing the tabs.
    ev.OnShowGuanLiUI.BroadCastEvent(0);
    step(30);
    EXPECT_TRUE(root.Press("Popups/GuanLi/Panel/TopTabs/2"));
    EXPECT_EQ(guanli->_curTopPage, 2);
    auto text = [&](const char* path) {
        return popup->GetNode()->Find(std::string(GuanLi::kReport) + "/" + path)->GetComponent<engine::ui::Label>()->text;
    };
    EXPECT_EQ(text("detail_text_group/detail_2/money/Text").find("/小时") != std::string::npos, true);
    EXPECT_EQ(text("chengben/cost_text_group/Text").rfind("-", 0), 0u);
    // Whether the fresh campus earns or loses is not assumed; the test only asks that exactly one
    // of the two boxes is shown.
    const bool gain = popup->GetNode()->Find(std::string(GuanLi::kReport) + "/zhengshouyi")->ActiveSelf();
    EXPECT_NE(gain, popup->GetNode()->Find(std::string(GuanLi::kReport) + "/fushouyi")->ActiveSelf());
    EXPECT_TRUE(root.Press("Popups/GuanLi/Panel/Pages/2/SubTabs/2"));
    EXPECT_EQ(guanli->_curSubPage, 2);
    ASSERT_FALSE(guanli->_workersItems.empty());
    raised.clear();
    EXPECT_TRUE(engine::ui::PressNode(guanli->_workersItems[0]->Find("Container_Btn/Btn")));
    EXPECT_EQ(raised, std::vector<std::string>{"ZhaoMuYuanGong"});
    // The pages persist between showings.
    ev.OnShowGuanLiUI.BroadCastEvent(2);
    step(30);
    // The event names the top page only, so the staff sub page must come from the popup's own
    // state, kept from the press above.
    EXPECT_EQ(guanli->_curSubPage, 2);
    EXPECT_TRUE(popup->GetNode()->Find("Panel/Pages/2/SubPages/2")->ActiveSelf());
    EXPECT_FALSE(popup->GetNode()->Find("Panel/Pages/2/SubPages/0")->ActiveSelf());
}

}  // namespace
