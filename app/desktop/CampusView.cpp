/*
 * Draws the campus and turns taps on it into game actions, all through one projection built from
 * the ground view's centre and zoom. Prepare regathers the world when its signature changes,
 * stores projection and tint, and paints the overlay; Paint relies on those stored values, so it
 * must follow Prepare. Standing scenery goes into a cached layer that is repainted when
 * projection, light, size or world changes, while figures and previews are drawn anew over it and
 * then partly covered again by what stands in front. Tap refreshes the same data itself and tests
 * targets from the topmost down.
 */
#include "desktop/CampusView.h"

#include "progression/BonusActions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "desktop/ArtCache.h"
#include "desktop/FigureArt.h"
#include "desktop/ItemArt.h"
#include "desktop/Paint.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "foundation/Constant.h"
#include "foundation/Global.h"
#include "foundation/Text.h"
#include "progression/BuildActions.h"
#include "roles/Role.h"
#include "roles/Student.h"
#include "time/TimeManager.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/RoleBase.h"
#include "world/Room.h"
#include "world/TapObject.h"
#include "presentation/EffectManager.h"
#include "specialevents/SpecialEventManager.h"

#include "desktop/CampusViewParts.h"

namespace desktop {

using engine::Vec2;
using engine::Vec3;
using presentation::Footprint;
using presentation::Pose;
using namespace campus;

// --- GroundView ---

presentation::ViewProjection GroundView::Projection() const {
    // A set camera wins: centre and zoom of this view then have no influence on the projection.
    if (camera) return presentation::ViewProjection::FromCamera(*camera);
    // The viewport is taken as twice the screen centre, so a centre of 640, 360 stands for 1280 by
    // 720 pixels.
    return presentation::ViewProjection::Isometric({centerX, 0, centerZ}, pixelsPerUnit, screenCenter.x * 2,
                                                   screenCenter.y * 2);
}

// These helpers build the projection afresh on each call, so they follow changes to the fields at
// once; code that converts many points keeps a copy, as proj_ does.
ImVec2 GroundView::ToScreen(Vec3 p) const { return Im(Projection().ToScreen(p)); }
float GroundView::Depth(Vec3 p) const { return Projection().Depth(p); }
float GroundView::PixelsPerUnit() const { return Projection().pixelsPerUnit; }

// Falls back to the world origin when the screen point has no ground under it. Callers can't tell
// that from a real hit, which is why Tap asks the projection directly.
Vec3 GroundView::GroundPoint(ImVec2 s) const {
    auto g = Projection().GroundPoint({s.x, s.y});
    return g ? *g : Vec3{};
}

// Measures the drag on the ground and moves the centre the opposite way, so the ground follows the
// pointer. Both points must be read before the centre changes, or they would belong to different
// projections.
void GroundView::Pan(ImVec2 d) {
    Vec3 a = GroundPoint(screenCenter), b = GroundPoint({screenCenter.x + d.x, screenCenter.y + d.y});
    centerX -= b.x - a.x;
    centerZ -= b.z - a.z;
}

// Keeps the ground point under the anchor in place: it is looked up at the old scale and at the
// new one, and the centre takes up the difference.
void GroundView::Zoom(float factor, ImVec2 anchor) {
    Vec3 before = GroundPoint(anchor);
    // Clamped before the second lookup, so at either limit the two points agree and the view
    // doesn't drift.
    pixelsPerUnit = std::clamp(pixelsPerUnit * factor, 2.f, 80.f);
    Vec3 after = GroundPoint(anchor);
    centerX += before.x - after.x;
    centerZ += before.z - after.z;
}

// Gives the axis-aligned world box around the eight transformed corners of the mesh's own box; for
// a rotated node it can be larger than the mesh itself. Returns false without a mesh and leaves
// min and max untouched.
bool MeshWorldBox(const engine::Node& node, Vec3& min, Vec3& max) {
    if (!node.mesh) return false;
    Vec3 scale = node.LossyScale();
    Vec3 lo = node.mesh->Min(), hi = node.mesh->Max();
    engine::Quat rot = node.Rotation();
    Vec3 pos = node.Position();
    // Starts inside out, so the first corner replaces both limits.
    min = {1e30f, 1e30f, 1e30f};
    max = {-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the corner: i = 5 is binary 101 and takes hi.x, lo.y,
        // hi.z.
        Vec3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        // Scale first, then rotation, then position; another order would skew or misplace the box.
        Vec3 w = pos + rot * Vec3{c.x * scale.x, c.y * scale.y, c.z * scale.z};
        min = {std::min(min.x, w.x), std::min(min.y, w.y), std::min(min.z, w.z)};
        max = {std::max(max.x, w.x), std::max(max.y, w.y), std::max(max.z, w.z)};
    }
    return true;
}

// --- Frame ---

namespace {

// The marks of special events on screen: the exclamation mark of a bad event, and at each building
// with a good event its dancing figure (with its own mark until the event is answered).
struct EventMark {
    // A plain pointer, good for the moment: the list is rebuilt for each use and not kept between
    // frames.
    engine::Node* node = nullptr;
    Objects::TapObject* tap = nullptr;  // null for a figure whose mark is gone (the buff dances on)
    bool figure = false;
};

// Collects active marks, shared by PaintOverlay and Tap so that what is drawn and what can be
// tapped agree. A figure and its mark carry the same tap object, so hitting either answers the
// same event.
std::vector<EventMark> EventMarks() {
    std::vector<EventMark> out;
    if (SpecialEventManager::HasInstance())
        if (engine::Node* mark = SpecialEventManager::instance().GanTanHao.Get(); mark && mark->ActiveInHierarchy())
            out.push_back({mark, mark->GetComponent<Objects::TapObject>(), false});
    if (!GameManager::HasInstance()) return out;
    for (Objects::Building* b : GameManager::GetInstance()->GetBuildings()) {
        engine::Node* fish = b->SERole();
        if (!fish || !fish->ActiveInHierarchy()) continue;
        engine::Node* mark = fish->Find("Gantanhao");
        // Stays null when the mark is missing or inactive; the figure is still listed and drawn,
        // but Tap passes over it.
        auto* tap = mark && mark->ActiveInHierarchy() ? mark->GetComponent<Objects::TapObject>() : nullptr;
        out.push_back({fish, tap, true});
        if (tap) out.push_back({mark, tap, false});
    }
    return out;
}

// World units by which a mark, but not a figure, is raised above its node. Drawing and hit testing
// must both add it, or taps would miss the circle on screen.
constexpr float kMarkHeight = 1.2f;

}  // namespace

// Must run before Paint in a frame, since it sets the projection and lights that Paint compares
// with those of the cached layer.
void CampusView::Prepare(SDL_Renderer* renderer, ImDrawList* overlay) {
    EnsureArt(renderer);
    if (!gathered_ || WorldSignature() != signature_) Gather();
    proj_ = view_.Projection();
    // The ground, buildings and items darken with the hard materials' night tint, the figures with
    // the half-hard ones'.
    if (EffectManager::HasInstance()) {
        const auto* fx = EffectManager::GetInstance();
        light_ = presentation::TintLight(fx->TintOf(EffectManager::MaterialType::Hard));
        figureLight_ = presentation::TintLight(fx->TintOf(EffectManager::MaterialType::HalfHard));
    }
    // The crowd walks on.
    const float dt = static_cast<float>(engine_.GetTime().deltaTime);
    // Walkers go 1.5 units a second for 3 seconds, then turn a quarter: direction (1, 0) in x and
    // z becomes (0, 1), then (-1, 0), then (0, -1). They thus circle a square of about 4.5 units a
    // side.
    for (auto& w : crowd_) {
        w.pos += w.dir * (1.5f * dt);
        w.left -= dt;
        if (w.left <= 0) {
            w.dir = {-w.dir.z, 0, w.dir.x};
            // Set afresh, not added to, so time beyond the end of a leg is dropped and a long
            // frame causes one turn at most.
            w.left = 3;
        }
    }
    PaintOverlay(overlay);
}

namespace {

// Shared edges count as inside.
bool Inside(const SDL_Rect& r, const SDL_Rect& c) {
    return r.x >= c.x && r.y >= c.y && r.x + r.w <= c.x + c.w && r.y + r.h <= c.y + c.h;
}

// Whether a picture drawn about `r` is wholly hidden (with a margin for what it paints a pixel beyond).
bool Hidden(const SDL_Rect& r, const std::vector<SDL_Rect>& covers) {
    // A single cover has to hold the whole widened rectangle; two that hide it jointly don't
    // count, which costs a needless paint but never a missing picture. A 20 by 20 rectangle at 10,
    // 10 is tested as 24 by 24 at 8, 8.
    const SDL_Rect wide{r.x - 2, r.y - 2, r.w + 4, r.h + 4};
    return std::any_of(covers.begin(), covers.end(), [&](const SDL_Rect& c) { return Inside(wide, c); });
}

// Copies the layer to the screen but for what `cover` hides (the copy is opaque: the same pixels).
void CopyAround(SDL_Renderer* r, SDL_Texture* layer, int w, int h, const SDL_Rect* cover) {
    if (!cover) {
        SDL_RenderCopy(r, layer, nullptr, nullptr);
        return;
    }
    SDL_Rect c{};
    const SDL_Rect all{0, 0, w, h};
    // Clipping to the screen keeps the strip sizes below from going negative; a cover wholly off
    // screen leaves the full copy.
    if (!SDL_IntersectRect(cover, &all, &c)) {
        SDL_RenderCopy(r, layer, nullptr, nullptr);
        return;
    }
    // Full-width strips above and below, then the pieces left and right between them, without
    // overlap. On 100 by 80, a cover of 30 by 40 at 20, 10 leaves 100 by 10, 100 by 30, 20 by 40
    // and 50 by 40.
    const SDL_Rect parts[4] = {{0, 0, w, c.y},
                               {0, c.y + c.h, w, h - c.y - c.h},
                               {0, c.y, c.x, c.h},
                               {c.x + c.w, c.y, w - c.x - c.w, c.h}};
    // A cover touching a screen edge gives an empty strip, which is skipped. Source and target are
    // the same rectangle because the layer has the output's size.
    for (const SDL_Rect& p : parts)
        if (p.w > 0 && p.h > 0) SDL_RenderCopy(r, layer, &p, &p);
}

}  // namespace

void CampusView::Paint(SDL_Renderer* renderer, const std::vector<SDL_Rect>& covers) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    // The layer must match the output pixel for pixel. If creating it fails, the pointer stays
    // null and the next Paint tries again.
    if (!layer_ || layerW_ != ow || layerH_ != oh) {
        if (layer_) SDL_DestroyTexture(layer_);
        layer_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
        layerW_ = ow;
        layerH_ = oh;
        layerValid_ = false;
    }
    const bool layerStale =
        !layerValid_ || !(layerProj_ == proj_) || !(layerLight_ == light_) || layerSignature_ != signature_;
    // Place runs even without a layer: nothing marks the layer valid then, so the pieces are
    // placed anew each frame before being painted directly.
    if (layerStale) Place();
    if (layer_ && layerStale) {
        // The caller's target is put back afterwards, since it need not be the screen itself.
        SDL_Texture* before = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, layer_);
        SDL_SetRenderDrawColor(renderer, 70, 110, 60, 255);
        SDL_RenderClear(renderer);
        PaintStatic(renderer);
        SDL_SetRenderTarget(renderer, before);
        layerProj_ = proj_;
        layerLight_ = light_;
        layerSignature_ = signature_;
        layerValid_ = true;
        ++repaints_;
    }
    // What the UI's opaque panels will hide is not painted (the largest of them for the layer).
    if (layer_) {
        // The layer was cleared opaque, so it can replace the pixels under it without blending.
        SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
        // Passing over the first cover is right for any order of the list; having the largest
        // first just saves the most copying.
        CopyAround(renderer, layer_, ow, oh, covers.empty() ? nullptr : &covers.front());
    } else {
        PaintStatic(renderer);  // no target textures: paint straight away
    }

    // Drawn over the layer instead of into it, so a blinking preview doesn't force the scenery to
    // be repainted.
    PaintPreviews(renderer, covers);

    // Figures back to front; after each, what stands in front of it is painted again over it.
    GatherFigures();
    figuresDrawn_ = 0;
    for (const auto& f : figures_) {
        if (f.rect.x > ow || f.rect.y > oh || f.rect.x + f.rect.w < 0 || f.rect.y + f.rect.h < 0) continue;
        // Counts figures within the output, including those that a panel then hides.
        ++figuresDrawn_;
        if (Hidden(f.rect, covers)) continue;
        PaintFigure(renderer, f);
        // A figure is not one of the pieces, so -1 excludes none of them.
        PaintInFront(renderer, f.rect, Footprint::Around(f.pos, kFigureRadius), -1);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

// Repairs the depth order after something was drawn on top of the finished scenery: pieces that
// belong in front of the footprint are painted again, limited to the rectangle just drawn. The
// screen grid in cells_ narrows the search; self is the index of the piece being drawn, or -1.
void CampusView::PaintInFront(SDL_Renderer* renderer, const SDL_Rect& rect, const Footprint& foot, int self) {
    front_.clear();
    // Cell ranges are cut to the grid, so a rectangle reaching off screen can't index outside
    // cells_.
    int cx0 = std::max(0, rect.x / kCell), cy0 = std::max(0, rect.y / kCell);
    int cx1 = std::min(cellsW_ - 1, (rect.x + rect.w) / kCell), cy1 = std::min(cellsH_ - 1, (rect.y + rect.h) / kCell);
    for (int y = cy0; y <= cy1; ++y)
        for (int x = cx0; x <= cx1; ++x)
            for (int i : cells_[static_cast<size_t>(y * cellsW_ + x)]) {
                const Piece& p = pieces_[static_cast<size_t>(i)];
                // Sharing a cell isn't enough, as cells are coarse; the rectangles themselves must
                // meet.
                if (i == self || !SDL_HasIntersection(&p.rect, &rect)) continue;
                if (presentation::PaintsBefore(foot, p.foot, proj_, false)) front_.push_back(i);
            }
    if (front_.empty()) return;
    // A piece spanning several cells is found more than once. Sorting lets unique drop the repeats
    // and restores the order of pieces_, so 7, 3, 7 becomes 3, 7. That order must run back to
    // front for the repaint to be right.
    std::sort(front_.begin(), front_.end());
    front_.erase(std::unique(front_.begin(), front_.end()), front_.end());
    // Without the clip a repainted piece would spill over figures drawn earlier beside this
    // rectangle.
    SDL_RenderSetClipRect(renderer, &rect);
    for (int i : front_) PaintPiece(renderer, pieces_[static_cast<size_t>(i)]);
    SDL_RenderSetClipRect(renderer, nullptr);
}

// Paints blinking or ghostly items over the scenery, and returns early unless one of the two blink
// flags is set.
void CampusView::PaintPreviews(SDL_Renderer* renderer, const std::vector<SDL_Rect>& covers) {
    if (!EffectManager::HasInstance()) return;
    const auto* fx = EffectManager::GetInstance();
    if (!fx->isBlink && !fx->isGreenBlink) return;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& p = pieces_[i];
        if ((p.kind != Kind::Item && p.kind != Kind::Ghost) || !p.node) continue;
        const auto* item = p.node->GetComponent<Objects::Item>();
        if (!item) continue;
        const auto look = fx->PreviewOf(item->Model());
        if (!look.Any() || Hidden(p.rect, covers)) continue;
        // Something was drawn over the layer, so what stands in front has to be restored; the
        // item's own index keeps it from being painted over its preview.
        if (PaintPreview(renderer, p, look.brighten, look.ghostAlpha))
            PaintInFront(renderer, p.rect, p.foot, static_cast<int>(i));
    }
}

