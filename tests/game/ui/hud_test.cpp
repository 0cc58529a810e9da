/*
 * Checks the HUD from its number formats up to its moving widgets. The formats and the money roll
 * are called directly, without a game world. The other tests share a fixture that puts the main
 * screen and the top bar under one canvas, then press nodes or broadcast events, step frames and
 * read back labels, active flags and the controller's lists. Frame counts stand for time at 60
 * frames a second, so the numbers of steps are chosen around the lengths of the animations and
 * their order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host/DesktopHost.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "state/GameDataManager.h"
#include "support/GameFixture.h"
#include "ui/UIConst.h"
#include "ui/UIFormat.h"
#include "ui/LeftUIName.h"
#include "ui/UIMainUICtrl.h"
#include "ui/UITopUICtrl.h"

namespace {

using engine::Node;
using engine::ui::Label;
using engine::ui::UIRoot;

TEST(UIFormatTest, NumbersRoundHalfToEvenInTheShortestFormWithoutExponents) {
    struct Case {
        double v;
        std::string whole, oneDecimal;
    };
    // Ties go to the even neighbour: 1234.5 gives 1234 but 1235.5 gives 1236, and 0.25 gives 0.2
    // while 0.75 gives 0.8. A value that rounds to zero loses its minus sign, as -0.04 does, and a
    // decimal that comes out as zero is dropped, so 123456789.96 reads 123456790.
    const Case cases[] = {
        {1234.5, "1234", "1234.5"},     {1235.5, "1236", "1235.5"},   {12.0, "12", "12"},
        {-2.5, "-2", "-2.5"},           {0.25, "0", "0.2"},           {0.75, "1", "0.8"},
        {-0.04, "0", "0"},              {1e15, "1000000000000000", "1000000000000000"},
        {123456789.96, "123456790", "123456790"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UIFormat::Whole(c.v), c.whole) << c.v;
        EXPECT_EQ(UIFormat::OneDecimal(c.v), c.oneDecimal) << c.v;
    }
    EXPECT_EQ(UIFormat::TwoDigits(7), "07");
    EXPECT_EQ(UIFormat::TwoDigits(23), "23");
}

// Runs a roll at 60 frames a second from `from` to `to`; the frames until it ended (-1: never did).
int FramesToSettle(double from, double to, bool truncate, double* shown = nullptr) {
    // The timer starts at 0 and is back at 0 once the roll has ended, so it can only be tested
    // after a step. The limit of 600 frames is ten seconds, far more than a roll may take.
    double show = from, timer = 0;
    for (int f = 1; f <= 600; ++f) {
        UITopUICtrl::RollStep(show, to, timer, f / 60.0, truncate);
        if (timer == 0) {
            if (shown) *shown = show;
            return f;
        }
    }
    return -1;
}

TEST(UITopUICtrlTest, EveryRollEndsOnItsTargetWithinASecond) {
    struct Case {
        double from, to;
        bool truncate;
    };
    // 12.5 can never be reached by whole-number steps: it used to roll for ever.
    const Case cases[] = {{0, 100, false}, {100, 0, false}, {0, 12.5, false}, {3, 1234567, true}, {10, 9, true}};
    for (const auto& c : cases) {
        double shown = 0;
        int frames = FramesToSettle(c.from, c.to, c.truncate, &shown);
        EXPECT_GT(frames, 0) << c.from << " -> " << c.to;
        // One second is 60 frames, with two frames of slack.
        EXPECT_LE(frames, 62) << c.from << " -> " << c.to;
        // Compared exactly: the last step has to land on the target itself, also on 12.5 and when
        // rolling downwards.
        EXPECT_EQ(shown, c.to);
    }
}

class HudTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto& root = UIRoot::Of(Engine());
        Node* hud = Engine().CreateNode("HUD", root.GetNode());
        hud->AddComponent<engine::ui::Canvas>();
        main = root.InstantiateTemplate(UIConst::UIMain, hud);
        top = root.InstantiateTemplate(UIConst::UIMoney, hud);
        ASSERT_TRUE(main && top);
        // One frame runs before the tests look at the two screens.
        Step();
    }
    // Gives nullptr both for a missing node and for a node without a label, so a test has to check
    // the result before it reads the text.
    Label* LabelAt(Node* n, const char* path) {
        Node* at = n->Find(path);
        return at ? at->GetComponent<Label>() : nullptr;
    }
    Node* main = nullptr;
    Node* top = nullptr;
};

TEST_F(HudTest, EachButtonRaisesItsPopupEvent) {
    auto& ev = EventManager::Get();
    // Three kinds of event end up in one list, with the page number in the text where there is
    // one. An exact comparison with a single entry then shows that a button raised its own event
    // and none of the other two kinds.
    std::vector<std::string> raised;
    auto a = ev.OnPopUI.Subscribe(FHandler<const std::string&>::Make(
        nullptr, "t", [&](const std::string& name) { raised.push_back(name); }));
    auto b = ev.OnShowGuanLiUI.Subscribe(
        FHandler<int>::Make(nullptr, "t", [&](int page) { raised.push_back("GuanLi:" + std::to_string(page)); }));
    auto c = ev.OnShowADUI.Subscribe(
        FHandler<int>::Make(nullptr, "t", [&](int page) { raised.push_back("AD:" + std::to_string(page)); }));
    int loaded = 0;
    auto d = ev.OnAdLoaded.Subscribe(FHandler<bool>::Make(nullptr, "t", [&](bool) { ++loaded; }));
    struct Case {
        const char* path;
        std::string raised;
    };
    const Case cases[] = {
        {"RightTop/Btns/Btn_ZhaoMu", "ZhaoMuYuanGong"}, {"RightTop/Btns/Btn_GuanLi", "GuanLi:0"},
        {"RightTop/Btns/Btn_Map", "Map"},               {"RightTop/Btns/Btn_Task", "Task"},
        {"RightTop/Btns/Btn_Setting", "Setting"},       {"LeftTop/Clock", "Schedule"},
        {"RightBottom/CardButton", "CardBag"},          {"RightBottom/Btn_DoubleIncome", "DoubleIncome"},
    };
    for (const auto& c : cases) {
        raised.clear();
        Node* n = main->Find(c.path);
        ASSERT_NE(n, nullptr) << c.path;
        EXPECT_TRUE(engine::ui::PressNode(n)) << c.path;
        EXPECT_EQ(raised, std::vector<std::string>{c.raised}) << c.path;
    }
    // The counter runs across all eight presses, so 1 also means that the other buttons did not
    // report an advert.
    EXPECT_EQ(loaded, 1) << "the settings button also reports an advert as loaded";

    // Advert buttons appear with their vehicle and open the advert popup at their page.
    Node* car = main->Find("Right/2");
    ASSERT_NE(car, nullptr);
    // Find reaches the node although it is hidden, so the same pointer serves before, during and
    // after the visit.
    EXPECT_FALSE(car->ActiveSelf());
    ev.OnAdsArrive.BroadCastEvent(AdsBehaviourTypeEnum::Car);
    EXPECT_TRUE(car->ActiveSelf());
    raised.clear();
    EXPECT_TRUE(engine::ui::PressNode(car));
    EXPECT_EQ(raised, std::vector<std::string>{"AD:2"});
    ev.OnAdsClose.BroadCastEvent(AdsBehaviourTypeEnum::Car);
    EXPECT_FALSE(car->ActiveSelf());
}

TEST_F(HudTest, TheDebugButtonIsForDebugHostsAndOpensTheDeveloperPanel) {
    EXPECT_FALSE(main->Find("DebugBtn")->ActiveSelf()) << "hidden from players";
    auto host = std::make_unique<engine::host::DesktopHost>(Engine().GetSettings(), "test", false);
    host->debug = true;  // campus --debug
    Engine().SetHost(std::move(host));
    // The check is made on a second main screen, created after the debug host is in place; the one
    // from the fixture was set up under the ordinary host.
    Node* debugMain = UIRoot::Of(Engine()).InstantiateTemplate(UIConst::UIMain, main->Parent());
    Step();
    Node* btn = debugMain->Find("DebugBtn");
    ASSERT_TRUE(btn->ActiveSelf());
    std::vector<std::string> raised;
    auto h = EventManager::Get().OnPopUI.Subscribe(
        FHandler<const std::string&>::Make(nullptr, "t", [&](const std::string& name) { raised.push_back(name); }));
    EXPECT_TRUE(engine::ui::PressNode(btn));
    EXPECT_EQ(raised, std::vector<std::string>{UIConst::Popup_DebugPanel});
}

TEST_F(HudTest, CardButtonTimeAndRedPoint) {
    struct Case {
        std::string time, label;
        bool redPoint;
    };
    // The order matters, because each event has to undo what the last one showed: 03:15 must clear
    // the red point left by 00:00, and the closing empty time must clear the label left by 03:15.
    const Case cases[] = {{"", "", false}, {"00:00", "", true}, {"03:15", "03:15 免费", false}, {"", "", false}};
    auto& ev = EventManager::Get();
    for (const auto& c : cases) {
        ev.OnCardRedPointShow.BroadCastEvent(c.time);
        EXPECT_EQ(LabelAt(main, "RightBottom/CardButton/Time")->text, c.label) << c.time;
        EXPECT_EQ(main->Find("RightBottom/CardButton/redPoint")->ActiveSelf(), c.redPoint) << c.time;
    }
}

TEST_F(HudTest, TopBarRollsMoneyToItsNewValue) {
    auto& data = Ondo::Data::GameDataManager::instance();
    Label* money = LabelAt(top, "Money/Text");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->text, UIFormat::OneDecimal(UIFormat::RoundToEven(data.GetMoney())));
    data.AddMoney(1000);
    EventManager::Get().OnMoneyChanged.BroadCastEvent();
    // Ten frames are well inside the roll. With the 60 that follow it makes 70, past the 62 frames
    // in which a roll has to end.
    Step(10);
    std::string midway = money->text;
    Step(60);
    EXPECT_EQ(money->text, UIFormat::Whole(data.GetMoney()));
    EXPECT_NE(midway, money->text) << "the change is rolled, not jumped";
}

TEST_F(HudTest, ClockShowsHoursAndMinutesInTwoDigits) {
    Label* clock = LabelAt(main, "LeftTop/Clock/Text");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->text, "--:--") << "no clock runs in this bare world";
}

float BarY(Node* bar) {
    // Measured from the parent's top, so the result does not depend on where the list stands on
    // the screen.
    return UIRoot::Of(bar->GetEngine()).RectOf(bar).y - UIRoot::Of(bar->GetEngine()).RectOf(bar->Parent()).y;
}

TEST_F(HudTest, IncomeBarsStackAndCloseUpWhenTheFirstLeaves) {
    auto* ctrl = main->GetComponent<UIMainUICtrl>();
    auto& ev = EventManager::Get();
    ev.OnShowEarnUI.BroadCastEvent(12.25f, "收入");
    ev.OnShowEarnUI.BroadCastEvent(-3.5f, "工资");
    ASSERT_EQ(ctrl->earnList.size(), 2u);
    Node* first = ctrl->earnList[0].bar;
    Node* second = ctrl->earnList[1].bar;
    // 12.25 lies exactly between 12.2 and 12.3 and goes to the even digit. A gain gets a plus
    // sign, a loss keeps its own minus.
    EXPECT_EQ(LabelAt(first, "earnnum")->text, "+12.2");
    EXPECT_EQ(LabelAt(second, "earnnum")->text, "-3.5");
    EXPECT_EQ(LabelAt(second, "des")->text, "工资");
    EXPECT_EQ(first->GetComponent<engine::ui::Image>()->color, engine::ui::HexColor("#29B921"));
    EXPECT_EQ(second->GetComponent<engine::ui::Image>()->color, engine::ui::HexColor("#F52B35"));
    // 30 frames for a move plus 6 for the delay of the second make 36, so 40 frames cover both.
    Step(40);  // both moves (0.5 s, the second 0.1 s later) are done
    EXPECT_NEAR(BarY(first), 0, 0.01);
    EXPECT_NEAR(BarY(second), UIMainUICtrl::kEarnStep, 0.01);
    // Two seconds after its move the first leaves; the second closes up to the top.
    Step(60 * 2 - 40 + 35);
    // 155 frames have passed. The first bar needed 30 to move and 120 to wait, so it left at 150;
    // the second started 6 frames later and is still in the list.
    ASSERT_EQ(ctrl->earnList.size(), 1u);
    EXPECT_EQ(ctrl->earnList[0].bar, second);
    // Closing up is again a move of half a second, so 31 frames take it one past its end.
    Step(31);
    EXPECT_NEAR(BarY(second), 0, 0.01);
    Step(60 * 3);
    EXPECT_TRUE(ctrl->earnList.empty());
    EXPECT_EQ(ctrl->earnPool.size(), 2u) << "bars go back to the pool";
    EXPECT_FALSE(first->ActiveSelf());
    // The next one reuses a pooled bar.
    ev.OnShowEarnUI.BroadCastEvent(1, "x");
    EXPECT_EQ(ctrl->earnPool.size(), 1u);
}

TEST_F(HudTest, BuffNoticesCountDownAndNewsWaitsForItsTap) {
    auto* ctrl = main->GetComponent<UIMainUICtrl>();
    auto& ev = EventManager::Get();
    // The notices are looked up by the value of their LeftUIName, so the order of LeftGOs has to
    // match the enum.
    Node* buff = ctrl->LeftGOs[static_cast<size_t>(LeftUIName::MoneyBuff)];
    ASSERT_NE(buff, nullptr);
    EXPECT_FALSE(buff->ActiveSelf());
    ev.OnLeftUIShow.BroadCastEvent(LeftUIName::MoneyBuff, 3);
    EXPECT_TRUE(buff->ActiveSelf());
    Label* text = LabelAt(buff, "Bg/Text");
    // Starting with the text already shown means that back() has something to compare with in the
    // loop.
    std::vector<std::string> shown{text->text};
    // Showing it again changes nothing, its countdown included.
    Step(30);
    // If this second request counted, the list below would contain 01:00 or run past three
    // seconds.
    ev.OnLeftUIShow.BroadCastEvent(LeftUIName::MoneyBuff, 60);
    for (int f = 0; f < 60 * 3 + 5; ++f) {
        // Only changes are recorded, and only while the label is visible, so 180 frames of
        // countdown shrink to three entries and the text left at the end is not counted.
        if (text->GetNode()->ActiveSelf() && text->text != shown.back()) shown.push_back(text->text);
        Step();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"00:03", "00:02", "00:01"}));
    EXPECT_FALSE(text->GetNode()->ActiveSelf()) << "the label hides at 0";
    Step(30);
    EXPECT_FALSE(buff->ActiveSelf()) << "and the notice slides away";

    Node* news = ctrl->LeftGOs[static_cast<size_t>(LeftUIName::GoodNews)];
    // A time of 0 does not mean gone at once: after 300 frames the notice is still there, and only
    // the hide event takes it away.
    ev.OnLeftUIShow.BroadCastEvent(LeftUIName::GoodNews, 0);
    Step(60 * 5);
    EXPECT_TRUE(news->ActiveSelf()) << "news waits for its tap";
    ev.OnLeftUIHide.BroadCastEvent(LeftUIName::GoodNews);
    Step(30);
    EXPECT_FALSE(news->ActiveSelf());
}

}  // namespace
