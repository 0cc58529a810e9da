/*
 * Checks how a camera maps between world, viewport and screen, which camera counts as main or
 * current, and how raw pointer input becomes taps, drags and zooms. The camera tests share a
 * fixture that owns an engine and hands out cameras with one picture size. The gesture tests need
 * no engine: they attach a recording listener first, then feed presses, moves and wheel turns and
 * compare what it saw.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Gestures.h"

using engine::Vec2;
using engine::Vec3;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
protected:
    engine::Camera* Make(Vec3 pos, Vec3 euler, bool ortho = true) {
        engine::Node* n = e.CreateNode("Cam");
        n->SetLocalPosition(pos);
        n->SetLocalRotation(engine::Quat::Euler(euler));
        auto* cam = n->AddComponent<engine::Camera>();
        cam->orthographic = ortho;
        cam->orthographicSize = 30;
        cam->SetPixelSize(1600, 900);
        return cam;
    }
    // GoogleTest builds a new fixture for each test, so cameras made in one test cannot be picked
    // as main or current in another; within a test they add up.
    engine::Engine e{engine::EngineOptions{}};
};

TEST_F(CameraTest, GroundPointOfViewportCentreLiesAheadAlongTheTilt) {
    struct Case {
        float pitch, yaw;
        bool ortho;
    };
    for (Case c : {Case{45, 0, true}, Case{60, 0, true}, Case{45, 90, true}, Case{30, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " yaw " << c.yaw << " ortho " << c.ortho);
        auto* cam = Make({10, 100, -20}, {c.pitch, c.yaw, 0}, c.ortho);
        // The camera hangs 100 above the ground, so the centre ray lands 100 / tan(pitch) ahead:
        // 100 at 45 degrees, 57.7 at 60, 173.2 at 30.
        float reach = 100.f / std::tan(c.pitch * 3.14159265f / 180.f);
        float yaw = c.yaw * 3.14159265f / 180.f;
        auto g = cam->ViewportToGroundPoint({0.5f, 0.5f});
        ASSERT_TRUE(g);
        // Yaw turns from +z towards +x: 45 degrees down with yaw 90 lands at (110, 0, -20), with
        // yaw 0 at (10, 0, 80).
        ExpectNear(*g, {10 + reach * std::sin(yaw), 0, -20 + reach * std::cos(yaw)}, 1e-2f);
    }
}

TEST_F(CameraTest, StraightDownCornersSpanTheOrthographicBox) {
    auto* cam = Make({0, 100, 0}, {90, 0, 0});
    // Half height 30 and aspect 16:9: half width 53.33; the view's top is +z, its right +x.
    ExpectNear(*cam->ViewportToGroundPoint({0, 0}), {-53.333f, 0, -30}, 1e-2f);
    ExpectNear(*cam->ViewportToGroundPoint({1, 1}), {53.333f, 0, 30}, 1e-2f);
    // Screen pixels run from the top left.
    ExpectNear(*cam->ScreenToGroundPoint({0, 0}), {-53.333f, 0, 30}, 1e-2f);
}

TEST_F(CameraTest, WorldViewportRoundTrip) {
    for (bool ortho : {true, false}) {
        auto* cam = Make({5, 100, -50}, {45, 20, 0}, ortho);
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{12, 3, 40}, Vec3{-30, 0, 80}}) {
            SCOPED_TRACE(testing::Message() << "ortho " << ortho << " p " << p.x << "," << p.y << "," << p.z);
            Vec3 v = cam->WorldToViewportPoint(p);
            // The third component of v has to carry the depth; x and y alone name a whole ray.
            ExpectNear(cam->ViewportToWorldPoint(v), p, 1e-2f);
            Vec3 s = cam->WorldToScreenPoint(p);
            Vec2 back = cam->ScreenToViewportPoint({s.x, s.y});
            EXPECT_NEAR(back.x, v.x, 1e-5f);
            EXPECT_NEAR(back.y, v.y, 1e-5f);
            // The ray through a viewport position meets the ground at p only if p lies on the
            // ground itself, so (12, 3, 40) is left out.
            if (p.y == 0) ExpectNear(*cam->ViewportToGroundPoint({v.x, v.y}), p, 1e-2f);
        }
    }
}

TEST_F(CameraTest, LookingUpHasNoGroundPoint) {
    auto* cam = Make({0, 100, 0}, {-30, 0, 0});
    EXPECT_FALSE(cam->ViewportToGroundPoint({0.5f, 0.5f}));
}

TEST_F(CameraTest, CurrentIsTheShownCameraOfHighestDepth) {
    auto* a = Make({}, {});
    auto* b = Make({}, {});
    a->isMain = true;
    b->depth = 1;
    EXPECT_EQ(engine::Camera::Main(e), a);
    EXPECT_EQ(engine::Camera::Current(e), b);
    b->GetNode()->SetActive(false);
    EXPECT_EQ(engine::Camera::Current(e), a);
}

// ---------------------------------------------------------------- gestures

struct Recorder {
    std::vector<engine::input::Gesture> seen;
    explicit Recorder(engine::input::Gestures& g) {
        // The listener keeps this object's address, so a Recorder must stay where it was built for
        // as long as g receives input.
        g.AddListener([this](const engine::input::Gesture& x) { seen.push_back(x); });
    }
    std::vector<engine::input::GestureKind> Kinds() const {
        std::vector<engine::input::GestureKind> k;
        for (auto& g : seen) k.push_back(g.kind);
        return k;
    }
};

TEST(CameraGestures, TapUnlessThePressTravelsBeyondTheThreshold) {
    using K = engine::input::GestureKind;
    struct Case {
        std::vector<Vec2> moves;  // after a press at (100, 100); released at the last point
        std::vector<K> expected;
    };
    const std::vector<Case> cases = {
        {{{100, 100}}, {K::Tap}},
        {{{106, 106}, {103, 100}}, {K::Tap}},  // wandered within 10 px
        {{{100, 111}}, {K::DragStart, K::Drag, K::DragEnd}},
        {{{120, 100}, {140, 100}, {140, 100}}, {K::DragStart, K::Drag, K::Drag, K::DragEnd}},
    };
    for (const Case& c : cases) {
        engine::input::Gestures g;
        Recorder r(g);
        g.PointerDown({100, 100});
        // The last point goes to the release alone. A case with one point sends no move, so in the
        // 11 px case start, drag and end all come from PointerUp; a release where the last move
        // ended adds no further Drag.
        for (size_t i = 0; i + 1 < c.moves.size(); ++i) g.PointerMove(c.moves[i]);
        g.PointerUp(c.moves.back());
        EXPECT_EQ(r.Kinds(), c.expected) << "released at " << c.moves.back().x << "," << c.moves.back().y;
    }
}

TEST(CameraGestures, DragDeltasAddUpToTheTravel) {
    engine::input::Gestures g;
    Recorder r(g);
    g.PointerDown({0, 0});
    // The first delta covers the whole way from the press, threshold included: (30, 5) and then
    // (20, -15) make (50, -10).
    g.PointerMove({30, 5});
    g.PointerMove({50, -10});
    g.PointerUp({50, -10});
    Vec2 sum;
    for (auto& x : r.seen)
        if (x.kind == engine::input::GestureKind::Drag) sum = sum + x.delta;
    EXPECT_EQ(sum, Vec2(50, -10));
    EXPECT_EQ(r.seen.front().position, Vec2(0, 0));  // the drag starts where the press did
}

TEST(CameraGestures, UiGetsPressesAndWheelFirst) {
    engine::input::Gestures g;
    Recorder r(g);
    g.uiHit = [](Vec2 p) { return p.y < 50; };  // a top bar
    // The press lands on the bar, so the UI keeps it until release, even though the pointer leaves
    // the bar.
    g.PointerDown({10, 10});
    g.PointerMove({200, 300});
    g.PointerUp({200, 300});
    g.Wheel(1, {10, 10});
    EXPECT_TRUE(r.seen.empty());
    g.Wheel(2, {10, 100});
    g.PointerDown({10, 100});
    g.PointerUp({10, 100});
    ASSERT_EQ(r.seen.size(), 2u);
    // Two wheel steps multiply: 1.1 * 1.1 = 1.21.
    EXPECT_NEAR(r.seen[0].scale, 1.21f, 1e-5f);
    EXPECT_EQ(r.seen[1].kind, engine::input::GestureKind::Tap);
}

TEST(CameraGestures, CancelEndsADragWithoutATap) {
    engine::input::Gestures g;
    Recorder r(g);
    g.PointerDown({0, 0});
    g.Cancel();
    g.PointerUp({0, 0});
    EXPECT_TRUE(r.seen.empty());
    g.PointerDown({0, 0});
    g.PointerMove({50, 0});
    g.Cancel();
    EXPECT_EQ(r.seen.back().kind, engine::input::GestureKind::DragEnd);
}

}  // namespace
