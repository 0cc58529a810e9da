#include "desktop/CampusView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "desktop/ArtCache.h"
#include "desktop/FigureArt.h"
#include "desktop/ItemArt.h"
#include "desktop/Paint.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "foundation/Constant.h"
#include "foundation/Global.h"
#include "foundation/Text.h"
#include "roles/Role.h"
#include "roles/Student.h"
#include "time/TimeManager.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/RoleBase.h"
#include "world/Room.h"

namespace desktop {

using engine::Vec2;
using engine::Vec3;
using presentation::Footprint;
using presentation::Pose;

namespace {

constexpr float kWallThickness = 0.2f;
constexpr float kLedgeHeight = 0.45f;
constexpr float kFigureHeight = 1.8f;  // drawn a little taller than life, so figures read from afar
constexpr float kFigureRadius = 0.3f;
constexpr int kCell = 64;

ImVec2 Im(Vec2 v) { return {v.x, v.y}; }
SDL_FPoint Fp(Vec2 v) { return {v.x, v.y}; }

// Floors by the kind of room: base colour, line colour, pattern (0 planks, 1 tiles, 2 checks).
struct FloorLook {
    uint32_t base, line;
    int pattern;
    float step;
};
FloorLook FloorOf(int roomType) {
    using T = Constant::RoomType;
    switch (static_cast<T>(roomType)) {
        case T::SuShe: return {0xC9A27A, 0xA98460, 0, 0.8f};
        case T::SuGuanShi: case T::BanGongShi: return {0xB99B7E, 0x9C7F63, 0, 0.8f};
        case T::XiYiFang: case T::ShuiFang: case T::CeSuo: return {0xDCE8EE, 0xA9C2CF, 1, 0.8f};
        case T::ShiTang: return {0xE8DCC4, 0xC44E3F, 2, 1.0f};
        case T::JiaoShi: return {0xD8B98C, 0xB89868, 0, 1.0f};
        case T::Shop: case T::KuaiDiZhan: return {0xD9D6CF, 0xB5B1A8, 1, 1.0f};
        case T::YiWuShi: return {0xE6F0EA, 0xB6CFC2, 1, 0.8f};
        case T::TiYuGuan: return {0xD79A5C, 0xF4EFE6, 0, 2.0f};
        case T::TuShuGuan: return {0xA8735A, 0x8C5C47, 0, 0.8f};
        case T::BaoDaoShi: return {0xE4D3B5, 0xC8B08A, 1, 1.0f};
        default: return {0xD8CFC0, 0xB9AE9C, 1, 1.0f};
    }
}

// An item's quarter turns from its node's forward direction.
int QuarterOf(const engine::Node& n) {
    Vec3 f = n.Forward();
    float a = std::atan2(f.x, f.z);
    return ((static_cast<int>(std::lround(a / (std::numbers::pi_v<float> / 2))) % 4) + 4) % 4;
}

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2))); }

}  // namespace

// --- GroundView ---

presentation::ViewProjection GroundView::Projection() const {
    if (camera) return presentation::ViewProjection::FromCamera(*camera);
    return presentation::ViewProjection::Isometric({centerX, 0, centerZ}, pixelsPerUnit, screenCenter.x * 2,
                                                   screenCenter.y * 2);
}

ImVec2 GroundView::ToScreen(Vec3 p) const { return Im(Projection().ToScreen(p)); }
float GroundView::Depth(Vec3 p) const { return Projection().Depth(p); }
float GroundView::PixelsPerUnit() const { return Projection().pixelsPerUnit; }

Vec3 GroundView::GroundPoint(ImVec2 s) const {
    auto g = Projection().GroundPoint({s.x, s.y});
    return g ? *g : Vec3{};
}

void GroundView::Pan(ImVec2 d) {
    Vec3 a = GroundPoint(screenCenter), b = GroundPoint({screenCenter.x + d.x, screenCenter.y + d.y});
    centerX -= b.x - a.x;
    centerZ -= b.z - a.z;
}

void GroundView::Zoom(float factor, ImVec2 anchor) {
    Vec3 before = GroundPoint(anchor);
    pixelsPerUnit = std::clamp(pixelsPerUnit * factor, 2.f, 80.f);
    Vec3 after = GroundPoint(anchor);
    centerX += before.x - after.x;
    centerZ += before.z - after.z;
}

bool MeshWorldBox(const engine::Node& node, Vec3& min, Vec3& max) {
    if (!node.mesh) return false;
    Vec3 scale = node.LossyScale();
    Vec3 lo = node.mesh->Min(), hi = node.mesh->Max();
    engine::Quat rot = node.Rotation();
    Vec3 pos = node.Position();
    min = {1e30f, 1e30f, 1e30f};
    max = {-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        Vec3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        Vec3 w = pos + rot * Vec3{c.x * scale.x, c.y * scale.y, c.z * scale.z};
        min = {std::min(min.x, w.x), std::min(min.y, w.y), std::min(min.z, w.z)};
        max = {std::max(max.x, w.x), std::max(max.y, w.y), std::max(max.z, w.z)};
    }
    return true;
}

// --- Gathering the world ---

CampusView::CampusView(engine::Engine& engine) : engine_(engine) {}

CampusView::~CampusView() {
    if (layer_) SDL_DestroyTexture(layer_);
}

