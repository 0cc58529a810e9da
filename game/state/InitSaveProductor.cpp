/*
 * Builds an initial save as a design model held in `data` and writes it out as JSON. LoadInitJson
 * fills the model from the existing initial save, LoadSceneData appends one campus read from a
 * scene file, and SaveInitJson turns the whole model into a SaveData tree and stores it.
 * LoadInitJson empties the campus list first, so it has to run before LoadSceneData or the scene's
 * campus is lost. Scenes are read as plain JSON with prefabs expanded, without building a world,
 * and the order of nodes there becomes the order of the saved records.
 */
#include "state/InitSaveProductor.h"

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "foundation/Game.h"
#include "world/WorldObjects.h"

using engine::Log;
using Ondo::Data::SaveData;

namespace {

constexpr const char* kEnvironment = "Environment";
constexpr const char* kNewInitSavePath = "Config/newInitConfig.json";
// Starting money of a campus built from a scene; campuses read from the initial save keep the
// amount stored there.
constexpr float kNewCampusMoney = 1000;

template <class E>
int Int(E e) {
    return static_cast<int>(e);
}

// A node of a scene file with its prefab expanded, as the engine would build it: the prefab's
// components and children first, then the instance's.
struct LayoutNode {
    std::string name;
    std::string where;  // file and position, for messages
    // Pointers into the parsed documents, valid only while the SceneLayout that loaded them is
    // alive.
    std::vector<const nlohmann::json*> components;
    std::vector<LayoutNode> children;

    // Answers the first component of the type. Prefab components come first in the list, so the
    // prefab's wins when the instance carries the same type too.
    const nlohmann::json* Component(std::string_view type) const {
        for (const auto* c : components)
            if (c->is_object() && c->value("type", "") == type) return c;
        return nullptr;
    }
    // A path below this node ("a/b"): the first child of each name, as the engine finds it.
    const LayoutNode* Find(std::string_view path) const {
        // Walks down without backtracking: for "a/b" it takes the first child "a" and answers null
        // if that one has no "b", even if a later "a" does. An empty path answers this node.
        const LayoutNode* cur = this;
        while (!path.empty() && cur) {
            size_t slash = path.find('/');
            std::string_view seg = path.substr(0, slash);
            // "rooms/left/2" gives the segment "rooms" and leaves "left/2"; the last segment
            // leaves an empty path, which ends the loop. Empty segments from doubled or leading
            // slashes are skipped.
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            if (seg.empty()) continue;
            const LayoutNode* next = nullptr;
            for (const auto& ch : cur->children)
                if (ch.name == seg) {
                    next = &ch;
                    break;
                }
            cur = next;
        }
        return cur;
    }
};

// Loads scene files into LayoutNode trees and owns the JSON documents the trees point into. It
// must outlive the nodes it returns.
class SceneLayout {
public:
    explicit SceneLayout(engine::Resources& resources) : resources_(resources) {}

    std::vector<LayoutNode> Load(const std::string& path) {
        auto doc = Keep(resources_.LoadJson(path));
        const std::string file = resources_.DisplayName(path);
        auto nodes = doc->find("nodes");
        if (nodes == doc->end() || !nodes->is_array())
            throw engine::ContentError(file, "", "nodes", "expected a list");
        std::vector<LayoutNode> roots;
        for (size_t i = 0; i < nodes->size(); ++i)
            roots.push_back(Expand((*nodes)[i], file, "nodes[" + std::to_string(i) + "]"));
        return roots;
    }

private:
    // Holds the document for the loader's lifetime and hands out a bare pointer. Growth of the
    // list moves only the shared pointers, so earlier pointers into the documents stay valid.
    const nlohmann::json* Keep(std::shared_ptr<const nlohmann::json> doc) {
        kept_.push_back(doc);
        return doc.get();
    }

