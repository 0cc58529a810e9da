#pragma once
// The retained widget model: widgets are node components laid out by rect and anchors inside their
// parent's rect (the screen at the top), grouped under canvases, hit-tested in draw order. The desktop
// front end draws them; headless runs and tests read their state and press them by path.
//
// Screen coordinates are pixels with the origin at the top left, y growing downwards. An anchor of
// (0, 0) is the parent's top-left corner, (1, 1) its bottom-right corner.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
}

namespace engine::ui {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vec2 Center() const { return {x + width / 2, y + height / 2}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

// Layout of a node inside its parent's rect. A node without one fills its parent's rect.
//   JSON: {"type": "UIRect", "anchorMin": [x, y], "anchorMax": [x, y], "offsetMin": [x, y], "offsetMax": [x,
//   y]} or the short form {"type": "UIRect", "anchor": [x, y], "size": [w, h], "pos": [x, y]}: a box of that
//   size whose point at the anchor's fraction sits at the anchor plus pos.
class UIRect : public Component {
    ENGINE_COMPONENT(UIRect)
public:
    Vec2 anchorMin{0, 0};
    Vec2 anchorMax{1, 1};
    Vec2 offsetMin{0, 0};
    Vec2 offsetMax{0, 0};
    // Whether a touch inside stops here (buttons, toggles, lists and images always count).
    bool raycastTarget = false;

