#include <gtest/gtest.h>

#include <cmath>

#include "config/GameConfigManager.h"
#include "engine/core/ContentError.h"
#include "engine/render/Camera.h"
#include "engine/scene/Resources.h"
#include "presentation/ArtCatalog.h"
#include "presentation/CampusLook.h"
#include "presentation/EffectManager.h"
#include "presentation/ViewProjection.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::Vec2;
using engine::Vec3;
using presentation::Footprint;
using presentation::PaintsBefore;
using presentation::Pose;
using presentation::ViewProjection;

namespace {

// The campus camera as the scenes place it: height 100, yaw 45, pitch 30, orthographic.
class ProjectionTest : public GameFixture {
protected:
    engine::Camera* MakeCamera(float size, Vec3 pos = {-122.5f, 100, -84.5f}) {
        engine::Node* n = Engine().CreateNode("Main Camera");
        n->SetLocalPosition(pos);
        n->SetLocalRotation(engine::Quat::Euler(30, 45, 0));
        auto* cam = n->AddComponent<engine::Camera>();
        cam->orthographicSize = size;
        cam->SetPixelSize(1280, 720);
        return cam;
    }
};

// World to screen and back at the closest, the default and the widest zoom, for points in the middle
// of the first campus and at its pan limits: the frozen projection agrees with the camera's own
// conversion, a ground point comes back from its screen point, and the view is isometric (2:1).
TEST_F(ProjectionTest, WorldToScreenAndBackAtThreeZooms) {
    const Vec3 points[] = {{0, 0, 40}, {-50, 0, -15}, {50, 0, 107}, {-50, 0, 107}, {50, 0, -15}, {3, 2.5f, 12}};
    engine::Camera* cam = MakeCamera(25);
    for (float size : {10.f, 25.f, 40.f}) {
        cam->orthographicSize = size;
        const ViewProjection v = ViewProjection::FromCamera(*cam);
        EXPECT_FLOAT_EQ(v.pixelsPerUnit, 720 / (2 * size));
        for (Vec3 p : points) {
            SCOPED_TRACE(testing::Message() << "size " << size << " point " << p.x << "," << p.y << "," << p.z);
            Vec3 want = cam->WorldToScreenPoint(p);
            Vec2 got = v.ToScreen(p);
            EXPECT_NEAR(got.x, want.x, 0.05f);
            EXPECT_NEAR(got.y, want.y, 0.05f);
            EXPECT_NEAR(v.Depth(p), want.z, 0.01f);
            auto back = v.GroundPoint(got, p.y);
            ASSERT_TRUE(back.has_value());
            EXPECT_NEAR(back->x, p.x, 0.01f);
            EXPECT_NEAR(back->z, p.z, 0.01f);
            // A tap picks what the camera itself sees there.
            auto camGround = cam->ScreenToGroundPoint({got.x, got.y}, p.y);
            ASSERT_TRUE(camGround.has_value());
            EXPECT_NEAR(camGround->x, p.x, 0.01f);
            EXPECT_NEAR(camGround->z, p.z, 0.01f);
        }
        // One metre along x runs right and up, along z left and up, both twice as wide as high.
        Vec2 o = v.ToScreen({0, 0, 40}), ex = v.ToScreen({1, 0, 40}), ez = v.ToScreen({0, 0, 41});
        EXPECT_GT(ex.x - o.x, 0);
        EXPECT_LT(ex.y - o.y, 0);
        EXPECT_LT(ez.x - o.x, 0);
        EXPECT_LT(ez.y - o.y, 0);
        EXPECT_NEAR(std::abs(ex.x - o.x), 2 * std::abs(ex.y - o.y), 0.01f);
        EXPECT_NEAR(std::abs(ez.x - o.x), 2 * std::abs(ez.y - o.y), 0.01f);
    }
}

// Panning moves the camera and the same ground point moves with it on screen.
TEST_F(ProjectionTest, PannedViewKeepsGroundUnderThePointer) {
    engine::Camera* cam = MakeCamera(25);
    const ViewProjection before = ViewProjection::FromCamera(*cam);
    Vec3 ground = *before.GroundPoint({640, 400});
    cam->GetNode()->SetLocalPosition(cam->GetNode()->LocalPosition() + Vec3{10, 0, -4});
    const ViewProjection after = ViewProjection::FromCamera(*cam);
    Vec3 moved = *after.GroundPoint({640, 400});
    EXPECT_NEAR(moved.x - ground.x, 10, 0.01f);
    EXPECT_NEAR(moved.z - ground.z, -4, 0.01f);
    EXPECT_FALSE(before == after);
}

// Which of two things on the ground is painted first where they overlap, seen from the campus camera
// (looking towards +x and +z).
TEST(DepthOrder, BehindIsPaintedFirst) {
    const ViewProjection v = ViewProjection::Isometric({0, 0, 0}, 20, 1280, 720);
    const Footprint counter{-1, -0.5f, 1, 0.5f};
    const Footprint farWall{-5, 4.8f, 5, 5};  // the far wall of a room spanning z -5..5
    const Footprint nearLedge{-5, -5, 5, -4.8f};
    struct Case {
        const char* name;
        Vec3 figure;
        Footprint other;
        bool figureFirst;
    } cases[] = {
        {"behind the counter (staff at their post)", {0, 0, 0.9f}, counter, true},
        {"in front of the counter (a customer)", {0, 0, -0.9f}, counter, false},
        {"beside the counter, farther along x", {1.5f, 0, 0}, counter, true},
        {"beside the counter, nearer along x", {-1.5f, 0, 0}, counter, false},
        {"inside the room against the far wall", {2, 0, 4.5f}, farWall, false},
        {"on the far wall's line, at its end", {4.9f, 0, 4.5f}, farWall, false},
        {"outside, behind the far wall", {0, 0, 5.5f}, farWall, true},
        {"inside the room behind the near ledge", {0, 0, -4.5f}, nearLedge, true},
        {"outside, in front of the near ledge", {0, 0, -5.5f}, nearLedge, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Footprint me = Footprint::Around(c.figure, 0.3f);
        EXPECT_EQ(PaintsBefore(me, c.other, v, false), c.figureFirst);
        // The rule is the same seen from the other side.
        EXPECT_EQ(PaintsBefore(c.other, me, v, true), !c.figureFirst);
    }
    // Overlapping footprints (a sleeper in a bed) go by depth; a tie by the caller's choice.
    Footprint bed{-0.5f, -1, 0.5f, 1}, sleeper = Footprint::Around({0, 0, 0}, 0.3f);
    EXPECT_FALSE(PaintsBefore(sleeper, bed, v, false));
    EXPECT_TRUE(PaintsBefore(sleeper, bed, v, true));
    EXPECT_TRUE(PaintsBefore(Footprint::Around({0, 0, 0.6f}, 0.3f), bed, v, false));
}

TEST(FigureLook, PoseFromTheAnimatorState) {
    const struct {
        const char* state;
        float speed;
        Pose pose;
    } cases[] = {
        {"XueSheng_zou", 0, Pose::Walk},         {"XueSheng_daiji_01", 1.5f, Pose::Walk},
        {"XueSheng_daiji_01", 0, Pose::Stand},   {"XueSheng_shuijiao", 0, Pose::Lie},
        {"XueSheng_tangzhe", 0, Pose::Lie},      {"XueSheng_zuomatong", 0, Pose::Sit},
        {"XueSheng_tingke", 0, Pose::Sit},       {"XueSheng_chifan", 0, Pose::Sit},
        {"LaoShi_jiangke", 0, Pose::Work},       {"ChuShi_chaocai", 0, Pose::Work},
        {"DengJiYuan_dengji", 0, Pose::Work},    {"XueSheng_baodao_kangbao", 0, Pose::Stand},
        {"", 0, Pose::Stand},
    };
    for (const auto& c : cases) EXPECT_EQ(presentation::PoseOf(c.state, c.speed), c.pose) << c.state;
}

TEST(FigureLook, FacingWalkFramesAndLight) {
    const ViewProjection v = ViewProjection::Isometric({0, 0, 0}, 20, 1280, 720);
    // Towards the camera (-x -z) is down the screen; away (+x +z) is up; +x right-up, +z left-up.
    EXPECT_EQ(presentation::FacingOf({-1, 0, -1}, v), 0);
    EXPECT_EQ(presentation::FacingOf({1, 0, 1}, v), 4);
    EXPECT_EQ(presentation::FacingOf({1, 0, -1}, v), 6);
    EXPECT_EQ(presentation::FacingOf({-1, 0, 1}, v), 2);
    EXPECT_TRUE(presentation::FacesViewer(presentation::FacingOf({0, 0, -1}, v)));
    EXPECT_FALSE(presentation::FacesViewer(presentation::FacingOf({0, 0, 1}, v)));

    // A walker steps through all four frames in order; a standing figure keeps the first.
    int seen = 0, last = -1, changes = 0;
    for (double t = 0; t < 2; t += 0.01) {
        int f = presentation::WalkFrame(t, 2);
        ASSERT_GE(f, 0);
        ASSERT_LT(f, presentation::kWalkFrames);
        seen |= 1 << f;
        if (last >= 0 && f != last) {
            EXPECT_EQ(f, (last + 1) % presentation::kWalkFrames);
            ++changes;
        }
        last = f;
    }
    EXPECT_EQ(seen, 0xF);
    EXPECT_GT(changes, 4);
    EXPECT_EQ(presentation::WalkFrame(1.3, 0), 0);

    // The light follows the materials' night tint: full by day, dusk between, night darker and blue;
    // figures (tinted at a fifth) stay lighter than the ground at night.
    auto light = [](int h, int m) { return presentation::TintLight(EffectManager::DayNightValue(h, m)); };
    const float noon = light(12, 0).Brightness(), dusk = light(18, 30).Brightness(),
                midnight = light(0, 0).Brightness(), dawn = light(6, 40).Brightness();
    EXPECT_FLOAT_EQ(noon, 1);
    EXPECT_LT(midnight, 0.6f * noon);
    EXPECT_LT(midnight, dusk);
    EXPECT_LT(dusk, noon);
    EXPECT_LT(midnight, dawn);
    EXPECT_EQ(light(19, 0), light(3, 0));
    EXPECT_LT(light(23, 0).b / light(23, 0).r, 2.f);
    EXPECT_GT(light(23, 0).b, light(23, 0).r);  // blue at night
    const float figures = presentation::TintLight(1.5f * EffectManager::kHalfHardShare).Brightness();
    EXPECT_GT(figures, midnight);
    EXPECT_LT(figures, noon);
}

// The shipped art table names a picture for every item kind and an outfit for every role kind of
// the tables, and every picture it names is there.
TEST_F(GameFixture, ArtCatalogCoversEveryItemAndRoleKind) {
    auto& res = Engine().GetResources();
    auto catalog = presentation::ArtCatalog::Load(res);
    auto& config = Ondo::Data::GameConfigManager::instance();
    std::vector<int> items, roles;
    for (const auto& row : config.m_itemConfig) items.push_back(row.id);
    for (const auto& row : config.m_roleConfig) roles.push_back(row.id);
    ASSERT_GT(items.size(), 90u);
    ASSERT_EQ(roles.size(), 12u);
    EXPECT_EQ(catalog.Check(res, items, roles), std::vector<std::string>{});
    for (int id : items) EXPECT_EQ(catalog.ItemPicture(id).rfind("items/", 0), 0u) << id;
    EXPECT_TRUE(catalog.RoleOutfit(1).uniform);  // students wear their campus's colour
    EXPECT_FALSE(catalog.Uniform(1).empty());
    EXPECT_NE(catalog.Uniform(1), catalog.Uniform(2));
    for (const char* icon : {"ui/money", "ui/diamond", "ui/star", "ui/student", "ui/bed", "ui/clock", "ui/mission",
                             "ui/card_common", "ui/card_legend", "ui/settings", "ui/close", "ui/advert",
                             "ui/button_round", "ui/button_rect"})
        EXPECT_TRUE(catalog.Pictures().count(icon)) << icon;
}

// A table that names a missing picture, leaves a kind out or is malformed is reported; a picture that
// cannot be drawn is logged once however often it is asked for.
TEST(ArtCatalogFaults, MissingPicturesAndKindsAreNamed) {
    TempDir dir;
    dir.Write("art/catalog.json", R"({"items": {"1001": "items/bed", "1002": "items/nothing"},
                                      "roles": {"1": {"top": "#102030", "uniform": true}},
                                      "pictures": ["ui/money"]})");
    dir.Write("art/items/bed.svg", "<svg/>");
    engine::Resources res(dir.Path());
    auto catalog = presentation::ArtCatalog::Load(res);
    auto faults = catalog.Check(res, {1001, 1002, 1003}, {1, 2});
    auto has = [&](const std::string& text) {
        return std::any_of(faults.begin(), faults.end(), [&](const auto& f) { return f.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("item 1003 has no picture"));
    EXPECT_TRUE(has("role 2 has no outfit"));
    EXPECT_TRUE(has("\"items/nothing\" is missing (art/items/nothing.svg)"));
    EXPECT_TRUE(has("\"ui/money\" is missing"));
    EXPECT_FALSE(has("items/bed\""));
    EXPECT_EQ(faults.size(), 4u);
    EXPECT_EQ(catalog.RoleOutfit(7).top, "#8a8f99");  // a kind left out is drawn plain

    for (const char* bad : {R"({"items": {"bed": "items/bed"}})", R"({"items": {"1001": 5}})",
                            R"({"roles": {"1": "blue"}})", R"([1, 2])"}) {
        dir.Write("art/catalog.json", bad);
        engine::Resources fresh(dir.Path());
        EXPECT_THROW(presentation::ArtCatalog::Load(fresh), engine::ContentError) << bad;
    }

    LogCapture log;
    EXPECT_TRUE(presentation::ReportMissingPicture("items/only-once", "no file"));
    EXPECT_FALSE(presentation::ReportMissingPicture("items/only-once", "no file"));
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const auto& l) { return l.second.find("items/only-once") != std::string::npos; }),
              1);
}

}  // namespace
