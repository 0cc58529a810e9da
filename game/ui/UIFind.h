#pragma once
// Quiet lookups of widgets below a screen's node by path, for controllers that fill templates: a
// missing part answers null and the step that needs it is skipped (the template test names it).
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"

namespace UIFind {

inline engine::Node* Node(engine::Node* root, std::string_view path) {
    if (!root) return nullptr;
    return path.empty() ? root : root->Find(path);
}

template <class T>
T* Get(engine::Node* root, std::string_view path) {
    engine::Node* n = Node(root, path);
    return n ? n->GetComponent<T>() : nullptr;
}

inline void Text(engine::Node* root, std::string_view path, std::string text) {
    if (auto* l = Get<engine::ui::Label>(root, path)) l->text = std::move(text);
}

inline void Active(engine::Node* root, std::string_view path, bool on) {
    if (engine::Node* n = Node(root, path)) n->SetActive(on);
}

inline void Click(engine::Node* root, std::string_view path, std::function<void()> fn) {
    if (auto* b = Get<engine::ui::Button>(root, path)) b->AddListener(std::move(fn));
}

inline void Interactable(engine::Node* root, std::string_view path, bool on) {
    if (auto* b = Get<engine::ui::Button>(root, path)) b->interactable = on;
}

inline void Tint(engine::Node* root, std::string_view path, std::string_view hex) {
    if (auto* i = Get<engine::ui::Image>(root, path)) i->color = engine::ui::HexColor(hex, i->color);
}

}  // namespace UIFind
