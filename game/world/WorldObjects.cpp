#include "world/WorldObjects.h"

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/Log.h"

namespace Objects {

namespace {

std::vector<std::string> ReadPaths(const nlohmann::json& f, const char* key) {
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

template <class E>
E ReadEnum(const nlohmann::json& f, const char* key, E fallback) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" must be an integer id");
    return static_cast<E>(it->get<int>());
}

// The components T below `from` in tree order, without looking inside nodes that carry T themselves.
template <class T>
void CollectBelow(engine::Node* from, std::vector<T*>& out) {
    for (auto& ch : from->Children()) {
        if (T* t = ch->GetComponent<T>()) {
            out.push_back(t);
            continue;
        }
        CollectBelow(ch.get(), out);
    }
}

template <class T>
std::vector<T*> ResolveList(engine::Node* owner, const std::vector<std::string>& paths, const char* what) {
    std::vector<T*> out;
    if (paths.empty()) {
        CollectBelow(owner, out);
        return out;
    }
    for (auto& p : paths) {
        engine::Node* n = owner->Find(p);
        T* t = n ? n->GetComponent<T>() : nullptr;
        if (!t) engine::Log::Error("{}: no {} at \"{}\"", owner->Path(), what, p);
        out.push_back(t);
    }
    return out;
}

std::vector<engine::Node*> ResolveNodes(engine::Node* owner, const std::vector<std::string>& paths) {
    std::vector<engine::Node*> out;
    for (auto& p : paths) {
        engine::Node* n = owner->Find(p);
        if (!n) engine::Log::Error("{}: no node at \"{}\"", owner->Path(), p);
        else out.push_back(n);
    }
    return out;
}

}  // namespace

void Building::Deserialize(const nlohmann::json& f) {
    id = ReadEnum(f, "id", id);
    index = f.value("index", index);
    roomPaths_ = ReadPaths(f, "rooms");
}

void Building::Awake() { rooms = ResolveList<Room>(GetNode(), roomPaths_, "Room"); }

void Room::Deserialize(const nlohmann::json& f) {
    id = ReadEnum(f, "id", id);
    index = f.value("index", index);
    itemPaths_ = ReadPaths(f, "items");
    inPaths_ = ReadPaths(f, "inPoints");
    outPaths_ = ReadPaths(f, "outPoints");
    queuePaths_ = ReadPaths(f, "queuePoints");
}

void Room::Awake() {
    items = ResolveList<Item>(GetNode(), itemPaths_, "Item");
    inPoints = ResolveNodes(GetNode(), inPaths_);
    outPoints = ResolveNodes(GetNode(), outPaths_);
    queuePoints = ResolveNodes(GetNode(), queuePaths_);
}

void Item::Deserialize(const nlohmann::json& f) {
    id = ReadEnum(f, "id", id);
    pointPaths_ = ReadPaths(f, "points");
    queuePaths_ = ReadPaths(f, "queuePoints");
}

void Item::Awake() {
    points = ResolveList<ItemPoint>(GetNode(), pointPaths_, "ItemPoint");
    queuePoints = ResolveNodes(GetNode(), queuePaths_);
}

void ItemPoint::Deserialize(const nlohmann::json& f) {
    roleId = ReadEnum(f, "roleId", roleId);
    walkPath_ = f.value("walkPoint", "");
    actPath_ = f.value("actPoint", "");
}

void ItemPoint::Awake() {
    walkPoint = walkPath_.empty() ? GetNode() : GetNode()->Find(walkPath_);
    actPoint = actPath_.empty() ? GetNode() : GetNode()->Find(actPath_);
    if (!walkPoint) engine::Log::Error("{}: no walkPoint \"{}\"", GetNode()->Path(), walkPath_);
    if (!actPoint) engine::Log::Error("{}: no actPoint \"{}\"", GetNode()->Path(), actPath_);
}

std::vector<Building*> CollectBuildings(engine::Node* environment) {
    std::vector<Building*> out;
    if (environment) CollectBelow(environment, out);
    return out;
}

}  // namespace Objects
