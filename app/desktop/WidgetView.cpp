#include "desktop/WidgetView.h"

#include <algorithm>
#include <string>
#include <string_view>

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

// The combined look of the panels on and above a node, up to its canvas.
Look LookOf(const ui::UIRoot& root, engine::Node* node) {
    Look look;
    std::vector<engine::Node*> lists;
    for (engine::Node* n = node; n; n = n->Parent()) {
        auto* drawer = n->GetComponent<ui::Drawer>();
        bool overlay = false;
        if (drawer) {
            for (engine::Node* m = node; m && m != n; m = m->Parent())
                if (m == drawer->Overlay()) overlay = true;
        }
        // Innermost first: each outer panel wraps what lies inside it.
        if (auto* panel = n->GetComponent<ui::Panel>())
            ApplyPanel(*panel, root.RectOf(n), root.ScreenRect(), overlay, look);
        if (n != node && n->GetComponent<ui::ScrollList>()) lists.push_back(n);
        if (n->GetComponent<ui::Canvas>()) break;
    }
    for (engine::Node* list : lists) {
        Look outer = LookOf(root, list);
        ui::Rect r = root.RectOf(list);
        ImVec2 a = outer.Map(r.x, r.y), b = outer.Map(r.x + r.width, r.y + r.height);
        if (outer.clipped) {
            a = {std::max(a.x, outer.clipMin.x), std::max(a.y, outer.clipMin.y)};
            b = {std::min(b.x, outer.clipMax.x), std::min(b.y, outer.clipMax.y)};
        }
        if (!look.clipped) {
            look.clipped = true;
            look.clipMin = a;
            look.clipMax = b;
        } else {
            look.clipMin = {std::max(a.x, look.clipMin.x), std::max(a.y, look.clipMin.y)};
            look.clipMax = {std::min(b.x, look.clipMax.x), std::min(b.y, look.clipMax.y)};
        }
    }
    return look;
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

// A button that cannot be pressed is drawn grey, so that a player sees it before trying.
bool Dimmed(engine::Node* node) {
    auto* button = node->GetComponent<ui::Button>();
    return button && !button->interactable;
}

ui::Color Greyed(ui::Color c) {
    const auto grey = static_cast<uint8_t>((c.r * 30 + c.g * 59 + c.b * 11) / 200 + 40);
    return {grey, grey, grey, c.a};
}

}  // namespace

void WidgetView::Draw(ImDrawList* list, ImVec2 screenSize) {
    auto& root = ui::UIRoot::Of(engine_);
    root.SetScreenSize({screenSize.x, screenSize.y});
    root.ForEachInDrawOrder([&](engine::Node* node) {
        auto* image = node->GetComponent<ui::Image>();
        auto* bar = node->GetComponent<ui::ProgressBar>();
        auto* label = node->GetComponent<ui::Label>();
        if (!image && !bar && !label) return;
        Look look = LookOf(root, node);
        if (look.alpha <= 0 || look.scale <= 0) return;
        ui::Rect r = root.RectOf(node);
        if (look.clipped) list->PushClipRect(look.clipMin, look.clipMax, true);
        ImVec2 a = look.Map(r.x, r.y), b = look.Map(r.x + r.width, r.y + r.height);
        if (bar && bar->enabled()) {
            // No sprite art: a dark track, the filled part in the image's colour (green without one).
            list->AddRectFilled(a, b, ToImColor({40, 40, 40, 200}, look.alpha));
            float f = std::clamp(bar->Fraction(), 0.f, 1.f);
            ui::Color fill = image && image->enabled() ? image->color : ui::Color{90, 200, 90, 255};
            if (f > 0) list->AddRectFilled(a, {a.x + (b.x - a.x) * f, b.y}, ToImColor(fill, look.alpha));
        } else if (image && image->enabled()) {
            list->AddRectFilled(a, b, ToImColor(Dimmed(node) ? Greyed(image->color) : image->color, look.alpha));
        }
        if (label && label->enabled()) {
            // The caption of a disabled button fades with it.
            Look faded = look;
            if (Dimmed(node) || (node->Parent() && Dimmed(node->Parent()))) faded.alpha *= 0.55f;
            DrawLabel(list, *label, r, faded);
        }
        if (look.clipped) list->PopClipRect();
    });
}

bool WidgetView::Hit(ImVec2 p) const { return ui::UIRoot::Of(engine_).HitTest({p.x, p.y}) != nullptr; }

bool WidgetView::PointerDown(ImVec2 p) { return ui::UIRoot::Of(engine_).PointerDown({p.x, p.y}); }

bool WidgetView::PointerUp(ImVec2 p, bool dragged) {
    return ui::UIRoot::Of(engine_).PointerUp({p.x, p.y}, dragged);
}

bool WidgetView::Wheel(ImVec2 p, float notches) {
    constexpr float kNotchPixels = 60;
    for (engine::Node* n = ui::UIRoot::Of(engine_).HitTest({p.x, p.y}); n; n = n->Parent()) {
        if (auto* list = n->GetComponent<ui::ScrollList>()) {
            list->ScrollBy(-notches * kNotchPixels);
            return true;
        }
    }
    return false;
}

}  // namespace desktop
