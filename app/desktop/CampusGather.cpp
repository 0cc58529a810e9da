/*
 * Walks the live scene tree and flattens the campus into pieces, labels, tips and money piles.
 * Gather clears the lists, sends each scene root through GatherNode and then puts the grass and
 * walks in front. GatherNode hands buildings to AddBuilding and rooms to AddRoom, and both come
 * back to it for their children. Along the way watched_ collects the objects that WorldSignature
 * reads. Pieces keep raw node pointers, so they are good only while those nodes live.
 */
#include "desktop/CampusView.h"
#include "progression/TapMoney.h"
// Gathering the static pieces (plots, floors, walls, doors, items) from the live campus tree.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "desktop/ArtCache.h"
#include "desktop/FigureArt.h"
#include "desktop/ItemArt.h"
#include "desktop/Paint.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "config/GameConfigManager.h"
#include "foundation/Constant.h"
#include "foundation/Global.h"
#include "foundation/Text.h"
#include "progression/BuildActions.h"
#include "roles/Role.h"
#include "roles/Student.h"
#include "time/TimeManager.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/RoleBase.h"
#include "world/Room.h"

#include "desktop/CampusViewParts.h"

namespace desktop {

using engine::Vec2;
using engine::Vec3;
using presentation::Footprint;
using presentation::Pose;
using namespace campus;

namespace {

// The clock's door switch: an open door lies flat, a shut one stands in the wall's gap.
bool DoorShut(const engine::Node& door) {
    // An inactive door counts as open, and an active one without an animator as shut.
    if (!door.ActiveInHierarchy()) return false;
    const auto* anim = door.GetComponent<engine::anim::Animator>();
    return !anim || !anim->GetBool(TimeManager::Opening);
}

// An item's quarter turns from its node's forward direction.
int QuarterOf(const engine::Node& n) {
    Vec3 f = n.Forward();
    float a = std::atan2(f.x, f.z);
    // Angles run from +z, so +z gives 0, +x 1, -z 2 and -x 3. For -x, lround gives -1, and adding
    // 4 before the second remainder turns it into 3 instead of a negative index.
    return ((static_cast<int>(std::lround(a / (std::numbers::pi_v<float> / 2))) % 4) + 4) % 4;
}

// Shifting the running hash into each step makes the result depend on the order of the values too,
// so the walk over watched_ has to keep its order.
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2))); }

}  // namespace

// --- Gathering the world ---

CampusView::CampusView(engine::Engine& engine) : engine_(engine) {}

CampusView::~CampusView() {
    if (layer_) SDL_DestroyTexture(layer_);
}

void CampusView::LoadTables() {
    if (!catalogLoaded_) {
        // Set before the attempt, so a table that cannot be read is logged once and catalog_ keeps
        // its initial content.
        catalogLoaded_ = true;
        try {
            catalog_ = presentation::ArtCatalog::Load(engine_.GetResources());
        } catch (const std::exception& e) {
            engine::Log::Warning("图片表无法读取: {}", e.what());
        }
    }
}

void CampusView::EnsureArt(SDL_Renderer* renderer) {
    LoadTables();
    // Textures belong to the renderer that made them, so a new renderer means a new cache and a
    // new layer.
    if (renderer != renderer_) {
        renderer_ = renderer;
        art_ = std::make_unique<ArtCache>(renderer, engine_.GetResources());
        if (layer_) SDL_DestroyTexture(layer_);
        layer_ = nullptr;
        layerValid_ = false;
    }
}

std::string CampusView::RoomName(Constant::RoomID id) const {
    const auto* row = Ondo::Data::GameConfigManager::instance().RoomConfig.Get(id);
    return row ? row->name : std::string{};
}

void CampusView::AddPiece(Piece p) {
    // The footprint holds x0, z0, x1, z1 of the standing kinds. It is copied from the box, so min
    // and max must be final before a piece is added.
    if (p.kind == Kind::Wall || p.kind == Kind::Door || p.kind == Kind::Item || p.kind == Kind::Ghost ||
        p.kind == Kind::Post)
        p.foot = {p.min.x, p.min.z, p.max.x, p.max.z};
    pieces_.push_back(std::move(p));
}

