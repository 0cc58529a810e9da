/*
 * Shows records over their targets, moves the displays along with them and pools each display when
 * it ends. OnShowObjUI takes a display from the pool or builds one, places it, lets the record
 * fill it and enters the pair in _activeObjUI; a routine on the display, or the clock for a face,
 * later has it removed through Drop and Pool. A target has at most one display of a kind, and its
 * face is hidden while it has one of another kind. Prepare fills the pools ahead of need, and
 * OnMoveCamera places displays again and clears out pairs that are no longer present.
 */
#include "ui/ObjectUIPanel.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/Constant.h"
#include "foundation/EventManager.h"
#include "presentation/ViewProjection.h"
#include "ui/ObjUIDisplay.h"
#include "ui/UIFormat.h"
#include "world/GameManager.h"

namespace ui = engine::ui;
using engine::Node;
using engine::Vec2;

namespace {

// Pairs looked at ahead of the one being placed.
constexpr size_t kPrefetchAhead = 4;

// The main camera's view and the factor from its pixels to layout units, taken once per placing.
struct Placing {
    presentation::ViewProjection proj;
    float toLayout = 1;
    ui::Rect panel;
};

// Empty without a main camera, in which case callers place nothing. The factor comes from the
// heights alone and serves both axes: a layout 720 high on a camera 1440 pixels high gives 0.5, so
// pixel (800, 600) becomes (400, 300).
std::optional<Placing> PlacingFor(engine::Engine& engine, const Node* panel) {
    const engine::Camera* cam = engine::Camera::Main(engine);
    if (!cam) return std::nullopt;
    auto& root = ui::UIRoot::Of(engine);
    Placing p;
    p.proj = presentation::ViewProjection::FromCamera(*cam);
    p.toLayout = cam->pixelHeight > 0 ? root.ScreenSize().y / cam->pixelHeight : 1.f;
    p.panel = root.RectOf(panel);
    return p;
}

void PlaceOver(ObjUIDisplay* d, const Node* target, const Placing& p) {
    if (!d) return;
    // The offset is added in the world, before projecting, so its size on screen follows the
    // camera's zoom.
    const Vec2 s = p.proj.ToScreen(target->Position() + Constant::Config::ROLE_OFFSET());
    const Vec2 local{s.x * p.toLayout, s.y * p.toLayout};
    // Off the panel the display stays where it was.
    const bool on = p.panel.Contains(local);
    d->SetOnPanel(on);
    // Place wants a point relative to the panel: with the panel at x = 100, a local x of 350
    // becomes 250.
    if (on) d->Place({local.x - p.panel.x, local.y - p.panel.y});
}

// How often full pools look whether the campus has grown.
constexpr float kRefillSeconds = 5;

// One display of each kind per bed of the campus, and never fewer than the panel's own start count.
size_t DisplaysWanted(int atLeast) {
    const int beds = GameManager::HasInstance()
                         ? GameManager::GetInstance()->GetItemPointAmount(Constant::ItemID::Chuang,
                                                                          Constant::RoleID::XueSheng)
                         : 0;
    // The 0 keeps a negative count from turning into a huge size_t.
    return static_cast<size_t>(std::max({atLeast, beds, 0}));
}

}  // namespace

// A key missing from the JSON keeps the member's present value.
void ObjectUIPanel::Deserialize(const nlohmann::json& fields) {
    InitCirleNum = fields.value("InitCirleNum", InitCirleNum);
    circleProgressorPrefab = fields.value("circleProgressorPrefab", circleProgressorPrefab);
    propertyProgressorPrefab = fields.value("propertyProgressorPrefab", propertyProgressorPrefab);
    expressionPrefab = fields.value("expressionPrefab", expressionPrefab);
    moneyNumPrefab = fields.value("moneyNumPrefab", moneyNumPrefab);
}

