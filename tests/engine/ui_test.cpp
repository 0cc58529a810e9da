/*
 * Builds small node trees in a real engine and checks how they are laid out, hit, pressed,
 * animated and queued. The UiTest fixture creates the engine over a temporary asset folder, and
 * its helpers add canvases and anchored boxes. Most checks then go through the UIRoot of that
 * engine, which works out rectangles, finds the node under a point, delivers presses and runs the
 * popup queue. Time moves only when a test calls Step, in frames of 1/60 second, so animation
 * checks come down to counting frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Widgets.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace ui_test {  // named: its using-directive stays out of the files batched after it

using namespace engine::ui;
using engine::Node;
using engine::Vec2;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Written before the engine is built, since its assets root points at this folder.
        dir.Write("scenes/build.json", "[]");
        engine::EngineOptions o;
        o.assetsRoot = dir.Path();
        e = std::make_unique<engine::Engine>(o);
        // Registration lets a JSON template name a component by its type. Drawer, ProgressBar,
        // Toggle, ToggleGroup and ScrollList aren't in the list because the tests add them in
        // code.
        for (auto reg : {&Register<UIRect>, &Register<Canvas>, &Register<Button>, &Register<Image>,
                         &Register<Label>, &Register<Popup>})
            reg(e->Registry());
    }
    template <class T>
    static void Register(engine::ComponentRegistry& r) {
        r.Register<T>();
    }
    UIRoot& Root() { return UIRoot::Of(*e); }
    // The anchor picks a point in the parent and the same point of the box, and pos shifts it from
    // there. With anchor {1, 1}, size {100, 50} and pos {-10, -10} on a 1280 by 720 screen, the
    // box starts at 1170, 660.
    Node* Box(const char* name, Node* parent, Vec2 anchor, Vec2 size, Vec2 pos = {}) {
        Node* n = e->CreateNode(name, parent);
        n->AddComponent<UIRect>()->SetBox(anchor, size, pos);
        return n;
    }
    Node* CanvasNode(const char* name, int order) {
        Node* n = e->CreateNode(name);
        n->AddComponent<Canvas>()->sortOrder = order;
        return n;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e->Step(1.f / 60.f);
    }
    // Declared before the engine, so it is destroyed after it and the assets folder outlives its
    // user.
    TempDir dir;
    std::unique_ptr<engine::Engine> e;
};

TEST_F(UiTest, HitTestFindsTheTopMostTargetInDrawOrder) {
    // Created first but sorted above the HUD: canvases go by sortOrder, then by creation.
    Node* top = CanvasNode("Top", 10);
    Node* hud = CanvasNode("Hud", 0);
    Box("Back", hud, {0, 0}, {400, 400})->AddComponent<Button>();
    Node* panel = Box("Panel", hud, {0, 0}, {200, 200});
    panel->AddComponent<Image>();
    Box("Ok", panel, {0, 0}, {50, 50}, {10, 10})->AddComponent<Button>();  // above its parent
    Box("Caption", panel, {0, 0}, {200, 100})->AddComponent<Label>();      // text is no target
    Node* hidden = Box("Hidden", hud, {0, 0}, {400, 400});
    hidden->AddComponent<Button>();
    // Hidden is the last child of Hud and covers 400 by 400, so it would win over Ok, Panel and
    // Back if inactive nodes were hit.
    hidden->SetActive(false);
    // Anchored to the right edge, it spans x from 1180 to 1280, which is why 1250, 50 hits it.
    Box("Badge", top, {1, 0}, {100, 100})->AddComponent<Image>()->raycastTarget = true;
    // Lies over the whole left group on the upper canvas, yet has to let each point through to
    // Hud.
    Box("Ghost", top, {0, 0}, {400, 400})->AddComponent<Image>()->raycastTarget = false;

    struct Case {
        Vec2 point;
        const char* expected;
    } cases[] = {
        {{20, 20}, "Ok"},     {{5, 5}, "Panel"},     {{150, 50}, "Panel"},
        {{300, 300}, "Back"}, {{1250, 50}, "Badge"}, {{600, 600}, nullptr},
    };
    for (const auto& c : cases) {
        Node* hit = Root().HitTest(c.point);
        // A miss is turned into a name, so a failure prints readable text and no null string is
        // compared.
        EXPECT_EQ(hit ? hit->Name() : std::string("<world>"), c.expected ? c.expected : "<world>")
            << c.point.x << "," << c.point.y;
    }
    top->SetActive(false);
    EXPECT_EQ(Root().HitTest({1250, 50}), nullptr) << "an inactive canvas is not hit";
}

TEST_F(UiTest, AnchorsFollowTheWindowSize) {
    Node* c = CanvasNode("Hud", 0);
    Node* corner = Box("Corner", c, {1, 1}, {100, 50}, {-10, -10});
    Node* bar = e->CreateNode("Bar", c);
    auto* r = bar->AddComponent<UIRect>();
    // Anchors at 0 and 1 stretch the bar across the full width. Both vertical anchors are 0, so
    // offsetMax alone gives the height of 40.
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 0};
    r->offsetMax = {0, 40};
    Node* inner = Box("Inner", bar, {0.5f, 0.5f}, {20, 20});
    // The second size shows that rectangles follow the screen and aren't kept from the first.
    // Inner is centred in the bar, so its y is 40 / 2 - 20 / 2 = 10 at both sizes, while its x
    // goes from 630 to 390.
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{800, 600}}) {
        Root().SetScreenSize(screen);
        EXPECT_EQ(Root().RectOf(corner), (Rect{screen.x - 110, screen.y - 60, 100, 50}));
        EXPECT_EQ(Root().RectOf(bar), (Rect{0, 0, screen.x, 40}));
        EXPECT_EQ(Root().RectOf(inner), (Rect{screen.x / 2 - 10, 10, 20, 20}));
    }
}

TEST_F(UiTest, RichTextSplitsIntoStyledRuns) {
    // A default Color has to equal white, since the run made by <color=white> is compared with it.
    // The alpha 128 in half is the 80 at the end of #00ff0080.
    Color white, red{255, 0, 0, 255}, half{0, 255, 0, 128};
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    } cases[] = {
        {"plain", {{"plain", white, 20}}},
        {"a<color=#ff0000>b</color>c", {{"a", white, 20}, {"b", red, 20}, {"c", white, 20}}},
        {"<Size=30>x<COLOR=#00ff0080>y</color></Size>z",
         {{"x", white, 30}, {"y", half, 30}, {"z", white, 20}}},
        {"<color=red>a</color><color=white>b</color>", {{"a", red, 20}, {"b", white, 20}}},
        {"<color=pink>a</color>", {{"<color=pink>a</color>", white, 20}}},
        {"1 < 2 </size>", {{"1 < 2 </size>", white, 20}}},
        {"<size=3x>q", {{"<size=3x>q", white, 20}}},
    };
    // Tag names ignore case, and a closing tag brings back the style from before its opening one.
    // An unknown colour, a malformed size or a closing tag with no opening one stays in the text
    // as written, without splitting the run.
    for (const auto& c : cases) EXPECT_EQ(ParseRichText(c.text, white, 20), c.runs) << c.text;
}

TEST_F(UiTest, PopupShowsAndHidesInstantlyOrAnimated) {
    Node* c = CanvasNode("Popups", 0);
    Node* n = e->CreateNode("Win", c);
    auto* p = n->AddComponent<Popup>();
    // Half a second is 30 frames, so 15 frames reach the middle and 35 are past the end.
    p->showDuration = p->hideDuration = 0.5f;
    std::vector<std::string> seen;
    p->onShowStart.push_back([&] { seen.push_back("showStart"); });
    p->onShowFinish.push_back([&] { seen.push_back("showFinish"); });
    p->onHideStart.push_back([&] { seen.push_back("hideStart"); });
    p->onHideFinish.push_back([&] { seen.push_back("hideFinish"); });
    n->SetActive(false);

    p->Show();
    EXPECT_TRUE(n->ActiveSelf());
    EXPECT_EQ(p->GetState(), Panel::State::Showing);
    Step(15);
    // One frame moves the transition by 1/30, so the tolerance allows about one frame of offset.
    EXPECT_NEAR(p->Transition(), 0.5f, 0.05f);
    Step(20);
    EXPECT_EQ(p->GetState(), Panel::State::Shown);
    p->Hide();
    Step(10);
    // The node has to stay active until the fade ends, since 10 of its 30 frames have passed. It
    // is switched off once hiding finishes.
    EXPECT_TRUE(n->ActiveSelf()) << "still fading out";
    Step(30);
    EXPECT_FALSE(n->ActiveSelf());
    EXPECT_EQ(seen, (std::vector<std::string>{"showStart", "showFinish", "hideStart", "hideFinish"}));

    seen.clear();
    p->Show(true);
    // Without animation all four callbacks still run, in the same order and before any frame is
    // stepped.
    p->Hide(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"showStart", "showFinish", "hideStart", "hideFinish"}));
    EXPECT_FALSE(n->ActiveSelf());
}

TEST_F(UiTest, ABarAnimatesOnRealTimeWhileShownAndHoldsWhileHidden) {
    Node* n = e->CreateNode("Bar");
    auto* bar = n->AddComponent<ProgressBar>();
    bar->maxValue = 10;
    bar->SetValue(2);
    EXPECT_FLOAT_EQ(bar->Value(), 2);
    e->GetTime().timeScale = 4;  // game speed does not hurry a screen
    bar->SetValue(12, 1);        // clamped to the range
    EXPECT_FLOAT_EQ(bar->Target(), 10);
    Step(30);
    // From 2 to 10 in one second, 30 frames give half the way: 2 + 8 * 0.5 = 6. A bar that
    // followed timeScale would already be at 10.
    EXPECT_NEAR(bar->Value(), 6, 0.01f);
    EXPECT_NEAR(bar->Fraction(), 0.6f, 0.001f);
    n->SetActive(false);
    Step(120);
    EXPECT_NEAR(bar->Value(), 6, 0.01f) << "held while hidden";
    n->SetActive(true);
    Step(15);
    // The two hidden seconds don't count. 15 more frames bring the progress to 0.75, and 2 + 8 *
    // 0.75 = 8.
    EXPECT_NEAR(bar->Value(), 8, 0.01f);
    bar->SetValue(0, 0.5f);  // from where it is now
    Step(15);
    // The new animation starts at 8, so half of its 0.5 seconds leaves 4.
    EXPECT_NEAR(bar->Value(), 4, 0.01f);
    Step(30);
    EXPECT_FLOAT_EQ(bar->Value(), 0);
    EXPECT_EQ(e->FrameListSize(), 0u) << "a bar costs the frame nothing";
}

TEST_F(UiTest, QueuedPopupsWaitForEachOtherAndOthersDoNot) {
    Node* c = CanvasNode("Popups", 0);
    auto make = [&](const char* name, bool queued) {
        Node* n = e->CreateNode(name, c);
        auto* p = n->AddComponent<Popup>();
        p->useQueue = queued;
        n->SetActive(false);
        return p;
    };
    Popup* a = make("A", true);
    Popup* b = make("B", true);
    Popup* d = make("D", true);
    Popup* free = make("Free", false);
    Root().ShowPopup(a, true, true);
    Root().ShowPopup(b, true, true);
    Root().ShowPopup(b, true, true);  // asked twice, queued once
    Root().ShowPopup(d, true, true);
    Root().ShowPopup(free, false, true);
    EXPECT_TRUE(a->IsShowing());
    EXPECT_FALSE(b->IsShowing());
    EXPECT_TRUE(free->IsShowing());
    // B and D are waiting. A is showing and isn't counted, and Free never enters the queue.
    EXPECT_EQ(Root().QueueLength(), 2u);
    a->Hide(true);
    // Hiding the current popup shows the next one at once, with no frame in between.
    EXPECT_TRUE(b->IsShowing());
    EXPECT_EQ(Root().QueuedCurrent(), b);
    e->DestroyImmediate(b->GetNode());  // a queued popup that goes away does not block the rest
    // A goes to the back of the line, so D, which asked earlier, is shown first and A follows when
    // D hides.
    Root().ShowPopup(a, true, true);
    EXPECT_TRUE(d->IsShowing());
    EXPECT_FALSE(a->IsShowing());
    d->Hide(true);
    EXPECT_TRUE(a->IsShowing());
    EXPECT_EQ(Root().QueueLength(), 0u);
}

TEST_F(UiTest, DrawerSlidesAndItsOverlayCoversTheScreenWhileOpen) {
    Node* c = CanvasNode("Hud", 0);
    Node* n = Box("Drawer", c, {1, 0}, {300, 720});
    auto* d = n->AddComponent<Drawer>();
    Node* overlay = e->CreateNode("Overlay", n);
    auto* ov = overlay->AddComponent<UIRect>();
    ov->raycastTarget = true;
    // The overlay is a child of the drawer and moves with it. With the drawer open at x 980, its
    // left edge is at 980 - 1280 = -300, which still covers the screen.
    ov->offsetMin = {-1280, 0};  // stretches left over the rest of the screen
    d->showDuration = 0.5f;
    d->Show();
    EXPECT_TRUE(overlay->ActiveSelf());
    EXPECT_EQ(Root().RectOf(n).x, 1280) << "starts off screen";
    Step(15);
    // 15 of 30 frames slide the drawer half of its 300 width. It moves 10 per frame, which is the
    // tolerance.
    EXPECT_NEAR(Root().RectOf(n).x, 1280 - 150, 10);
    Step(20);
    EXPECT_EQ(Root().RectOf(n).x, 980);
    // The point is far outside the drawer's own rectangle, so a child must be hit even where it
    // reaches beyond its parent.
    EXPECT_EQ(Root().HitTest({100, 100}), overlay);
    d->Hide(true);
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_EQ(Root().HitTest({100, 100}), nullptr);
}

TEST_F(UiTest, ButtonsAndTogglesArePressedByPathOrByTouch) {
    Node* c = CanvasNode("Hud", 0);
    int clicks = 0;
    auto* ok = Box("Ok", c, {0, 0}, {100, 100})->AddComponent<Button>();
    ok->AddListener([&] { ++clicks; });
    Node* tabs = e->CreateNode("Tabs", c);
    auto* group = tabs->AddComponent<ToggleGroup>();
    auto* t1 = Box("T1", tabs, {0, 1}, {100, 40})->AddComponent<Toggle>();
    auto* t2 = Box("T2", tabs, {1, 1}, {100, 40})->AddComponent<Toggle>();
    t1->SetIsOn(true);

    EXPECT_TRUE(Root().Press("Hud/Ok"));
    EXPECT_TRUE(Root().Tap({50, 50}));
    EXPECT_TRUE(Root().PointerDown({50, 50}));
    EXPECT_TRUE(Root().PointerUp({60, 60}, true)) << "a drag takes the touch but clicks nothing";
    EXPECT_FALSE(Root().Press("Hud/Missing"));
    ok->interactable = false;
    EXPECT_FALSE(Root().Press("Hud/Ok"));
    // Only the first Press and the Tap count. The drag, the missing path and the disabled button
    // add nothing.
    EXPECT_EQ(clicks, 2);

    EXPECT_TRUE(Root().Press("Hud/Tabs/T2"));
    EXPECT_EQ(group->ActiveToggle(), t2);
    EXPECT_FALSE(t1->IsOn());
    // Pressing the toggle that is already on would turn it off. The group refuses that until
    // allowSwitchOff is set, after which no toggle need be active.
    Root().Press("Hud/Tabs/T2");
    EXPECT_TRUE(t2->IsOn()) << "the group keeps one on";
    group->allowSwitchOff = true;
    Root().Press("Hud/Tabs/T2");
    EXPECT_EQ(group->ActiveToggle(), nullptr);
}

TEST_F(UiTest, ScrollListStacksItemsAndClampsTheScroll) {
    Node* c = CanvasNode("Hud", 0);
    Node* n = Box("List", c, {0, 0}, {200, 250});
    auto* list = n->AddComponent<ScrollList>();
    list->itemHeight = 100;
    list->spacing = 10;
    for (int i = 0; i < 4; ++i) e->CreateNode("Item" + std::to_string(i), n);
    n->GetChild(3)->SetActive(false);  // inactive items take no room
    list->Layout();
    // Three active items of 100 with two gaps of 10 make 320. In a list 250 high this leaves 70 to
    // scroll, so ScrollBy(500) stops there and Item1 moves from 110 to 40.
    EXPECT_EQ(list->ContentHeight(), 320);
    EXPECT_EQ(Root().RectOf(n->GetChild(1)), (Rect{0, 110, 200, 100}));
    list->ScrollBy(500);
    EXPECT_EQ(list->Scroll(), 70);
    // ScrollBy moves the items itself, with no second call to Layout.
    EXPECT_EQ(Root().RectOf(n->GetChild(1)).y, 40);
    list->ScrollBy(-500);
    EXPECT_EQ(list->Scroll(), 0);
}

TEST_F(UiTest, TemplatesBuildPopupsAndAMissingOneWarnsOnce) {
    dir.Write("ui/Hello.json", R"({"name": "Hello", "components": [{"type": "Popup"}],
        "children": [{"name": "Close", "components": [{"type": "Button"}]}]})");
    dir.Write("ui/Plain.json", R"({"name": "Plain"})");
    LogCapture log;
    Popup* p = Root().CreatePopup("Hello");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetNode()->Name(), "Hello(Clone)");
    EXPECT_FALSE(p->GetNode()->ActiveSelf()) << "hidden until shown";
    EXPECT_EQ(p->GetNode()->Parent(), Root().PopupCanvas());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Root().CreatePopup("Nope"), nullptr);
    // The file exists but has no Popup component, so this fails for a different reason than
    // "Nope", and each failure logs one line.
    EXPECT_EQ(Root().CreatePopup("Plain"), nullptr);
    // Only Hello is left under the canvas, so the node built from Plain must not stay behind.
    EXPECT_EQ(Root().PopupCanvas()->ChildCount(), 1u);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].first, engine::LogLevel::Warning);
    EXPECT_NE(log.lines[0].second.find("Nope"), std::string::npos);
}

}  // namespace ui_test
