// The head-up displays: reuse per target and kind, their life routines, faces that follow a weak
// property, property words one after the other, and displays of targets that are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "roles/Student.h"
#include "support/GameFixture.h"
#include "ui/ObjUIDisplay.h"
#include "ui/ObjectUIPanel.h"
#include "ui/UIConst.h"

namespace {

using engine::Node;
using Kind = UIConst::ObjectUIType;
using PN = Constant::StudentPropertyName;

// Sets up a camera, the object panel and two targets. Tests send requests through the same events
// as the game and then look into the panel's lists of active displays, so they see both what is
// shown and what the panel still keeps track of.
class ObjectUITest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Displays are placed by where the camera sees their target, so a main camera has to
        // exist. It looks down at the origin, where target A stands.
        Node* cam = Engine().CreateNode("Main Camera");
        auto* c = cam->AddComponent<engine::Camera>();
        c->isMain = true;
        c->orthographicSize = 20;
        cam->SetLocalPosition({0, 30, -30});
        cam->SetLocalRotation(engine::Quat::Euler(45, 0, 0));
        auto& root = engine::ui::UIRoot::Of(Engine());
        Node* canvas = Engine().CreateNode("ObjectUI", root.GetNode());
        canvas->AddComponent<engine::ui::Canvas>();
        Node* n = root.InstantiateTemplate(UIConst::UIObject, canvas);
        ASSERT_NE(n, nullptr);
        panel = n->GetComponent<ObjectUIPanel>();
        ASSERT_NE(panel, nullptr);
        a = Engine().CreateNode("A");
        b = Engine().CreateNode("B");
        // Set apart from A, so that displays of the two targets do not land on the same point.
        b->SetLocalPosition({4, 0, 2});
    }
    // The parameter object is shared with the panel. A test that keeps its own pointer can read
    // the request's state, such as _moodLevel, after the event.
    void Show(Node* target, std::shared_ptr<ObjUIParameter> p) { EventManager::Get().OnShowObjUI.BroadCastEvent(target, p); }
    Node* DisplayOf(Node* target, Kind kind) {
        // Looks through the active displays of one kind only; one that has gone back to the pool
        // is not found and gives nullptr, like a target that has none.
        for (auto& pair : panel->_activeObjUI[kind])
            if (pair.followTrans.Get() == target) return pair.UIRectTrans.Get();
        return nullptr;
    }
    static std::string Text(Node* n, const char* path) {
        Node* at = n ? n->Find(path) : nullptr;
        auto* l = at ? at->GetComponent<engine::ui::Label>() : nullptr;
        // The marker keeps a missing node or label apart from a label whose text is empty.
        return l ? l->text : "<none>";
    }
    ObjectUIPanel* panel = nullptr;
    Node* a = nullptr;
    Node* b = nullptr;
};

TEST_F(ObjectUITest, OneDisplayPerTargetAndKindAndTheFaceStays) {
    Step(60);  // the pool is made, one display a frame
    EXPECT_EQ(panel->PooledCount(Kind::CircleProgress), static_cast<size_t>(panel->InitCirleNum));

    Show(a, std::make_shared<CircleProgressParameter>(5.f));
    Node* first = DisplayOf(a, Kind::CircleProgress);
    ASSERT_NE(first, nullptr);
    Show(a, std::make_shared<CircleProgressParameter>(5.f));
    EXPECT_EQ(panel->ActiveCount(Kind::CircleProgress), 1u) << "a second circle replaces the first";
    Show(b, std::make_shared<CircleProgressParameter>(5.f));
    EXPECT_EQ(panel->ActiveCount(Kind::CircleProgress), 2u);

    // The request takes a pointer to this student and the face goes by its properties while shown,
    // so the student has to stay in scope until the reset below has ended the face.
    Objects::Roles::Student student;
    student.property.Mood = 10;
    auto face = std::make_shared<ExpressionParameter>(&student, PN::Mood, 2);
    Show(a, face);
    Node* shown = DisplayOf(a, Kind::Expression);
    auto again = std::make_shared<ExpressionParameter>(&student, PN::Mood, 2);
    Show(a, again);
    EXPECT_EQ(DisplayOf(a, Kind::Expression), shown) << "the face already shown stays";
    // A tween id of 0 means that no animation was ever started for this request, although the
    // panel received it.
    EXPECT_EQ(again->_tween, 0u) << "the second request was ignored";
    EXPECT_EQ(face->_moodLevel, 1) << "below 40 the face is the sad one";
    EXPECT_TRUE(shown->Find("sad")->ActiveSelf());
    EXPECT_FALSE(shown->Find("angry")->ActiveSelf());

    // A shown circle hides the face of the same target; the money number stays next to it.
    RunFor(0.2);
    // Hidden is not removed: the face is still an active display, and the reset below is what
    // empties the list.
    EXPECT_FALSE(shown->ActiveSelf());
    EventManager::Get().OnResetUI.BroadCastEvent();
    EXPECT_EQ(panel->ActiveCount(Kind::CircleProgress), 0u);
    EXPECT_EQ(panel->ActiveCount(Kind::Expression), 0u);
}