void CampusView::AddBuilding(engine::Node* node, Objects::Building& b) {
    // Watched before the early return, so an empty plot feeds the signature too.
    watched_.push_back({&b, nullptr, nullptr, nullptr});
    const auto* row = Ondo::Data::GameConfigManager::instance().BuildingConfig.Get(b.id);
    const std::string name = row ? row->name : std::string{};
    if (!b.IsBuilt) {
        // An empty plot: a dashed foundation with a "+" and the price.
        if (engine::Node* ground = node->Find("交互区域/outRoomGround")) {
            Piece p{Kind::Plot};
            if (MeshWorldBox(*ground, p.min, p.max)) {
                p.label = name;
                // A plot carries its price in `level`, rounded to a whole number.
                p.level = static_cast<int>(std::nearbyint(Actions::BuildingPrice(b.id)));
                p.node = node;
                AddPiece(std::move(p));
            }
        }
        return;
    }
    // The building's outline: a paved plinth under its rooms.
    if (engine::Node* ground = node->Find("交互区域/outRoomGround")) {
        // Added before the rooms are walked: Place keeps flat pieces in gathered order, so the
        // floors are painted over the plinth.
        Piece p{Kind::Path};
        if (MeshWorldBox(*ground, p.min, p.max)) {
            p.color = 0xB3A893;
            AddPiece(std::move(p));
        }
    }
    Vec3 pos = node->Position();
    if (!name.empty()) labels_.push_back({name, {pos.x, 4.2f, pos.z}, 0});
    if (engine::Node* tip = node->Find("Tips_01")) tips_.push_back(tip);
    for (const auto& ch : node->Children())
        if (ch->ActiveSelf()) GatherNode(ch.get());
}

void CampusView::AddRoom(engine::Node* node, Objects::Room& room) {
    watched_.push_back({nullptr, &room, nullptr, nullptr});
    if (!room.IsBuilt) {
        engine::Node* ground = node->Find("交互区域/inRoomGround");
        Piece p{Kind::Foundation};
        if (ground && MeshWorldBox(*ground, p.min, p.max)) {
            p.node = node;
            // An unbuilt room is a bare foundation until IsPreBuilt is set; then it becomes a plot
            // with a name and a price. The price is 0 when the room has no parent building.
            if (room.IsPreBuilt) {
                p.label = RoomName(room.id);
                Objects::Building* b = room.GetParent();
                p.level = b ? static_cast<int>(std::nearbyint(Actions::RoomPrice(b->id, b->index, room.index))) : 0;
                p.kind = Kind::Plot;
            }
            AddPiece(std::move(p));
        }
        return;
    }
    engine::Node* env = node->Find("环境");
    Vec3 lo, hi;
    // Without a measurable mesh under this node the room gives no floor or walls, and its children
    // and items are not visited either.
    if (!env || !MeshWorldBox(*env, lo, hi)) return;
    const auto* roomRow = Ondo::Data::GameConfigManager::instance().RoomConfig.Get(room.id);
    const int type = roomRow ? roomRow->type : 0;
    Piece floor{Kind::Floor, {lo.x, 0, lo.z}, {hi.x, 0.02f, hi.z}};
    floor.floorStyle = type;
    floor.node = node;
    AddPiece(floor);
    Objects::Building* b = room.GetParent();
    // A building with a single room is labelled by its own name alone.
    if (b && b->rooms.size() > 1) {
        const std::string name = RoomName(room.id);
        // On top of the far wall, where it covers nobody.
        if (!name.empty()) labels_.push_back({name, {(lo.x + hi.x) / 2, hi.y + 0.4f, hi.z}, 1});
    }
    if (engine::Node* tip = node->Find("Tips_01")) tips_.push_back(tip);

    const float h = hi.y, t = kWallThickness;
    const uint32_t wall = 0xF1ECE2, ledge = 0xE3DACB;
    // The far walls stand at full height; the near ones are cut down so the inside shows, with a gap
    // where the door is.
    AddPiece({Kind::Wall, {lo.x, 0, hi.z - t}, {hi.x, h, hi.z}, 0, {}, 0, wall});
    // The side wall stops where the back wall starts, so the two boxes do not overlap in the
    // corner.
    AddPiece({Kind::Wall, {hi.x - t, 0, lo.z}, {hi.x, h, hi.z - t}, 0, {}, 0, wall});
    Vec3 dlo{1e9f, 0, 0}, dhi{-1e9f, 0, 0};
    engine::Node* door = env->Find("door");
    bool haveDoor = door && MeshWorldBox(*door, dlo, dhi);
    // Added even when there is no door; WorldSignature then mixes in its fixed value for an empty
    // entry.
    watched_.push_back({nullptr, nullptr, nullptr, door});
    auto nearWall = [&](float x0, float x1) {
        if (x1 - x0 > 0.05f) AddPiece({Kind::Wall, {x0, 0, lo.z}, {x1, kLedgeHeight, lo.z + t}, 0, {}, 0, ledge});
    };
    // A door belongs to the near wall when its box starts less than one unit behind the room's
    // front edge. In a room from x 0 to 10 with a door from 4 to 6, the ledge runs from t to 4 and
    // from 6 to 10 - t. Otherwise the ledge is unbroken.
    if (haveDoor && dlo.z < lo.z + 1) {
        nearWall(lo.x + t, std::max(lo.x + t, dlo.x));
        nearWall(std::min(dhi.x, hi.x - t), hi.x - t);
        // A shut door stands as high as the ledge; an open one is a slab 0.03 high.
        Piece d{Kind::Door, {dlo.x, 0, lo.z}, {dhi.x, DoorShut(*door) ? kLedgeHeight : 0.03f, lo.z + t}};
        d.color = 0x8D5A34;
        d.node = door;
        AddPiece(d);
    } else {
        nearWall(lo.x + t, hi.x - t);
    }
    AddPiece({Kind::Wall, {lo.x, 0, lo.z}, {lo.x + t, kLedgeHeight, hi.z - t}, 0, {}, 0, ledge});

    // GatherNode passes over items, so the second loop adds them, after the walls. It takes
    // inactive children as well, unlike the first.
    for (const auto& ch : node->Children())
        if (ch->ActiveSelf()) GatherNode(ch.get());
    for (const auto& ch : node->Children())
        if (auto* item = ch->GetComponent<Objects::Item>()) AddItem(ch.get(), *item, true);
}

