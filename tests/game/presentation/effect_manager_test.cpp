/*
 * Checks EffectManager in three areas: the day and night tint pushed into shared materials, pooled
 * particle effects with a callback, and the ghost and blink looks put on renderers and later taken
 * off. The tint follows the TimeManager clock and is pushed during a step. Effects run over
 * stepped time and return to the pool when they end. Green pairs with StopGreen and Blink with
 * StopBlink, and the records they keep must be empty again after the pair. Materials come from the
 * engine's store by name, so renderers built by Part share them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/Material.h"
#include "presentation/EffectManager.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "time/TimeManager.h"

namespace {

using P = EffectManager::ParticleName;
using engine::MeshRenderer;

class EffectManagerTest : public GameFixture {
protected:
    void SetUp() override {
        // The base must set up the context first, since the instance fetched next is the one the
        // test works on.
        GameFixture::SetUp();
        fx = EffectManager::GetInstance();
    }
    float Tint(const char* material) {
        // The fallback of -1 lies outside the tint's range, so a material without the value fails
        // even at noon, when 0 is expected.
        return Engine().GetMaterials().Get(material)->GetFloat(EffectManager::DayToNight(), -1);
    }
    MeshRenderer* Part(const char* name, std::vector<std::string> materials) {
        auto* r = Engine().CreateNode(name)->AddComponent<MeshRenderer>();
        std::vector<EffectManager::MaterialPtr> shared;
        for (auto& m : materials) shared.push_back(Engine().GetMaterials().Get(m));
        r->SetSharedMaterials(shared);
        return r;
    }
    static std::vector<std::string> Names(const MeshRenderer& r) {
        std::vector<std::string> out;
        for (auto& m : r.sharedMaterials) out.push_back(m->name);
        return out;
    }
    EffectManager* fx = nullptr;
};

// The tint is 1.5 at night and 0 by day, with linear ramps during the hours from 6 and 18. At
// 18:30 it is 1.5 * 30 / 60 = 0.75, and at 6:59 it is 1.5 * 1 / 60 = 0.025. Hour -1 counts as
// night.
TEST(EffectTint, FollowsTheClockAcrossTheDay) {
    struct Case {
        int hour, minute;
        float value;
    } cases[] = {
        {-1, 0, 1.5f}, {0, 0, 1.5f},   {5, 59, 1.5f},  {6, 0, 1.5f},  {6, 30, 0.75f}, {6, 59, 0.025f}, {7, 0, 0},
        {12, 0, 0},    {17, 59, 0},    {18, 0, 0},     {18, 30, 0.75f}, {18, 59, 1.475f}, {19, 0, 1.5f}, {23, 59, 1.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EffectManager::DayNightValue(c.hour, c.minute), c.value, 1e-4) << c.hour << ":" << c.minute;
}

TEST_F(EffectManagerTest, TheTintReachesHardAndHalfHardMaterialsOnlyWhenItChanges) {
    TimeManager* clock = TimeManager::GetInstance();
    struct Case {
        int hour, minute;
        float hard;
        // A running total, so the rows depend on their order. The first step pushes even at value
        // 0; going from 22:00 to 3:00 adds nothing, because both give 1.5.
        int pushes;  // so far
    } cases[] = {
        {12, 0, 0, 1}, {13, 0, 0, 1}, {18, 30, 0.75f, 2}, {18, 30, 0.75f, 2},
        {18, 30, 0.75f, 2}, {18, 31, 0.775f, 3}, {22, 0, 1.5f, 4}, {3, 0, 1.5f, 4},
    };
    for (const auto& c : cases) {
        clock->SetHourAndMinute(c.hour, c.minute);
        Step();
        EXPECT_NEAR(fx->curDayNightValue, c.hard, 1e-4) << c.hour << ":" << c.minute;
        EXPECT_NEAR(Tint("Wall"), c.hard, 1e-4) << "hard, " << c.hour << ":" << c.minute;
        // Half hard materials take a fifth of the tint: 0.75 becomes 0.15 at 18:30.
        EXPECT_NEAR(Tint("Role"), c.hard * 0.2f, 1e-4) << "half hard, " << c.hour << ":" << c.minute;
        EXPECT_EQ(fx->TintPushes(), c.pushes) << c.hour << ":" << c.minute;
    }
    // Renderers that name a hard material share it, so they darken with it.
    MeshRenderer* wall = Part("wall", {"Wall"});
    EXPECT_FLOAT_EQ(wall->sharedMaterial()->GetFloat(EffectManager::DayToNight()), 1.5f);
}

// A reward credits when the glow at its counter begins; every effect goes back to its pool at its end.
TEST_F(EffectManagerTest, EffectsActAtTheirMomentAndReturnToThePool) {
    struct Case {
        P name;
        double acts, ends;  // seconds after the start
    } cases[] = {
        {P::UIMoney, 0.8, 1.3}, {P::UIDiamond, 0.8, 1.3}, {P::UICard, 0.8, 1.3},
        {P::ObjectMoney, 0.2, 1.1},  // a fixed 0.2 s, then its own duration less 0.1 s
        {P::YanWu, 0, 1.2},          // start delay 0: at once; duration + lifetime
    };
    for (const auto& c : cases) {
        const double start = Engine().GetTime().time;
        // Left empty until the callback runs, which keeps "never called" apart from "called at
        // second 0".
        std::optional<double> actedAt;
        fx->PlayParticle(c.name, [&] { actedAt = Engine().GetTime().time - start; });
        EXPECT_EQ(fx->ActiveCount(), 1u);
        if (c.acts == 0) { EXPECT_TRUE(actedAt) << Constant::Name(c.name); }
        // Waiting for the effect to end also keeps the callback from outliving the locals it
        // captures by reference.
        RunUntil([&] { return fx->ActiveCount() == 0; }, 5);
        const double ended = Engine().GetTime().time - start;
        ASSERT_TRUE(actedAt) << Constant::Name(c.name);
        // Moments fall on whole frames, so they may be off by up to one and a half steps.
        EXPECT_NEAR(*actedAt, c.acts, 1.5 * kDt) << Constant::Name(c.name);
        EXPECT_NEAR(ended, c.ends, 1.5 * kDt) << Constant::Name(c.name);
    }
    const size_t pooled = fx->PoolCount();
    EXPECT_EQ(pooled, 5u);
    // Again: the pooled objects serve, none is made.
    const size_t children = fx->GetNode()->ChildCount();
    // All five start without a step between them, so the pool must empty completely while the
    // child count stays the same.
    for (const auto& c : cases) fx->PlayParticle(c.name, engine::Vec3{1, 0, 1});
    EXPECT_EQ(fx->GetNode()->ChildCount(), children);
    EXPECT_EQ(fx->PoolCount(), 0u);
}

TEST_F(EffectManagerTest, AMissingEffectLogsAndStillPays) {
    fx->_ParticleDic.erase(P::UIMoney);
    LogCapture log;
    int paid = 0;
    fx->PlayParticle(P::UIMoney, [&] { ++paid; });
    // No step has run, so the callback must be called inside PlayParticle itself. The later 120
    // steps make sure it is not called a second time.
    EXPECT_EQ(paid, 1) << "the reward is not lost with its effect";
    EXPECT_TRUE(log.Contains("没有找到该粒子:UIMoney"));
    Step(120);
    EXPECT_EQ(paid, 1);
}

// Two parts of the same name (a desk and its chair, say) keep their own looks through the preview.
TEST_F(EffectManagerTest, BlinkAndGhostKeepTheLooksOfTwoSameNamedParts) {
    MeshRenderer* a = Part("Model", {"Default_Wood"});
    MeshRenderer* b = Part("Model", {"Default_Metal", "Default_Glass"});
    MeshRenderer* other = Part("Tree", {"Leaves"});  // not an item's material: left alone
    // A precondition: without a level-up entry for this material the preview checks below would
    // have nothing to restore to.
    ASSERT_FALSE(fx->getLvUpMaterialByName({"Default_Wood"}).empty());

    // The first round starts from the item materials and the later ones from "Default", the look
    // StopGreen leaves. Repeating also shows up records left over from an earlier round.
    for (int preview = 0; preview < 3; ++preview) {
        fx->Green(*a);
        fx->Green(*b);
        fx->Green(*b);  // twice: the first record stands
        fx->Green(*other);
        EXPECT_EQ(Names(*a), std::vector<std::string>{"GreenGhost"});
        // One ghost per slot, so the number of materials on the renderer stays the same. Had the
        // second Green replaced the record, StopGreen would bring back the ghost.
        EXPECT_EQ(Names(*b), (std::vector<std::string>{"GreenGhost", "GreenGhost"}));
        EXPECT_EQ(Names(*other), std::vector<std::string>{"Leaves"});
        EXPECT_TRUE(fx->isGreenBlink);
        fx->StopGreen(*a);
        fx->StopGreen(*b);
        EXPECT_EQ(Names(*a), std::vector<std::string>{"Default"}) << "the level-up material it began with";
        EXPECT_EQ(Names(*b), (std::vector<std::string>{"Default", "Default"}));
        EXPECT_TRUE(fx->tempBeforeGreenItemMaterials.empty()) << "records are dropped on restore";
    }

    for (int preview = 0; preview < 3; ++preview) {
        fx->Blink(a->materials());
        fx->Blink(b->materials());
        EXPECT_TRUE(fx->isBlink);
        // One entry per material slot: one from a and two from b.
        EXPECT_EQ(fx->blinkMaterials.size(), 3u);
        Step(20);
        // The blinking value sits on the renderer's own copy, while the stored "Default" must stay
        // at 0 or other parts using it would blink too.
        EXPECT_GT(a->sharedMaterial()->GetFloat(EffectManager::XZ()), 0.15f);
        EXPECT_EQ(Engine().GetMaterials().Get("Default")->GetFloat(EffectManager::XZ()), 0)
            << "only the blinking copies change";
        fx->StopBlink(*a);
        fx->StopBlink(*b);
        EXPECT_TRUE(fx->blinkMaterials.empty()) << "the list does not grow with every preview";
        // Compares pointers, not names: the renderer must hold the stored material again, as a
        // leftover copy would miss later changes to it.
        EXPECT_EQ(a->sharedMaterial(), Engine().GetMaterials().Get("Default").get());
    }
}

}  // namespace