void CampusView::LoadTables() {
    if (!catalogLoaded_) {
        catalogLoaded_ = true;
        try {
            catalog_ = presentation::ArtCatalog::Load(engine_.GetResources());
        } catch (const std::exception& e) {
            engine::Log::Warning("图片表无法读取: {}", e.what());
        }
        for (auto [file, names, costs] :
             {std::tuple{"Config/buildingConfig", &buildingNames_, &buildingCost_},
              std::tuple{"Config/roomConfig", &roomNames_, &roomCost_}}) {
            try {
                for (const auto& row : *engine_.GetResources().LoadJson(file)) {
                    if (!row.contains("id")) continue;
                    int id = row["id"].get<int>();
                    if (row.contains("name") && row["name"].is_string()) (*names)[id] = row["name"].get<std::string>();
                    if (row.contains("cost") && row["cost"].is_number()) (*costs)[id] = row["cost"].get<float>();
                }
            } catch (const std::exception&) {
                // Labels are decoration: a table that cannot be read leaves them out.
            }
        }
    }
}

void CampusView::EnsureArt(SDL_Renderer* renderer) {
    LoadTables();
    if (renderer != renderer_) {
        renderer_ = renderer;
        art_ = std::make_unique<ArtCache>(renderer, engine_.GetResources());
        if (layer_) SDL_DestroyTexture(layer_);
        layer_ = nullptr;
        layerValid_ = false;
    }
}

const std::string& CampusView::Name(const std::map<int, std::string>& names, int id) const {
    static const std::string none;
    auto it = names.find(id);
    return it == names.end() ? none : it->second;
}

void CampusView::AddPiece(Piece p) {
    if (p.kind == Kind::Wall || p.kind == Kind::Door || p.kind == Kind::Item || p.kind == Kind::Ghost ||
        p.kind == Kind::Post)
        p.foot = {p.min.x, p.min.z, p.max.x, p.max.z};
    pieces_.push_back(std::move(p));
}

void CampusView::AddBuilding(engine::Node* node, Objects::Building& b) {
    watched_.push_back({&b, nullptr, nullptr, nullptr});
    const std::string& name = Name(buildingNames_, static_cast<int>(b.id));
    if (!b.IsBuilt) {
        // An empty plot: a dashed foundation with a "+" and the price.
        if (engine::Node* ground = node->Find("交互区域/outRoomGround")) {
            Piece p{Kind::Plot};
            if (MeshWorldBox(*ground, p.min, p.max)) {
                auto it = buildingCost_.find(static_cast<int>(b.id));
                p.label = name;
                p.level = it == buildingCost_.end() ? 0 : static_cast<int>(it->second);
                p.node = node;
                AddPiece(std::move(p));
            }
        }
        return;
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
            if (room.IsPreBuilt) {
                auto it = roomCost_.find(static_cast<int>(room.id));
                p.label = Name(roomNames_, static_cast<int>(room.id));
                p.level = it == roomCost_.end() ? 0 : static_cast<int>(it->second);
                p.kind = Kind::Plot;
            }
            AddPiece(std::move(p));
        }
        return;
    }
    engine::Node* env = node->Find("环境");
    Vec3 lo, hi;
    if (!env || !MeshWorldBox(*env, lo, hi)) return;
    int type = 0;
    try {
        auto rows = engine_.GetResources().LoadJson("Config/roomConfig");
        for (const auto& row : *rows)
            if (row.value("id", -1) == static_cast<int>(room.id)) type = row.value("type", 0);
    } catch (const std::exception&) {
    }
    Piece floor{Kind::Floor, {lo.x, 0, lo.z}, {hi.x, 0.02f, hi.z}};
    floor.floorStyle = type;
    floor.node = node;
    AddPiece(floor);
    Objects::Building* b = room.GetParent();
    if (b && b->rooms.size() > 1) {
        const std::string& name = Name(roomNames_, static_cast<int>(room.id));
        // On top of the far wall, where it covers nobody.
        if (!name.empty()) labels_.push_back({name, {(lo.x + hi.x) / 2, hi.y + 0.4f, hi.z}, 1});
    }
    if (engine::Node* tip = node->Find("Tips_01")) tips_.push_back(tip);

    const float h = hi.y, t = kWallThickness;
    const uint32_t wall = 0xF1ECE2, ledge = 0xE3DACB;
    // The far walls stand at full height; the near ones are cut down so the inside shows, with a gap
    // where the door is.
    AddPiece({Kind::Wall, {lo.x, 0, hi.z - t}, {hi.x, h, hi.z}, 0, {}, 0, wall});
    AddPiece({Kind::Wall, {hi.x - t, 0, lo.z}, {hi.x, h, hi.z - t}, 0, {}, 0, wall});
    Vec3 dlo{1e9f, 0, 0}, dhi{-1e9f, 0, 0};
    engine::Node* door = env->Find("door");
    bool haveDoor = door && MeshWorldBox(*door, dlo, dhi);
    watched_.push_back({nullptr, nullptr, nullptr, door});
    auto nearWall = [&](float x0, float x1) {
        if (x1 - x0 > 0.05f) AddPiece({Kind::Wall, {x0, 0, lo.z}, {x1, kLedgeHeight, lo.z + t}, 0, {}, 0, ledge});
    };
    if (haveDoor && dlo.z < lo.z + 1) {
        nearWall(lo.x + t, std::max(lo.x + t, dlo.x));
        nearWall(std::min(dhi.x, hi.x - t), hi.x - t);
        Piece d{Kind::Door, {dlo.x, 0, lo.z}, {dhi.x, door->ActiveInHierarchy() ? kLedgeHeight : 0.03f, lo.z + t}};
        d.color = 0x8D5A34;
        d.node = door;
        AddPiece(d);
    } else {
        nearWall(lo.x + t, hi.x - t);
    }
    AddPiece({Kind::Wall, {lo.x, 0, lo.z}, {lo.x + t, kLedgeHeight, hi.z - t}, 0, {}, 0, ledge});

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
        model = nullptr;
        for (const auto& ch : node->Children())
            if (ch->mesh) {
                model = ch.get();
                break;
            }
    }
    if (!model) return;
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
    if (auto* b = node->GetComponent<Objects::Building>()) return AddBuilding(node, *b);
    if (auto* room = node->GetComponent<Objects::Room>()) return AddRoom(node, *room);
    if (node->GetComponent<Objects::Item>()) return;  // with its room
    for (const auto& c : node->Components())
        if (dynamic_cast<Objects::Roles::RoleBase*>(c.get())) return;  // figures are drawn each frame
    if (name == "Points" && node->Parent() && node->Parent()->Name() == "Spawner") {
        for (const auto& ch : node->Children()) {
            Vec3 p = ch->Position();
            AddPiece({Kind::Path, {p.x - 1.5f, 0, p.z - 1.5f}, {p.x + 1.5f, 0.01f, p.z + 1.5f}, 0, {}, 0, 0xC7BCA6});
        }
        return;
    }
    if (name == "Gate" && node->Parent() && node->Parent()->Name() == "PathManager") {
        Vec3 p = node->Position();
        Piece g{Kind::Item, {p.x - 3.6f, 0, p.z - 0.35f}, {p.x + 3.6f, 3.2f, p.z + 0.35f}};
        g.picture = "scenery/gate";
        g.level = 1;
        g.node = node;
        AddPiece(g);
        return;
    }
    if (Text::StartsWith(name, "FX") || Text::StartsWith(name, "Tips") || name == "交互区域" ||
        name == "SEPoints" || name == "环境")
        return;
    for (const auto& ch : node->Children()) GatherNode(ch.get());
}