TEST_F(ObjectUITest, RemovingADisplayEndsItsLifeSoReuseForTheSameTargetKeepsIt) {
    // Two lives for one target: the first would end after 1 s, the second after 5 s. At 1.5 s only
    // a timer left over from the first could hide the display, and at 5.5 s the second must have
    // ended by itself.
    Show(a, std::make_shared<CircleProgressParameter>(1.f));
    panel->RemoveObjUIByType(a, Kind::CircleProgress);
    Show(a, std::make_shared<CircleProgressParameter>(5.f));
    Node* d = DisplayOf(a, Kind::CircleProgress);
    ASSERT_NE(d, nullptr);
    RunFor(1.5);  // past the first display's hide time
    EXPECT_EQ(DisplayOf(a, Kind::CircleProgress), d) << "a stale life routine hid the reused display";
    EXPECT_TRUE(d->ActiveSelf());
    RunFor(4);
    EXPECT_EQ(panel->ActiveCount(Kind::CircleProgress), 0u);
    EXPECT_FALSE(d->ActiveSelf());
}

TEST_F(ObjectUITest, FacesLastWhileTheirReasonDoes) {
    struct Case {
        float start, raiseTo;
        const char* face;
        bool keptAtRaise;
    };
    // Sad below 40 goes at 40; angry (40 up to 100) stays until 100.
    const Case cases[] = {{30, 40, "sad", false}, {50, 99, "angry", true}, {50, 100, "angry", false}};
    for (const auto& c : cases) {
        Objects::Roles::Student student;
        student.property.Clean = c.start;
        Show(a, std::make_shared<ExpressionParameter>(&student, PN::Clean, 1));
        Node* d = DisplayOf(a, Kind::Expression);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->Find(c.face)->ActiveSelf()) << c.start;
        EXPECT_TRUE(d->Find("propertyGroup/clean") != nullptr);
        RunFor(0.5);
        EXPECT_EQ(panel->ActiveCount(Kind::Expression), 1u) << c.start;
        student.property.Clean = c.raiseTo;
        // The face notices the change by looking at the property from time to time and is not told
        // of it, so it gets 0.15 s to do so.
        RunFor(0.15);
        EXPECT_EQ(panel->ActiveCount(Kind::Expression), c.keptAtRaise ? 1u : 0u) << c.start << " -> " << c.raiseTo;
        // Ends the face before the student of this round goes out of scope, and leaves the target
        // free for the next case.
        EventManager::Get().OnResetUI.BroadCastEvent();
    }
}

TEST_F(ObjectUITest, AFaceTurnsInPulsesTwiceAndTurnsAwayThenItsIconDoesTheSame) {
    Objects::Roles::Student student;
    student.property.Clean = 50;
    Show(a, std::make_shared<ExpressionParameter>(&student, PN::Clean, 2));
    Node* display = DisplayOf(a, Kind::Expression);
    ASSERT_NE(display, nullptr);
    auto* d = display->GetComponent<ObjUIDisplay>();
    Node* face = display->Find("angry");
    Node* icon = display->Find("propertyGroup/clean");
    ASSERT_TRUE(face && icon);
    // Per frame the side shown ('F'ace, 'I'con) and the shape: 'T'urned (narrower) or 'P'ulsed
    // (larger); runs of the same are written once.
    std::string seen;
    float widest = 1, narrowest = 1;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        Step();
        const engine::Vec2 s = d->Scale();
        // Frames at rest are skipped, so the two pulses of one side, with the normal size between
        // them, come out as a single P entry.
        if (s.x == 1 && s.y == 1) continue;
        const char side = face->ActiveSelf() && !icon->ActiveSelf() ? 'F' : icon->ActiveSelf() && !face->ActiveSelf() ? 'I' : '?';
        // A pulse enlarges both axes alike, while a turn narrows the width and leaves the height
        // at 1. Other shapes give a question mark, which would show up in the comparison below.
        const char shape = s.x > 1 && s.y == s.x ? 'P' : s.x < 1 && s.y == 1 ? 'T' : '?';
        const std::string step{side, shape};
        // Each entry is two characters long, so the last two are compared with the new one and
        // added only when they differ.
        if (seen.size() < 2 || seen.compare(seen.size() - 2, 2, step) != 0) seen += step;
        widest = std::max(widest, s.x);
        narrowest = std::min(narrowest, s.x);
    }
    // The first turn starts from the front, so it shows nothing; each later one from the edge.
    EXPECT_EQ(seen, "FPFTITIPITFTFP");
    EXPECT_NEAR(widest, 1.4f, 0.02f);
    EXPECT_LT(narrowest, 0.05f) << "a turn away ends on the edge";

    EventManager::Get().OnResetUI.BroadCastEvent();
    // The scale is noted right after the reset and compared a second later: a loop still running
    // on the pooled display would have changed it.
    const engine::Vec2 pooled = d->Scale();
    RunFor(1);
    EXPECT_FALSE(d->Tweening()) << "pooling the face ends its loop";
    EXPECT_EQ(d->Scale(), pooled);
}