    void SetBox(Vec2 anchor, Vec2 size, Vec2 pos);
    void Deserialize(const nlohmann::json& fields) override;
};

// The root of a widget tree. Canvases draw (and are hit) in sortOrder, then in creation order.
class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    int sortOrder = 0;
    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
};

// "#rrggbb" or "#rrggbbaa"; the fallback for anything else.
Color HexColor(std::string_view hex, Color fallback = {});

// One styled run of a label's text.
struct TextRun {
    std::string text;
    Color color;
    float size = 0;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};
// Splits rich text into runs: <color=#rrggbb> or <color=#rrggbbaa> ... </color>, <Size=n> ... </Size>
// (tag names in any case, nested). Anything else, malformed tags included, stays as plain text.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor = {}, float baseSize = 0);

class Label : public Component {
    ENGINE_COMPONENT(Label)
public:
    std::string text;
    float fontSize = 24;
    Color color;
    std::vector<TextRun> Runs() const { return ParseRichText(text, color, fontSize); }
    // The text without its tags.
    std::string PlainText() const;
    void Deserialize(const nlohmann::json& fields) override;
};

class Image : public Component {
    ENGINE_COMPONENT(Image)
public:
    std::string sprite;
    Color color;
    bool raycastTarget = true;
    // The desktop sizes the rect from the sprite when set.
    bool nativeSize = false;
    // A frame drawn nine-slice: the sprite is drawn for sliceSource units with corners of sliceCorner
    // units; the corners keep their shape and the rest stretches. 0: the sprite stretches whole.
    //   JSON: "slice": {"size": [96, 48], "corner": 16}
    Vec2 sliceSource{0, 0};
    float sliceCorner = 0;
    void SetNativeSize() { nativeSize = true; }
    void Deserialize(const nlohmann::json& fields) override;
};

// A bar between minValue and maxValue; SetValue with a duration animates towards the target.
//   JSON: {"type": "ProgressBar", "min": 0, "max": 1, "value": 0, "radial"?: true, "track"?: "#rrggbbaa"}
// A radial bar fills a ring clockwise from the top; the track is drawn under the filled part.
// The animation runs on real time while the bar is shown (a hidden bar holds where it was); its value
// is worked out from that time when read, so a bar costs the frame nothing.
class ProgressBar : public Component {
    ENGINE_COMPONENT(ProgressBar)
public:
    float minValue = 0;
    float maxValue = 1;
    bool radial = false;
    Color track{40, 40, 40, 200};
    float Value() const;
    float Target() const { return target_; }
    // The value as a fraction of the range (0 with an empty range).
    float Fraction() const;
    void SetValue(float target, float animSeconds = 0);
    void Deserialize(const nlohmann::json& fields) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    double Now() const;
    // Real seconds of animation so far.
    double Elapsed() const { return elapsed_ + (running_ ? Now() - since_ : 0); }
    float value_ = 0;
    float target_ = 0;
    float from_ = 0;
    float duration_ = 0;
    double elapsed_ = 0;  // up to since_
    double since_ = 0;    // when the bar was last shown or set
    bool running_ = false;
};

class Button : public Component {
    ENGINE_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    // Runs the click handlers; false when the button is inactive or not interactable.
    bool Press();
    void Deserialize(const nlohmann::json& fields) override;
};

class ToggleGroup;

// A switch. It belongs to the ToggleGroup on its parent node, if any.
class Toggle : public Component {
    ENGINE_COMPONENT(Toggle)
public:
    bool interactable = true;
    std::vector<std::function<void(bool)>> onValueChanged;
    bool IsOn() const { return isOn_; }
    // Sets the state; `notify` runs the handlers when the state changed.
    void SetIsOn(bool on, bool notify = true);
    // A press flips the toggle (a group member that is on stays on unless the group allows none).
    bool Press();
    ToggleGroup* Group() const;
    void Deserialize(const nlohmann::json& fields) override;

private:
    bool isOn_ = false;
};

class ToggleGroup : public Component {
    ENGINE_COMPONENT(ToggleGroup)
public:
    bool allowSwitchOff = false;
    std::vector<Toggle*> Toggles() const;
    Toggle* ActiveToggle() const;
    void Deserialize(const nlohmann::json& fields) override;
};

// A vertical list: the active children of its node are stacked top-down, itemHeight + spacing apart,
// shifted up by the scroll position.
class ScrollList : public Component {
    ENGINE_COMPONENT(ScrollList)
public:
    float itemHeight = 80;
    float spacing = 0;
    float Scroll() const { return scroll_; }
    void ScrollBy(float dy);
    float ContentHeight() const;
    float MaxScroll() const;
    // Places the items; run after adding or removing items.
    void Layout();
    void Deserialize(const nlohmann::json& fields) override;
    void LateUpdate() override { Layout(); }

private:
    float scroll_ = 0;
};

// Shared part of views, popups and drawers: a named panel that shows and hides, instantly or
// animated (unscaled time). Transition() runs from 0 (hidden) to 1 (shown); the desktop uses it for
// the fade/scale of popups and the slide of drawers.
class Panel : public Component {
public:
    enum class Anim { Instant, Fade, Scale, Slide };
    enum class State { Hidden, Showing, Shown, Hiding };

    std::string viewName;
    Anim showAnim = Anim::Scale;
    Anim hideAnim = Anim::Scale;
    float showDuration = 0.25f;
    float hideDuration = 0.2f;
    std::vector<std::function<void()>> onShowStart, onShowFinish, onHideStart, onHideFinish;

    State GetState() const { return state_; }
    bool IsShowing() const { return state_ == State::Showing || state_ == State::Shown; }
    float Transition() const { return transition_; }
    // Makes the node active and plays the show animation (none when instant or set to Instant).
    void Show(bool instant = false);
    // Plays the hide animation, then deactivates the node.
    void Hide(bool instant = false);