void ObjectUIPanel::Awake() {
    for (Kind k : kKinds) {
        // Indexing creates the empty entry of each kind now, so the later lookups by operator[] do
        // not insert into a map that a loop is walking.
        _objUIPool[k];
        _activeObjUI[k];
    }
    auto& ev = EventManager::Get();
    AutoRelease(ev.OnShowObjUI.Subscribe(this, &ObjectUIPanel::OnShowObjUI));
    AutoRelease(ev.OnMoveCamera.Subscribe(this, &ObjectUIPanel::OnMoveCamera));
    AutoRelease(ev.OnResetUI.Subscribe(this, &ObjectUIPanel::OnResetUI));
    StartCoroutine(Prepare());
    StartCoroutine(RunClock());
}

// Must name the same template as the GetPredab of that kind's record, since displays made by
// Prepare and by Take share one pool.
const std::string& ObjectUIPanel::TemplateOf(Kind kind) const {
    switch (kind) {
        case Kind::CircleProgress: return circleProgressorPrefab;
        case Kind::PropertyProgress: return propertyProgressorPrefab;
        case Kind::Expression: return expressionPrefab;
        default: return moneyNumPrefab;
    }
}

engine::Routine ObjectUIPanel::Prepare() {
    // Every kind fills up to one display per student the campus can house (a target carries at most
    // one display of a kind), one display a frame: the busiest hour then takes its displays from the
    // pools instead of building them from templates in the middle of play.
    for (;;) {
        bool made = false;
        const size_t wanted = DisplaysWanted(InitCirleNum);
        for (Kind k : kKinds) {
            // Displays in use count too: with 20 wanted, 5 shown and 12 pooled, one more is made
            // in this pass. Both counts are read afresh each time, as play goes on between the
            // frames.
            if (ActiveCount(k) + PooledCount(k) >= wanted) continue;
            if (Node* d = Create(k, TemplateOf(k))) {
                Pool(k, d);
                made = true;
            }
            co_await engine::NextFrame{};
        }
        // Filled: look again now and then, for a campus that has grown.
        if (!made) co_await engine::WaitForSeconds{kRefillSeconds};
    }
}

// Answers null when the template cannot be made. Otherwise the node is sure to carry an
// ObjUIDisplay, which OnShowObjUI relies on when it starts routines on it.
Node* ObjectUIPanel::Create(Kind kind, const std::string& templateName) {
    Node* n = ui::UIRoot::Of(GetEngine()).InstantiateTemplate(templateName, GetNode());
    if (!n) return nullptr;
    auto* d = n->GetComponent<ObjUIDisplay>();
    if (!d) d = n->AddComponent<ObjUIDisplay>();
    d->kind = kind;
    d->SetClock(&clock_);
    return n;
}