TEST_F(ObjectUITest, AFaceWhoseDisplayOrPanelIsDestroyedLeavesNothingTimedBehind) {
    // The panel has to be destroyed in the last round, because the first round still needs it and
    // the fixture makes only one.
    for (const bool wholePanel : {false, true}) {
        SCOPED_TRACE(wholePanel ? "panel destroyed" : "display destroyed");
        Objects::Roles::Student student;
        student.property.Mood = 10;
        Show(a, std::make_shared<ExpressionParameter>(&student, PN::Mood, 1));
        Show(b, std::make_shared<ExpressionParameter>(&student, PN::Mood, 1));
        Node* face = DisplayOf(a, Kind::Expression);
        ASSERT_NE(face, nullptr);
        RunFor(0.3);
        // Only one face is destroyed in the first round, so the face of B shows whether the panel
        // goes on working for the rest. In the second round panel no longer points to a live
        // object, and the checks through it are skipped.
        Engine().DestroyImmediate(wholePanel ? panel->GetNode() : face);
        // Past leg ends and polls of both faces: nothing may reach the destroyed displays.
        RunFor(3);
        if (!wholePanel) {
            EventManager::Get().OnMoveCamera.BroadCastEvent();
            EXPECT_EQ(DisplayOf(a, Kind::Expression), nullptr) << "the pair of the destroyed display is forgotten";
            EXPECT_NE(DisplayOf(b, Kind::Expression), nullptr) << "the other face carries on";
            EventManager::Get().OnResetUI.BroadCastEvent();
        }
    }
}

TEST_F(ObjectUITest, PropertyWordsComeOneAfterTheOtherThenTheDisplayGoes) {
    // Each entry holds the property, the lower and upper end of its bar, the value before and the
    // value after. Clean gains 62.4 - 50 = 12.4 and is announced as +12; mood changes by 79.6 - 80
    // = -0.4 and is announced as 0.
    std::vector<PropertyProgressDomain> domains{{PN::Clean, 0, 200, 50, 62.4f}, {PN::Mood, 0, 200, 80, 79.6f}};
    Show(a, std::make_shared<PropertyProgressParameter>(domains, 1.f));
    Node* d = DisplayOf(a, Kind::PropertyProgress);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Find("cleanProgressor")->ActiveSelf());
    EXPECT_TRUE(d->Find("moodProgressor")->ActiveSelf());
    EXPECT_FALSE(d->Find("healthProgressor")->ActiveSelf());
    EXPECT_FALSE(d->Find("EarnGroup")->ActiveSelf());
    auto* will = d->Find("cleanProgressor/willProgressor")->GetComponent<engine::ui::ProgressBar>();
    // This bar already stands at the value to come while the display is still in its first stage.
    EXPECT_FLOAT_EQ(will->Value(), 62.4f);
    RunFor(1.2);  // the bars' time and 0.1 s
    EXPECT_TRUE(d->Find("EarnGroup")->ActiveSelf());
    EXPECT_FALSE(d->Find("cleanProgressor")->ActiveSelf());
    EXPECT_EQ(Text(d, "EarnGroup/Text"), "+12");
    RunFor(1.5);
    EXPECT_EQ(Text(d, "EarnGroup/Text"), "0") << "a loss of 0.4 rounds to 0 without a plus";
    EXPECT_EQ(panel->ActiveCount(Kind::PropertyProgress), 1u);
    // 4.3 s in all: about 1.1 s for the bars, then the two words in turn.
    RunFor(1.6);
    EXPECT_EQ(panel->ActiveCount(Kind::PropertyProgress), 0u) << "gone after the second word";
}