    void Update() override;

protected:
    void ReadPanelFields(const nlohmann::json& fields);
    virtual void OnHidden() {}

private:
    void FinishShow();
    void FinishHide();
    State state_ = State::Hidden;
    float transition_ = 0;
    float elapsed_ = 0;
};

// A named screen area.
class View : public Panel {
    ENGINE_COMPONENT(View)
public:
    View() { showAnim = hideAnim = Anim::Fade; }
    void Deserialize(const nlohmann::json& fields) override;
};

// A named window. A popup that uses the queue waits until the queued popup before it has hidden.
class Popup : public Panel {
    ENGINE_COMPONENT(Popup)
public:
    bool useQueue = false;
    void Deserialize(const nlohmann::json& fields) override;

protected:
    void OnHidden() override;
};

// A panel sliding in from a side, with an overlay (a child node) that covers the rest of the screen
// while it is open.
class Drawer : public Panel {
    ENGINE_COMPONENT(Drawer)
public:
    enum class Side { Left, Right, Top, Bottom };
    Side side = Side::Right;
    Drawer() { showAnim = hideAnim = Anim::Slide; }
    Node* Overlay() const;
    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;

private:
    std::string overlayPath_ = "Overlay";
};

// The widget system of one engine: screen size, canvases, the popup queue, touches. It lives on the
// persistent node "UIRoot", created on first use; popups built from templates go below its canvas
// "Popups".
class UIRoot : public Component {
    ENGINE_COMPONENT(UIRoot)
public:
    static UIRoot& Of(Engine& engine);

    Vec2 ScreenSize() const { return screen_; }
    void SetScreenSize(Vec2 size) { screen_ = size; }
    Rect ScreenRect() const { return {0, 0, screen_.x, screen_.y}; }

    // Where a node lies on screen: its UIRect applied to its parent's rect; the screen for a canvas.
    Rect RectOf(const Node* node) const;
    // The same, given the rect of its parent: for walking a tree from its canvas down.
    Rect RectIn(const Node* node, const Rect& parent) const;

    // Active canvases in draw order.
    std::vector<Canvas*> Canvases() const;
    // Visits the active widget nodes of every canvas in draw order (parents before children).
    void ForEachInDrawOrder(const std::function<void(Node*)>& fn) const;
    // The top-most hit-testable node under the point, or nullptr (the touch belongs to the world).
    Node* HitTest(Vec2 point) const;

    // Creates a popup from the template "ui/<name>" below "Popups"; the new node is called
    // "<name>(Clone)". A missing template (or one without a Popup) yields nullptr and one warning.
    Popup* CreatePopup(const std::string& name);
    // Instantiates "ui/<name>" below `parent` (the Popups canvas when null); nullptr and a warning
    // when missing.
    Node* InstantiateTemplate(const std::string& name, Node* parent = nullptr);
    Node* PopupCanvas();

    // Shows a popup; with `queued` it waits for the queued popups shown before it.
    void ShowPopup(Popup* popup, bool queued, bool instant);
    Popup* QueuedCurrent() const { return queueCurrent_.Get(); }
    size_t QueueLength() const { return queue_.size(); }

    // Touches: a press remembers the node touched until release; a release over the pressed node that
    // was not a drag presses its button or toggle. Both answer whether the UI took the touch.
    bool PointerDown(Vec2 point);
    bool PointerUp(Vec2 point, bool dragged = false);
    Node* TouchedNode() const { return touched_.Get(); }
    // Press and release at one point.
    bool Tap(Vec2 point);

    // The node at a path from the root node "UIRoot" ("Popups/ChangeScene/Close"), or from any root
    // when no such child exists.
    Node* Find(std::string_view path) const;
    // Presses the button or toggle at that path; false when missing, inactive or not interactable.
    bool Press(std::string_view path);

    void Awake() override;
    void LateUpdate() override;

private:
    friend class Popup;
    friend class Canvas;
    void PopupHidden(Popup* popup);
    void ShowNextQueued();
    void AddCanvas(Canvas* canvas);

    Vec2 screen_{1280, 720};
    std::vector<Ref<Canvas>> canvases_;
    struct Queued {
        Ref<Popup> popup;
        bool instant = false;
    };
    std::deque<Queued> queue_;
    Ref<Popup> queueCurrent_;
    Ref<Node> touched_;
    Ref<Node> popupCanvas_;
};

// Presses the button or toggle on `node` (or the nearest one above it).
bool PressNode(Node* node);

}  // namespace engine::ui