// Slots before head_ have been taken already. With capacity 4, size 4 and head_ 3, the three used
// slots are erased and the new entry fits without an allocation.
void DisplayQueue::push_back(engine::Ref<Node> n) {
    // Reuse the front part already taken before the storage has to grow.
    if (head_ > 0 && items_.size() == items_.capacity()) {
        items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    items_.push_back(std::move(n));
}

// The queue must not be empty. Taking moves head_ on instead of shifting the entries; once the
// last is taken, clearing starts again at slot 0 and keeps the storage.
engine::Ref<Node> DisplayQueue::pop_front() {
    engine::Ref<Node> n = std::move(items_[head_++]);
    if (empty()) {
        items_.clear();
        head_ = 0;
    }
    return n;
}

// References whose node was destroyed while pooled are dropped on the way. A new display is built
// only when no live one is left.
Node* ObjectUIPanel::Take(Kind kind, const ObjUIParameter& p) {
    auto& pool = _objUIPool[kind];
    while (!pool.empty()) {
        engine::Ref<Node> n = pool.pop_front();
        if (!n) continue;
        n->SetActive(true);
        return n.Get();
    }
    return Create(kind, p.GetPredab(*this));
}

// The display must already be out of its active list. StopAll ends all its routines, including the
// DelayHide or PropertyWords that may have led here, so those do nothing after RemoveObjUI.
void ObjectUIPanel::Pool(Kind kind, Node* display) {
    if (!display) return;
    if (auto* d = display->GetComponent<ObjUIDisplay>()) d->StopAll();
    display->SetActive(false);
    _objUIPool[kind].push_back(engine::Ref<Node>(display));
}

void ObjectUIPanel::OnShowObjUI(Node* target, std::shared_ptr<ObjUIParameter> p) {
    if (!target || !p || p->UIType == Kind::Default) return;
    const Kind kind = p->UIType;
    if (IsHaveUIShowingAboutFollow(target, kind)) {
        if (kind == Kind::Expression) return;  // the face already shown stays
        // A newer timer, bar or coin display replaces the one shown, which keeps the target at one
        // display per kind.
        RemoveObjUIByType(target, kind);
    }
    Node* display = Take(kind, *p);
    if (!display) return;
    SetUIFollowObj(display, target, kind);
    p->SetAni(display);
    auto* d = display->GetComponent<ObjUIDisplay>();
    FollowStruct pair{engine::Ref<Node>(target), engine::Ref<Node>(display), d};
    // Remembers where the target stood when SetUIFollowObj placed the display, so OnMoveCamera can
    // pass over the pair until the target or the view moves.
    pair.placedAt = target->Position();
    pair.placed = true;
    _activeObjUI[kind].push_back(std::move(pair));
    // Comes after the pair is entered, because RefreshFace looks in the active lists: a new bar
    // hides the face, and a new face starts hidden if a bar is already there.
    RefreshFace(target);
    switch (kind) {
        case Kind::Expression:
            // Polled as a routine waiting kPollSeconds at a time would be.
            clock_.AddPoll(d, target, std::static_pointer_cast<ExpressionParameter>(p),
                           GetEngine().GetTime().time + DisplayClock::kPollSeconds);
            break;
        case Kind::PropertyProgress:
            d->StartCoroutine(PropertyWords(display, std::static_pointer_cast<PropertyProgressParameter>(p)));
            break;
        default:
            // Duration is read after SetAni, which may have changed it, as the coin record does.
            d->StartCoroutine(DelayHide(display, p->Duration));
            break;
    }
}

engine::Routine ObjectUIPanel::DelayHide(Node* display, float seconds) {
    co_await engine::WaitForSeconds{seconds + 0.1f};
    RemoveObjUI(display);
}

engine::Routine ObjectUIPanel::RunClock() {
    // Removing a face pools its display, which ends its loop and poll; the other displays hide and
    // show it as they come and go (RefreshFace).
    while (true) {
        co_await engine::NextFrame{};
        clock_.Run(GetEngine().GetTime().time, ended_);
        // Ended faces are collected first and removed once Run has returned, so pooling them does
        // not change the clock while it is stepping.
        for (const DisplayClock::Ended& e : ended_) {
            e.face->StopAni();
            RemoveObjUI(e.display->GetNode());
        }
        ended_.clear();
    }
}

ObjectUIPanel::~ObjectUIPanel() {
    // Its displays may outlive the clock by a moment: they no longer reach it.
    if (Node* n = GetNode())
        for (const auto& child : n->Children())
            if (auto* d = child->GetComponent<ObjUIDisplay>()) d->SetClock(nullptr);
}

// Each bar's change in turn rises and fades as a word, 1.5 s a bar: two bars with a Duration of 1
// take 1.1 + 3 = 4.1 s before the display is removed. The routine holds the record by shared_ptr,
// which keeps the domains alive through the waits.
engine::Routine ObjectUIPanel::PropertyWords(Node* display, std::shared_ptr<PropertyProgressParameter> p) {
    co_await engine::WaitForSeconds{p->Duration + 0.1f};
    const auto& domains = p->PropertyDomains;
    for (size_t i = 0; i < display->ChildCount(); ++i) display->GetChild(i)->SetActive(false);
    Node* group = display->Find("EarnGroup");
    auto* d = display->GetComponent<ObjUIDisplay>();
    if (group && d) {
        group->SetActive(true);
        Node* image = group->Find("Image");
        Node* text = group->Find("Text");
        for (const auto& domain : domains) {
            // The bars are hidden by now but still serve as the source of the icon and colour.
            Node* bar = display->Find(PropertyProgressParameter::BarName(domain.name));
            if (!bar) continue;
            ObjUIDisplay::SetPos(group, {0, 0});
            auto* icon = bar->Find("icon") ? bar->Find("icon")->GetComponent<ui::Image>() : nullptr;
            if (auto* img = image ? image->GetComponent<ui::Image>() : nullptr) {
                img->sprite = icon ? icon->sprite : std::string{};
                // The previous word's fade left the image at opacity 0.
                img->color = {255, 255, 255, 255};
            }
            if (auto* label = text ? text->GetComponent<ui::Label>() : nullptr) {
                // A change of 2.5 rounds to 2 and reads "+2". The plus is added only above zero; a
                // change that rounds to 0 gets no sign here.
                const double diff = UIFormat::RoundToEven(domain.targetValue - domain.curValue);
                label->text = (diff > 0 ? "+" : "") + UIFormat::Whole(diff);
                auto* colour = bar->Find("bar") ? bar->Find("bar")->GetComponent<ui::Image>() : nullptr;
                if (colour) label->color = {colour->color.r, colour->color.g, colour->color.b, 255};
            }
            co_await d->Tween(0.5f, [group](float t) { ObjUIDisplay::SetPos(group, {0, -30 * t}); });
            co_await engine::WaitForSeconds{0.5f};
            co_await d->Tween(0.5f, [image, text](float t) {
                ObjUIDisplay::SetAlpha(image, 1 - t);
                ObjUIDisplay::SetAlpha(text, 1 - t);
            });
        }
    }
    RemoveObjUI(display);
}

// Kind::Default matches every kind. Being in a list is what counts, not being visible, so a face
// hidden by RefreshFace still keeps a second one from being shown.
bool ObjectUIPanel::IsHaveUIShowingAboutFollow(const Node* target, Kind kind) const {
    if (!target) return false;
    for (const auto& [k, list] : _activeObjUI) {
        if (kind != Kind::Default && k != kind) continue;
        for (const auto& pair : list)
            if (pair.followTrans.Get() == target) return true;
    }
    return false;
}

// Call it after each change to the target's other displays. It stops at the first match, since a
// target has one face at most.
void ObjectUIPanel::RefreshFace(const Node* target) {
    if (!target) return;
    auto faces = _activeObjUI.find(Kind::Expression);
    if (faces == _activeObjUI.end()) return;
    for (auto& pair : faces->second) {
        if (pair.followTrans.Get() != target) continue;
        const bool other = IsHaveUIShowingAboutFollow(target, Kind::CircleProgress) ||
                           IsHaveUIShowingAboutFollow(target, Kind::PropertyProgress) ||
                           IsHaveUIShowingAboutFollow(target, Kind::MoneyNum);
        if (Node* face = pair.UIRectTrans.Get()) face->SetActive(!other);
        return;
    }
}

// The iterator must belong to the list of this kind. Both nodes are read before the erase
// invalidates it, and the face is refreshed last, when the removed display no longer counts as a
// reason to hide it.
void ObjectUIPanel::Drop(Kind kind, std::vector<FollowStruct>::iterator it) {
    auto& list = _activeObjUI[kind];
    Node* display = it->UIRectTrans.Get();
    const Node* target = it->followTrans.Get();
    list.erase(it);
    Pool(kind, display);
    if (kind != Kind::Expression) RefreshFace(target);
}

// Searches every kind, so a caller needs only the display; one that is in no list is left alone.
// Returning right after Drop avoids using the erased iterator.
void ObjectUIPanel::RemoveObjUI(Node* display) {
    for (auto& [k, list] : _activeObjUI) {
        auto it = std::find_if(list.begin(), list.end(), [&](const FollowStruct& f) { return f.UIRectTrans.Get() == display; });
        if (it == list.end()) continue;
        Drop(k, it);
        return;
    }
}

void ObjectUIPanel::RemoveObjUIByType(const Node* target, Kind kind) {
    auto& list = _activeObjUI[kind];
    auto it = std::find_if(list.begin(), list.end(), [&](const FollowStruct& f) { return f.followTrans.Get() == target; });
    if (it == list.end()) return;
    Drop(kind, it);
}

// The pair passed in must not be an element of the lists: Drop erases the match while the loop
// goes on comparing with it.
void ObjectUIPanel::RemoveAllObjUIByFollow(const FollowStruct& pair) {
    for (auto& [k, list] : _activeObjUI) {
        auto it = std::find(list.begin(), list.end(), pair);
        if (it == list.end()) continue;
        Drop(k, it);
    }
}

void ObjectUIPanel::SetUIFollowObj(Node* display, const Node* target, Kind) {
    if (!display || !target) return;
    if (auto p = PlacingFor(GetEngine(), GetNode())) PlaceOver(display->GetComponent<ObjUIDisplay>(), target, *p);
}

void ObjectUIPanel::OnMoveCamera() {
    auto placing = PlacingFor(GetEngine(), GetNode());
    std::optional<View> view;
    if (placing)
        view = View{placing->proj.origin, placing->proj.right, placing->proj.up, placing->proj.pixelsPerUnit,
                    placing->proj.width, placing->proj.height, placing->toLayout, placing->panel.x,
                    placing->panel.y, placing->panel.width, placing->panel.height};
    // A moved view places every display again; else only those whose target moved.
    const bool viewMoved = view != lastView_;
    lastView_ = view;
    lastPlaced_ = 0;
    _removeList.clear();
    for (auto& [k, list] : _activeObjUI)
        for (size_t i = 0; i < list.size(); ++i) {
            // Targets and their tokens lie all over the heap: ask for them a few pairs ahead.
            if (i + kPrefetchAhead < list.size()) {
                list[i + kPrefetchAhead].followTrans.Prefetch();
                list[i + kPrefetchAhead].UIRectTrans.Prefetch();
            }
            FollowStruct& pair = list[i];
            if (!pair.Present()) {
                // Copied aside and removed after the loop, as erasing here would shift the entries
                // still to be visited.
                _removeList.push_back(pair);
                continue;
            }
            if (!placing) continue;
            const engine::Vec3 at = pair.followTrans->Position();
            // With a still camera, 30 displays and 2 walking targets, only 2 are projected and
            // lastPlaced_ ends at 2.
            if (!viewMoved && pair.placed && at == pair.placedAt) continue;
            PlaceOver(pair.display, pair.followTrans.Get(), *placing);
            pair.placedAt = at;
            pair.placed = true;
            ++lastPlaced_;
        }
    for (auto& pair : _removeList) {
        // A display that still exists goes back to its pool for reuse.
        if (pair.UIRectTrans)
            RemoveObjUI(pair.UIRectTrans.Get());
        else  // the display itself is gone: forget the pair
            for (auto& [k, list] : _activeObjUI) std::erase(list, pair);
    }
    _removeList.clear();
}

// Works around Drop, which would erase from the list being walked. Pool touches only the pools, so
// each list can be cleared once its displays are put away.
void ObjectUIPanel::OnResetUI() {
    for (auto& [k, list] : _activeObjUI) {
        for (auto& pair : list)
            if (pair.UIRectTrans) Pool(k, pair.UIRectTrans.Get());
        list.clear();
    }
}

// Counts hidden faces as well. The lookup uses find because operator[] may insert and so cannot be
// called in a const method.
size_t ObjectUIPanel::ActiveCount(Kind kind) const {
    auto it = _activeObjUI.find(kind);
    return it == _activeObjUI.end() ? 0 : it->second.size();
}

size_t ObjectUIPanel::PooledCount(Kind kind) const {
    auto it = _objUIPool.find(kind);
    return it == _objUIPool.end() ? 0 : it->second.size();
}