void CampusView::AddItem(engine::Node* node, Objects::Item& item, bool roomBuilt) {
    if (!roomBuilt) return;
    watched_.push_back({nullptr, nullptr, &item, nullptr});
    // The model: the adopted one, else the first child with a mesh (a level-0 item's hidden model).
    engine::Node* model = item.Model();
    if (!model || !model->mesh) {
        // Item may hold no model, or one without a mesh; a direct child with a mesh then gives the
        // box.
        model = nullptr;
        for (const auto& ch : node->Children())
            if (ch->mesh) {
                model = ch.get();
                break;
            }
    }
    if (!model) return;
    // Level 0 means not bought yet, so only an outline is drawn.
    Piece p{item.Lv > 0 ? Kind::Item : Kind::Ghost};
    if (!MeshWorldBox(*model, p.min, p.max)) return;
    p.quarter = QuarterOf(*model);
    p.picture = catalog_.ItemPicture(static_cast<int>(item.id));
    p.level = item.Lv;
    p.node = node;
    if (item.Lv > 1)
        labels_.push_back({"Lv" + std::to_string(item.Lv), {(p.min.x + p.max.x) / 2, p.max.y, (p.min.z + p.max.z) / 2}, 2});
    AddPiece(std::move(p));
}

void CampusView::GatherNode(engine::Node* node) {
    if (!node->ActiveSelf() || node->IsDestroyed()) return;
    const std::string& name = node->Name();
    // Each match below returns, so a node is treated as one kind of thing and its subtree is
    // entered by that handler or not at all. The plain descent at the end is for nodes that merely
    // group others.
    if (auto* b = node->GetComponent<Objects::Building>()) return AddBuilding(node, *b);
    if (auto* room = node->GetComponent<Objects::Room>()) return AddRoom(node, *room);
    if (node->GetComponent<Objects::Item>()) return;  // with its room
    if (node->GetComponent<Objects::TapMoney>()) {
        piles_.push_back(node);
        return;
    }
    for (const auto& c : node->Components())
        if (dynamic_cast<Objects::Roles::RoleBase*>(c.get())) return;  // figures are drawn each frame
    if (name == "Points" && node->Parent() && node->Parent()->Name() == "Spawner") {
        for (const auto& ch : node->Children()) {
            // Each spawn point gets a paved square 3 units wide.
            Vec3 p = ch->Position();
            AddPiece({Kind::Path, {p.x - 1.5f, 0, p.z - 1.5f}, {p.x + 1.5f, 0.01f, p.z + 1.5f}, 0, {}, 0, 0xC7BCA6});
        }
        return;
    }
    if (name == "Gate" && node->Parent() && node->Parent()->Name() == "PathManager") {
        Vec3 p = node->Position();
        // The gate is given a fixed box, 7.2 wide, 0.7 deep and 3.2 high, instead of being
        // measured. As an Item piece it is drawn from its picture like furniture.
        Piece g{Kind::Item, {p.x - 3.6f, 0, p.z - 0.35f}, {p.x + 3.6f, 3.2f, p.z + 0.35f}};
        g.picture = "scenery/gate";
        g.level = 1;
        g.node = node;
        AddPiece(g);
        return;
    }
    // Effects and tips are not static pieces, and the ground and room meshes have already been
    // read by name in AddBuilding and AddRoom.
    if (Text::StartsWith(name, "FX") || Text::StartsWith(name, "Tips") || name == "交互区域" ||
        name == "SEPoints" || name == "环境")
        return;
    for (const auto& ch : node->Children()) GatherNode(ch.get());
}