TEST_F(ObjectUITest, DisplaysFollowTheirTargetsAndGoWithThem) {
    Show(a, std::make_shared<MoneyNumParameter>(12.25f));
    Node* money = DisplayOf(a, Kind::MoneyNum);
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(Text(money, "Text"), "+12.2");
    Show(b, std::make_shared<CircleProgressParameter>(10.f));
    Node* circle = DisplayOf(b, Kind::CircleProgress);
    const engine::Vec2 before = circle->GetComponent<ObjUIDisplay>()->Point();
    b->SetLocalPosition(b->LocalPosition() + engine::Vec3{2, 0, 0});
    // Moving a target does not place its display by itself; the panel does that when this event
    // arrives.
    EventManager::Get().OnMoveCamera.BroadCastEvent();
    EXPECT_GT(circle->GetComponent<ObjUIDisplay>()->Point().x, before.x) << "moved with its target";

    Engine().DestroyImmediate(b);
    // Destroying the target alone removes nothing from the panel's list. The pair stays until the
    // next placement finds that its target is gone.
    EXPECT_EQ(panel->ActiveCount(Kind::CircleProgress), 1u);
    EventManager::Get().OnMoveCamera.BroadCastEvent();
    EXPECT_EQ(panel->ActiveCount(Kind::CircleProgress), 0u) << "the next camera move drops a gone target's display";
    EXPECT_FALSE(circle->ActiveSelf());
    // No frame has run since the number was shown, so this is its whole life so far: 1.7 s against
    // 1.5 s.
    RunFor(1.7);
    EXPECT_EQ(panel->ActiveCount(Kind::MoneyNum), 0u) << "the money number goes after 1.5 s";
}

TEST_F(ObjectUITest, OnlyDisplaysWhoseTargetOrViewMovedArePlacedAgain) {
    Show(a, std::make_shared<CircleProgressParameter>(10.f));
    Show(b, std::make_shared<CircleProgressParameter>(10.f));
    auto move = [&] {
        EventManager::Get().OnMoveCamera.BroadCastEvent();
        return panel->LastPlacedCount();
    };
    // The first call settles both displays, and its count is thrown away. Only after it does a
    // count of 0 mean that unmoved displays are left alone.
    move();
    EXPECT_EQ(move(), 0u) << "nothing moved";
    auto* shown = DisplayOf(b, Kind::CircleProgress)->GetComponent<ObjUIDisplay>();
    const engine::Vec2 before = shown->Point();
    b->SetPosition(b->Position() + engine::Vec3{1, 0, 0});
    EXPECT_EQ(move(), 1u) << "the moved target's display only";
    EXPECT_GT(shown->Point().x, before.x);
    Node* cam = Engine().FindNode("Main Camera");
    ASSERT_NE(cam, nullptr);
    cam->SetPosition(cam->Position() + engine::Vec3{0, 0, 1});
    EXPECT_EQ(move(), 2u) << "a moved view places every display";
}

// The money number rises 40 units in its first half second.
float Rise(Node* money) { return -ObjUIDisplay::Pos(money->Find("Text")).y; }