uint64_t CampusView::WorldSignature() const {
    uint64_t h = 1469598103934665603ull;
    for (const auto& s : engine_.Scenes()) h = Mix(h, reinterpret_cast<uintptr_t>(s.get()) ^ s->Roots().size());
    for (const auto& w : watched_) {
        if (w.building) h = Mix(h, w.building->IsBuilt ? 3 : 5);
        else if (w.room) h = Mix(h, (w.room->IsBuilt ? 7 : 11) + (w.room->IsPreBuilt ? 13 : 17));
        else if (w.item) h = Mix(h, static_cast<uint64_t>(w.item->Lv) * 31 + 1);
        else if (w.door) h = Mix(h, w.door->ActiveInHierarchy() ? 41 : 43);
        else h = Mix(h, 99);  // gone
    }
    return h;
}

void CampusView::Gather() {
    LoadTables();
    pieces_.clear();
    labels_.clear();
    tips_.clear();
    watched_.clear();
    auto walk = [&](engine::Scene* scene) {
        if (!scene) return;
        for (const auto& root : scene->Roots()) GatherNode(root.get());
    };
    for (const auto& s : engine_.Scenes()) walk(s.get());
    mapId_ = static_cast<int>(Global::curMapID());

    // Grass well beyond the campus, and paved walks in front of the plots and down the middle.
    Vec3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
    std::vector<Piece> ground;
    for (const auto& p : pieces_) {
        if (p.kind != Kind::Plot && p.kind != Kind::Floor && p.kind != Kind::Foundation && p.kind != Kind::Path)
            continue;
        lo = {std::min(lo.x, p.min.x), 0, std::min(lo.z, p.min.z)};
        hi = {std::max(hi.x, p.max.x), 0, std::max(hi.z, p.max.z)};
    }
    gathered_ = true;
    signature_ = WorldSignature();
    if (lo.x > hi.x) return;
    ground.push_back({Kind::Grass, {lo.x - 150, 0, lo.z - 150}, {hi.x + 150, 0, hi.z + 150}, 0, {}, 0, 0x86B85A});
    ground.push_back({Kind::Path, {-2.5f, 0, lo.z - 4}, {2.5f, 0, hi.z}, 0, {}, 0, 0xCFC8B8});
    for (const auto& p : pieces_)
        if (p.kind == Kind::Plot || p.kind == Kind::Floor)
            ground.push_back({Kind::Path, {p.min.x - 1.2f, 0, p.min.z - 2.2f}, {p.max.x + 1.2f, 0, p.min.z}, 0, {}, 0,
                              0xCFC8B8});
    pieces_.insert(pieces_.begin(), ground.begin(), ground.end());
}

// --- Placing and painting the static layer ---

float CampusView::ZoomStep() const {
    // Pictures are rasterised at zoom steps 12% apart and drawn scaled in between.
    float steps = std::round(std::log(std::max(proj_.pixelsPerUnit, 0.5f)) / std::log(1.12f));
    return std::pow(1.12f, steps);
}

