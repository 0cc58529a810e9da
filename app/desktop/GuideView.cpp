/*
 * Draws the guide's overlay and turns clicks into guide taps, both only while GuideManager takes
 * touches. Drawing multiplies overlay units by `scale` and tapping divides by it, so both need the
 * same scale for a tap to land on what is shown. The layers go from back to front: mask,
 * principal, dialogue box, hand. Draw only reads the guide's state; input reaches it through
 * OnTap.
 */
#include "desktop/GuideView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "desktop/ArtCache.h"
#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "guide/GuideManager.h"

namespace desktop {

namespace ui = engine::ui;

namespace {

constexpr ImU32 kMask = IM_COL32(0, 0, 0, 150);
// The weaker dimming, for dialogue with no hole to point at.
constexpr ImU32 kLightMask = IM_COL32(0, 0, 0, 100);
constexpr ImU32 kBox = IM_COL32(255, 249, 232, 245);
constexpr ImU32 kBoxEdge = IM_COL32(196, 142, 72, 255);

// The mask over the window with a round clear hole: four bands round the hole's square, and the
// square's corners outside the circle as fans of triangles.
void DrawMask(ImDrawList* list, ImVec2 size, ImVec2 c, float r, ImU32 col) {
    // Whole pixels, so that the pieces meet without a gap.
    c = {std::round(c.x), std::round(c.y)};
    r = std::round(r);
    const ImDrawListFlags flags = list->Flags;
    list->Flags &= ~ImDrawListFlags_AntiAliasedFill;  // no seams between the pieces
    // With the centre at (100, 80) and radius 30, the top band ends at y 50 and the bottom one
    // starts at 110; between them the side bands end at x 70 and start at 130. They do not
    // overlap, since a translucent mask would be darker where it is drawn twice.
    list->AddRectFilled({0, 0}, {size.x, c.y - r}, col);
    list->AddRectFilled({0, c.y + r}, {size.x, size.y}, col);
    list->AddRectFilled({0, c.y - r}, {c.x - r, c.y + r}, col);
    list->AddRectFilled({c.x + r, c.y - r}, {size.x, c.y + r}, col);
    constexpr int kSegments = 12;
    const float pi = 3.14159265f;
    // Y grows downwards, so quarter 0 is the lower right, then lower left, upper left and upper
    // right. Each fan joins the square's corner to 12 arc steps of 7.5 degrees. The chords run
    // slightly inside the circle, which the ring drawn last covers.
    for (int q = 0; q < 4; ++q) {
        const float a0 = q * pi / 2;
        const ImVec2 corner{c.x + (q == 0 || q == 3 ? r : -r), c.y + (q < 2 ? r : -r)};
        for (int i = 0; i < kSegments; ++i) {
            const float t0 = a0 + pi / 2 * i / kSegments, t1 = a0 + pi / 2 * (i + 1) / kSegments;
            list->AddTriangleFilled(corner, {c.x + r * std::cos(t0), c.y + r * std::sin(t0)},
                                    {c.x + r * std::cos(t1), c.y + r * std::sin(t1)}, col);
        }
    }
    // The list belongs to the caller, so its flags are put back.
    list->Flags = flags;
    list->AddCircle(c, r, IM_COL32(255, 220, 120, 220), 48, 3);
}

// The mask with a rectangular clear hole round a control.
void DrawRectMask(ImDrawList* list, ImVec2 size, ImVec2 a, ImVec2 b, ImU32 col) {
    // Rounded once, so that all four bands share the same edges. `a` must be the upper left
    // corner.
    a = {std::round(a.x), std::round(a.y)};
    b = {std::round(b.x), std::round(b.y)};
    list->AddRectFilled({0, 0}, {size.x, a.y}, col);
    list->AddRectFilled({0, b.y}, {size.x, size.y}, col);
    list->AddRectFilled({0, a.y}, {a.x, b.y}, col);
    list->AddRectFilled({b.x, a.y}, {size.x, b.y}, col);
    list->AddRect(a, b, IM_COL32(255, 220, 120, 220), 6, 0, 3);
}

// Bytes in a character, from its first byte: 0xE5 shifted right by 4 is 0xE, so 3. A stray or
// invalid byte counts as 1, so the caller's loop still moves on.
size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
}

// A rich line wrapped into the box, each run in its own colour.
void DrawWrapped(ImDrawList* list, const ui::Label& label, ImVec2 a, ImVec2 b, float scale) {
    ImFont* font = ImGui::GetFont();
    const float size = label.fontSize * scale;
    const float lineHeight = size * 1.35f;
    // The pen position carries over from run to run, so a colour change does not break the line.
    float x = a.x, y = a.y;
    for (const auto& run : label.Runs()) {
        const ImU32 col = IM_COL32(run.color.r, run.color.g, run.color.b, run.color.a);
        const std::string& t = run.text;
        for (size_t i = 0; i < t.size();) {
            // A character cut short at the end of a run is limited to the bytes that are there,
            // which keeps the pointers inside the string.
            const size_t n = std::min(Utf8Length(static_cast<unsigned char>(t[i])), t.size() - i);
            if (t[i] == '\n') {
                x = a.x;
                y += lineHeight;
                i += n;
                continue;
            }
            const float w = font->CalcTextSizeA(size, 1e9f, 0, t.data() + i, t.data() + i + n).x;
            // Breaks before any character that does not fit, not at spaces, which suits Chinese
            // text. From x 10 to 110 with characters 20 wide, five fit exactly and the sixth
            // wraps.
            if (x + w > b.x) {
                x = a.x;
                y += lineHeight;
            }
            // Text may run over the bottom by up to one line height before the rest is dropped.
            if (y + size > b.y + lineHeight) return;
            list->AddText(font, size, {x, y}, col, t.data() + i, t.data() + i + n);
            x += w;
            i += n;
        }
    }
}

ImVec2 Rotated(ImVec2 v, float degrees) {
    // Turned anticlockwise on screen (y down), as the hand's table gives its angles.
    const float a = degrees * 3.14159265f / 180;
    // At 90 degrees (1, 0) becomes (0, -1), which points up on the screen.
    return {v.x * std::cos(a) + v.y * std::sin(a), -v.x * std::sin(a) + v.y * std::cos(a)};
}

}  // namespace

