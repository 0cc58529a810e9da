#include "desktop/WidgetView.h"

#include <cmath>
#include <cstdint>

#include <algorithm>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "desktop/ArtCache.h"
#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"

namespace desktop {

namespace {

namespace ui = engine::ui;

// How the panels above a node (a showing popup, a sliding drawer) move and fade it: a point p is drawn
// at p * scale + shift, sizes are multiplied by scale. Items of a scroll list are clipped to it.
struct Look {
    float alpha = 1;
    float scale = 1;
    ImVec2 shift{0, 0};
    bool clipped = false;
    ImVec2 clipMin{0, 0}, clipMax{0, 0};

    ImVec2 Map(float x, float y) const { return {x * scale + shift.x, y * scale + shift.y}; }
    // Wraps the transform so far in a scale by `s` about `c`, then a move by `off`.
    void Wrap(float s, ImVec2 c, ImVec2 off) {
        scale *= s;
        shift = {shift.x * s + c.x * (1 - s) + off.x, shift.y * s + c.y * (1 - s) + off.y};
    }
};

// The step one panel's animation adds, at its current transition. `overlay`: the node drawn is the
// drawer's overlay, which fades rather than slides.
void ApplyPanel(const ui::Panel& panel, const ui::Rect& r, const ui::Rect& screen, bool overlay, Look& look) {
    // Only a running animation changes the look; an active panel that was never shown draws as it is.
    auto state = panel.GetState();
    if (state != ui::Panel::State::Showing && state != ui::Panel::State::Hiding) return;
    float t = std::clamp(panel.Transition(), 0.f, 1.f);
    ui::Panel::Anim anim = panel.GetState() == ui::Panel::State::Hiding ? panel.hideAnim : panel.showAnim;
    if (overlay && anim == ui::Panel::Anim::Slide) anim = ui::Panel::Anim::Fade;
    switch (anim) {
        case ui::Panel::Anim::Instant:
            break;
        case ui::Panel::Anim::Fade:
            look.alpha *= t;
            break;
        case ui::Panel::Anim::Scale:
            look.alpha *= std::min(1.f, t * 2);
            look.Wrap(t, {r.x + r.width / 2, r.y + r.height / 2}, {0, 0});
            break;
        case ui::Panel::Anim::Slide: {
            ImVec2 off{0, 0};
            float k = 1 - t;
            auto* drawer = dynamic_cast<const ui::Drawer*>(&panel);
            switch (drawer ? drawer->side : ui::Drawer::Side::Right) {
                case ui::Drawer::Side::Left: off.x = -(r.x + r.width) * k; break;
                case ui::Drawer::Side::Right: off.x = (screen.width - r.x) * k; break;
                case ui::Drawer::Side::Top: off.y = -(r.y + r.height) * k; break;
                case ui::Drawer::Side::Bottom: off.y = (screen.height - r.y) * k; break;
            }
            look.Wrap(1, {0, 0}, off);
            break;
        }
    }
}

// What a node inherits from the nodes above it, up to its canvas, as the tree is walked down: the
// combined look of the panels on the way, and whether a button there cannot be pressed now.
struct Inherited {
    Look look;
    // Below a drawer and above its overlay: the look the overlay and what lies in it take instead
    // (it fades where the rest slides).
    const engine::Node* overlay = nullptr;
    Look overlayLook;
    bool faded = false;
};

// `look` with what lies inside it moved by `inner` first.
void Compose(Look& look, const Look& inner) {
    look.alpha *= inner.alpha;
    look.shift = {inner.shift.x * look.scale + look.shift.x, inner.shift.y * look.scale + look.shift.y};
    look.scale *= inner.scale;
}

void Clip(Look& look, ImVec2 a, ImVec2 b) {
    if (!look.clipped) {
        look.clipped = true;
        look.clipMin = a;
        look.clipMax = b;
    } else {
        look.clipMin = {std::max(a.x, look.clipMin.x), std::max(a.y, look.clipMin.y)};
        look.clipMax = {std::min(b.x, look.clipMax.x), std::min(b.y, look.clipMax.y)};
    }
}

// The widget components a node carries, found in one pass over them.
struct Parts {
    const ui::Canvas* canvas = nullptr;
    const ui::Panel* panel = nullptr;
    const ui::Drawer* drawer = nullptr;
    const ui::ScrollList* list = nullptr;
    const ui::Button* button = nullptr;
    const ui::Image* image = nullptr;
    const ui::ProgressBar* bar = nullptr;
    const ui::Label* label = nullptr;
};

enum PartKind : uint8_t {
    kCanvas = 1,
    kPanel = 2,
    kDrawer = 4,
    kList = 8,
    kButton = 16,
    kImage = 32,
    kBar = 64,
    kLabel = 128,
};

// Which widget parts a component is, worked out once for each type: a walk of the tree meets thousands
// of components a frame, and eight casts each would cost more than the drawing that follows.
uint8_t KindsOf(const engine::Component* c) {
    static std::vector<std::pair<const std::type_info*, uint8_t>> known;
    const std::type_info* type = &typeid(*c);
    for (const auto& [t, kinds] : known)
        if (t == type) return kinds;
    uint8_t kinds = 0;
    if (dynamic_cast<const ui::Canvas*>(c)) kinds |= kCanvas;
    if (dynamic_cast<const ui::Panel*>(c)) kinds |= kPanel;
    if (dynamic_cast<const ui::Drawer*>(c)) kinds |= kDrawer;
    if (dynamic_cast<const ui::ScrollList*>(c)) kinds |= kList;
    if (dynamic_cast<const ui::Button*>(c)) kinds |= kButton;
    if (dynamic_cast<const ui::Image*>(c)) kinds |= kImage;
    if (dynamic_cast<const ui::ProgressBar*>(c)) kinds |= kBar;
    if (dynamic_cast<const ui::Label*>(c)) kinds |= kLabel;
    known.emplace_back(type, kinds);
    return kinds;
}

// The first component of the node of each kind, as GetComponent would find it.
template <class T>
void Take(const T*& slot, const engine::Component* c, uint8_t kinds, uint8_t kind) {
    if (!slot && (kinds & kind)) slot = static_cast<const T*>(c);
}

Parts PartsOf(const engine::Node* node) {
    Parts p;
    for (const auto& owned : node->Components()) {
        const engine::Component* c = owned.get();
        if (c->IsDestroyed()) continue;
        const uint8_t kinds = KindsOf(c);
        if (!kinds) continue;
        Take(p.canvas, c, kinds, kCanvas);
        Take(p.panel, c, kinds, kPanel);
        Take(p.drawer, c, kinds, kDrawer);
        Take(p.list, c, kinds, kList);
        Take(p.button, c, kinds, kButton);
        Take(p.image, c, kinds, kImage);
        Take(p.bar, c, kinds, kBar);
        Take(p.label, c, kinds, kLabel);
    }
    return p;
}

ImU32 ToImColor(ui::Color c, float alpha) {
    return IM_COL32(c.r, c.g, c.b, static_cast<int>(c.a * std::clamp(alpha, 0.f, 1.f)));
}

struct Line {
    std::vector<std::pair<const ui::TextRun*, std::string_view>> pieces;
    float width = 0, height = 0;
};

// Runs laid out in lines (broken at '\n'), the block centred in the rect.
void DrawLabel(ImDrawList* list, const ui::Label& label, const ui::Rect& r, const Look& look) {
    ImFont* font = ImGui::GetFont();
    std::vector<ui::TextRun> runs = label.Runs();
    std::vector<Line> lines(1);
    for (const auto& run : runs) {
        float size = (run.size > 0 ? run.size : label.fontSize) * look.scale;
        std::string_view rest = run.text;
        while (true) {
            size_t nl = rest.find('\n');
            std::string_view piece = rest.substr(0, nl);
            if (!piece.empty()) {
                ImVec2 ext = font->CalcTextSizeA(size, 1e9f, 0, piece.data(), piece.data() + piece.size());
                lines.back().pieces.push_back({&run, piece});
                lines.back().width += ext.x;
            }
            lines.back().height = std::max(lines.back().height, size);
            if (nl == std::string_view::npos) break;
            rest.remove_prefix(nl + 1);
            lines.emplace_back();
        }
    }
    float total = 0;
    for (const auto& l : lines) total += l.height;
    ImVec2 a = look.Map(r.x, r.y), b = look.Map(r.x + r.width, r.y + r.height);
    float y = (a.y + b.y - total) / 2;
    for (const auto& l : lines) {
        float x = (a.x + b.x - l.width) / 2;
        for (const auto& [run, piece] : l.pieces) {
            float size = (run->size > 0 ? run->size : label.fontSize) * look.scale;
            ImU32 col = ToImColor(run->color, look.alpha);
            const char* end = piece.data() + piece.size();
            list->AddText(font, size, {x, y + (l.height - size)}, col, piece.data(), end);
            x += font->CalcTextSizeA(size, 1e9f, 0, piece.data(), end).x;
        }
        y += l.height;
    }
}

// A ring inside [a, b]: the whole track, then the filled fraction clockwise from the top.
void DrawRing(ImDrawList* list, ImVec2 a, ImVec2 b, float f, ImU32 track, ImU32 fill) {
    const ImVec2 c{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const float outer = std::min(b.x - a.x, b.y - a.y) / 2;
    const float thick = std::max(2.f, outer * 0.3f), r = outer - thick / 2;
    if (r <= 0) return;
    list->AddCircleFilled(c, outer, IM_COL32(20, 24, 40, (track >> IM_COL32_A_SHIFT) & 0xFF), 24);
    list->AddCircle(c, r, track, 24, thick);
    if (f <= 0) return;
    constexpr float kTop = -1.5707963f, kTurn = 6.2831853f;
    list->PathArcTo(c, r, kTop, kTop + kTurn * f, std::max(6, static_cast<int>(24 * f)));
    list->PathStroke(fill, 0, thick);
}

// A sprite stretched over [a, b], or drawn nine-slice when the image says so.
void DrawSprite(ImDrawList* list, ArtCache& art, const ui::Image& image, ImVec2 a, ImVec2 b, ImU32 col, float scale) {
    const int w = std::max(1, static_cast<int>(std::lround(b.x - a.x)));
    const int h = std::max(1, static_cast<int>(std::lround(b.y - a.y)));
    if (image.sliceCorner <= 0 || image.sliceSource.x <= 2 * image.sliceCorner ||
        image.sliceSource.y <= 2 * image.sliceCorner) {
        if (SDL_Texture* t = art.Picture(image.sprite, w, h)) list->AddImage(t, a, b, {0, 0}, {1, 1}, col);
        return;
    }
    // The picture is rasterised at the size that gives corners of the scaled corner size; its corners
    // are copied as they are, its edges and middle stretch.
    const float corner = std::clamp(std::round(image.sliceCorner * scale), 1.f, std::floor(std::min(w, h) / 2.f));
    const float k = corner / image.sliceCorner;
    const int tw = std::max(static_cast<int>(2 * corner) + 1, static_cast<int>(std::lround(image.sliceSource.x * k)));
    const int th = std::max(static_cast<int>(2 * corner) + 1, static_cast<int>(std::lround(image.sliceSource.y * k)));
    SDL_Texture* t = art.Picture(image.sprite, tw, th);
    if (!t) return;
    const float u[4] = {0, corner / tw, 1 - corner / tw, 1}, v[4] = {0, corner / th, 1 - corner / th, 1};
    const float x[4] = {a.x, a.x + corner, b.x - corner, b.x}, y[4] = {a.y, a.y + corner, b.y - corner, b.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (x[i + 1] > x[i] && y[j + 1] > y[j])
                list->AddImage(t, {x[i], y[j]}, {x[i + 1], y[j + 1]}, {u[i], v[j]}, {u[i + 1], v[j + 1]}, col);
}

// How far a label's text may run out of its rect (it is centred on it, whatever its length).
constexpr float kTextOverrun = 256;

// One node's bar, image and label, in the look it inherits; nothing for one wholly off the screen
// (the heads-up displays of the roles out of view).
void PaintNode(ImDrawList* list, ArtCache* art, const Parts& parts, const ui::Rect& r, const Inherited& from,
               ImVec2 screen) {
    Look look = from.look;
    // A button that cannot be pressed now is drawn faded, with everything on it.
    if (from.faded) look.alpha *= 0.45f;
    if (look.alpha <= 0 || look.scale <= 0) return;
    const ui::Image* image = parts.image;
    const ui::ProgressBar* bar = parts.bar;
    const ui::Label* label = parts.label;
    ImVec2 a = look.Map(r.x, r.y), b = look.Map(r.x + r.width, r.y + r.height);
    const float margin = parts.label && parts.label->enabled() ? kTextOverrun * look.scale : 0;
    if (b.x < -margin || b.y < -margin || a.x > screen.x + margin || a.y > screen.y + margin) return;
    if (look.clipped) list->PushClipRect(look.clipMin, look.clipMax, true);
    if (bar && bar->enabled()) {
        // No sprite art: the track, the filled part in the image's colour (green without one).
        float f = std::clamp(bar->Fraction(), 0.f, 1.f);
        ui::Color fill = image && image->enabled() ? image->color : ui::Color{90, 200, 90, 255};
        if (bar->radial)
            DrawRing(list, a, b, f, ToImColor(bar->track, look.alpha), ToImColor(fill, look.alpha));
        else {
            if (bar->track.a > 0) list->AddRectFilled(a, b, ToImColor(bar->track, look.alpha));
            if (f > 0) list->AddRectFilled(a, {a.x + (b.x - a.x) * f, b.y}, ToImColor(fill, look.alpha));
        }
    } else if (image && image->enabled()) {
        if (!image->sprite.empty() && art)
            DrawSprite(list, *art, *image, a, b, ToImColor(image->color, look.alpha), look.scale);
        else
            list->AddRectFilled(a, b, ToImColor(image->color, look.alpha));
    }
    if (label && label->enabled()) DrawLabel(list, *label, r, look);
    if (look.clipped) list->PopClipRect();
}

}  // namespace

WidgetView::WidgetView(engine::Engine& engine, SDL_Renderer* renderer)
    : engine_(engine), renderer_(renderer) {
    if (renderer_) art_ = std::make_unique<ArtCache>(renderer_, engine_.GetResources(), 24u << 20);
}

WidgetView::~WidgetView() = default;

void WidgetView::Draw(ImDrawList* list, ImVec2 screenSize) {
    auto& root = ui::UIRoot::Of(engine_);
    float shorter = std::min(screenSize.x, screenSize.y);
    scale_ = shorter > 0 ? shorter / kReferenceSide : 1;
    root.SetScreenSize({screenSize.x / scale_, screenSize.y / scale_});
    const ui::Rect screen = root.ScreenRect();
    Inherited top;
    top.look.scale = scale_;  // layout units to window pixels, outermost of all
    // Parents before children, canvases in draw order; each node gets its rect and look from its parent.
    auto visit = [&](auto& self, engine::Node* node, const ui::Rect& parentRect, const Inherited& above) -> void {
        if (!node->ActiveSelf()) return;
        const Parts parts = PartsOf(node);
        const ui::Rect r = root.RectIn(node, parentRect);
        Inherited here = parts.canvas ? top : above;
        if (here.overlay == node) {
            here.look = here.overlayLook;
            here.overlay = nullptr;
        }
        if (parts.panel) {
            Look step;
            ApplyPanel(*parts.panel, r, screen, false, step);
            if (parts.drawer && parts.drawer->Overlay()) {
                Look overlayStep;
                ApplyPanel(*parts.panel, r, screen, true, overlayStep);
                here.overlay = parts.drawer->Overlay();
                here.overlayLook = here.look;
                Compose(here.overlayLook, overlayStep);
            } else if (here.overlay) {
                Compose(here.overlayLook, step);
            }
            Compose(here.look, step);
        }
        if (!parts.canvas && parts.button && !parts.button->interactable) here.faded = true;
        if (parts.image || parts.bar || parts.label) PaintNode(list, art_.get(), parts, r, here, screenSize);
        if (node->ChildCount() == 0) return;
        if (parts.list) {
            // Whatever lies in a scroll list is clipped to it.
            ImVec2 a = here.look.Map(r.x, r.y), b = here.look.Map(r.x + r.width, r.y + r.height);
            if (here.look.clipped) {
                a = {std::max(a.x, here.look.clipMin.x), std::max(a.y, here.look.clipMin.y)};
                b = {std::min(b.x, here.look.clipMax.x), std::min(b.y, here.look.clipMax.y)};
            }
            Clip(here.look, a, b);
            if (here.overlay) Clip(here.overlayLook, a, b);
        }
        for (size_t i = 0; i < node->ChildCount(); ++i) self(self, node->GetChild(i), r, here);
    };
    for (ui::Canvas* c : root.Canvases()) visit(visit, c->GetNode(), screen, top);
}

bool WidgetView::Hit(ImVec2 p) const {
    p = ToLayout(p);
    return ui::UIRoot::Of(engine_).HitTest({p.x, p.y}) != nullptr;
}

bool WidgetView::PointerDown(ImVec2 p) {
    p = ToLayout(p);
    return ui::UIRoot::Of(engine_).PointerDown({p.x, p.y});
}

bool WidgetView::PointerUp(ImVec2 p, bool dragged) {
    p = ToLayout(p);
    return ui::UIRoot::Of(engine_).PointerUp({p.x, p.y}, dragged);
}

bool WidgetView::Wheel(ImVec2 p, float notches) {
    constexpr float kNotchPixels = 60;
    p = ToLayout(p);
    for (engine::Node* n = ui::UIRoot::Of(engine_).HitTest({p.x, p.y}); n; n = n->Parent()) {
        if (auto* list = n->GetComponent<ui::ScrollList>()) {
            list->ScrollBy(-notches * kNotchPixels);
            return true;
        }
    }
    return false;
}

}  // namespace desktop