void CampusView::PaintOverlay(ImDrawList* overlay) {
    const float ppu = proj_.pixelsPerUnit;
    // Names grow with the zoom, within what stays readable.
    ImFont* font = ImGui::GetFont();
    const float base = ImGui::GetFontSize();
    auto measure = [&](float size, const std::string& text) {
        return font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
    };
    // Plots and foundations: "+" and the price.
    for (const auto& p : pieces_) {
        if (p.kind != Kind::Plot) continue;
        Vec2 c = proj_.ToScreen({(p.min.x + p.max.x) / 2, 0, (p.min.z + p.max.z) / 2});
        // Grows with the zoom but stays usable at both ends: 18 pixels at 20 pixels per unit, 26
        // from about 29 upwards.
        float rad = std::clamp(ppu * 0.9f, 9.f, 26.f);
        overlay->AddCircleFilled(Im(c), rad, IM_COL32(70, 170, 90, 235), 24);
        overlay->AddCircle(Im(c), rad, IM_COL32(255, 255, 255, 255), 24, 2);
        float arm = rad * 0.5f;
        overlay->AddLine({c.x - arm, c.y}, {c.x + arm, c.y}, IM_COL32(255, 255, 255, 255), 3);
        overlay->AddLine({c.x, c.y - arm}, {c.x, c.y + arm}, IM_COL32(255, 255, 255, 255), 3);
        // Further out the tags would crowd each other, so just the plus sign remains.
        if (ppu >= 6) {
            std::string text = p.label.empty() ? "" : p.label + "  ";
            text += std::to_string(p.level);
            const float fs = std::clamp(ppu * 0.8f, base, base * 1.25f);
            ImVec2 size = measure(fs, text);
            ImVec2 at{c.x - size.x / 2, c.y + rad + 4};
            overlay->AddRectFilled({at.x - 4, at.y - 2}, {at.x + size.x + 4, at.y + size.y + 2}, IM_COL32(40, 60, 40, 190), 4);
            overlay->AddText(font, fs, at, IM_COL32(255, 236, 140, 255), text.c_str());
        }
    }
    // Screen boxes already taken, as left, top, right, bottom. Markers enter first and names after
    // them, so names yield to markers; the plot signs above are not entered.
    std::vector<ImVec4> placed;
    // Staff-lack markers.
    for (const auto& t : tips_) {
        if (!t || !t->ActiveInHierarchy()) continue;
        Vec2 p = proj_.ToScreen(t->Position());
        float rad = std::max(0.6f * ppu, 8.f);
        overlay->AddCircleFilled(Im(p), rad, IM_COL32(230, 40, 40, 255), 16);
        overlay->AddCircle(Im(p), rad, IM_COL32(255, 255, 255, 255), 16, 1.5f);
        ImVec2 size = ImGui::CalcTextSize("!");
        overlay->AddText({p.x - size.x / 2, p.y - size.y / 2}, IM_COL32(255, 255, 255, 255), "!");
        placed.push_back({p.x - rad, p.y - rad, p.x + rad, p.y + rad});
    }
    // The coin pile: a stack of gold coins while it is there to tap.
    for (const auto& pile : piles_) {
        engine::Node* coins = pile ? pile->Find("money") : nullptr;
        if (!coins || !coins->ActiveInHierarchy()) continue;
        Vec2 p = proj_.ToScreen(pile->Position());
        // At 20 pixels per unit rx is 18, ry 9 and step 6.3, which lifts the upper two coins by
        // about 8 pixels.
        const float rx = std::max(0.9f * ppu, 10.f), ry = rx * 0.5f, step = ry * 0.7f;
        // Three coins side by side under two, each a rim, a face and an inner ring.
        const ImVec2 at[] = {{-rx * 0.9f, 0}, {0, 0}, {rx * 0.9f, 0}, {-rx * 0.45f, -step * 1.3f}, {rx * 0.45f, -step * 1.3f}};
        for (const ImVec2& o : at) {
            const ImVec2 c{p.x + o.x, p.y + o.y};
            overlay->AddCircleFilled(c, ry * 1.1f, IM_COL32(200, 140, 10, 255), 20);
            overlay->AddCircleFilled(c, ry * 0.95f, IM_COL32(255, 205, 60, 255), 20);
            overlay->AddCircle(c, ry * 0.6f, IM_COL32(214, 160, 20, 255), 20, 1.5f);
        }
        placed.push_back({p.x - rx * 1.5f, p.y - step * 1.3f - ry * 1.2f, p.x + rx * 1.5f, p.y + ry * 1.2f});
    }
    // Special events: the dancing figure pink, the marks orange.
    for (const auto& m : EventMarks()) {
        Vec3 at = m.node->Position();
        if (!m.figure) at.y += kMarkHeight;
        Vec2 p = proj_.ToScreen(at);
        float rad = std::max(0.7f * ppu, 9.f);
        overlay->AddCircleFilled(Im(p), rad, m.figure ? IM_COL32(255, 120, 160, 255) : IM_COL32(255, 170, 0, 255), 16);
        overlay->AddCircle(Im(p), rad, IM_COL32(255, 255, 255, 255), 16, 1.5f);
        if (!m.figure) {
            ImVec2 size = ImGui::CalcTextSize("!");
            overlay->AddText({p.x - size.x / 2, p.y - size.y / 2}, IM_COL32(255, 255, 255, 255), "!");
        }
        placed.push_back({p.x - rad, p.y - rad, p.x + rad, p.y + rad});
    }
    // Names: buildings from far, rooms nearer, item levels close; one that would overlap a marker or
    // a name already placed gives way.
    for (int rank = 0; rank < 3; ++rank) {
        if ((rank == 1 && ppu < 12) || (rank == 2 && ppu < 24)) continue;
        for (const auto& l : labels_) {
            if (l.rank != rank) continue;
            Vec2 c = proj_.ToScreen(l.at);
            const float fs = std::clamp(ppu * (rank == 0 ? 1.f : 0.7f), base, base * (rank == 0 ? 1.4f : 1.1f));
            ImVec2 size = measure(fs, l.text);
            ImVec4 box{c.x - size.x / 2 - 4, c.y - size.y / 2 - 2, c.x + size.x / 2 + 4, c.y + size.y / 2 + 2};
            auto clashes = [&](const ImVec4& b) {
                for (const auto& o : placed)
                    if (b.x < o.z && o.x < b.z && b.y < o.w && o.y < b.w) return true;
                return false;
            };
            // A building's name moves below what covers it; the others give way.
            if (clashes(box) && rank == 0) {
                float dy = 0;
                for (const auto& o : placed)
                    if (box.x < o.z && o.x < box.z && box.y < o.w && o.y < box.w) dy = std::max(dy, o.w - box.y + 2);
                box.y += dy;
                box.w += dy;
            }
            // Tested again after the move, because the new place may be taken too; then the
            // building's name is dropped as well.
            if (clashes(box)) continue;
            placed.push_back(box);
            ImU32 bg = rank == 0 ? IM_COL32(150, 60, 40, 220) : rank == 1 ? IM_COL32(0, 0, 0, 130) : IM_COL32(230, 180, 40, 230);
            overlay->AddRectFilled({box.x, box.y}, {box.z, box.w}, bg, 4);
            // Placed from the box, not from the projected point, so the text follows a shifted
            // box; 4 and 2 are the padding built into it.
            overlay->AddText(font, fs, {box.x + 4, box.y + 2}, rank == 2 ? IM_COL32(60, 40, 0, 255) : IM_COL32(255, 255, 255, 255),
                             l.text.c_str());
        }
    }
    // Items at work show it: steam over a stove, a washer or a shower while it runs (the others show
    // their user at work).
    const float t = static_cast<float>(engine_.GetTime().time);
    for (const auto& w : watched_) {
        Objects::Item* item = w.item.Get();
        if (!item || !item->IsWorking || item->Lv <= 0) continue;
        const std::string& pic = catalog_.ItemPicture(static_cast<int>(item->id));
        if (pic != "items/stove" && pic != "items/oven" && pic != "items/fryer" && pic != "items/washer" &&
            pic != "items/shower" && pic != "items/bar")
            continue;
        Vec3 lo, hi;
        engine::Node* model = item->Model();
        if (!model || !MeshWorldBox(*model, lo, hi)) continue;
        for (int i = 0; i < 3; ++i) {
            // Three puffs a third of a cycle apart, each cycle lasting 1.25 seconds. At t = 1 the
            // phases are about 0.8, 0.13 and 0.47; a puff rises, widens and fades as its phase
            // nears 1, so its restart at the bottom isn't noticed.
            float phase = std::fmod(t * 0.8f + i / 3.f, 1.f);
            Vec2 p = proj_.ToScreen({(lo.x + hi.x) / 2, hi.y + 0.2f + phase * 1.2f, (lo.z + hi.z) / 2});
            float rad = std::max(2.f, ppu * (0.15f + 0.2f * phase));
            overlay->AddCircleFilled({p.x + std::sin((phase + i) * 6.f) * ppu * 0.15f, p.y}, rad,
                                     IM_COL32(255, 255, 255, static_cast<int>(170 * (1 - phase))), 12);
        }
    }
}