    // Expands a node depth first. `file` and `path` serve only the messages, for example
    // "nodes[2]/children[0]"; inside a prefab they start again from the prefab's own name.
    LayoutNode Expand(const nlohmann::json& desc, const std::string& file, const std::string& path) {
        if (!desc.is_object()) throw engine::ContentError(file, path, "", "a node is an object");
        LayoutNode node;
        if (auto p = desc.find("prefab"); p != desc.end()) {
            if (!p->is_string()) throw engine::ContentError(file, path, "prefab", "expected a prefab path");
            const std::string prefab = p->get<std::string>();
            // The prefab may itself name a prefab, so this recurses. The result is the starting
            // node to which the instance's name, components and children are then applied.
            node = Expand(*Keep(resources_.LoadJson(prefab)), resources_.DisplayName(prefab), prefab);
        } else if (auto n = desc.find("name"); n == desc.end() || !n->is_string()) {
            throw engine::ContentError(file, path, "name", "a node needs a name");
        }
        if (auto n = desc.find("name"); n != desc.end()) {
            if (!n->is_string()) throw engine::ContentError(file, path, "name", "expected a string");
            node.name = n->get<std::string>();
        }
        // Replaces the position set while expanding the prefab, so messages about an instance
        // point at the scene, while the prefab's children keep pointing into the prefab file.
        node.where = file + ", " + path + " (" + node.name + ")";
        if (auto comps = desc.find("components"); comps != desc.end()) {
            if (!comps->is_array()) throw engine::ContentError(file, path, "components", "expected an array");
            for (const auto& c : *comps) node.components.push_back(&c);
        }
        if (auto ch = desc.find("children"); ch != desc.end()) {
            if (!ch->is_array()) throw engine::ContentError(file, path, "children", "expected an array");
            for (size_t i = 0; i < ch->size(); ++i)
                node.children.push_back(
                    Expand((*ch)[i], file, path + "/children[" + std::to_string(i) + "]"));
        }
        return node;
    }

    engine::Resources& resources_;
    std::vector<std::shared_ptr<const nlohmann::json>> kept_;
};

// Tests all nodes of a level before descending, so a top-level match wins over a nested one listed
// earlier. Deeper down, the first subtree that holds the name decides.
const LayoutNode* FindNamed(const std::vector<LayoutNode>& nodes, std::string_view name) {
    for (const auto& n : nodes)
        if (n.name == name) return &n;
    for (const auto& n : nodes)
        if (const LayoutNode* f = FindNamed(n.children, name)) return f;
    return nullptr;
}

// The nodes carrying `type` below `from` in tree order, not looking inside nodes that carry it.
void CollectBelow(const LayoutNode& from, std::string_view type, std::vector<const LayoutNode*>& out) {
    for (const auto& ch : from.children) {
        if (ch.Component(type))
            out.push_back(&ch);
        else
            CollectBelow(ch, type, out);
    }
}

// A list field of a world object: the paths it names (null where a path names nothing of that
// type), or, when left out, the objects of that type below it.
std::vector<const LayoutNode*> ResolveList(const LayoutNode& owner, const nlohmann::json& fields,
                                           const char* key, std::string_view type) {
    // The answer points into the owner's tree, which must not be changed or moved while the list
    // is in use.
    std::vector<const LayoutNode*> out;
    auto it = fields.find(key);
    // A missing key and an empty list differ: the first searches the tree, the second yields no
    // objects.
    if (it == fields.end()) {
        CollectBelow(owner, type, out);
        return out;
    }
    if (!it->is_array()) throw engine::ContentError(owner.where, "", key, "expected a list of paths");
    for (const auto& p : *it) {
        if (!p.is_string()) throw engine::ContentError(owner.where, "", key, "expected a list of paths");
        const LayoutNode* n = owner.Find(p.get<std::string>());
        // Null entries are kept rather than dropped, so the caller can report them and still count
        // the positions of those that follow.
        out.push_back(n && n->Component(type) ? n : nullptr);
    }
    return out;
}

// The part of a world object that outlives the temporary it was read into; index stays 0 for types
// without one.
template <class T>
struct ObjectFields {
    decltype(T::id) id;
    int index = 0;
};

// The object's own fields, read by the component itself so that ids and defaults are the game's.
template <class T>
ObjectFields<T> ReadObject(const LayoutNode& node) {
    // The node must carry the component, since the pointer is dereferenced unchecked; callers pass
    // only nodes selected by that type.
    T object;
    try {
        object.Deserialize(*node.Component(T::kTypeName));
    } catch (const engine::ContentError&) {
        // Passed on unchanged because it already names its place; other exceptions are wrapped
        // below to add the node's position.
        throw;
    } catch (const std::exception& e) {
        throw engine::ContentError(node.where, "", T::kTypeName,
                                   std::string("bad component fields: ") + e.what());
    }
    ObjectFields<T> fields{object.id};
    // Decided at compile time, so the same template also serves types that have no numeric index
    // member.
    if constexpr (requires { object.index + 0; }) fields.index = object.index;
    return fields;
}

}  // namespace