void CampusView::Place() {
    auto flat = [](Kind k) {
        return k == Kind::Grass || k == Kind::Path || k == Kind::Plot || k == Kind::Foundation || k == Kind::Floor;
    };
    for (auto& p : pieces_) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int i = 0; i < 8; ++i) {
            Vec2 s = proj_.ToScreen({(i & 1) ? p.max.x : p.min.x, (i & 2) ? p.max.y : p.min.y,
                                     (i & 4) ? p.max.z : p.min.z});
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
        p.rect = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                  static_cast<int>(std::ceil(x1 - x0)) + 1, static_cast<int>(std::ceil(y1 - y0)) + 1};
        p.key = flat(p.kind) ? 1e9f : proj_.Depth({(p.min.x + p.max.x) / 2, 0, (p.min.z + p.max.z) / 2});
    }
    // Flat things first, in their gathered order (ground, then floors); then standing things by the
    // pairwise rule where they overlap on screen, approximated for the whole layer by footprint depth
    // with the far walls before and the near ledges after what stands in their room.
    for (auto& p : pieces_) {
        if (p.kind != Kind::Wall) continue;
        bool far = p.max.y > kLedgeHeight + 0.01f;
        float d = proj_.Depth({(p.min.x + p.max.x) / 2, 0, (p.min.z + p.max.z) / 2});
        float reach = std::max(p.max.x - p.min.x, p.max.z - p.min.z) * 0.5f;
        p.key = far ? d + reach : d - reach;
    }
    std::stable_sort(pieces_.begin(), pieces_.end(), [&](const Piece& a, const Piece& b) {
        bool fa = flat(a.kind), fb = flat(b.kind);
        if (fa != fb) return fa;
        if (fa) return false;
        return a.key > b.key;
    });
    cellsW_ = static_cast<int>(proj_.width) / kCell + 1;
    cellsH_ = static_cast<int>(proj_.height) / kCell + 1;
    cells_.assign(static_cast<size_t>(cellsW_ * cellsH_), {});
    for (size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        p.order = static_cast<int>(i);
        if (flat(p.kind)) continue;
        int cx0 = std::max(0, p.rect.x / kCell), cy0 = std::max(0, p.rect.y / kCell);
        int cx1 = std::min(cellsW_ - 1, (p.rect.x + p.rect.w) / kCell);
        int cy1 = std::min(cellsH_ - 1, (p.rect.y + p.rect.h) / kCell);
        for (int y = cy0; y <= cy1; ++y)
            for (int x = cx0; x <= cx1; ++x) cells_[static_cast<size_t>(y * cellsW_ + x)].push_back(static_cast<int>(i));
    }
}

void CampusView::PaintItem(SDL_Renderer* r, const Piece& p) {
    const float step = ZoomStep();
    const float scale = proj_.pixelsPerUnit / step;
    // The picture at the zoom step, drawn scaled to the current zoom.
    presentation::ViewProjection at = proj_;
    at.pixelsPerUnit = step;
    int w = std::max(1, static_cast<int>(std::ceil(p.rect.w / scale))),
        h = std::max(1, static_cast<int>(std::ceil(p.rect.h / scale)));
    char key[200];
    std::snprintf(key, sizeof key, "item:%s:%d:%.2f:%.2f:%.2f:%.2f", p.picture.c_str(), p.quarter,
                  p.max.x - p.min.x, p.max.y - p.min.y, p.max.z - p.min.z, step);
    SDL_Texture* tex = art_->Get(key, p.picture, w, h, [&]() -> std::string {
        const std::string* src = p.picture.empty() ? nullptr : art_->Source(p.picture);
        if (!src) return {};
        FaceSet faces = SplitFaces(*src);
        if (!faces.ok) return {};
        // Top left of the box's screen rectangle at the zoom step.
        float x0 = 1e9f, y0 = 1e9f;
        for (int i = 0; i < 8; ++i) {
            Vec2 s = at.ToScreen({(i & 1) ? p.max.x : p.min.x, (i & 2) ? p.max.y : p.min.y, (i & 4) ? p.max.z : p.min.z});
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y);
        }
        return FoldFaces(faces, p.min, p.max, p.quarter, at, {x0, y0}, w, h);
    });
    if (!tex) return;
    // Shadow on the floor first.
    Vec2 c = proj_.ToScreen({(p.min.x + p.max.x) / 2, 0, (p.min.z + p.max.z) / 2});
    float rx = p.rect.w * 0.42f, ry = rx * 0.5f;
    FillEllipse(r, {c.x + 1, c.y + 1}, rx, ry, Rgba{20, 20, 30, 45});
    SDL_SetTextureColorMod(tex, static_cast<Uint8>(255 * light_.r), static_cast<Uint8>(255 * light_.g),
                           static_cast<Uint8>(255 * light_.b));
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_Rect dst = p.rect;
    SDL_RenderCopy(r, tex, nullptr, &dst);
}