// Centres the view on the built and buildable ground and picks the largest zoom that fits it into
// the given screen rectangle.
void CampusView::FitCampus(ImVec2 min, ImVec2 max) {
    if (!gathered_) Gather();
    Vec3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
    for (const auto& p : pieces_) {
        if (p.kind != Kind::Plot && p.kind != Kind::Floor && p.kind != Kind::Foundation) continue;
        lo = {std::min(lo.x, p.min.x), 0, std::min(lo.z, p.min.z)};
        hi = {std::max(hi.x, p.max.x), 0, std::max(hi.z, p.max.z)};
    }
    // Set before the early return, so the projection has a valid screen middle even when there is
    // no ground to fit.
    view_.screenCenter = {(min.x + max.x) / 2, (min.y + max.y) / 2};
    // The limits are still inside out when no piece matched.
    if (lo.x > hi.x) return;
    view_.centerX = (lo.x + hi.x) / 2;
    view_.centerZ = (lo.z + hi.z) / 2;
    // The campus's diagonal across the screen: x + z spans the width, x - z the height at 2:1.
    float span = ((hi.x - lo.x) + (hi.z - lo.z)) * 0.7072f;
    view_.pixelsPerUnit = std::clamp(std::min((max.x - min.x) / span, 2 * (max.y - min.y) / span), 2.f, 80.f);
}

