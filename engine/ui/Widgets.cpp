/*
 * Computes widget rects, finds what a point touches, and runs buttons, toggles, lists, panels and
 * the popup queue. Rects are worked out on demand from the canvas down; a hit test walks active
 * nodes in draw order and keeps the last match, and a press climbs from there to the nearest
 * button or toggle. Panels go through Hidden, Showing, Shown and Hiding, with Update moving the
 * transition and handlers run at each change. A popup that finishes hiding reports to UIRoot,
 * which may then show the next queued one.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"

namespace engine::ui {

namespace {

// Only an absent key gives the fallback; a malformed value such as [1] or [1, "2"] throws.
Vec2 ReadVec2(const nlohmann::json& fields, const char* key, Vec2 fallback) {
    auto it = fields.find(key);
    if (it == fields.end()) return fallback;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw std::runtime_error(std::string("\"") + key + "\" expects [x, y]");
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast matters: tolower is undefined for a negative char.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
bool ParseColor(std::string_view s, Color& out) {
    // The rich-text colour names the screens' texts use, besides "#rrggbb[aa]".
    static constexpr struct {
        std::string_view name;
        Color color;
    } named[] = {{"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},    {"red", {255, 0, 0, 255}},
                 {"green", {0, 128, 0, 255}},     {"blue", {0, 0, 255, 255}},   {"yellow", {255, 255, 0, 255}},
                 {"grey", {128, 128, 128, 255}},  {"gray", {128, 128, 128, 255}}};
    for (const auto& n : named)
        if (s == n.name) {
            out = n.color;
            return true;
        }
    // The length check also keeps the loop below within the string.
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    uint8_t v[4] = {0, 0, 0, 255};
    // Takes two digits per step after the '#': "#1080ff" gives 16, 128, 255, and the alpha keeps
    // its preset 255. `out` is written only once every digit has been read.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        v[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

Color ReadColor(const nlohmann::json& fields, Color fallback) {
    auto it = fields.find("color");
    if (it == fields.end()) return fallback;
    Color c;
    if (!it->is_string() || !ParseColor(it->get<std::string>(), c))
        throw std::runtime_error("\"color\" expects \"#rrggbb\" or \"#rrggbbaa\"");
    return c;
}

bool IEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A handler added while these run is first called in the next round.
template <class F>
void RunAll(const std::vector<F>& handlers) {
    auto copy = handlers;  // handlers may add handlers
    for (auto& h : copy) h();
}

// Buttons count even when not interactable, so they still catch the touch and keep it from what
// lies beneath. A disabled component does not count.
bool IsHitTarget(const Node* n) {
    if (auto* r = n->GetComponent<UIRect>(); r && r->enabled() && r->raycastTarget) return true;
    if (auto* b = n->GetComponent<Button>(); b && b->enabled()) return true;
    if (auto* t = n->GetComponent<Toggle>(); t && t->enabled()) return true;
    if (auto* s = n->GetComponent<ScrollList>(); s && s->enabled()) return true;
    if (auto* i = n->GetComponent<Image>(); i && i->enabled() && i->raycastTarget) return true;
    return false;
}

// The rect of `n` inside the rect of its parent.
Rect ApplyLayout(const Node* n, Rect parent) {
    Rect r = parent;
    if (auto* ur = n->GetComponent<UIRect>()) {
        // Anchors are fractions of the parent and offsets are added to them. With a parent at x
        // 100 and width 400, anchors 0 and 1 and offsets 10 and -10 give 110 to 490, a width of
        // 380. Crossed edges give a size of 0, not a negative one.
        float x0 = parent.x + ur->anchorMin.x * parent.width + ur->offsetMin.x;
        float y0 = parent.y + ur->anchorMin.y * parent.height + ur->offsetMin.y;
        float x1 = parent.x + ur->anchorMax.x * parent.width + ur->offsetMax.x;
        float y1 = parent.y + ur->anchorMax.y * parent.height + ur->offsetMax.y;
        r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    if (auto* d = n->GetComponent<Drawer>()) {
        // The drawer slides by its own size: 300 wide at transition 0.25, a left one sits 225
        // further left. Its children are laid out in the moved rect and follow it.
        float hidden = 1 - d->Transition();
        switch (d->side) {
            case Drawer::Side::Left:
                r.x -= hidden * r.width;
                break;
            case Drawer::Side::Right:
                r.x += hidden * r.width;
                break;
            case Drawer::Side::Top:
                r.y -= hidden * r.height;
                break;
            case Drawer::Side::Bottom:
                r.y += hidden * r.height;
                break;
        }
    }
    return r;
}

Panel::Anim ReadAnim(const nlohmann::json& fields, const char* key, Panel::Anim fallback) {
    auto it = fields.find(key);
    if (it == fields.end()) return fallback;
    // A value that is not a string becomes empty and so ends in the throw below. Names must match
    // in case.
    std::string s = it->is_string() ? it->get<std::string>() : "";
    if (s == "Instant") return Panel::Anim::Instant;
    if (s == "Fade") return Panel::Anim::Fade;
    if (s == "Scale") return Panel::Anim::Scale;
    if (s == "Slide") return Panel::Anim::Slide;
    throw std::runtime_error(std::string("\"") + key + "\" expects Instant, Fade, Scale or Slide");
}

}  // namespace

// ---- layout

void UIRect::SetBox(Vec2 anchor, Vec2 size, Vec2 pos) {
    // The anchor is also the pivot of the box. Anchor 0.5 with size 200 and pos 0 gives offsets
    // -100 and 100, centred; anchor 1 gives -200 and 0, ending at the parent's far edge.
    anchorMin = anchorMax = anchor;
    offsetMin = {pos.x - size.x * anchor.x, pos.y - size.y * anchor.y};
    offsetMax = offsetMin + size;
}

void UIRect::Deserialize(const nlohmann::json& fields) {
    // "size" selects the box form, in which a missing anchor means the centre and the four
    // separate anchor and offset fields are not read.
    if (fields.contains("size")) {
        SetBox(ReadVec2(fields, "anchor", {0.5f, 0.5f}), ReadVec2(fields, "size", {}),
               ReadVec2(fields, "pos", {}));
    } else {
        anchorMin = ReadVec2(fields, "anchorMin", anchorMin);
        anchorMax = ReadVec2(fields, "anchorMax", anchorMax);
        offsetMin = ReadVec2(fields, "offsetMin", offsetMin);
        offsetMax = ReadVec2(fields, "offsetMax", offsetMax);
    }
    raycastTarget = fields.value("raycast", raycastTarget);
}

void Canvas::Deserialize(const nlohmann::json& fields) {
    sortOrder = fields.value("sortOrder", sortOrder);
}

void Canvas::Awake() {
    // Canvases() lists registered canvases, so a canvas takes part in drawing order and hit tests
    // from here on.
    UIRoot::Of(GetEngine()).AddCanvas(this);
}

// ---- text

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, float baseSize) {
    std::vector<TextRun> runs;
    // Open tags are kept as stacks, one for colours and one for sizes, so the two may overlap. The
    // base entry is never popped; a closing tag with nothing to close stays as text.
    std::vector<Color> colors{baseColor};
    std::vector<float> sizes{baseSize};
    std::string pending;
    // Has to run before a stack changes, so that the pending text gets the style it was read
    // under. Neighbours of equal style are merged: "a<color=red></color>b" becomes one run, "ab".
    auto flush = [&] {
        if (pending.empty()) return;
        TextRun run{std::move(pending), colors.back(), sizes.back()};
        // A moved-from string has no specified content, so it is cleared before reuse.
        pending.clear();
        if (!runs.empty() && runs.back().color == run.color && runs.back().size == run.size)
            runs.back().text += run.text;
        else
            runs.push_back(std::move(run));
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                size_t eq = tag.find('=');
                std::string_view key = tag.substr(0, eq),
                                 value = eq == std::string_view::npos ? "" : tag.substr(eq + 1);
                bool taken = false;
                if (eq != std::string_view::npos && IEquals(key, "color")) {
                    Color c;
                    if (ParseColor(value, c)) {
                        flush();
                        colors.push_back(c);
                        taken = true;
                    }
                } else if (eq != std::string_view::npos && IEquals(key, "size")) {
                    // strtof needs a terminated string, which a string_view does not promise.
                    std::string v(value);
                    char* end = nullptr;
                    float s = std::strtof(v.c_str(), &end);
                    // The whole value must be a positive number: "12px" or "0" leaves the tag as
                    // text.
                    if (!v.empty() && end == v.c_str() + v.size() && s > 0) {
                        flush();
                        sizes.push_back(s);
                        taken = true;
                    }
                } else if (IEquals(tag, "/color") && colors.size() > 1) {
                    flush();
                    colors.pop_back();
                    taken = true;
                } else if (IEquals(tag, "/size") && sizes.size() > 1) {
                    flush();
                    sizes.pop_back();
                    taken = true;
                }
                if (taken) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Also reached by a '<' that opens no accepted tag. Just that one character is added, so a
        // real tag further on is still found.
        pending += text[i++];
    }
    flush();
    return runs;
}

std::string Label::PlainText() const {
    std::string out;
    for (auto& r : Runs()) out += r.text;
    return out;
}

void Label::Deserialize(const nlohmann::json& fields) {
    text = fields.value("text", text);
    fontSize = fields.value("fontSize", fontSize);
    color = ReadColor(fields, color);
}

void Image::Deserialize(const nlohmann::json& fields) {
    sprite = fields.value("sprite", sprite);
    color = ReadColor(fields, color);
    raycastTarget = fields.value("raycast", raycastTarget);
    nativeSize = fields.value("nativeSize", nativeSize);
    // A slice that is not an object, or a size that is not two numbers, is skipped and the current
    // values stay.
    if (auto it = fields.find("slice"); it != fields.end() && it->is_object()) {
        const auto& size = it->value("size", nlohmann::json::array());
        if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number())
            sliceSource = {size[0].get<float>(), size[1].get<float>()};
        sliceCorner = it->value("corner", sliceCorner);
    }
}

// ---- progress bar

void ProgressBar::Deserialize(const nlohmann::json& fields) {
    minValue = fields.value("min", minValue);
    maxValue = fields.value("max", maxValue);
    value_ = target_ = fields.value("value", value_);
    radial = fields.value("radial", radial);
    if (auto it = fields.find("track"); it != fields.end() && it->is_string()) track = HexColor(it->get<std::string>(), track);
}

// Unscaled time keeps the animation independent of the game's time scale. A bar without a node
// reads 0.
double ProgressBar::Now() const { return GetNode() ? GetEngine().GetTime().unscaledTime : 0; }

// Computed from the clock on each call, so no per-frame update is needed: from 20 to 60 over 2 s,
// after 0.5 s, gives 30.
float ProgressBar::Value() const {
    if (duration_ <= 0) return value_;
    const double t = Elapsed() / duration_;
    return t >= 1 ? target_ : from_ + (target_ - from_) * static_cast<float>(t);
}

// A range of 10 to 30 with value 15 gives 0.25; an empty or reversed range gives 0.
float ProgressBar::Fraction() const {
    float range = maxValue - minValue;
    return range > 0 ? (Value() - minValue) / range : 0;
}

void ProgressBar::SetValue(float target, float animSeconds) {
    // std::clamp requires minValue not to exceed maxValue.
    target = std::clamp(target, minValue, maxValue);
    if (animSeconds <= 0) {
        value_ = target_ = target;
        duration_ = 0;
        return;
    }
    // Starts from the value on show, so a new target in mid-animation causes no jump. Value()
    // depends on the old target and duration, hence it is read before they change.
    from_ = value_ = Value();
    target_ = target;
    duration_ = animSeconds;
    elapsed_ = 0;
    since_ = Now();
}

void ProgressBar::OnEnable() {
    running_ = true;
    since_ = Now();
}

void ProgressBar::OnDisable() {
    // Keeps the time run so far; OnEnable takes a new starting time. An animation that is already
    // over is settled on its target.
    elapsed_ = Elapsed();
    running_ = false;
    if (duration_ > 0 && elapsed_ >= duration_) {
        value_ = target_;
        duration_ = 0;
    }
}

// ---- buttons and toggles

bool Button::Press() {
    if (!IsActiveAndEnabled() || !interactable) return false;
    RunAll(onClick);
    return true;
}

void Button::Deserialize(const nlohmann::json& fields) {
    interactable = fields.value("interactable", interactable);
}

ToggleGroup* Toggle::Group() const {
    // Looks at the direct parent only, the counterpart of Toggles(), which lists direct children.
    Node* parent = GetNode()->Parent();
    return parent ? parent->GetComponent<ToggleGroup>() : nullptr;
}

void Toggle::SetIsOn(bool on, bool notify) {
    // An unchanged state runs no handlers. Switching the others off passes false, which skips the
    // group loop, so the recursion stops there.
    if (on == isOn_) return;
    // Set before the others are switched off. With A on and B pressed, A's handlers run first and
    // already find B on.
    isOn_ = on;
    if (on)
        if (ToggleGroup* g = Group())
            for (Toggle* other : g->Toggles())
                if (other != this) other->SetIsOn(false, notify);
    if (notify) {
        auto copy = onValueChanged;
        for (auto& h : copy) h(on);
    }
}

bool Toggle::Press() {
    if (!IsActiveAndEnabled() || !interactable) return false;
    ToggleGroup* g = Group();
    // True because the press was taken, though nothing changes.
    if (isOn_ && g && !g->allowSwitchOff) return true;  // a group always keeps one on
    SetIsOn(!isOn_);
    return true;
}

void Toggle::Deserialize(const nlohmann::json& fields) {
    interactable = fields.value("interactable", interactable);
    // Set directly: no handlers run and no other toggle of the group is switched off.
    isOn_ = fields.value("isOn", isOn_);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (auto& ch : GetNode()->Children())
        if (auto* t = ch->GetComponent<Toggle>()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : Toggles())
        if (t->IsOn()) return t;
    return nullptr;
}

void ToggleGroup::Deserialize(const nlohmann::json& fields) {
    allowSwitchOff = fields.value("allowSwitchOff", allowSwitchOff);
}

// The nearest button or toggle decides alone: if it is disabled, the press fails and is not passed
// further up. A label inside a button thus presses the button.
bool PressNode(Node* node) {
    for (Node* n = node; n; n = n->Parent()) {
        if (auto* b = n->GetComponent<Button>()) return b->Press();
        if (auto* t = n->GetComponent<Toggle>()) return t->Press();
        // Checked last, so a button on the canvas node itself still counts.
        if (n->GetComponent<Canvas>()) break;
    }
    return false;
}

// ---- scrolling list

float ScrollList::ContentHeight() const {
    // Inactive children take no room. Three active ones of height 40 with spacing 5 need 130.
    int n = 0;
    for (auto& ch : GetNode()->Children()) n += ch->ActiveSelf() ? 1 : 0;
    return n == 0 ? 0 : n * itemHeight + (n - 1) * spacing;
}

float ScrollList::MaxScroll() const {
    // Content shorter than the list gives 0, so such a list cannot scroll.
    return std::max(0.f, ContentHeight() - UIRoot::Of(GetEngine()).RectOf(GetNode()).height);
}

void ScrollList::ScrollBy(float dy) {
    scroll_ = std::clamp(scroll_ + dy, 0.f, MaxScroll());
    Layout();
}

void ScrollList::Layout() {
    // Clamped again because children may have been removed or hidden since the last scroll.
    scroll_ = std::clamp(scroll_, 0.f, MaxScroll());
    float y = 0;
    for (auto& ch : GetNode()->Children()) {
        if (!ch->ActiveSelf()) continue;
        auto* r = ch->GetComponent<UIRect>();
        if (!r) r = ch->AddComponent<UIRect>();
        // Both anchors lie on the top edge and span the full width, so the offsets alone place the
        // row. With height 40, spacing 5 and scroll 10, the second row runs from 35 to 75.
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 0};
        r->offsetMin = {0, y - scroll_};
        r->offsetMax = {0, y + itemHeight - scroll_};
        y += itemHeight + spacing;
    }
}

void ScrollList::Deserialize(const nlohmann::json& fields) {
    itemHeight = fields.value("itemHeight", itemHeight);
    spacing = fields.value("spacing", spacing);
}

// ---- panels

void Panel::ReadPanelFields(const nlohmann::json& fields) {
    viewName = fields.value("viewName", viewName);
    showAnim = ReadAnim(fields, "showAnim", showAnim);
    hideAnim = ReadAnim(fields, "hideAnim", hideAnim);
    showDuration = fields.value("showDuration", showDuration);
    hideDuration = fields.value("hideDuration", hideDuration);
}

void Panel::Show(bool instant) {
    Node* node = GetNode();
    // Comes before the state checks, so showing a panel that is already shown still raises it.
    node->SetSiblingIndex(1 << 30);  // the last shown lies on top
    if (state_ == State::Shown) return;
    if (state_ == State::Showing) {
        if (instant) FinishShow();
        return;
    }
    node->SetActive(true);
    // Set before the handlers: one that calls Hide then takes effect, and FinishShow does nothing
    // afterwards. `transition_` is left alone, so a panel caught hiding at 0.4 opens again from
    // 0.4.
    state_ = State::Showing;
    RunAll(onShowStart);
    // Finishing at once for a duration of 0 also keeps Update from dividing by it.
    if (instant || showAnim == Anim::Instant || showDuration <= 0) FinishShow();
}

void Panel::Hide(bool instant) {
    if (state_ == State::Hidden) return;
    if (state_ != State::Hiding) {
        state_ = State::Hiding;
        RunAll(onHideStart);
    }
    // The state is tested again because an onHideStart handler may have called Show. A second Hide
    // with `instant` cuts the animation short without running onHideStart again.
    if (state_ == State::Hiding && (instant || hideAnim == Anim::Instant || hideDuration <= 0)) FinishHide();
}

void Panel::FinishShow() {
    if (state_ != State::Showing) return;
    state_ = State::Shown;
    transition_ = 1;
    RunAll(onShowFinish);
}

void Panel::FinishHide() {
    if (state_ != State::Hiding) return;
    state_ = State::Hidden;
    transition_ = 0;
    GetNode()->SetActive(false);
    // Before the handlers, so for a popup the queue has already moved on when onHideFinish runs.
    OnHidden();
    RunAll(onHideFinish);
}

void Panel::Update() {
    float dt = GetEngine().GetTime().unscaledDeltaTime;
    if (state_ == State::Showing) {
        // With a duration of 0.5 and a frame of 0.1 s, the transition gains 0.2.
        transition_ = std::min(1.f, transition_ + dt / showDuration);
        if (transition_ >= 1) FinishShow();
    } else if (state_ == State::Hiding) {
        transition_ = std::max(0.f, transition_ - dt / hideDuration);
        if (transition_ <= 0) FinishHide();
    }
}

void View::Deserialize(const nlohmann::json& fields) {
    ReadPanelFields(fields);
}

void Popup::Deserialize(const nlohmann::json& fields) {
    ReadPanelFields(fields);
    useQueue = fields.value("useQueue", useQueue);
}

void Popup::OnHidden() {
    UIRoot::Of(GetEngine()).PopupHidden(this);
}

Node* Drawer::Overlay() const {
    return overlayPath_.empty() ? nullptr : GetNode()->Find(overlayPath_);
}

void Drawer::Deserialize(const nlohmann::json& fields) {
    ReadPanelFields(fields);
    overlayPath_ = fields.value("overlay", overlayPath_);
    // An absent "side" means Right, whatever the drawer had before; the other fields keep their
    // current value.
    std::string s = fields.value("side", std::string("Right"));
    if (s == "Left")
        side = Side::Left;
    else if (s == "Right")
        side = Side::Right;
    else if (s == "Top")
        side = Side::Top;
    else if (s == "Bottom")
        side = Side::Bottom;
    else
        throw std::runtime_error("\"side\" expects Left, Right, Top or Bottom");
}

void Drawer::Awake() {
    // The overlay covers the screen from the moment the drawer starts opening until it starts closing.
    auto setOverlay = [this](bool on) {
        if (Node* o = Overlay()) o->SetActive(on);
    };
    onShowStart.push_back([setOverlay] { setOverlay(true); });
    onHideStart.push_back([setOverlay] { setOverlay(false); });
    // The handlers act on later changes only, so the overlay is matched to the present state here.
    setOverlay(IsShowing());
}

// ---- the widget system

UIRoot& UIRoot::Of(Engine& engine) {
    static Engine* cachedEngine = nullptr;
    static Ref<UIRoot> cached;
    // The Ref turns empty when the root is destroyed, and another engine fails the first test;
    // both lead to a new search.
    if (cachedEngine == &engine && cached) return *cached;
    UIRoot* root = engine.FindObjectOfType<UIRoot>(true);
    if (!root) {
        Node* node = engine.CreateNode("UIRoot");
        engine.DontDestroyOnLoad(node);
        root = node->AddComponent<UIRoot>();
    }
    cachedEngine = &engine;
    cached = root;
    return *root;
}

void UIRoot::Awake() {}

Rect UIRoot::RectOf(const Node* node) const {
    if (!node) return ScreenRect();
    // Recursion stops at the nearest canvas, which fills the screen; a UIRect on the canvas node
    // itself has no effect.
    if (!node->Parent() || node->GetComponent<Canvas>()) return ScreenRect();
    return ApplyLayout(node, RectOf(node->Parent()));
}

// Same result as RectOf when `parent` is the parent's rect; a tree walk passes it down and avoids
// climbing again for every node.
Rect UIRoot::RectIn(const Node* node, const Rect& parent) const {
    if (!node->Parent() || node->GetComponent<Canvas>()) return ScreenRect();
    return ApplyLayout(node, parent);
}

void UIRoot::AddCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    canvases_.emplace_back(canvas);
}

std::vector<Canvas*> UIRoot::Canvases() const {
    std::vector<Canvas*> out;
    for (auto& c : canvases_)
        if (c && c->enabled() && c->GetNode()->ActiveInHierarchy()) out.push_back(c.Get());
    // Stable, so canvases of equal sortOrder keep the order they registered in, the later one on
    // top.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void UIRoot::ForEachInDrawOrder(const std::function<void(Node*)>& fn) const {
    std::function<void(Node*)> visit = [&](Node* n) {
        // An inactive node hides its whole subtree.
        if (!n->ActiveSelf()) return;
        fn(n);
        for (size_t i = 0; i < n->ChildCount(); ++i) visit(n->GetChild(i));
    };
    for (Canvas* c : Canvases()) visit(c->GetNode());
}

Node* UIRoot::HitTest(Vec2 point) const {
    Node* hit = nullptr;
    std::function<void(Node*, Rect)> visit = [&](Node* n, Rect parent) {
        if (!n->ActiveSelf()) return;
        Rect r = RectIn(n, parent);
        // Children are visited even when the point is outside their parent, so a child that sticks
        // out can be hit.
        if (IsHitTarget(n) && r.Contains(point)) hit = n;  // later in draw order lies on top
        for (size_t i = 0; i < n->ChildCount(); ++i) visit(n->GetChild(i), r);
    };
    for (Canvas* c : Canvases()) visit(c->GetNode(), ScreenRect());
    return hit;
}

Node* UIRoot::PopupCanvas() {
    // Tries the remembered node, then a child of that name, and creates one only if both are
    // missing.
    if (popupCanvas_) return popupCanvas_.Get();
    Node* n = GetNode()->Find("Popups");
    if (!n) {
        n = GetEngine().CreateNode("Popups", GetNode());
        n->AddComponent<Canvas>()->sortOrder = 100;
    }
    popupCanvas_ = n;
    return n;
}

Node* UIRoot::InstantiateTemplate(const std::string& name, Node* parent) {
    std::string path = "ui/" + name;
    auto& engine = GetEngine();
    if (!engine.GetResources().Exists(path)) {
        Log::Warning("UI template \"{}\" not found", name);
        return nullptr;
    }
    return engine.InstantiatePrefab(path, parent ? parent : PopupCanvas());
}

Popup* UIRoot::CreatePopup(const std::string& name) {
    Node* n = InstantiateTemplate(name);
    if (!n) return nullptr;
    auto* popup = n->GetComponent<Popup>();
    if (!popup) {
        Log::Warning("UI template \"{}\" is not a popup", name);
        // Removes the instance so that a template without a Popup on its top node leaves nothing
        // on the canvas.
        GetEngine().DestroyImmediate(n);
        return nullptr;
    }
    n->SetName(name + "(Clone)");
    n->SetActive(false);  // shown on request
    return popup;
}

void UIRoot::ShowPopup(Popup* popup, bool queued, bool instant) {
    if (!popup) return;
    if (!queued) {
        popup->Show(instant);
        return;
    }
    // The current popup is not queued again; Show raises it or carries on its animation. One
    // already waiting keeps its place and its first `instant`.
    if (queueCurrent_ == popup) {
        popup->Show(instant);
        return;
    }
    for (auto& q : queue_)
        if (q.popup == popup) return;
    queue_.push_back({popup, instant});
    if (!queueCurrent_) ShowNextQueued();
}

void UIRoot::ShowNextQueued() {
    queueCurrent_ = nullptr;
    while (!queue_.empty()) {
        Queued next = queue_.front();
        queue_.pop_front();
        // Destroyed while it was waiting.
        if (!next.popup) continue;
        // Set before Show, and after the entry has left the queue: a handler may hide the popup at
        // once, and PopupHidden must then recognise it as the current one.
        queueCurrent_ = next.popup;
        next.popup->Show(next.instant);
        return;
    }
}

void UIRoot::LateUpdate() {
    // The queued popup on screen was destroyed instead of hidden: let the next one through.
    if (!queueCurrent_ && !queue_.empty()) ShowNextQueued();
}

void UIRoot::PopupHidden(Popup* popup) {
    // Hiding a popup also cancels its waiting request. If a different queued popup is on screen,
    // the queue does not advance.
    std::erase_if(queue_, [&](const Queued& q) { return !q.popup || q.popup == popup; });
    if (queueCurrent_.Get() != popup && queueCurrent_) return;
    ShowNextQueued();
}

bool UIRoot::PointerDown(Vec2 point) {
    Node* hit = HitTest(point);
    // Kept as a Ref: if the node is destroyed before the release, PointerUp finds nothing and
    // returns false.
    touched_ = hit;
    return hit != nullptr;
}

bool UIRoot::PointerUp(Vec2 point, bool dragged) {
    Node* pressed = touched_.Get();
    touched_ = nullptr;
    if (!pressed) return false;
    // Presses only when released over the same node without dragging. The result is true either
    // way, since the touch began on the UI.
    if (!dragged && HitTest(point) == pressed) PressNode(pressed);
    return true;
}

bool UIRoot::Tap(Vec2 point) {
    PointerDown(point);
    return PointerUp(point);
}

Node* UIRoot::Find(std::string_view path) const {
    // Nodes below the UI root take precedence over others in the engine with the same path.
    if (Node* n = GetNode()->Find(path)) return n;
    return GetEngine().FindNode(path);
}

bool UIRoot::Press(std::string_view path) {
    Node* n = Find(path);
    // Goes straight to the node without a hit test, so something lying on top does not stop it.
    return n && PressNode(n);
}

// Takes the colour names too; a text that cannot be parsed gives the fallback instead of throwing.
Color HexColor(std::string_view hex, Color fallback) {
    Color c;
    return ParseColor(hex, c) ? c : fallback;
}

}  // namespace engine::ui