void CampusView::PaintPiece(SDL_Renderer* r, const Piece& p) {
    auto P = [&](float x, float y, float z) { return Fp(proj_.ToScreen({x, y, z})); };
    const Vec3 &a = p.min, &b = p.max;
    const Rgba base = Rgba::Hex(p.color).Lit(light_);
    switch (p.kind) {
        case Kind::Grass:
        case Kind::Path:
            FillPolygon(r, {P(a.x, 0, a.z), P(b.x, 0, a.z), P(b.x, 0, b.z), P(a.x, 0, b.z)}, base);
            return;
        case Kind::Plot:
        case Kind::Foundation: {
            SDL_FPoint q[4] = {P(a.x, 0, a.z), P(b.x, 0, a.z), P(b.x, 0, b.z), P(a.x, 0, b.z)};
            bool plot = p.kind == Kind::Plot;
            FillPolygon(r, q, 4, Rgba::Hex(plot ? 0xB9A98A : 0xC2B59A, plot ? 255 : 160).Lit(light_));
            SDL_FPoint in[4];
            Vec2 c = proj_.ToScreen({(a.x + b.x) / 2, 0, (a.z + b.z) / 2});
            for (int i = 0; i < 4; ++i) in[i] = {c.x + (q[i].x - c.x) * 0.92f, c.y + (q[i].y - c.y) * 0.92f};
            DashedPolygon(r, in, 4, Rgba::Hex(plot ? 0xFFFFFF : 0xE8E0D0, plot ? 230 : 150).Lit(light_),
                          std::max(4.f, proj_.pixelsPerUnit * 0.5f));
            return;
        }
        case Kind::Floor: {
            FloorLook f = FloorOf(p.floorStyle);
            FillPolygon(r, {P(a.x, 0, a.z), P(b.x, 0, a.z), P(b.x, 0, b.z), P(a.x, 0, b.z)}, Rgba::Hex(f.base).Lit(light_));
            Rgba line = Rgba::Hex(f.line).Lit(light_);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, line.r, line.g, line.b, 255);
            if (f.pattern == 2) {  // checks: every other tile
                for (float x = a.x; x + f.step <= b.x + 0.01f; x += f.step)
                    for (float z = a.z; z + f.step <= b.z + 0.01f; z += f.step)
                        if ((static_cast<int>((x - a.x) / f.step) + static_cast<int>((z - a.z) / f.step)) % 2)
                            FillPolygon(r, {P(x, 0, z), P(x + f.step, 0, z), P(x + f.step, 0, z + f.step), P(x, 0, z + f.step)},
                                        Rgba::Hex(f.line, 70).Lit(light_));
                return;
            }
            for (float z = a.z + f.step; z < b.z - 0.01f; z += f.step) {
                SDL_FPoint s = P(a.x, 0, z), e = P(b.x, 0, z);
                SDL_RenderDrawLineF(r, s.x, s.y, e.x, e.y);
            }
            if (f.pattern == 1)
                for (float x = a.x + f.step; x < b.x - 0.01f; x += f.step) {
                    SDL_FPoint s = P(x, 0, a.z), e = P(x, 0, b.z);
                    SDL_RenderDrawLineF(r, s.x, s.y, e.x, e.y);
                }
            return;
        }
        case Kind::Item:
            PaintItem(r, p);
            return;
        case Kind::Ghost: {
            // Not bought yet: the outline of where it will stand.
            SDL_FPoint foot[4] = {P(a.x, 0.02f, a.z), P(b.x, 0.02f, a.z), P(b.x, 0.02f, b.z), P(a.x, 0.02f, b.z)};
            FillPolygon(r, foot, 4, Rgba{255, 255, 255, 40});
            SDL_FPoint box[6] = {P(a.x, 0, a.z), P(b.x, 0, a.z), P(b.x, b.y, a.z), P(b.x, b.y, b.z), P(a.x, b.y, b.z), P(a.x, 0, b.z)};
            DashedPolygon(r, box, 6, Rgba{255, 255, 255, 150}, 3);
            return;
        }
        default:
            break;
    }
    // A box (walls, doors, posts): the two faces towards the camera and the top.
    Rgba top = base, left = base.Shade(0.78f), right = base.Shade(0.9f);
    FillPolygon(r, {P(a.x, 0, a.z), P(a.x, 0, b.z), P(a.x, b.y, b.z), P(a.x, b.y, a.z)}, left);
    FillPolygon(r, {P(a.x, 0, a.z), P(b.x, 0, a.z), P(b.x, b.y, a.z), P(a.x, b.y, a.z)}, right);
    FillPolygon(r, {P(a.x, b.y, a.z), P(b.x, b.y, a.z), P(b.x, b.y, b.z), P(a.x, b.y, b.z)}, top);
    if (p.kind == Kind::Wall && b.y > kLedgeHeight + 0.01f) {
        // A skirting line and the wall's top edge, so far walls read as walls.
        Rgba edge = Rgba::Hex(0xB8AE9E).Lit(light_);
        SDL_FPoint outline[4] = {P(a.x, b.y, a.z), P(b.x, b.y, a.z), P(b.x, b.y, b.z), P(a.x, b.y, b.z)};
        StrokePolygon(r, outline, 4, edge);
    }
}

void CampusView::PaintStatic(SDL_Renderer* r) {
    for (const auto& p : pieces_) PaintPiece(r, p);
}

// --- Figures ---

void CampusView::GatherFigures() {
    figures_.clear();
    GameManager* gm = GameManager::GetInstance();
    if (gm) {
        for (const auto& [id, list] : gm->RoleDic) {
            for (auto* base : list) {
                auto* role = dynamic_cast<Objects::Roles::Role*>(base);
                if (!role || role->IsDestroyed()) continue;
                engine::Node* n = role->GetNode();
                if (!n || !n->ActiveInHierarchy()) continue;
                Figure f;
                f.node = n;
                f.pos = n->Position();
                f.forward = n->Forward();
                f.roleId = static_cast<int>(role->RoleId);
                if (auto* s = dynamic_cast<Objects::Roles::Student*>(role)) f.girl = s->Sex == 1;
                if (role->animator) {
                    f.speed = role->animator->GetFloat(Objects::Roles::Role::CurrentSpeed);
                    f.pose = presentation::PoseOf(role->animator->GetCurrentAnimatorStateInfo().name, f.speed);
                } else {
                    f.pose = Pose::Stand;
                }
                f.carry = CarryKind(role->GetObjectShow());
                figures_.push_back(std::move(f));
            }
        }
    }
    for (const auto& w : crowd_) {
        Figure f;
        f.pos = w.pos;
        f.forward = w.dir;
        f.roleId = w.roleId;
        f.girl = w.girl;
        f.speed = 1.5f;
        f.pose = Pose::Walk;
        figures_.push_back(std::move(f));
    }
    const float ppu = proj_.pixelsPerUnit;
    for (auto& f : figures_) {
        Vec2 feet = proj_.ToScreen(f.pos);
        float hgt = kFigureHeight * proj_.up.y * ppu;
        float w = hgt * 0.5f;
        if (f.pose == Pose::Lie) w = hgt * 1.1f;
        f.rect = {static_cast<int>(feet.x - w / 2) - 1, static_cast<int>(feet.y - hgt) - 1, static_cast<int>(w) + 3,
                  static_cast<int>(hgt + w * 0.25f) + 3};
        f.key = proj_.Depth({f.pos.x, 0, f.pos.z});
    }
    std::sort(figures_.begin(), figures_.end(), [](const Figure& a, const Figure& b) { return a.key > b.key; });
}

