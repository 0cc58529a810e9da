/*
 * Drives PopUpManager and the view controllers inside a running test engine and checks what a
 * frame-by-frame observer would see. The manager is created on its first use, preloads popups as
 * the frames advance, then serves requests made by direct call or by broadcasts on EventManager.
 * Popups it has built stay in its _popups map, so several tests compare pointers to prove that
 * nothing was built twice. Most tests assemble small node trees by hand, while the last loads a
 * real scene and follows a whole campus switch. Frames pass only through Step, RunFor and
 * RunUntil, so the place of those calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/GameConfigManager.h"
#include "engine/ui/Widgets.h"
#include "startup/ChangeScene.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "startup/LoadCtrl.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"
#include "ui/ViewCtrlBase.h"

namespace {

using engine::Node;
using engine::ui::Popup;
using engine::ui::UIRoot;

// Manager() creates the singleton when there is none yet, so a bare call to it is how a test
// starts preloading and handler registration.
class PopUpTest : public GameFixture {
protected:
    PopUpManager& Manager() { return *PopUpManager::GetInstance(); }
    // Warnings about templates, in the order written.
    static std::vector<std::string> Warnings(const LogCapture& log) {
        std::vector<std::string> out;
        for (auto& [level, text] : log.lines)
            if (level == engine::LogLevel::Warning) out.push_back(text);
        return out;
    }
};

// Works out the expected warnings from the resources themselves, then counts frames until IsInit
// turns true. With 19 names the count must be exactly 19, whether or not a name has a template.
TEST_F(PopUpTest, PreloadsOnePopupPerFrameInOrderThenIsInit) {
    // Capturing begins before the manager exists, so no preload warning can slip past.
    LogCapture log;
    Manager();
    // Every preloaded name without a template is warned about once, in order.
    std::vector<std::string> expected;
    size_t templates = 0;
    for (const auto& name : PopUpManager::PreloadNames()) {
        if (Engine().GetResources().Exists("ui/" + name))
            ++templates;
        else
            expected.push_back("UI template \"" + name + "\" not found");
    }
    ASSERT_EQ(PopUpManager::PreloadNames().size(), 19u);
    EXPECT_EQ(PopUpManager::PreloadNames().front(), "NewBuilding");
    EXPECT_EQ(PopUpManager::PreloadNames().back(), "Toast");
    int frames = 0;
    // The limit of 100 frames turns preloading that never ends into a failed count instead of a
    // hang.
    while (!PopUpManager::IsInit() && frames < 100) {
        // Allows up to expected.size() warnings at any moment, so a repeated warning shows up in
        // the frame where it happens.
        EXPECT_LT(Warnings(log).size(), expected.size() + 1);
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 19) << "one name per frame, IsInit after the last";
    EXPECT_EQ(Warnings(log), expected);
    // Names without a template leave no entry, so the map holds 19 less the number of expected
    // warnings.
    EXPECT_EQ(Manager()._popups.size(), templates);
    EXPECT_TRUE(Manager()._popups.count("ChangeScene"));
    EXPECT_TRUE(Manager()._popups.count("AD"));
}

TEST_F(PopUpTest, TheManagerRemovesItsHandlersWhenDestroyed) {
    auto& ev = EventManager::Get();
    // Reads the counts afresh on each call, so the same list serves before and after the manager
    // is destroyed.
    auto counts = [&] {
        return std::vector<size_t>{ev.OnShowBuildingUI.HandlerCount(), ev.OnShowRoomUI.HandlerCount(),
                                   ev.OnPopUI.HandlerCount(),          ev.OnShowGuanLiUI.HandlerCount(),
                                   ev.OnShowADUI.HandlerCount(),       ev.OnShowChangeScene.HandlerCount(),
                                   ev.OnShowCardItemUI.HandlerCount(), ev.OnShowDrawCardsUI.HandlerCount(),
                                   ev.OnShowDialog.HandlerCount(),     ev.OnShowToast.HandlerCount()};
    };
    Manager();
    EXPECT_EQ(counts(), std::vector<size_t>(10, 1));
    PopUpManager::DestroyInstance();
    // One more frame passes before counting, which leaves room for cleanup that is done at the end
    // of a frame.
    Step();
    EXPECT_EQ(counts(), std::vector<size_t>(10, 0));
}

TEST_F(PopUpTest, GETPopUIBuildsOnceWithoutCloneAndMissingNamesYieldNothing) {
    Manager();
    // 25 frames cover the 19 that preloading takes, so the child count below can no longer grow by
    // itself.
    Step(25);  // let the preloading finish
    Popup* toast = Manager().GETPopUI(UIConst::Popup_Toast);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->GetNode()->Name(), "Toast");
    // A second request returns the same object, so callers may keep the pointer between requests.
    EXPECT_EQ(Manager().GETPopUI(UIConst::Popup_Toast), toast);
    const size_t built = UIRoot::Of(Engine()).PopupCanvas()->ChildCount();
    EXPECT_EQ(built, Manager()._popups.size()) << "one object per popup";

    // Opened after preloading, so the log holds just the two requests below: one direct, one by
    // event.
    LogCapture log;
    EXPECT_EQ(Manager().GETPopUI("NoSuchPopup"), nullptr);
    EventManager::Get().OnPopUI.BroadCastEvent("NoSuchPopup");
    EXPECT_EQ(Warnings(log).size(), 2u) << "one warning per request, nothing else";
    // A failed name is not remembered, which is why the second request warns again.
    EXPECT_FALSE(Manager()._popups.count("NoSuchPopup"));
    EXPECT_EQ(UIRoot::Of(Engine()).PopupCanvas()->ChildCount(), built);
}

TEST_F(PopUpTest, ShowUIQueuesAsThePopupSaysAndPutsItInFront) {
    // Builds an inactive popup directly under the popup canvas. The position (3, 4, 0) is unlike
    // the default, so a change to x or y would be noticed.
    auto make = [&](const char* name, bool queued, engine::ui::Panel::Anim anim) {
        Node* n = Engine().CreateNode(name, UIRoot::Of(Engine()).PopupCanvas());
        n->SetLocalPosition({3, 4, 0});
        auto* p = n->AddComponent<Popup>();
        p->useQueue = queued;
        p->showAnim = anim;
        n->SetActive(false);
        return p;
    };
    // The two animations tell the cases apart without a single frame passing: Instant goes
    // straight to Shown, while Fade has to stay in Showing.
    Popup* first = make("First", true, Popup::Anim::Instant);
    Popup* second = make("Second", true, Popup::Anim::Fade);
    Manager().showUI(first);
    Manager().showUI(second);
    EXPECT_EQ(first->GetState(), engine::ui::Panel::State::Shown) << "instant";
    EXPECT_FALSE(second->IsShowing()) << "waits in the queue";
    EXPECT_EQ(first->GetNode()->LocalPosition().x, 3);
    EXPECT_EQ(first->GetNode()->LocalPosition().y, 4);
    // Only z is replaced: (3, 4, 0) becomes (3, 4, -100).
    EXPECT_EQ(first->GetNode()->LocalPosition().z, -100);
    // Hiding the first popup at once frees the queue, and the second starts within this same call.
    first->Hide(true);
    EXPECT_EQ(second->GetState(), engine::ui::Panel::State::Showing) << "animated";
    Manager().showUI(nullptr);  // a missing popup is ignored
}

TEST_F(PopUpTest, SetUIFillsOrHidesThePropertySlots) {
    Node* root = Engine().CreateNode("NewBuilding");
    auto* popup = root->AddComponent<Popup>();
    Node* group = root;
    // Each turn nests a node in the one before, so group ends up as the "property" node whose
    // children are the slots.
    for (const char* part : {"Container", "Content", "propertyGroup", "property"})
        group = Engine().CreateNode(part, group);
    for (int k = 0; k < 3; ++k) {
        Node* slot = Engine().CreateNode("slot" + std::to_string(k), group);
        // The "old" values make a slot that SetUI left alone distinguishable from one it filled
        // with nothing.
        Engine().CreateNode("icon", slot)->AddComponent<engine::ui::Image>()->sprite = "old";
        Engine().CreateNode("name", slot)->AddComponent<engine::ui::Label>()->text = "old";
    }
    auto icon = [&](int k) {
        return group->GetChild(k)->GetComponentInChildren<engine::ui::Image>(true)->sprite;
    };
    auto name = [&](int k) {
        return group->GetChild(k)->GetComponentInChildren<engine::ui::Label>(true)->text;
    };
    auto shown = [&](int k) { return group->GetChild(k)->ActiveSelf(); };

    // Ids go to slots in list order: 1 to slot 0, 7 to slot 1. Slot 2 gets no id and is hidden.
    Manager().SetUI({1, 7}, popup);
    EXPECT_EQ(icon(0), "Image/property/1");
    EXPECT_EQ(name(0), "饱食度");
    EXPECT_EQ(icon(1), "Image/property/7");
    EXPECT_EQ(name(1), "") << "an unknown id still loads its icon but has no name";
    EXPECT_TRUE(shown(0) && shown(1));
    EXPECT_FALSE(shown(2));

    // Four ids do not fit three slots and the list is refused whole, so slot 0 keeps icon 1
    // instead of taking 0.
    Manager().SetUI({0, 2, 4, 5}, popup);  // four: nothing changes
    Manager().SetUI({}, popup);
    EXPECT_EQ(icon(0), "Image/property/1");
    EXPECT_FALSE(shown(2));

    // A shorter list also hides slot 1, which the first call had shown.
    Manager().SetUI({5}, popup);
    EXPECT_EQ(name(0), "学生数");
    EXPECT_FALSE(shown(1));
    EXPECT_EQ(PopUpManager::GetPropertyName(-1), "");
    EXPECT_EQ(PopUpManager::GetPropertyName(3), "健康值");
}

// Adds nothing of its own, so all behaviour seen in the test comes from the base class.
struct TestDrawer : UIDrawerCtrlBase {
    ENGINE_COMPONENT(TestDrawer)
};
struct TestView : UIViewCtrlBase {
    ENGINE_COMPONENT(TestView)
};

// The panel is 300 wide at the right edge of a 1280-wide screen, so it covers x from 980 to 1280.
// A touch at x 100 lands on the overlay and one at 1100 on the drawer.
TEST_F(PopUpTest, TouchingTheOverlayClosesADrawerThatAsksForIt) {
    auto& ui = UIRoot::Of(Engine());
    Node* canvas = Engine().CreateNode("Hud");
    canvas->AddComponent<engine::ui::Canvas>();
    auto build = [&](const char* name, bool overlayClose) {
        Node* n = Engine().CreateNode(name, canvas);
        n->AddComponent<engine::ui::UIRect>()->SetBox({1, 0}, {300, 720}, {});
        n->AddComponent<engine::ui::Drawer>();
        auto* overlay = Engine().CreateNode("Overlay", n)->AddComponent<engine::ui::UIRect>();
        overlay->raycastTarget = true;
        overlay->offsetMin = {-1280, 0};  // the rest of the screen, left of the panel
        overlay->offsetMax = {-300, 0};
        // The controller comes after the Drawer and the overlay, so both are there for it to find.
        // Once shown, its ctrlView is that Drawer, named after the node.
        auto* ctrl = n->AddComponent<TestDrawer>();
        ctrl->IsOverlayClose = overlayClose;
        ctrl->Show(true);
        return ctrl;
    };
    TestDrawer* stays = build("Stays", false);
    ASSERT_EQ(stays->ctrlView->viewName, "Stays");
    ui.PointerDown({100, 100});
    Step();
    ui.PointerUp({100, 100});
    EXPECT_TRUE(stays->ctrlView->IsShowing());
    // Leaves a single open drawer to receive the touches that follow.
    stays->Hide(true);

    TestDrawer* closes = build("Closes", true);
    ui.PointerDown({1100, 100});  // on the drawer itself
    Step();
    ui.PointerUp({1100, 100});
    EXPECT_TRUE(closes->ctrlView->IsShowing());
    ui.PointerDown({100, 100});
    Step();
    // The pointer is still down here, so the press alone closes the drawer, and it does so with an
    // animation.
    EXPECT_EQ(closes->ctrlView->GetState(), engine::ui::Panel::State::Hiding);
}

// The controller renames every view beneath it: the first takes the node's name, later ones add
// their index in search order, so "Right" at index 2 becomes "Main_2".
TEST_F(PopUpTest, ViewControllerNamesItsViews) {
    Node* n = Engine().CreateNode("Main", nullptr);
    n->AddComponent<engine::ui::View>();
    Engine().CreateNode("Left", n)->AddComponent<engine::ui::View>();
    Engine().CreateNode("Right", n)->AddComponent<engine::ui::View>();
    auto* ctrl = n->AddComponent<TestView>();
    std::vector<engine::ui::View*> views;
    n->GetComponentsInChildren(views, true);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(ctrl->ctrlView, views[0]);
    EXPECT_EQ(views[0]->viewName, "Main");
    EXPECT_EQ(views[1]->viewName, "Main_1");
    EXPECT_EQ(views[2]->viewName, "Main_2");
}

TEST_F(PopUpTest, CampusSwitchOpensTheChangeScenePopupAndClosesItWhenLoaded) {
    Engine().LoadScene(0, engine::LoadSceneMode::Single);
    // The campus counts as ready when the loading controller is gone and the load is reported
    // done.
    ASSERT_TRUE(RunUntil(
        [&] { return Engine().FindObjectOfType<LoadCtrl>() == nullptr && Global::IsLoadDone(); }, 40));
    // Has to come before Manager(), which would create the manager itself and prove nothing.
    ASSERT_TRUE(PopUpManager::HasInstance()) << "the campus's canvas routine creates the manager";

    EventManager::Get().OnShowChangeScene.BroadCastEvent(Constant::MapID::ChuShi);
    Popup* popup = Manager().GETPopUI(UIConst::Popup_ChangeScene);
    ASSERT_NE(popup, nullptr);
    auto* change = popup->GetNode()->GetComponent<ChangeScene>();
    EXPECT_TRUE(popup->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(change->_nextId, Constant::MapID::ChuShi);
    EXPECT_EQ(change->MapName->text,
              Ondo::Data::GameConfigManager::instance().MapConfig.at(Constant::MapID::ChuShi).name);
    EXPECT_EQ(popup->GetNode()->LocalPosition().z, -100);

    // The popup pointer is used across the scene switch, which works because the popup outlives
    // the old scene.
    ASSERT_TRUE(RunUntil([&] { return change->Finished(); }, 40));
    EXPECT_EQ(Global::curMapID(), Constant::MapID::ChuShi);
    // Gives the hiding animation time to end before the node is checked for being inactive.
    RunFor(1);
    EXPECT_FALSE(popup->GetNode()->ActiveSelf()) << "hidden through the popup";
    EXPECT_EQ(Manager().GETPopUI(UIConst::Popup_ChangeScene), popup) << "survives the switch";
}

}  // namespace