// Reads and parses everything before touching `data`, so a missing or unreadable save returns
// false and leaves the model as it was.
bool InitSaveProductor::LoadInitJson() {
    auto& resources = Game::Current().Engine().GetResources();
    auto text = resources.TryLoadText(kInitSavePath);
    if (!text) {
        Log::Error("没有找到初始存档：{}", resources.DisplayName(kInitSavePath));
        return false;
    }
    std::string error;
    auto save = Ondo::Data::ParseSaveData(*text, &error);
    if (!save) {
        Log::Error("初始存档无法解析：{}: {}", resources.DisplayName(kInitSavePath), error);
        return false;
    }

    data.diamond = save->diamond;
    data.maps.clear();
    for (const auto& m : save->maps) {
        MapStruct map;
        map.id = static_cast<Constant::MapID>(m.id);
        map.money = m.money;
        // Only exactly 1 counts as unlocked; other values read as false. The built flags below
        // follow the same rule.
        map.isUnLocked = m.isUnLocked == 1;
        map.graduationNum = m.graduationNum;
        map.doubleIncomeTime = m.doubleIncomeTime;
        for (const auto& b : m.buildings) {
            BuildingStruct building{static_cast<Constant::BuildingID>(b.id), b.isBuilt == 1, {}, {}};
            for (const auto& r : b.rooms) {
                RoomStruct room{static_cast<Constant::RoomID>(r.id), r.isBuilt == 1, {}};
                for (const auto& i : r.items)
                    room.items.push_back({static_cast<Constant::ItemID>(i.id), i.Lv});
                building.rooms.push_back(std::move(room));
            }
            for (int w : b.workers) building.workers.push_back(static_cast<Constant::RoleID>(w));
            map.buildings.push_back(std::move(building));
        }
        // The slots only: which mission fills them is decided in play.
        map.tasks.assign(m.tasks.size(), TaskStruct{0, 0});
        map.taskCompletedIds = m.taskCompletedIds;
        data.maps.push_back(std::move(map));
    }
    return true;
}

