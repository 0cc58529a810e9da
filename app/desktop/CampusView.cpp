#include "desktop/CampusView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "foundation/Constant.h"
#include "roles/Student.h"
#include "world/Building.h"
#include "world/Item.h"
#include "world/RoleBase.h"
#include "world/Room.h"
#include "foundation/Text.h"

namespace desktop {

using engine::Vec3;

namespace {

constexpr float kWallThickness = 0.2f;
constexpr float kLedgeHeight = 0.4f;
constexpr float kFigureHeight = 1.4f;
constexpr float kFigureWidth = 0.55f;
constexpr float kHeadRadius = 0.28f;

ImU32 Shade(ImU32 c, float f) {
    auto ch = [&](int shift) { return std::clamp(static_cast<int>(((c >> shift) & 0xFF) * f), 0, 255); };
    return IM_COL32(ch(IM_COL32_R_SHIFT), ch(IM_COL32_G_SHIFT), ch(IM_COL32_B_SHIFT),
                    (c >> IM_COL32_A_SHIFT) & 0xFF);
}

ImU32 RoleColor(Constant::RoleID id) {
    static const ImU32 colors[] = {
        IM_COL32(200, 200, 200, 255),  // EveryOne
        IM_COL32(66, 135, 245, 255),   // XueSheng
        IM_COL32(245, 166, 35, 255),   // KuaiDiYuan
        IM_COL32(126, 87, 194, 255),   // GuiTaiYuan
        IM_COL32(236, 64, 122, 255),   // ShouYinYuan
        IM_COL32(46, 125, 50, 255),    // LaoShi
        IM_COL32(255, 255, 255, 255),  // YiSheng
        IM_COL32(255, 112, 67, 255),   // ChuShi
        IM_COL32(121, 85, 72, 255),    // SuGuan
        IM_COL32(0, 172, 193, 255),    // DaFan
        IM_COL32(183, 28, 28, 255),    // XiaoZhang
        IM_COL32(175, 180, 43, 255),   // DengJiYuan
        IM_COL32(94, 53, 177, 255),    // TuShuGuan
    };
    auto i = static_cast<size_t>(id);
    return i < std::size(colors) ? colors[i] : colors[0];
}

// A stable colour per item kind, brighter with each level.
ImU32 ItemColor(int itemId, int level) {
    uint32_t h = static_cast<uint32_t>(itemId) * 2654435761u;
    int r = 90 + static_cast<int>(h & 0x7F), g = 90 + static_cast<int>((h >> 8) & 0x7F),
        b = 90 + static_cast<int>((h >> 16) & 0x7F);
    float f = 0.6f + 0.1f * static_cast<float>(std::clamp(level, 1, 5) - 1);
    return Shade(IM_COL32(r, g, b, 255), f + 0.15f);
}

using Text::StartsWith;

SDL_Color ToSdl(ImU32 c) {
    return {static_cast<Uint8>((c >> IM_COL32_R_SHIFT) & 0xFF),
            static_cast<Uint8>((c >> IM_COL32_G_SHIFT) & 0xFF),
            static_cast<Uint8>((c >> IM_COL32_B_SHIFT) & 0xFF),
            static_cast<Uint8>((c >> IM_COL32_A_SHIFT) & 0xFF)};
}

// A filled quad (corners in order): a rectangle fill when it is one on screen, else two triangles.
void FillQuad(SDL_Renderer* r, const ImVec2 (&q)[4], ImU32 color) {
    SDL_Color c = ToSdl(color);
    auto near = [](float a, float b) { return std::abs(a - b) < 0.01f; };
    bool rect =
        (near(q[0].y, q[1].y) && near(q[2].y, q[3].y) && near(q[0].x, q[3].x) && near(q[1].x, q[2].x)) ||
        (near(q[0].x, q[1].x) && near(q[2].x, q[3].x) && near(q[0].y, q[3].y) && near(q[1].y, q[2].y));
    if (rect) {
        float x0 = std::min({q[0].x, q[1].x, q[2].x}), x1 = std::max({q[0].x, q[1].x, q[2].x});
        float y0 = std::min({q[0].y, q[1].y, q[2].y}), y1 = std::max({q[0].y, q[1].y, q[2].y});
        SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_FRect fr{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRectF(r, &fr);
        return;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{q[i].x, q[i].y}, c, {0, 0}};
    static const int idx[] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
}

void FillRect(SDL_Renderer* r, ImVec2 a, ImVec2 b, ImU32 color) {
    ImVec2 q[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    FillQuad(r, q, color);
}

}  // namespace

// --- GroundView ---

ImVec2 GroundView::ToScreen(Vec3 p) const {
    if (camera) {
        Vec3 s = camera->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    float pitch = pitchDegrees * std::numbers::pi_v<float> / 180.f;
    float up = (p.z - centerZ) * std::sin(pitch) + p.y * std::cos(pitch);
    return {screenCenter.x + (p.x - centerX) * pixelsPerUnit, screenCenter.y - up * pixelsPerUnit};
}

float GroundView::Depth(Vec3 p) const {
    if (camera) return camera->WorldToScreenPoint(p).z;
    float pitch = pitchDegrees * std::numbers::pi_v<float> / 180.f;
    return p.z * std::cos(pitch) - p.y * std::sin(pitch);
}

float GroundView::PixelsPerUnit() const {
    if (camera && camera->orthographic && camera->orthographicSize > 0)
        return camera->pixelHeight / (2 * camera->orthographicSize);
    if (camera) {  // perspective: the scale at the ground point under the centre
        Vec3 a = camera->WorldToScreenPoint(GroundPoint(screenCenter));
        Vec3 b = camera->WorldToScreenPoint(GroundPoint(screenCenter) + Vec3{1, 0, 0});
        return std::max(std::abs(b.x - a.x), 1.f);
    }
    return pixelsPerUnit;
}

Vec3 GroundView::GroundPoint(ImVec2 s) const {
    if (camera) {
        auto g = camera->ScreenToGroundPoint({s.x, s.y});
        return g ? *g : Vec3{};
    }
    float pitch = pitchDegrees * std::numbers::pi_v<float> / 180.f;
    return {centerX + (s.x - screenCenter.x) / pixelsPerUnit, 0,
            centerZ + (screenCenter.y - s.y) / (pixelsPerUnit * std::sin(pitch))};
}

void GroundView::Pan(ImVec2 d) {
    float pitch = pitchDegrees * std::numbers::pi_v<float> / 180.f;
    centerX -= d.x / pixelsPerUnit;
    centerZ += d.y / (pixelsPerUnit * std::sin(pitch));
}

void GroundView::Zoom(float factor, ImVec2 anchor) {
    Vec3 before = GroundPoint(anchor);
    pixelsPerUnit = std::clamp(pixelsPerUnit * factor, 2.f, 80.f);
    Vec3 after = GroundPoint(anchor);
    centerX += before.x - after.x;
    centerZ += before.z - after.z;
}

// --- Boxes ---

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

// --- CampusView ---

CampusView::CampusView(engine::Engine& engine) : engine_(engine) {}

const std::string& CampusView::BuildingName(int id) {
    if (!namesLoaded_) {
        namesLoaded_ = true;
        for (auto [file, out] : {std::pair{"Config/buildingConfig", &buildingNames_},
                                 std::pair{"Config/roomConfig", &roomNames_}}) {
            try {
                auto rows = engine_.GetResources().LoadJson(file);
                for (const auto& row : *rows)
                    if (row.contains("id") && row.contains("name") && row["name"].is_string())
                        (*out)[row["id"].get<int>()] = row["name"].get<std::string>();
            } catch (const std::exception&) {
                // Labels are decoration: a table that cannot be read leaves them out.
            }
        }
    }
    static const std::string none;
    auto it = buildingNames_.find(id);
    return it == buildingNames_.end() ? none : it->second;
}

void CampusView::AddBox(Kind kind, engine::Node* node, ImU32 color, std::string label) {
    Shape s{kind, {}, {}, color, 2, std::move(label), node};
    if (!MeshWorldBox(*node, s.min, s.max)) return;
    if (kind == Kind::Plot || kind == Kind::Floor) s.layer = 1;
    shapes_.push_back(std::move(s));
}

void CampusView::AddRoomShell(engine::Node* env, bool built) {
    Vec3 lo, hi;
    if (!MeshWorldBox(*env, lo, hi)) return;
    ImU32 floor = IM_COL32(222, 205, 170, 255), wall = IM_COL32(236, 232, 224, 255);
    shapes_.push_back({Kind::Floor, {lo.x, 0, lo.z}, {hi.x, 0.02f, hi.z}, floor, 1, {}, env});
    float h = hi.y;
    auto wallBox = [&](Vec3 a, Vec3 b) { shapes_.push_back({Kind::Wall, a, b, wall, 2, {}, env}); };
    wallBox({lo.x, 0, hi.z - kWallThickness}, {hi.x, h, hi.z});
    wallBox({lo.x, 0, lo.z}, {lo.x + kWallThickness, h, hi.z - kWallThickness});
    wallBox({hi.x - kWallThickness, 0, lo.z}, {hi.x, h, hi.z - kWallThickness});
    wallBox({lo.x + kWallThickness, 0, lo.z}, {hi.x - kWallThickness, kLedgeHeight, lo.z + kWallThickness});
}

void CampusView::GatherNode(engine::Node* node, int itemLevel, int itemId, bool underRoom) {
    if (!node->ActiveSelf() || node->IsDestroyed()) return;
    const std::string& name = node->Name();

    for (const auto& c : node->Components()) {
        if (auto* role = dynamic_cast<Objects::Roles::RoleBase*>(c.get()); role && !role->IsDestroyed()) {
            Vec3 p = node->Position();
            shapes_.push_back(
                {Kind::Role, p, {p.x, p.y + kFigureHeight, p.z}, RoleColor(role->RoleId), 2, {}, node});
            return;  // the figure stands for the whole model
        }
    }
    if (auto* b = node->GetComponent<Objects::Building>()) {
        Vec3 p = node->Position();
        const std::string& label = BuildingName(static_cast<int>(b->id));
        if (!label.empty()) shapes_.push_back({Kind::Marker, p, {p.x, p.y + 8.5f, p.z}, 0, 3, label, node});
    }
    if (auto* room = node->GetComponent<Objects::Room>()) {
        underRoom = true;
        // A room's name is worth showing only where the building's name does not already say it.
        Objects::Building* b = room->GetParent();
        if (room->IsBuilt && b && b->rooms.size() > 1) {
            auto it = roomNames_.find(static_cast<int>(room->id));
            Vec3 p = node->Position();
            if (it != roomNames_.end())
                shapes_.push_back({Kind::Marker, p, {p.x, 0.f, p.z}, 0, 3, it->second, node});
        }
    }
    if (auto* item = node->GetComponent<Objects::Item>()) {
        if (item->Lv <= 0) return;  // not bought: nothing to see
        itemLevel = item->Lv;
        itemId = static_cast<int>(item->id);
    }
    if (name == "Tips_01") {
        Vec3 p = node->Position();
        shapes_.push_back({Kind::Marker, p, p, IM_COL32(230, 40, 40, 255), 3, "!", node});
        return;
    }
    if (name == "+HAO") {
        Vec3 p = node->Position();
        shapes_.push_back(
            {Kind::Marker, {p.x, 1.f, p.z}, {p.x, 1.f, p.z}, IM_COL32(60, 200, 90, 255), 3, "+", node});
        return;
    }
    if (StartsWith(name, "FX")) return;  // effects are not drawn
    if (name == "Points" && node->Parent() && node->Parent()->Name() == "Spawner") {
        for (const auto& ch : node->Children()) {
            Vec3 p = ch->Position();
            shapes_.push_back({Kind::Ground,
                               {p.x - 1.5f, 0, p.z - 1.5f},
                               {p.x + 1.5f, 0.01f, p.z + 1.5f},
                               IM_COL32(180, 160, 120, 255),
                               1,
                               {},
                               ch.get()});
        }
        return;
    }
    if (name == "Gate" && node->Parent() && node->Parent()->Name() == "PathManager") {
        Vec3 p = node->Position();
        shapes_.push_back({Kind::Box,
                           {p.x - 3.5f, 0, p.z - 0.3f},
                           {p.x - 3.f, 3.f, p.z + 0.3f},
                           IM_COL32(150, 60, 50, 255),
                           2,
                           {},
                           node});
        shapes_.push_back({Kind::Box,
                           {p.x + 3.f, 0, p.z - 0.3f},
                           {p.x + 3.5f, 3.f, p.z + 0.3f},
                           IM_COL32(150, 60, 50, 255),
                           2,
                           {},
                           node});
    }

    if (node->mesh) {
        if (name == "outRoomGround") {
            bool plot = node->Parent() && node->Parent()->Name() == "交互区域";
            AddBox(Kind::Plot, node, IM_COL32(214, 190, 140, 255), plot ? "交互区域" : std::string{});
        } else if (name == "inRoomGround") {
            AddBox(Kind::Floor, node, IM_COL32(200, 225, 200, 140));
        } else if (name == "环境") {
            AddRoomShell(node, underRoom);
        } else if (name == "door") {
            AddBox(Kind::Door, node, IM_COL32(140, 90, 50, 255));
        } else if (itemLevel > 0) {
            AddBox(Kind::Item, node, ItemColor(itemId, itemLevel),
                   itemLevel > 1 ? std::to_string(itemLevel) : "");
        } else {
            AddBox(Kind::Box, node, IM_COL32(170, 170, 175, 255));
        }
    }
    for (const auto& ch : node->Children()) GatherNode(ch.get(), itemLevel, itemId, underRoom);
}

void CampusView::Gather() {
    BuildingName(0);  // loads the label tables once
    shapes_.clear();
    auto walk = [&](engine::Scene* scene) {
        if (!scene) return;
        for (const auto& root : scene->Roots()) GatherNode(root.get(), 0, 0, false);
    };
    for (const auto& s : engine_.Scenes()) walk(s.get());
    walk(engine_.PersistentScene());

    // Ground and paths under everything: the campus's extent plus a margin, a walk in front of each plot.
    Vec3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
    std::vector<Shape> flat;
    for (const auto& s : shapes_) {
        if (s.kind != Kind::Plot && s.kind != Kind::Floor && s.kind != Kind::Ground) continue;
        lo = {std::min(lo.x, s.min.x), 0, std::min(lo.z, s.min.z)};
        hi = {std::max(hi.x, s.max.x), 0, std::max(hi.z, s.max.z)};
        if (s.kind == Kind::Plot)
            flat.push_back({Kind::Ground,
                            {s.min.x - 1.5f, 0, s.min.z - 2.5f},
                            {s.max.x + 1.5f, 0.005f, s.min.z},
                            IM_COL32(196, 196, 190, 255),
                            0,
                            {},
                            nullptr});
    }
    if (lo.x > hi.x) return;  // nothing loaded yet
    flat.insert(flat.begin(), {Kind::Ground,
                               {-2.5f, 0, lo.z - 2},
                               {2.5f, 0.004f, hi.z},
                               IM_COL32(196, 196, 190, 255),
                               0,
                               {},
                               nullptr});
    // Grass well beyond the campus, so a zoomed-out or panned view still shows ground.
    flat.insert(flat.begin(), {Kind::Ground,
                               {lo.x - 150, 0, lo.z - 150},
                               {hi.x + 150, 0, hi.z + 150},
                               IM_COL32(120, 180, 95, 255),
                               0,
                               {},
                               nullptr});
    shapes_.insert(shapes_.begin(), flat.begin(), flat.end());
}

void CampusView::FitCampus(ImVec2 min, ImVec2 max) {
    Gather();
    Vec3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
    for (const auto& s : shapes_) {
        bool spawn = s.kind == Kind::Ground && s.layer == 1;
        if (s.kind != Kind::Plot && s.kind != Kind::Floor && !spawn) continue;
        lo = {std::min(lo.x, s.min.x), 0, std::min(lo.z, s.min.z)};
        hi = {std::max(hi.x, s.max.x), 0, std::max(hi.z, s.max.z)};
    }
    view_.screenCenter = {(min.x + max.x) / 2, (min.y + max.y) / 2};
    if (lo.x > hi.x) return;
    float pitch = view_.pitchDegrees * std::numbers::pi_v<float> / 180.f;
    float w = hi.x - lo.x + 4, d = (hi.z - lo.z + 4) * std::sin(pitch) + 3 * std::cos(pitch);
    view_.pixelsPerUnit = std::clamp(std::min((max.x - min.x) / w, (max.y - min.y) / d), 2.f, 80.f);
    view_.centerX = (lo.x + hi.x) / 2;
    // Lift the centre a little so the walls of the far row fit too.
    view_.centerZ = (lo.z + hi.z) / 2 + 1.5f * std::cos(pitch) / std::sin(pitch);
}

void CampusView::Paint(SDL_Renderer* r, ImDrawList* overlay, const Shape& s) const {
    float ppu = view_.PixelsPerUnit();
    switch (s.kind) {
        case Kind::Role: {
            ImVec2 feet = view_.ToScreen(s.min);
            float w = std::max(kFigureWidth * ppu, 2.f) / 2;
            ImVec2 top = view_.ToScreen({s.min.x, s.max.y, s.min.z});
            if (top.y > feet.y - 3) top.y = feet.y - 3;
            FillRect(r, {feet.x - w, top.y}, {feet.x + w, feet.y}, s.color);
            float head = std::max(kHeadRadius * ppu, 1.5f);
            FillRect(r, {feet.x - head, top.y - 2 * head}, {feet.x + head, top.y},
                     IM_COL32(250, 220, 190, 255));
            return;
        }
        case Kind::Marker: {
            ImVec2 p = view_.ToScreen(s.max);
            if (s.color == 0) {  // a name label
                if (ppu < 5) return;
                ImVec2 size = ImGui::CalcTextSize(s.label.c_str());
                ImVec2 at{p.x - size.x / 2, p.y - size.y / 2};
                overlay->AddRectFilled({at.x - 3, at.y - 1}, {at.x + size.x + 3, at.y + size.y + 1},
                                       IM_COL32(0, 0, 0, 120), 3);
                overlay->AddText(at, IM_COL32(255, 255, 255, 255), s.label.c_str());
                return;
            }
            float rad = std::max(0.7f * ppu, 7.f);
            overlay->AddCircleFilled(p, rad, s.color, 16);
            overlay->AddCircle(p, rad, IM_COL32(255, 255, 255, 255), 16, 1.5f);
            ImVec2 size = ImGui::CalcTextSize(s.label.c_str());
            overlay->AddText({p.x - size.x / 2, p.y - size.y / 2}, IM_COL32(255, 255, 255, 255),
                             s.label.c_str());
            return;
        }
        default:
            break;
    }
    // A box: its top face, then its face towards the viewer below it.
    auto P = [&](float x, float y, float z) { return view_.ToScreen({x, y, z}); };
    const Vec3 &a = s.min, &b = s.max;
    ImVec2 top[4] = {P(a.x, b.y, a.z), P(b.x, b.y, a.z), P(b.x, b.y, b.z), P(a.x, b.y, b.z)};
    FillQuad(r, top, s.color);
    ImVec2 f0 = P(a.x, a.y, a.z), f1 = P(b.x, a.y, a.z);
    bool standing = std::abs(f0.y - top[0].y) >= 0.5f;
    if (standing) {
        ImVec2 front[4] = {f0, f1, top[1], top[0]};
        FillQuad(r, front, Shade(s.color, 0.72f));
    }
    if (standing && ppu >= 6 && (s.kind == Kind::Item || s.kind == Kind::Box || s.kind == Kind::Door)) {
        SDL_Color c = ToSdl(Shade(s.color, 0.5f));
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
        SDL_FPoint outline[] = {{f0.x, f0.y},         {f1.x, f1.y},         {top[1].x, top[1].y},
                                {top[2].x, top[2].y}, {top[3].x, top[3].y}, {top[0].x, top[0].y},
                                {f0.x, f0.y}};
        SDL_RenderDrawLinesF(r, outline, 7);
    }
    if (!s.label.empty() && ppu >= 5) {
        if (s.kind == Kind::Item && ppu < 14) return;
        ImVec2 size = ImGui::CalcTextSize(s.label.c_str());
        ImVec2 c{(top[0].x + top[2].x) / 2, (top[0].y + top[2].y) / 2};
        overlay->AddText({c.x - size.x / 2, c.y - size.y / 2}, IM_COL32(60, 50, 40, 255), s.label.c_str());
    }
}

void CampusView::Draw(SDL_Renderer* renderer, ImDrawList* overlay) {
    Gather();
    // Back to front: flat layers first; standing shapes by the depth of the bottom of their near face.
    for (auto& s : shapes_) s.depth = view_.Depth({(s.min.x + s.max.x) / 2, s.min.y, s.min.z});
    std::stable_sort(shapes_.begin(), shapes_.end(), [](const Shape& a, const Shape& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.layer == 2 && a.depth > b.depth;
    });
    for (const auto& s : shapes_) Paint(renderer, overlay, s);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

std::string CampusView::Tap(ImVec2 screen) {
    Gather();
    // Roles first: they stand in front of everything.
    for (auto it = shapes_.rbegin(); it != shapes_.rend(); ++it) {
        if (it->kind != Kind::Role || !it->node || it->node->IsDestroyed()) continue;
        ImVec2 feet = view_.ToScreen(it->min), top = view_.ToScreen(it->max);
        float ppu = view_.PixelsPerUnit();
        float w = std::max(kFigureWidth * ppu, 4.f);
        if (screen.x < feet.x - w || screen.x > feet.x + w || screen.y > feet.y + 2 ||
            screen.y < top.y - 2 * kHeadRadius * ppu - 4)
            continue;
        if (auto* student = it->node->GetComponent<Objects::Roles::Student>()) {
            student->OnTap();
            return "student " + it->node->Name();
        }
        return "role " + it->node->Name();
    }
    Vec3 g = view_.GroundPoint(screen);
    auto inside = [&](const Shape& s) {
        return g.x >= s.min.x && g.x <= s.max.x && g.z >= s.min.z && g.z <= s.max.z;
    };
    auto above = [](engine::Node* n, auto pred) -> engine::Node* {
        for (; n; n = n->Parent())
            if (pred(n)) return n;
        return nullptr;
    };
    for (const auto& s : shapes_) {
        if (s.kind != Kind::Floor || !s.node || !inside(s)) continue;
        engine::Node* n =
            above(s.node, [](engine::Node* x) { return x->GetComponent<Objects::Room>() != nullptr; });
        auto* room = n ? n->GetComponent<Objects::Room>() : nullptr;
        if (room && (room->IsBuilt || room->IsPreBuilt)) {
            room->OnTap();
            return "room " + n->Name();
        }
    }
    for (const auto& s : shapes_) {
        if (s.kind != Kind::Plot || !s.node || !inside(s)) continue;
        engine::Node* n =
            above(s.node, [](engine::Node* x) { return x->GetComponent<Objects::Building>() != nullptr; });
        if (auto* b = n ? n->GetComponent<Objects::Building>() : nullptr) {
            b->OnTap();
            return "building " + n->Name();
        }
    }
    return {};
}

}  // namespace desktop
