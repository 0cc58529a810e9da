/*
 * Drives a CameraCtrl with its pinch and drag helpers through broadcasts and simulated touches,
 * then checks where the view ends up and how far it is zoomed. Build makes the node tree and runs
 * one step; Fresh swaps in a new context where a case needs its own start. Glides, drags and zooms
 * take effect during Step or Settle, so their results are read after those calls. GroundPoint
 * takes fractions of the view, while touches are given in pixels. The static CameraCtrl::IsFocus
 * tells whether a glide or follow is still running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/render/Camera.h"
#include "engine/store/Settings.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "presentation/CameraCtrl.h"
#include "presentation/TouchInput.h"
#include "support/GameFixture.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// A controller over a 200 x 200 campus box centred at (0, 0, 50), a main camera tilted 45 degrees
// with pinch limits 10..40, and an effects child.
class CameraCtrlTest : public GameFixture {
protected:
    // The helpers and the controller get their settings before the closing Step, so the first
    // frame already runs with these limits and this box. A case that stores a view must do so
    // before calling this, because the start view is in place when it returns.
    void Build() {
        engine::Node* root = Engine().CreateNode("CameraCtrl");
        engine::Node* camNode = Engine().CreateNode("Main Camera", root);
        // At 45 degrees and a height of 100, the view centre meets the ground 100 units ahead
        // along z. From the default z of -60 that is z 40, where the listener is expected.
        camNode->SetLocalRotation(engine::Quat::Euler(45, 0, 0));
        cam = camNode->AddComponent<engine::Camera>();
        cam->isMain = true;
        cam->orthographicSize = 25;
        engine::Node* fxNode = Engine().CreateNode("FXCamera", camNode);
        fx = fxNode->AddComponent<engine::Camera>();
        pinch = camNode->AddComponent<PinchCamera>();
        pinch->Deserialize({{"minZoom", 10}, {"maxZoom", 40}});
        camNode->AddComponent<DragCamera>();
        listener = Engine().CreateNode("AudioListener", root);
        ctrl = root->AddComponent<CameraCtrl>();
        ctrl->Deserialize({{"StartPos", {0, 185, -60}},
                           {"MaxExtand", 40},
                           {"AudioListener", "AudioListener"},
                           {"bounds", {{"center", {0, 0, 50}}, {"size", {200, 1, 200}}}}});
        Step();
    }
    // A new context for the next case of a table.
    void Fresh() {
        // The old context is dropped before SetUp makes the next. The raw pointers below still
        // refer to the old nodes, so they must not be used until Build has run again.
        game.reset();
        SetUp();
    }
    Vec3 CamPos() const { return cam->GetNode()->Position(); }
    // False means the focus was still held when the limit ran out, so callers must check the
    // result before they read the final view.
    bool Settle() {
        return RunUntil([] { return !CameraCtrl::IsFocus(); }, 5);
    }

    engine::Camera* cam = nullptr;
    engine::Camera* fx = nullptr;
    PinchCamera* pinch = nullptr;
    engine::Node* listener = nullptr;
    CameraCtrl* ctrl = nullptr;
};

TEST_F(CameraCtrlTest, StartsFromTheStoredViewOrTheDefault) {
    struct Case {
        bool stored;
        Vec3 pos;
        float size;
    };
    for (Case c : {Case{false, {0, 100, -60}, 25}, Case{true, {12, 100, -30}, 33}}) {
        SCOPED_TRACE(c.stored);
        Fresh();
        if (c.stored) {
            // The keys end in the name of the current campus. No height is stored: both cases
            // expect 100, although StartPos gives 185.
            auto& s = Engine().GetSettings();
            std::string campus(Constant::Name(Global::curMapID()));
            s.SetFloat("CameraX-" + campus, 12);
            s.SetFloat("CameraZ-" + campus, -30);
            s.SetFloat("CameraZoom-" + campus, 33);
        }
        Build();
        EXPECT_EQ(CamPos(), c.pos);
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.size);
        EXPECT_FLOAT_EQ(fx->orthographicSize, c.size);
        // The listener sits on the ground below the view centre.
        EXPECT_NEAR(listener->Position().z, c.pos.z + 100, 1e-2f);
        // The first call yields a callable and the second fetches the pose, which may be absent
        // and so is asserted before it is read.
        auto pose = TimeManager::MainCamera()();
        ASSERT_TRUE(pose);
        EXPECT_FLOAT_EQ(pose->x, c.pos.x);
        EXPECT_FLOAT_EQ(pose->z, c.pos.z);
        EXPECT_FLOAT_EQ(pose->zoom, c.size);
    }
}

TEST_F(CameraCtrlTest, FocusGlideShowsThePointAtTheAskedHeight) {
    struct Case {
        CameraFocusPos focus;
        // Where the point must appear, as a fraction of the view height: 0.5 is the middle, 0.65
        // lies above it.
        float v;
        bool zoom;
    };
    const Case cases[] = {{CameraFocusPos::UP, 0.65f, true},
                          {CameraFocusPos::Center, 0.5f, false},
                          {CameraFocusPos::Down, 0.25f, true},
                          {CameraFocusPos::UP, 0.65f, false}};
    for (const Case& c : cases) {
        // The last digit carries the zoom flag, which tells the two UP cases apart in a failure
        // message.
        SCOPED_TRACE(static_cast<int>(c.focus) * 10 + c.zoom);
        Fresh();
        Build();
        const Vec3 p{30, 0, 60};
        EventManager::Get().OnCameraFocus.BroadCastEvent(p, c.focus, c.zoom);
        // No step has run yet, so the broadcast itself must raise the flag. Otherwise Settle would
        // return at once and the checks below would read an unmoved view.
        EXPECT_TRUE(CameraCtrl::IsFocus());
        ASSERT_TRUE(Settle());
        EXPECT_NEAR(cam->orthographicSize, c.zoom ? 20.f : 25.f, 0.11f);
        Vec3 g = ctrl->GroundPoint({0.5f, c.v});
        EXPECT_NEAR(g.x, p.x, 0.15f);
        EXPECT_NEAR(g.z, p.z, 0.15f);
        // The glide shifts the camera sideways and leaves its height alone; with an orthographic
        // camera the zoom comes from the size.
        EXPECT_FLOAT_EQ(CamPos().y, 100);
    }
}

TEST_F(CameraCtrlTest, PinchAndWheelStayWithinTheLimits) {
    Build();
    // A pinch divides the size by its scale: 25 / 100 = 0.25, which is held at the lower limit of
    // 10.
    TouchInput().Pinch(100, {640, 360});
    Step();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 10);
    TouchInput().Wheel(-50, {640, 360});
    Step();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 40);
    EXPECT_FLOAT_EQ(fx->orthographicSize, 40);
    // This starts from the 40 the wheel left behind: 40 / 2 = 20, so the order of the gestures
    // matters.
    TouchInput().Pinch(2, {640, 360});
    Step();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 20);
}

TEST_F(CameraCtrlTest, PanLimitsWidenWithZoom) {
    Build();
    ctrl->WidenBounds(10);
    EXPECT_EQ(ctrl->CurBounds().size, Vec3(200, 1, 200));
    // The widening grows linearly between the pinch limits, up to MaxExtand: (25 - 10) / (40 - 10)
    // = 0.5, and 0.5 * 40 = 20 is added to all three sizes. At size 10 nothing is added.
    ctrl->WidenBounds(25);
    EXPECT_EQ(ctrl->CurBounds().size, Vec3(220, 21, 220));
    ctrl->WidenBounds(40);
    EXPECT_EQ(ctrl->CurBounds().size, Vec3(240, 41, 240));
    EXPECT_EQ(ctrl->CurBounds().center, Vec3(0, 0, 50));
}

TEST_F(CameraCtrlTest, ViewDraggedPastTheLimitsIsPulledBack) {
    Build();
    // Drag far to the right: the view moves left, past the box's left side.
    TouchInput().PointerDown({100, 360});
    TouchInput().PointerMove({1200, 360});
    TouchInput().PointerUp({1200, 360});
    Step(60);
    // The limits depend on the zoom, so they are brought to the current size before CurBounds is
    // read.
    ctrl->WidenBounds(cam->orthographicSize);
    EXPECT_NEAR(ctrl->GroundPoint({0, 1}).x, ctrl->CurBounds().Min().x, 0.2f);
    EXPECT_FALSE(CameraCtrl::IsFocus());
}

// The case without focus is the control: the same drag must move the camera there, or the unmoved
// view in the other case would prove nothing.
TEST_F(CameraCtrlTest, DragDoesNotMoveTheCameraDuringAFocusGlide) {
    for (bool focus : {false, true}) {
        SCOPED_TRACE(focus);
        Fresh();
        Build();
        const Vec3 before = CamPos();
        // A focus on the point already in the centre: the glide ends in the same frame.
        if (focus) ctrl->OnCameraFocus(ctrl->GroundPoint({0.5f, 0.5f}), CameraFocusPos::Center, false);
        TouchInput().PointerDown({600, 360});
        TouchInput().PointerMove({700, 360});
        Step();
        TouchInput().PointerUp({700, 360});
        EXPECT_EQ(CamPos() == before, focus);
    }
}

TEST_F(CameraCtrlTest, MoveEventEveryFrameStep) {
    Build();
    int moves = 0;
    // The handler counts into a local by reference, so the subscription has to be released before
    // that local goes out of scope.
    auto sub =
        EventManager::Get().OnMoveCamera.Subscribe(FHandler<>::Make(nullptr, "count", [&] { ++moves; }));
    // A still view too: what follows a walking role re-places itself each step.
    Step(10);
    EXPECT_EQ(moves, 10);
    moves = 0;
    EventManager::Get().OnCameraFocus.BroadCastEvent({20, 0, 70}, CameraFocusPos::Center, false);
    Step(5);
    EXPECT_EQ(moves, 5);
    sub->Release();
}

TEST_F(CameraCtrlTest, PinchZoomsTowardItsCentreWithinTheLimits) {
    struct Case {
        float scale;
        Vec2 at;
        float size;  // after the step
    } cases[] = {
        {1.5f, {1000, 200}, 25 / 1.5f},  // in, toward the upper right
        {0.8f, {200, 600}, 25 / 0.8f},   // out, away from the lower left
        {100, {900, 500}, 10},           // in past the limit: stops at it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        Fresh();
        Build();
        const auto before = cam->ScreenToGroundPoint(c.at);
        ASSERT_TRUE(before);
        // 25 / 1.5 is about 16.67 and 25 / 0.8 is 31.25, both inside 10..40. In the third case the
        // size stops at 10, so the shift that holds the ground point still must follow the size
        // reached, not the scale asked for.
        TouchInput().Pinch(c.scale, c.at);
        Step();
        EXPECT_NEAR(cam->orthographicSize, c.size, 1e-3f);
        const auto after = cam->ScreenToGroundPoint(c.at);
        ASSERT_TRUE(after);
        EXPECT_NEAR(after->x, before->x, 0.2f);
        EXPECT_NEAR(after->z, before->z, 0.2f);
    }
}

TEST_F(CameraCtrlTest, RecoverGlidesBackToTheSavedZoom) {
    Build();
    auto& ev = EventManager::Get();
    ev.OnCameraRecover.BroadCastEvent();  // nothing saved yet: the glide still ends
    ASSERT_TRUE(Settle());
    EXPECT_FLOAT_EQ(cam->orthographicSize, 25);
    // The size saved here is 25. The zoomed focus then goes to 20, so a return to 25 can be told
    // from a view that never moved.
    ev.OnCameraSavePre.BroadCastEvent();
    ev.OnCameraFocus.BroadCastEvent({0, 0, 60}, CameraFocusPos::Center, true);
    ASSERT_TRUE(Settle());
    EXPECT_NEAR(cam->orthographicSize, 20, 0.11f);
    ev.OnCameraRecover.BroadCastEvent();
    ASSERT_TRUE(Settle());
    EXPECT_NEAR(cam->orthographicSize, 25, 0.11f);
}

TEST_F(CameraCtrlTest, FollowChasesTheNodeUntilItEnds) {
    Build();
    engine::Node* target = Engine().CreateNode("Walker");
    target->SetLocalPosition({40, 0, 80});
    EventManager::Get().OnCameraStartFollow.BroadCastEvent(target);
    Step(120);
    // Unlike a glide, a follow keeps the focus after reaching its target; here it lasts until the
    // end event.
    EXPECT_TRUE(CameraCtrl::IsFocus());
    Vec3 g = ctrl->GroundPoint({0.5f, 0.5f});
    EXPECT_NEAR(g.x, 40, 0.2f);
    EXPECT_NEAR(g.z, 80, 0.2f);
    EXPECT_NEAR(cam->orthographicSize, 20, 0.2f);
    EventManager::Get().OnCameraEndFollow.BroadCastEvent();
    EXPECT_TRUE(Settle());
}

TEST_F(CameraCtrlTest, TapLeavesFirstPersonOnlyAfterItsStart) {
    Build();
    // The running timer comes first: that tap must leave first person on, and the tap at 0 must
    // switch it off. No step runs in between, so the tap meets exactly the value set.
    for (float timer : {0.2f, 0.f}) {
        Global::IsFirstRole() = true;
        Global::FisrtRoleTimer() = timer;
        TouchInput().PointerDown({10, 10});
        TouchInput().PointerUp({10, 10});
        EXPECT_EQ(Global::IsFirstRole(), timer > 0) << timer;
    }
}

// The campus scenes carry a controller whose start view sits inside its own limits.
TEST_F(CameraCtrlTest, CampusScenesStartInsideTheirLimits) {
    for (int buildIndex : {1, 2}) {
        SCOPED_TRACE(buildIndex);
        Fresh();
        Engine().LoadScene(buildIndex, engine::LoadSceneMode::Single);
        Step();
        CameraCtrl* c = CameraCtrl::GetInstance();
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->MainCamera(), nullptr);
        ASSERT_NE(c->Pinch(), nullptr);
        const Vec3 start = c->MainCamera()->GetNode()->Position();
        EXPECT_FLOAT_EQ(start.y, 100);
        // A start outside the limits would be pulled back during these frames, so an unchanged
        // position shows that it lies inside.
        Step(30);
        EXPECT_EQ(c->MainCamera()->GetNode()->Position(), start);
        EXPECT_FALSE(CameraCtrl::IsFocus());
    }
}

}  // namespace