// The campus is appended only at the very end, so a missing environment or a ContentError thrown
// on the way leaves `data` unchanged. Each successful call adds another campus.
InitSaveProductor::SceneResult InitSaveProductor::LoadSceneData(const std::string& sceneName) {
    SceneLayout layout(Game::Current().Engine().GetResources());
    const auto roots = layout.Load("scenes/" + sceneName);
    const LayoutNode* environment = FindNamed(roots, kEnvironment);
    if (!environment) {
        Log::Warning("场景 {} 中没有找到 {}", sceneName, kEnvironment);
        return SceneResult::NoEnvironment;
    }

    // Cleared only by an unresolved room or item. Index mismatches just warn, and an incomplete
    // campus is still appended.
    bool complete = true;
    MapStruct map;
    map.money = kNewCampusMoney;
    std::map<Constant::BuildingID, int> seen;  // buildings of each id so far: the expected index
    std::vector<const LayoutNode*> buildingNodes;
    CollectBelow(*environment, Objects::Building::kTypeName, buildingNodes);
    for (const LayoutNode* bn : buildingNodes) {
        const auto b = ReadObject<Objects::Building>(*bn);
        const int bid = Int(b.id);
        // Saved records are found by position, so a building's index must be its rank among its kind.
        if (int expected = seen[b.id]++; b.index != expected)
            Log::Warning("建筑序号与场景顺序不符：{}->{}，应为 {}", bid, b.index, expected);

        // The scene knows no build state or levels: those are the designer's choices.
        BuildingStruct building{b.id, false, {}, {}};
        // Counts unresolved rooms too. With a list of valid, null, valid, the third room is
        // compared with 2, its place in the list.
        int position = 0;
        for (const LayoutNode* rn : ResolveList(*bn, *bn->Component(Objects::Building::kTypeName), "rooms",
                                                Objects::Room::kTypeName)) {
            if (!rn) {
                Log::Error("房间为空：{}->{}->{}", bid, b.index, position++);
                complete = false;
                continue;
            }
            const auto r = ReadObject<Objects::Room>(*rn);
            if (r.index != position)
                Log::Warning("房间序号与场景顺序不符：{}->{}->{}->{}，应为 {}", bid, b.index, Int(r.id),
                             r.index, position);
            ++position;
            RoomStruct room{r.id, false, {}};
            for (const LayoutNode* in : ResolveList(*rn, *rn->Component(Objects::Room::kTypeName), "items",
                                                    Objects::Item::kTypeName)) {
                if (!in) {
                    Log::Error("物品为空：{}->{}->{}->{}", bid, b.index, Int(r.id), r.index);
                    complete = false;
                    continue;
                }
                // Level 0 for each item; only the id is taken from the scene.
                room.items.push_back({ReadObject<Objects::Item>(*in).id, 0});
            }
            building.rooms.push_back(std::move(room));
        }
        map.buildings.push_back(std::move(building));
    }
    data.maps.push_back(std::move(map));
    return complete ? SceneResult::Appended : SceneResult::Incomplete;
}

// The reverse of LoadInitJson's mapping: enums go back to integers and flags to 1 or 0. List order
// is preserved throughout, since records are found by position.
SaveData InitSaveProductor::BuildInitSave() const {
    SaveData save;
    save.diamond = data.diamond;
    save.guideStepId = data.guideStepId;
    for (const auto& m : data.maps) {
        Ondo::Data::MapData map;
        map.id = Int(m.id);
        map.money = m.money;
        map.isUnLocked = m.isUnLocked ? 1 : 0;
        map.graduationNum = m.graduationNum;
        map.doubleIncomeTime = m.doubleIncomeTime;
        for (const auto& b : m.buildings) {
            Ondo::Data::BuildingData building;
            building.id = Int(b.id);
            building.isBuilt = b.isBuilt ? 1 : 0;
            for (const auto& r : b.rooms) {
                Ondo::Data::RoomData room;
                room.id = Int(r.id);
                room.isBuilt = r.isBuilt ? 1 : 0;
                for (const auto& i : r.items) room.items.push_back({Int(i.id), i.lv});
                building.rooms.push_back(std::move(room));
            }
            for (auto w : b.workers) building.workers.push_back(Int(w));
            map.buildings.push_back(std::move(building));
        }
        // Empty slots: the mission manager fills them at the first start.
        map.tasks.assign(m.tasks.size(), Ondo::Data::TaskData{-1, -1});
        map.taskCompletedIds = m.taskCompletedIds;
        save.maps.push_back(std::move(map));
    }
    return save;
}

// An empty path selects the default file under the resource root. An existing file at the target
// is replaced.
bool InitSaveProductor::SaveInitJson(const std::filesystem::path& path) {
    std::filesystem::path out = path;
    if (out.empty()) out = Game::Current().Engine().GetResources().Root() / kNewInitSavePath;

    const std::string text = Ondo::Data::SaveDataToJson(BuildInitSave()).dump(2) + "\n";
    // Logged before the write, so the text is still available from the log if the file cannot be
    // written.
    Log::Info("{}", text);

    std::error_code ec;
    // The error code is not examined: if the directory could not be made, opening the file fails
    // and is reported below. A bare file name has no parent to create.
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    // Binary mode keeps line ends as "\n" on every platform.
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (file) file << text;
    // Closed before the test because buffered text may reach the disk only now; a failure to open,
    // write or flush then shows in the stream state.
    file.close();
    if (!file) {
        Log::Error("初始存档写入失败：{}", out.string());
        return false;
    }
    Log::Info("初始存档已写入：{}", out.string());
    return true;
}