uint64_t CampusView::WorldSignature() const {
    uint64_t h = 1469598103934665603ull;
    // The scene's address and its number of roots go in, so the hash also covers which scenes are
    // loaded.
    for (const auto& s : engine_.Scenes()) h = Mix(h, reinterpret_cast<uintptr_t>(s.get()) ^ s->Roots().size());
    for (const auto& w : watched_) {
        if (w.building) h = Mix(h, w.building->IsBuilt ? 3 : 5);
        else if (w.room) h = Mix(h, (w.room->IsBuilt ? 7 : 11) + (w.room->IsPreBuilt ? 13 : 17));
        else if (w.item) h = Mix(h, static_cast<uint64_t>(w.item->Lv) * 31 + 1);
        else if (w.door) h = Mix(h, DoorShut(*w.door) ? 41 : 43);
        else h = Mix(h, 99);  // gone
    }
    return h;
}

void CampusView::Gather() {
    LoadTables();
    pieces_.clear();
    labels_.clear();
    tips_.clear();
    piles_.clear();
    watched_.clear();
    auto walk = [&](engine::Scene* scene) {
        if (!scene) return;
        for (const auto& root : scene->Roots()) GatherNode(root.get());
    };
    for (const auto& s : engine_.Scenes()) walk(s.get());
    mapId_ = static_cast<int>(Global::curMapID());

    // Grass well beyond the campus, and paved walks in front of the plots and down the middle.
    Vec3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
    // Kept apart from pieces_ because pushing into that vector while looping over it would
    // invalidate the loop.
    std::vector<Piece> ground;
    for (const auto& p : pieces_) {
        // Only ground pieces set the extent; walls and items stand on the floors already counted.
        if (p.kind != Kind::Plot && p.kind != Kind::Floor && p.kind != Kind::Foundation && p.kind != Kind::Path)
            continue;
        lo = {std::min(lo.x, p.min.x), 0, std::min(lo.z, p.min.z)};
        hi = {std::max(hi.x, p.max.x), 0, std::max(hi.z, p.max.z)};
    }
    gathered_ = true;
    // Taken after the walk, since it hashes the watched_ list just filled, and before the return
    // below, so an empty campus counts as gathered too.
    signature_ = WorldSignature();
    // The bounds start inverted and stay so when no ground piece was found.
    if (lo.x > hi.x) return;
    ground.push_back({Kind::Grass, {lo.x - 150, 0, lo.z - 150}, {hi.x + 150, 0, hi.z + 150}, 0, {}, 0, 0x86B85A});
    ground.push_back({Kind::Path, {-2.5f, 0, lo.z - 4}, {2.5f, 0, hi.z}, 0, {}, 0, 0xCFC8B8});
    // A floor from x 10 to 20 whose front edge is at z 5 gets a walk from x 8.8 to 21.2 and z 2.8
    // to 5. Bare foundations get none.
    for (const auto& p : pieces_)
        if (p.kind == Kind::Plot || p.kind == Kind::Floor)
            ground.push_back({Kind::Path, {p.min.x - 1.2f, 0, p.min.z - 2.2f}, {p.max.x + 1.2f, 0, p.min.z}, 0, {}, 0,
                              0xCFC8B8});
    // Flat pieces are painted in list order, so the grass has to be first and the walks before the
    // plots and floors.
    pieces_.insert(pieces_.begin(), ground.begin(), ground.end());
}

}  // namespace desktop