TEST_F(ObjectUITest, ADisplayOutOfViewSleepsAndComesIntoViewAtTheRightPlaceAndValue) {
    struct Case {
        const char* name;
        bool scroll;  // the view moves to the target, else the target walks into the view
    };
    // With an orthographic size of 20, 200 units to the side is well out of view.
    const engine::Vec3 far{200, 0, 0};
    for (const Case& c : {Case{"target walks in", false}, Case{"view scrolls", true}}) {
        SCOPED_TRACE(c.name);
        Node* cam = Engine().FindNode("Main Camera");
        const engine::Vec3 home = cam->Position();
        b->SetPosition(far);
        EventManager::Get().OnMoveCamera.BroadCastEvent();
        Show(b, std::make_shared<MoneyNumParameter>(3.f));
        Node* money = DisplayOf(b, Kind::MoneyNum);
        ASSERT_NE(money, nullptr);
        auto* d = money->GetComponent<ObjUIDisplay>();
        EXPECT_FALSE(d->Seen());
        // Being out of view is known at once, but the display goes to sleep only with the next
        // frame.
        Step();
        EXPECT_TRUE(d->IsAsleep()) << "out of view it is out of the frame";
        RunFor(0.25);
        // The rise lasts 0.5 s, so a quarter of a second is half of it.
        EXPECT_NEAR(d->TweenProgress(), 0.5f, 0.05f) << "the tween runs on the clock all the same";

        // Both ways end with the target in view: either the camera moves by the same offset as the
        // target, or the target goes to where A stands, in front of the unmoved camera.
        if (c.scroll)
            cam->SetPosition(home + far);
        else
            b->SetPosition(a->Position());
        EventManager::Get().OnMoveCamera.BroadCastEvent();
        EXPECT_TRUE(d->Seen());
        // Half of the 40 units. The number was not stepped while out of view, so coming into view
        // has to bring it up to date at once instead of starting the rise from 0.
        EXPECT_NEAR(Rise(money), 20, 1.5f) << "lands on the tween's value now";
        // Where a display shown there now goes.
        Node* probe = Engine().CreateNode("probe");
        // The probe stands exactly where the target does, and its display is placed fresh, so
        // equal points show that the woken display did not keep a stale place.
        probe->SetPosition(b->Position());
        Show(probe, std::make_shared<CircleProgressParameter>(5.f));
        const engine::Vec2 expected = DisplayOf(probe, Kind::CircleProgress)->GetComponent<ObjUIDisplay>()->Point();
        EXPECT_EQ(d->Point(), expected);

        // In view it is stepped every frame up to the end of the rise.
        Step();
        EXPECT_FALSE(d->IsAsleep());
        RunFor(0.15);
        // About 0.43 s have passed, so the number is still rising and has to match the progress of
        // the tween frame by frame. The next 0.2 s go past the end of the rise.
        EXPECT_NEAR(Rise(money), 40 * d->TweenProgress(), 1e-3f);
        RunFor(0.2);
        EXPECT_FLOAT_EQ(Rise(money), 40);
        EventManager::Get().OnResetUI.BroadCastEvent();
        // Removes the probe and puts the camera back, so that the second round starts from the
        // same view as the first.
        Engine().DestroyImmediate(probe);
        cam->SetPosition(home);
    }
}

TEST_F(ObjectUITest, ATweenReadHalfWayOutOfViewGivesItsValueNow) {
    b->SetPosition({200, 0, 0});
    EventManager::Get().OnMoveCamera.BroadCastEvent();
    Show(b, std::make_shared<MoneyNumParameter>(3.f));
    Node* money = DisplayOf(b, Kind::MoneyNum);
    auto* d = money->GetComponent<ObjUIDisplay>();
    RunFor(0.1);
    EXPECT_FLOAT_EQ(Rise(money), 0) << "nobody sees it: not stepped";
    // Sync writes the tween's present value into the display without its being in view. After 0.1
    // s of the 0.5 s rise that is a fifth of 40, so 8.
    d->Sync();
    EXPECT_NEAR(Rise(money), 40 * d->TweenProgress(), 1e-3f);
    EXPECT_NEAR(Rise(money), 8, 1.5f);
    // Past the rise the number waits, then fades out over half a second, seen or not.
    RunFor(1.15);
    // 1.25 s have passed. The number lives for 1.5 s and fades during the last half second, so the
    // tween now running is the fade, about half done, with alpha near 127.
    d->Sync();
    EXPECT_FLOAT_EQ(Rise(money), 40);
    ASSERT_TRUE(d->Tweening());
    const int alpha = money->Find("Text")->GetComponent<engine::ui::Label>()->color.a;
    EXPECT_NEAR(alpha, (1 - d->TweenProgress()) * 255, 1);
    EXPECT_LT(alpha, 230) << "half-way through the fade";
    panel->RemoveObjUI(money);
    EXPECT_FALSE(d->Tweening()) << "pooling the display ends its tween";
}

TEST_F(ObjectUITest, AFaceHidesWhileItsTargetShowsAnotherDisplayAndComesBackAfter) {
    Objects::Roles::Student student;
    student.property.Mood = 10;
    Show(a, std::make_shared<ExpressionParameter>(&student, PN::Mood, 1));
    Node* face = DisplayOf(a, Kind::Expression);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->ActiveSelf());
    Show(b, std::make_shared<CircleProgressParameter>(0.2f));
    EXPECT_TRUE(face->ActiveSelf()) << "another target's display leaves the face alone";
    Show(a, std::make_shared<CircleProgressParameter>(0.2f));
    // Checked without a frame in between: the face is hidden by the request itself, not by a later
    // update.
    EXPECT_FALSE(face->ActiveSelf());
    RunFor(0.5);
    EXPECT_EQ(panel->ActiveCount(Kind::CircleProgress), 0u);
    EXPECT_TRUE(face->ActiveSelf()) << "the ring is gone, the face is back";
    // It is the same display that was hidden, not a new one made for the target.
    EXPECT_EQ(DisplayOf(a, Kind::Expression), face);
}

}  // namespace