void CampusView::PaintFigure(SDL_Renderer* r, const Figure& f) {
    const float ppu = proj_.pixelsPerUnit, step = ZoomStep();
    const int facing = presentation::FacingOf(f.forward, proj_);
    FigureLook look;
    look.outfit = &catalog_.RoleOutfit(f.roleId);
    look.top = look.outfit->uniform && !catalog_.Uniform(mapId_).empty() ? catalog_.Uniform(mapId_) : look.outfit->top;
    look.girl = f.girl;
    look.front = presentation::FacesViewer(facing) || f.pose == Pose::Lie;
    look.pose = f.pose;
    look.frame = f.pose == Pose::Walk ? presentation::WalkFrame(engine_.GetTime().time, f.speed)
                 : f.pose == Pose::Work ? static_cast<int>(engine_.GetTime().time * 3) % 4
                                        : 0;
    look.carry = f.carry;
    look.mirror = presentation::FacesLeft(facing) != !look.front;
    const bool lying = f.pose == Pose::Lie;
    const std::string& templName = lying ? "figures/lying" : look.front ? "figures/front" : "figures/back";
    // Rasterised at the zoom step; a figure 40 x 100 in its template (lying: 100 x 40).
    float hgt = kFigureHeight * proj_.up.y;
    int th = std::max(8, static_cast<int>(std::round(hgt * step)));
    int tw = std::max(4, static_cast<int>(std::round(th * 0.4f)));
    if (lying) std::swap(tw, th);
    std::string key = look.Key() + (lying ? ":l:" : ":s:") + std::to_string(th);
    SDL_Texture* tex = art_->Get(key, templName, tw, th, [&]() -> std::string {
        const std::string* src = art_->Source(templName);
        return src ? ComposeFigure(*src, look) : std::string{};
    });
    Vec2 feet = proj_.ToScreen(f.pos);
    float scale = ppu / step;
    float w = tw * scale, h = th * scale;
    // Shadow under the feet.
    FillEllipse(r, {feet.x, feet.y}, (lying ? w : w) * 0.45f, std::max(1.5f, w * 0.16f), Rgba{20, 20, 30, 70});
    if (!tex) return;
    SDL_SetTextureColorMod(tex, static_cast<Uint8>(255 * light_.r), static_cast<Uint8>(255 * light_.g),
                           static_cast<Uint8>(255 * light_.b));
    SDL_FRect dst = lying ? SDL_FRect{feet.x - w / 2, feet.y - h * 0.9f, w, h} : SDL_FRect{feet.x - w / 2, feet.y - h, w, h};
    SDL_RenderCopyF(r, tex, nullptr, &dst);
}

void CampusView::AddCrowd(int count, uint64_t seed) {
    // Walkers on the campus's walks and floors, turning now and then.
    if (!gathered_) Gather();
    std::vector<const Piece*> areas;
    for (const auto& p : pieces_)
        if (p.kind == Kind::Path || p.kind == Kind::Floor) areas.push_back(&p);
    if (areas.empty()) return;
    uint64_t s = seed * 6364136223846793005ull + 1442695040888963407ull;
    auto next = [&]() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((s >> 33) & 0xFFFFFF) / static_cast<float>(0x1000000);
    };
    for (int i = 0; i < count; ++i) {
        const Piece* a = areas[static_cast<size_t>(next() * areas.size()) % areas.size()];
        Walker w;
        w.pos = {a->min.x + (a->max.x - a->min.x) * next(), 0, a->min.z + (a->max.z - a->min.z) * next()};
        float ang = next() * 6.2831853f;
        w.dir = {std::sin(ang), 0, std::cos(ang)};
        w.left = 1 + next() * 4;
        w.roleId = next() < 0.85f ? 1 : 2 + static_cast<int>(next() * 11);
        w.girl = next() < 0.5f;
        crowd_.push_back(w);
    }
}

// --- Frame ---