bool GuideTouch::Handle(const SDL_Event& ev, float scale) {
    if (!GuideManager::TakesTouches()) {
        // Forgets a press when the guide lets go, so that its release cannot count as a tap in a
        // later guide.
        pressed_ = false;
        return false;
    }
    constexpr float kTapSlop = 8;  // pixels a click may travel
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT) {
                pressed_ = true;
                start_ = {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
            }
            // Other buttons are swallowed too, but they start no tap.
            return true;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was not seen here is swallowed without a tap.
            if (ev.button.button == SDL_BUTTON_LEFT && pressed_) {
                pressed_ = false;
                const float dx = ev.button.x - start_.x, dy = ev.button.y - start_.y;
                // Compares squares to spare the root: a move of (6, 5) gives 61 and is a tap, (6,
                // 6) gives 72 and is not. The distance is in window pixels, before scaling, and
                // the tap lands where the button was released.
                if (dx * dx + dy * dy <= kTapSlop * kTapSlop && scale > 0)
                    GuideManager::GetInstance()->OnTap({ev.button.x / scale, ev.button.y / scale});
            }
            return true;
        // Motion does not cancel the press; only the distance at release counts, so dragging away
        // and back is still a tap.
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_MULTIGESTURE:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return true;
        default:
            // Other events, such as keys, are left to the caller.
            return false;
    }
}

GuideView::GuideView(engine::Engine& engine, SDL_Renderer* renderer)
    : engine_(engine), art_(std::make_unique<ArtCache>(renderer, engine.GetResources(), 8u << 20)) {}

// Defined here because the header only declares ArtCache, and unique_ptr needs the full type to
// delete it.
GuideView::~GuideView() = default;

void GuideView::Draw(ImDrawList* list, ImVec2 size, float scale) {
    if (!GuideManager::TakesTouches()) return;
    GuideManager* gm = GuideManager::GetInstance();
    auto& root = ui::UIRoot::Of(engine_);
    auto map = [&](engine::Vec2 p) { return ImVec2{p.x * scale, p.y * scale}; };
    auto rectOf = [&](engine::Node* n, ImVec2& a, ImVec2& b) {
        const ui::Rect r = root.RectOf(n);
        a = map({r.x, r.y});
        b = map({r.x + r.width, r.y + r.height});
    };
    // A hole with both half sizes above zero is a rectangle, any other hole is round; without a
    // hole only dialogue dims the window. At scale 2, centre (200, 100) with half size (50, 20)
    // clears (300, 160) to (500, 240).
    const bool talking = gm->Dialog && gm->Dialog->ActiveInHierarchy();
    if (gm->HoleCenter && gm->HoleHalfSize.x > 0 && gm->HoleHalfSize.y > 0)
        DrawRectMask(list, size, map(*gm->HoleCenter - gm->HoleHalfSize), map(*gm->HoleCenter + gm->HoleHalfSize), kMask);
    else if (gm->HoleCenter)
        DrawMask(list, size, map(*gm->HoleCenter), gm->HoleRadius * scale, kMask);
    else if (talking)
        list->AddRectFilled({0, 0}, size, kLightMask);

    ImVec2 a, b;
    if (gm->Model && gm->Model->ActiveInHierarchy()) {
        rectOf(gm->Model, a, b);
        // The picture is asked for in whole window pixels; when there is none, the layer is
        // skipped.
        if (SDL_Texture* t = art_->Picture("guide/principal", static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y)))
            list->AddImage(t, a, b);
    }
    if (talking) {
        rectOf(gm->Dialog, a, b);
        list->AddRectFilled(a, b, kBox, 18 * scale);
        list->AddRect(a, b, kBoxEdge, 18 * scale, 0, 4 * scale);
        if (gm->DialogText)
            if (const auto* label = gm->DialogText->GetComponent<ui::Label>()) {
                ImVec2 ta, tb;
                rectOf(gm->DialogText, ta, tb);
                DrawWrapped(list, *label, ta, tb, scale);
            }
        if (gm->Continue && gm->Continue->ActiveInHierarchy()) {
            rectOf(gm->Continue, a, b);
            // A small down-pointing triangle that bobs.
            const float bob = 3 * scale * std::sin(static_cast<float>(ImGui::GetTime()) * 6);
            list->AddTriangleFilled({a.x, a.y + bob}, {b.x, a.y + bob}, {(a.x + b.x) / 2, b.y + bob}, kBoxEdge);
        }
    }
    if (gm->Finger && gm->Finger->ActiveInHierarchy()) {
        const ImVec2 tip = map(gm->FingerPos);
        const float side = 72 * scale;
        // The picture's fingertip is its top-left corner; the hand turns about it.
        const ImVec2 corners[4] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
        ImVec2 p[4];
        for (int i = 0; i < 4; ++i) {
            const ImVec2 r = Rotated(corners[i], gm->FingerRotation);
            p[i] = {tip.x + r.x, tip.y + r.y};
        }
        if (SDL_Texture* t = art_->Picture("guide/hand", static_cast<int>(side), static_cast<int>(side)))
            list->AddImageQuad(t, p[0], p[1], p[2], p[3]);
    }
}

}  // namespace desktop