// --- Picking ---

std::string CampusView::Tap(ImVec2 screen) {
    // A tap may come between frames, so pieces, projection and figures are brought up to date here
    // instead of relying on the last Prepare.
    if (!gathered_ || WorldSignature() != signature_) Gather();
    proj_ = view_.Projection();
    GatherFigures();
    const Vec2 s{screen.x, screen.y};
    // The special events' marks float above everything; a tap on one handles its event.
    for (const auto& m : EventMarks()) {
        if (!m.tap) continue;
        Vec3 at = m.node->Position();
        if (!m.figure) at.y += kMarkHeight;
        Vec2 p = proj_.ToScreen(at);
        // The drawn radius plus 4 pixels of tolerance; keep it in step with PaintOverlay.
        float rad = std::max(0.7f * proj_.pixelsPerUnit, 9.f) + 4;
        if ((s.x - p.x) * (s.x - p.x) + (s.y - p.y) * (s.y - p.y) > rad * rad) continue;
        m.tap->OnTap();
        return "mark " + m.node->Name();
    }
    // The coin pile pays for a tap (as often as it accepts taps).
    for (const auto& pile : piles_) {
        engine::Node* coins = pile ? pile->Find("money") : nullptr;
        if (!coins || !coins->ActiveInHierarchy()) continue;
        Vec2 p = proj_.ToScreen(pile->Position());
        const float rx = std::max(0.9f * proj_.pixelsPerUnit, 10.f) + 4;
        // Reaches further up than down because of the raised second row: at 20 pixels per unit, 35
        // pixels to the sides and up, 22 down.
        if (std::fabs(s.x - p.x) > rx * 1.6f || s.y > p.y + rx || s.y < p.y - rx * 1.6f) continue;
        Actions::TapMoney();
        return "coins " + pile->Name();
    }
    // Figures first, nearest first: they stand in front of what they overlap.
    for (auto it = figures_.rbegin(); it != figures_.rend(); ++it) {
        // Figures without a live node can't be tapped and let the tap through to what is behind
        // them.
        if (!it->node || it->node->IsDestroyed()) continue;
        const SDL_Rect& r = it->rect;
        if (s.x < r.x || s.x > r.x + r.w || s.y < r.y || s.y > r.y + r.h) continue;
        if (auto* student = it->node->GetComponent<Objects::Roles::Student>()) {
            student->OnTap();
            return "student " + it->node->Name();
        }
        // Other roles do nothing but still use up the tap, so the room behind them doesn't react.
        return "role " + it->node->Name();
    }
    auto g = proj_.GroundPoint(s);
    if (!g) return {};
    // Compares x and z alone, so a piece's height plays no part.
    auto inside = [&](const Piece& p) { return g->x >= p.min.x && g->x <= p.max.x && g->z >= p.min.z && g->z <= p.max.z; };
    // Climbs from the node itself through its parents to the first match, or null at the top.
    auto above = [](engine::Node* n, auto pred) -> engine::Node* {
        for (; n; n = n->Parent())
            if (pred(n)) return n;
        return nullptr;
    };
    // A room: by its floor or by what stands in it.
    for (const auto& p : pieces_) {
        if ((p.kind != Kind::Floor && p.kind != Kind::Plot && p.kind != Kind::Foundation) || !p.node || !inside(p))
            continue;
        engine::Node* n = above(p.node.Get(), [](engine::Node* x) { return x->GetComponent<Objects::Room>() != nullptr; });
        auto* room = n ? n->GetComponent<Objects::Room>() : nullptr;
        // A room neither built nor pre-built doesn't take the tap; the search goes on and may end
        // at its building below.
        if (room && (room->IsBuilt || room->IsPreBuilt)) {
            room->OnTap();
            return "room " + n->Name();
        }
    }
    // Reached when no room answered, so on shared ground a room takes precedence over the
    // building.
    for (const auto& p : pieces_) {
        if (p.kind != Kind::Plot || !p.node || !inside(p)) continue;
        engine::Node* n = above(p.node.Get(), [](engine::Node* x) { return x->GetComponent<Objects::Building>() != nullptr; });
        if (auto* b = n ? n->GetComponent<Objects::Building>() : nullptr) {
            b->OnTap();
            return "building " + n->Name();
        }
    }
    return {};
}

}  // namespace desktop