void CampusView::Draw(SDL_Renderer* renderer, ImDrawList* overlay) {
    EnsureArt(renderer);
    if (!gathered_ || WorldSignature() != signature_) Gather();
    proj_ = view_.Projection();
    if (auto* tm = TimeManager::GetInstance()) {
        // The light changes in steps of ten game minutes, so the layer is repainted rarely.
        light_ = presentation::DayLight(tm->GetCurrentHour(), tm->GetCurrentMinute() / 10 * 10);
    }
    // The crowd walks on.
    const float dt = static_cast<float>(engine_.GetTime().deltaTime);
    for (auto& w : crowd_) {
        w.pos += w.dir * (1.5f * dt);
        w.left -= dt;
        if (w.left <= 0) {
            w.dir = {-w.dir.z, 0, w.dir.x};
            w.left = 3;
        }
    }

    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    if (!layer_ || layerW_ != ow || layerH_ != oh) {
        if (layer_) SDL_DestroyTexture(layer_);
        layer_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
        layerW_ = ow;
        layerH_ = oh;
        layerValid_ = false;
    }
    const bool layerStale =
        !layerValid_ || !(layerProj_ == proj_) || !(layerLight_ == light_) || layerSignature_ != signature_;
    if (layerStale) Place();
    if (layer_ && layerStale) {
        SDL_Texture* before = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, layer_);
        SDL_SetRenderDrawColor(renderer, 70, 110, 60, 255);
        SDL_RenderClear(renderer);
        PaintStatic(renderer);
        SDL_SetRenderTarget(renderer, before);
        layerProj_ = proj_;
        layerLight_ = light_;
        layerSignature_ = signature_;
        layerValid_ = true;
        ++repaints_;
    }
    if (layer_) {
        SDL_RenderCopy(renderer, layer_, nullptr, nullptr);
    } else {
        PaintStatic(renderer);  // no target textures: paint straight away
    }

    // Figures back to front; after each, what stands in front of it is painted again over it.
    GatherFigures();
    std::vector<int> front;
    for (const auto& f : figures_) {
        if (f.rect.x > ow || f.rect.y > oh || f.rect.x + f.rect.w < 0 || f.rect.y + f.rect.h < 0) continue;
        PaintFigure(renderer, f);
        front.clear();
        int cx0 = std::max(0, f.rect.x / kCell), cy0 = std::max(0, f.rect.y / kCell);
        int cx1 = std::min(cellsW_ - 1, (f.rect.x + f.rect.w) / kCell), cy1 = std::min(cellsH_ - 1, (f.rect.y + f.rect.h) / kCell);
        Footprint me = Footprint::Around(f.pos, kFigureRadius);
        for (int y = cy0; y <= cy1; ++y)
            for (int x = cx0; x <= cx1; ++x)
                for (int i : cells_[static_cast<size_t>(y * cellsW_ + x)]) {
                    const Piece& p = pieces_[static_cast<size_t>(i)];
                    if (!SDL_HasIntersection(&p.rect, &f.rect)) continue;
                    if (presentation::PaintsBefore(me, p.foot, proj_, false)) front.push_back(i);
                }
        if (front.empty()) continue;
        std::sort(front.begin(), front.end());
        front.erase(std::unique(front.begin(), front.end()), front.end());
        SDL_RenderSetClipRect(renderer, &f.rect);
        for (int i : front) PaintPiece(renderer, pieces_[static_cast<size_t>(i)]);
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    PaintOverlay(overlay);
}

void CampusView::PaintOverlay(ImDrawList* overlay) {
    const float ppu = proj_.pixelsPerUnit;
    // Plots and foundations: "+" and the price.
    for (const auto& p : pieces_) {
        if (p.kind != Kind::Plot) continue;
        Vec2 c = proj_.ToScreen({(p.min.x + p.max.x) / 2, 0, (p.min.z + p.max.z) / 2});
        float rad = std::clamp(ppu * 0.9f, 9.f, 26.f);
        overlay->AddCircleFilled(Im(c), rad, IM_COL32(70, 170, 90, 235), 24);
        overlay->AddCircle(Im(c), rad, IM_COL32(255, 255, 255, 255), 24, 2);
        float arm = rad * 0.5f;
        overlay->AddLine({c.x - arm, c.y}, {c.x + arm, c.y}, IM_COL32(255, 255, 255, 255), 3);
        overlay->AddLine({c.x, c.y - arm}, {c.x, c.y + arm}, IM_COL32(255, 255, 255, 255), 3);
        if (ppu >= 6) {
            std::string text = p.label.empty() ? "" : p.label + "  ";
            text += std::to_string(p.level);
            ImVec2 size = ImGui::CalcTextSize(text.c_str());
            ImVec2 at{c.x - size.x / 2, c.y + rad + 4};
            overlay->AddRectFilled({at.x - 4, at.y - 2}, {at.x + size.x + 4, at.y + size.y + 2}, IM_COL32(40, 60, 40, 190), 4);
            overlay->AddText(at, IM_COL32(255, 236, 140, 255), text.c_str());
        }
    }
    std::vector<ImVec4> placed;
    // Staff-lack markers.
    for (const auto& t : tips_) {
        if (!t || !t->ActiveInHierarchy()) continue;
        Vec2 p = proj_.ToScreen(t->Position());
        float rad = std::max(0.6f * ppu, 8.f);
        overlay->AddCircleFilled(Im(p), rad, IM_COL32(230, 40, 40, 255), 16);
        overlay->AddCircle(Im(p), rad, IM_COL32(255, 255, 255, 255), 16, 1.5f);
        ImVec2 size = ImGui::CalcTextSize("!");
        overlay->AddText({p.x - size.x / 2, p.y - size.y / 2}, IM_COL32(255, 255, 255, 255), "!");
        placed.push_back({p.x - rad, p.y - rad, p.x + rad, p.y + rad});
    }
    // Names: buildings from far, rooms nearer, item levels close; one that would overlap a marker or
    // a name already placed gives way.
    for (int rank = 0; rank < 3; ++rank) {
        if ((rank == 1 && ppu < 12) || (rank == 2 && ppu < 24)) continue;
        for (const auto& l : labels_) {
            if (l.rank != rank) continue;
            Vec2 c = proj_.ToScreen(l.at);
            ImVec2 size = ImGui::CalcTextSize(l.text.c_str());
            ImVec4 box{c.x - size.x / 2 - 4, c.y - size.y / 2 - 2, c.x + size.x / 2 + 4, c.y + size.y / 2 + 2};
            auto clashes = [&](const ImVec4& b) {
                for (const auto& o : placed)
                    if (b.x < o.z && o.x < b.z && b.y < o.w && o.y < b.w) return true;
                return false;
            };
            // A building's name moves below what covers it; the others give way.
            if (clashes(box) && rank == 0) {
                float dy = 0;
                for (const auto& o : placed)
                    if (box.x < o.z && o.x < box.z && box.y < o.w && o.y < box.w) dy = std::max(dy, o.w - box.y + 2);
                box.y += dy;
                box.w += dy;
            }
            if (clashes(box)) continue;
            placed.push_back(box);
            ImU32 bg = rank == 0 ? IM_COL32(150, 60, 40, 220) : rank == 1 ? IM_COL32(0, 0, 0, 130) : IM_COL32(230, 180, 40, 230);
            overlay->AddRectFilled({box.x, box.y}, {box.z, box.w}, bg, 4);
            overlay->AddText({box.x + 4, box.y + 2}, rank == 2 ? IM_COL32(60, 40, 0, 255) : IM_COL32(255, 255, 255, 255),
                             l.text.c_str());
        }
    }
    // Items at work show it: steam over a stove, a washer or a shower while it runs (the others show
    // their user at work).
    const float t = static_cast<float>(engine_.GetTime().time);
    for (const auto& w : watched_) {
        Objects::Item* item = w.item.Get();
        if (!item || !item->IsWorking || item->Lv <= 0) continue;
        const std::string& pic = catalog_.ItemPicture(static_cast<int>(item->id));
        if (pic != "items/stove" && pic != "items/oven" && pic != "items/fryer" && pic != "items/washer" &&
            pic != "items/shower" && pic != "items/bar")
            continue;
        Vec3 lo, hi;
        engine::Node* model = item->Model();
        if (!model || !MeshWorldBox(*model, lo, hi)) continue;
        for (int i = 0; i < 3; ++i) {
            float phase = std::fmod(t * 0.8f + i / 3.f, 1.f);
            Vec2 p = proj_.ToScreen({(lo.x + hi.x) / 2, hi.y + 0.2f + phase * 1.2f, (lo.z + hi.z) / 2});
            float rad = std::max(2.f, ppu * (0.15f + 0.2f * phase));
            overlay->AddCircleFilled({p.x + std::sin((phase + i) * 6.f) * ppu * 0.15f, p.y}, rad,
                                     IM_COL32(255, 255, 255, static_cast<int>(170 * (1 - phase))), 12);
        }
    }
}

