#pragma once
// Reading the editor-set fields of the world objects from scene files, and resolving the lists they
// name. A list given as paths is resolved below the object; a list left out is the objects of that
// kind found below, in tree order, not looking inside deeper objects of the same kind.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace Objects::SceneFields {

inline std::vector<std::string> ReadPaths(const nlohmann::json& f, const char* key) {
    auto it = f.find(key);
    if (it == f.end()) return {};
    if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" must be a list of paths");
    std::vector<std::string> out;
    for (auto& p : *it) {
        if (!p.is_string()) throw std::runtime_error(std::string("\"") + key + "\" must be a list of paths");
        out.push_back(p.get<std::string>());
    }
    return out;
}

inline std::string ReadPath(const nlohmann::json& f, const char* key) {
    auto it = f.find(key);
    if (it == f.end()) return {};
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" must be a path");
    return it->get<std::string>();
}

template <class E>
E ReadEnum(const nlohmann::json& f, const char* key, E fallback) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    if (!it->is_number_integer())
        throw std::runtime_error(std::string("\"") + key + "\" must be an integer id");
    return static_cast<E>(it->get<int>());
}

inline int ReadInt(const nlohmann::json& f, const char* key, int fallback) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" must be an integer");
    return it->get<int>();
}

// The components T below `from` in tree order, without looking inside nodes that carry T themselves.
template <class T>
void CollectBelow(const engine::Node* from, std::vector<T*>& out) {
    for (auto& ch : from->Children()) {
        if (T* t = ch->template GetComponent<T>()) {
            out.push_back(t);
            continue;
        }
        CollectBelow(ch.get(), out);
    }
}

// A list of T named by paths; an entry that names nothing stays empty (null), so that positions keep
// pairing with the save's lists.
template <class T>
std::vector<T*> ResolveList(engine::Node* owner, const std::vector<std::string>& paths, const char* what) {
    std::vector<T*> out;
    if (paths.empty()) {
        CollectBelow(owner, out);
        return out;
    }
    for (auto& p : paths) {
        engine::Node* n = owner->Find(p);
        T* t = n ? n->template GetComponent<T>() : nullptr;
        if (!t) engine::Log::Error("{}: no {} at \"{}\"", owner->Path(), what, p);
        out.push_back(t);
    }
    return out;
}

inline std::vector<engine::Node*> ResolveNodes(engine::Node* owner, const std::vector<std::string>& paths) {
    std::vector<engine::Node*> out;
    for (auto& p : paths) {
        engine::Node* n = owner->Find(p);
        if (!n)
            engine::Log::Error("{}: no node at \"{}\"", owner->Path(), p);
        else
            out.push_back(n);
    }
    return out;
}

// The nearest ancestor of `node` (not the node itself) carrying T.
template <class T>
T* FindAncestor(const engine::Node* node) {
    for (engine::Node* n = node ? node->Parent() : nullptr; n; n = n->Parent())
        if (T* t = n->template GetComponent<T>()) return t;
    return nullptr;
}

inline void SetActive(engine::Node* node, bool active) {
    if (node) node->SetActive(active);
}

}  // namespace Objects::SceneFields
