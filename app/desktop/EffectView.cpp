/*
 * Draws the active effects as 2D shapes into an ImGui draw list. DrawEffects walks the objects the
 * effect manager holds active, gathers the particle systems in each one's tree and passes them to
 * DrawSystem, which picks a drawing by the system's shape name. No piece is simulated or stored:
 * each position, size and opacity is worked out anew from the system's progress and a hash of the
 * piece's index, so a frame depends only on the current state.
 */
#include "desktop/EffectView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "presentation/EffectManager.h"

namespace desktop {

namespace {

constexpr float kPi = 3.14159265f;
ImU32 WithAlpha(engine::Color c, float alpha) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255 + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

// A small repeatable scatter per piece, so a burst looks the same every frame.
float Hash(int i, int salt) {
    // Unsigned arithmetic lets the products wrap without undefined behaviour; the low 16 bits give
    // a result from 0 to 1 inclusive.
    unsigned h = static_cast<unsigned>(i) * 2654435761u ^ static_cast<unsigned>(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffff) / 65535.f;
}

float Smooth(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// Maps 0..1 coordinates with y pointing up onto the screen, where y points down: v.y = 0 lands on
// screenMax.y.
ImVec2 Viewport(const EffectProjection& p, engine::Vec3 v) {
    return {p.screenMin.x + v.x * (p.screenMax.x - p.screenMin.x),
            p.screenMax.y - v.y * (p.screenMax.y - p.screenMin.y)};
}

void DrawSystem(ImDrawList* list, const EffectProjection& p, const engine::ParticleSystem& ps) {
    const float t = ps.Progress();
    if (t < 0 || t > 1 || ps.shape == "none") return;
    const engine::Node* node = ps.GetNode();
    const engine::Vec3 at = node->Position();
    // Full until t = 0.6, since Smooth clamps the negative input, then half at 0.8 and gone at 1.
    const float fade = 1 - Smooth((t - 0.6f) / 0.4f);
    const float ppu = p.pixelsPerUnit;
    // At least one piece, as n is a divisor below.
    const int n = std::max(1, ps.count);

    if (ps.shape == "fly") {
        // Pieces leave the screen centre one after another and land on the counter (the parent).
        const engine::Node* parent = node->Parent();
        ImVec2 from = ps.screen ? Viewport(p, at) : p.toScreen(at);
        ImVec2 to = parent ? (ps.screen ? Viewport(p, parent->Position()) : p.toScreen(parent->Position())) : from;
        for (int i = 0; i < n; ++i) {
            // Starts are staggered over the first 0.35 and each flight lasts 0.65: with n = 10 the
            // last piece leaves at 0.315 and lands at 0.965, within the effect's life.
            const float start = 0.35f * i / n;
            const float k = Smooth((t - start) / (1 - 0.35f));
            if (t < start || k >= 1) continue;
            // Up to 80 pixels to either side at the start, shrinking to nothing so that all pieces
            // meet at the target.
            const float spread = (Hash(i, 1) - 0.5f) * 160 * (1 - k);
            ImVec2 q{from.x + (to.x - from.x) * k + spread, from.y + (to.y - from.y) * k - std::sin(k * kPi) * 60 * Hash(i, 2)};
            const float w = ps.size, h = ps.size * 0.55f;
            list->AddRectFilled({q.x - w / 2, q.y - h / 2}, {q.x + w / 2, q.y + h / 2}, WithAlpha(ps.color, 1), 2);
            list->AddRect({q.x - w / 2, q.y - h / 2}, {q.x + w / 2, q.y + h / 2}, IM_COL32(30, 80, 30, 200), 2);
        }
        return;
    }
    if (ps.shape == "glow") {
        ImVec2 c = ps.screen ? Viewport(p, at) : p.toScreen(at);
        const float r = ps.size * (0.6f + 0.6f * std::sin(t * kPi));
        list->AddCircleFilled(c, r, WithAlpha(ps.color, 0.5f * std::sin(t * kPi)), 24);
        list->AddCircle(c, r * 1.2f, WithAlpha(ps.color, std::sin(t * kPi)), 24, 2);
        return;
    }
    if (ps.shape == "coins") {
        for (int i = 0; i < n; ++i) {
            const float dx = (Hash(i, 3) - 0.5f) * 0.8f, dz = (Hash(i, 4) - 0.5f) * 0.4f;
            // Progress runs from 0 to 1, so speed acts here as the greatest height reached, not as
            // a rate per second.
            const float rise = ps.speed * std::clamp(t * (0.7f + 0.3f * Hash(i, 5)), 0.f, 1.f);
            ImVec2 c = p.toScreen({at.x + dx, at.y + 1.6f + rise, at.z + dz});
            const float r = std::max(2.f, ps.size * ppu);
            list->AddCircleFilled(c, r, WithAlpha(ps.color, fade), 12);
            list->AddCircle(c, r, WithAlpha({0.6f, 0.45f, 0.05f, 1}, fade), 12, 1);
        }
        return;
    }
    if (ps.shape == "arc") {
        const engine::Vec3 f = node->Forward();
        const float d = ps.speed * t;
        // The term 4 * 1.5 * t * (1 - t) is a parabola: 0 at both ends and 1.5 at t = 0.5.
        ImVec2 c = p.toScreen({at.x + f.x * d, at.y + 1 + 4 * 1.5f * t * (1 - t), at.z + f.z * d});
        list->AddCircleFilled(c, std::max(2.f, ps.size * ppu), WithAlpha(ps.color, 1), 12);
        return;
    }
    // "puff": blobs thrown out in a ring, growing and fading.
    for (int i = 0; i < n; ++i) {
        // Each piece stays in its own slice of the circle: with n = 4, piece 1 falls between 90
        // and 180 degrees.
        const float a = 2 * kPi * (i + Hash(i, 6)) / n;
        const float d = ps.speed * 0.5f * Smooth(t) * (0.6f + 0.4f * Hash(i, 7));
        ImVec2 c = p.toScreen({at.x + std::cos(a) * d, at.y + 0.5f + t * 0.8f, at.z + std::sin(a) * d * 0.6f});
        const float r = std::max(2.f, ps.size * ppu * (0.3f + 0.5f * t));
        list->AddCircleFilled(c, r, WithAlpha(ps.color, fade * 0.8f), 12);
    }
}

}  // namespace

void DrawEffects(engine::Engine& engine, ImDrawList* list, const EffectProjection& projection) {
    if (!EffectManager::HasInstance() || !list) return;
    static std::vector<engine::ParticleSystem*> systems;
    EffectManager::GetInstance()->ForEachActive([&](engine::Node* object) {
        systems.clear();
        object->GetComponentsInChildren(systems);
        for (auto* ps : systems) DrawSystem(list, projection, *ps);
    });
}

}  // namespace desktop