void CampusView::FitCampus(ImVec2 min, ImVec2 max) {
    if (!gathered_) Gather();
    Vec3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
    for (const auto& p : pieces_) {
        if (p.kind != Kind::Plot && p.kind != Kind::Floor && p.kind != Kind::Foundation) continue;
        lo = {std::min(lo.x, p.min.x), 0, std::min(lo.z, p.min.z)};
        hi = {std::max(hi.x, p.max.x), 0, std::max(hi.z, p.max.z)};
    }
    view_.screenCenter = {(min.x + max.x) / 2, (min.y + max.y) / 2};
    if (lo.x > hi.x) return;
    view_.centerX = (lo.x + hi.x) / 2;
    view_.centerZ = (lo.z + hi.z) / 2;
    // The campus's diagonal across the screen: x + z spans the width, x - z the height at 2:1.
    float span = ((hi.x - lo.x) + (hi.z - lo.z)) * 0.7072f;
    view_.pixelsPerUnit = std::clamp(std::min((max.x - min.x) / span, 2 * (max.y - min.y) / span), 2.f, 80.f);
}

// --- Picking ---

std::string CampusView::Tap(ImVec2 screen) {
    if (!gathered_ || WorldSignature() != signature_) Gather();
    proj_ = view_.Projection();
    GatherFigures();
    // Figures first, nearest first: they stand in front of what they overlap.
    const Vec2 s{screen.x, screen.y};
    for (auto it = figures_.rbegin(); it != figures_.rend(); ++it) {
        if (!it->node || it->node->IsDestroyed()) continue;
        const SDL_Rect& r = it->rect;
        if (s.x < r.x || s.x > r.x + r.w || s.y < r.y || s.y > r.y + r.h) continue;
        if (auto* student = it->node->GetComponent<Objects::Roles::Student>()) {
            student->OnTap();
            return "student " + it->node->Name();
        }
        return "role " + it->node->Name();
    }
    auto g = proj_.GroundPoint(s);
    if (!g) return {};
    auto inside = [&](const Piece& p) { return g->x >= p.min.x && g->x <= p.max.x && g->z >= p.min.z && g->z <= p.max.z; };
    auto above = [](engine::Node* n, auto pred) -> engine::Node* {
        for (; n; n = n->Parent())
            if (pred(n)) return n;
        return nullptr;
    };
    // A room: by its floor or by what stands in it.
    for (const auto& p : pieces_) {
        if ((p.kind != Kind::Floor && p.kind != Kind::Plot && p.kind != Kind::Foundation) || !p.node || !inside(p))
            continue;
        engine::Node* n = above(p.node.Get(), [](engine::Node* x) { return x->GetComponent<Objects::Room>() != nullptr; });
        auto* room = n ? n->GetComponent<Objects::Room>() : nullptr;
        if (room && (room->IsBuilt || room->IsPreBuilt)) {
            room->OnTap();
            return "room " + n->Name();
        }
    }
    for (const auto& p : pieces_) {
        if (p.kind != Kind::Plot || !p.node || !inside(p)) continue;
        engine::Node* n = above(p.node.Get(), [](engine::Node* x) { return x->GetComponent<Objects::Building>() != nullptr; });
        if (auto* b = n ? n->GetComponent<Objects::Building>() : nullptr) {
            b->OnTap();
            return "building " + n->Name();
        }
    }
    return {};
}

}  // namespace desktop
