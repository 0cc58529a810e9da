/*
 * Fills the displays and starts their animations, one SetAni per kind of record. GetPredab names
 * the template a display is built from when the pool has none to give; SetAni then writes the
 * starting values and sets them moving. The motion runs on the display's ObjUIDisplay component or
 * in its progress bars, so a record keeps little state, though a face remembers its display and
 * loop id for StopAni. Children are found by name, and a missing one leaves out its part of the
 * display.
 */
#include "ui/ObjUIParameter.h"

#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "roles/Student.h"
#include "ui/ObjUIDisplay.h"
#include "ui/ObjectUIPanel.h"
#include "ui/UIFormat.h"

namespace ui = engine::ui;
using engine::Node;
using engine::Vec2;

namespace {

// Rows of the property bars, bottom up.
constexpr float kBarRow = 13;

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Rises 40 units in 0.5 s, stands for 0.5 s and fades in 0.5 s: 1.5 s in all, the Duration SetAni
// sets. The panel hides the display 0.1 s after that, so a longer animation needs a longer
// Duration or it is cut off.
engine::Routine MoneyRise(ObjUIDisplay* d, Node* text) {
    co_await d->Tween(0.5f, [text](float t) { ObjUIDisplay::SetPos(text, {0, -40 * t}); });
    co_await engine::WaitForSeconds{0.5f};
    co_await d->Tween(0.5f, [text](float t) { ObjUIDisplay::SetAlpha(text, 1 - t); });
}

}  // namespace

// ---- circle

const std::string& CircleProgressParameter::GetPredab(const ObjectUIPanel& panel) const {
    return panel.circleProgressorPrefab;
}

void CircleProgressParameter::SetAni(Node* uiTrans) {
    auto* bar = uiTrans->GetComponentInChildren<ui::ProgressBar>(true);
    if (!bar) return;
    // Zero seconds puts a reused bar back to its minimum at once; the second call then fills it
    // over Duration.
    bar->SetValue(bar->minValue, 0);
    bar->SetValue(bar->maxValue, Duration);
}

// ---- money

const std::string& MoneyNumParameter::GetPredab(const ObjectUIPanel& panel) const { return panel.moneyNumPrefab; }

void MoneyNumParameter::SetAni(Node* uiTrans) {
    Node* text = uiTrans->Find("Text");
    if (!text) return;
    // The last rise left a pooled text 40 units up and at opacity 0, so both are set back before
    // the routine starts.
    ObjUIDisplay::SetPos(text, {0, 0});
    if (auto* label = text->GetComponent<ui::Label>()) label->text = "+" + UIFormat::OneDecimal(_value);
    ObjUIDisplay::SetAlpha(text, 1);
    Duration = 1.5f;
    if (auto* d = uiTrans->GetComponent<ObjUIDisplay>()) d->StartCoroutine(MoneyRise(d, text));
}

// ---- property bars

const std::string& PropertyProgressParameter::GetPredab(const ObjectUIPanel& panel) const {
    return panel.propertyProgressorPrefab;
}

// The first call builds the names of all enum entries, later calls only search them. The returned
// reference stays valid because the table is static and constant.
const std::string& PropertyProgressParameter::BarName(Constant::StudentPropertyName name) {
    // Made once: a display is filled without building strings.
    static const auto names = [] {
        std::vector<std::pair<Constant::StudentPropertyName, std::string>> out;
        for (const auto& e : Constant::EnumTraits<Constant::StudentPropertyName>::entries)
            out.emplace_back(e.value, Lower(e.name) + "Progressor");
        return out;
    }();
    static const std::string unnamed = "Progressor";
    for (const auto& [n, s] : names)
        if (n == name) return s;
    return unnamed;
}

void PropertyProgressParameter::SetAni(Node* uiTrans) {
    for (size_t i = 0; i < uiTrans->ChildCount(); ++i) uiTrans->GetChild(i)->SetActive(false);
    // Stacked upwards from the head, in the domains' order from the top: the first bar found is the
    // highest.
    size_t found = 0;
    // The bars are counted before one is placed, since the first one's height depends on how many
    // follow. With three found, k runs 0, 1, 2 and they go to y = -26, -13 and 0; a domain without
    // a node takes no row.
    for (const auto& domain : PropertyDomains) found += uiTrans->Find(BarName(domain.name)) != nullptr;
    size_t k = 0;
    for (const auto& domain : PropertyDomains) {
        const std::string& name = BarName(domain.name);
        Node* node = uiTrans->Find(name);
        if (!node) {
            engine::Log::Error("没找到realProgressor  name:{}", name);
            continue;
        }
        node->SetActive(true);
        ObjUIDisplay::SetPos(node, {ObjUIDisplay::Pos(node).x, -kBarRow * static_cast<float>(found - 1 - k++)});
        if (auto* bar = node->GetComponent<ui::ProgressBar>()) {
            bar->minValue = domain.minValue;
            bar->maxValue = domain.maxValue;
            bar->SetValue(domain.curValue, 0);
            bar->SetValue(domain.targetValue, Duration);
        }
        // This second bar stands at targetValue from the start, marking where the moving one will
        // end.
        if (Node* w = node->Find("willProgressor"))
            if (auto* will = w->GetComponent<ui::ProgressBar>()) {
                will->minValue = domain.minValue;
                will->maxValue = domain.maxValue;
                will->SetValue(domain.targetValue, 0);
            }
    }
}

// ---- expression

const std::string& ExpressionParameter::GetPredab(const ObjectUIPanel& panel) const { return panel.expressionPrefab; }

float ExpressionParameter::Value() const { return Student ? Student->property.Value(_propertyName) : 0; }

bool ExpressionParameter::isAniShow() const { return Value() < ShownBelow(); }

// Null without a student, where Value reads 0 instead.
const float* ExpressionParameter::WatchedValue() const {
    return Student ? Student->property.Get(_propertyName) : nullptr;
}

void ExpressionParameter::SetAni(Node* uiTrans) {
    display_ = uiTrans;
    for (const char* name : {"angry", "sad", "happy"})
        if (Node* n = uiTrans->Find(name)) n->SetActive(false);
    // The level is set here because isAniShow takes its bound from it: a value of 39 gives the sad
    // face, ended at 40; a value of 40 gives the angry one, ended at 100.
    const bool sad = Value() < kSadBelow;
    _moodLevel = sad ? 1 : 2;
    Node* face = uiTrans->Find(sad ? "sad" : "angry");
    Node* icon = nullptr;
    if (Node* group = uiTrans->Find("propertyGroup")) {
        for (size_t i = 0; i < group->ChildCount(); ++i) group->GetChild(i)->SetActive(false);
        icon = group->Find(Lower(Constant::Name(_propertyName)));
    }
    auto* d = uiTrans->GetComponent<ObjUIDisplay>();
    if (!d) return;
    // A loop ended in the middle of a turn can leave the box narrowed.
    d->SetScale({1, 1});
    _tween = d->StartFaceLoop(face, icon);
}

// Passing the kept id leaves alone a loop started later on the same display; clearing it makes a
// second call do nothing.
void ExpressionParameter::StopAni() {
    if (_tween != 0 && display_)
        if (auto* d = display_->GetComponent<ObjUIDisplay>()) {
            d->StopFaceLoop(_tween);
            d->SetScale({1, 1});
        }
    _tween = 0;
}
