/*
 * Places the gathered pieces on screen and paints them, together with the figures and an optional
 * crowd. Place projects the boxes, sorts the list into painting order and indexes it by screen
 * cell, so it has to follow Gather and any change of projection, and come before PaintStatic.
 * PaintPiece draws plain shapes itself and leaves items to textures folded from SVG faces. Figures
 * are rebuilt and sorted by GatherFigures, then drawn one by one by PaintFigure. Textures come
 * from art_, so EnsureArt must have run first.
 */
#include "desktop/CampusView.h"
// Painting the pieces and the figures, and placing them on screen.

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// Floors by the kind of room: base colour, line colour, pattern (0 planks, 1 tiles, 2 checks).
struct FloorLook {
    // `step` is the distance between lines, or the side of a check, in world units.
    uint32_t base, line;
    int pattern;
    float step;
};
FloorLook FloorOf(int roomType) {
    using T = Constant::RoomType;
    // A number that matches no case gets the plain tiles at the end.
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

}  // namespace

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
        // The three bits of i choose min or max on each axis, which runs through the eight corners
        // of the box.
        for (int i = 0; i < 8; ++i) {
            Vec2 s = proj_.ToScreen({(i & 1) ? p.max.x : p.min.x, (i & 2) ? p.max.y : p.min.y,
                                     (i & 4) ? p.max.z : p.min.z});
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
        // Rounding outwards keeps the whole box inside: from 10.4 to 20.2 the rectangle starts at
        // 10 and is 11 wide, so it ends at 21.
        p.rect = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                  static_cast<int>(std::ceil(x1 - x0)) + 1, static_cast<int>(std::ceil(y1 - y0)) + 1};
        // A larger depth is farther away and is painted earlier. The value given to flat pieces
        // plays no part in the sort.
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
        // A wall 10 long at depth 30 gets 35 when it is a far one and 25 when it is a ledge, so an
        // item at depth 28 is painted between the two.
        p.key = far ? d + reach : d - reach;
    }
    std::stable_sort(pieces_.begin(), pieces_.end(), [&](const Piece& a, const Piece& b) {
        bool fa = flat(a.kind), fb = flat(b.kind);
        if (fa != fb) return fa;
        // Flat pieces compare as equal, and the stable sort then keeps their gathered order; an
        // unstable one could put grass over floors.
        if (fa) return false;
        return a.key > b.key;
    });
    cellsW_ = static_cast<int>(proj_.width) / kCell + 1;
    cellsH_ = static_cast<int>(proj_.height) / kCell + 1;
    cells_.assign(static_cast<size_t>(cellsW_ * cellsH_), {});
    for (size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        // `order` and the cells hold positions in the sorted list, so they go stale as soon as
        // pieces_ is gathered or sorted again.
        p.order = static_cast<int>(i);
        if (flat(p.kind)) continue;
        int cx0 = std::max(0, p.rect.x / kCell), cy0 = std::max(0, p.rect.y / kCell);
        int cx1 = std::min(cellsW_ - 1, (p.rect.x + p.rect.w) / kCell);
        int cy1 = std::min(cellsH_ - 1, (p.rect.y + p.rect.h) / kCell);
        // A piece is entered in every cell its rectangle touches. Pieces are visited in painting
        // order, so each cell lists them from back to front.
        for (int y = cy0; y <= cy1; ++y)
            for (int x = cx0; x <= cx1; ++x) cells_[static_cast<size_t>(y * cellsW_ + x)].push_back(static_cast<int>(i));
    }
}

SDL_Texture* CampusView::ItemTexture(const Piece& p) {
    const float step = ZoomStep();
    const float scale = proj_.pixelsPerUnit / step;
    // The picture at the zoom step, drawn scaled to the current zoom.
    presentation::ViewProjection at = proj_;
    at.pixelsPerUnit = step;
    // Undoes the zoom difference: with a scale of 1.05, a rectangle 105 pixels wide is rasterised
    // at 100.
    int w = std::max(1, static_cast<int>(std::ceil(p.rect.w / scale))),
        h = std::max(1, static_cast<int>(std::ceil(p.rect.h / scale)));
    char key[200];
    // The position is left out, so equal items with the same turn and size share one texture
    // wherever they stand. The zoom step is in, since each step has its own raster.
    std::snprintf(key, sizeof key, "item:%s:%d:%.2f:%.2f:%.2f:%.2f", p.picture.c_str(), p.quarter,
                  p.max.x - p.min.x, p.max.y - p.min.y, p.max.z - p.min.z, step);
    return art_->Get(key, p.picture, w, h, [&]() -> std::string {
        const std::string* src = p.picture.empty() ? nullptr : art_->Source(p.picture);
        if (!src) return {};
        FaceSet faces = SplitFaces(*src);
        if (!faces.ok) return {};
        // Top left of the box's screen rectangle at the zoom step.
        float x0 = 1e9f, y0 = 1e9f;
        // The corners are projected again at the zoom step, because p.rect was measured at the
        // current zoom and would shift the faces within the texture.
        for (int i = 0; i < 8; ++i) {
            Vec2 s = at.ToScreen({(i & 1) ? p.max.x : p.min.x, (i & 2) ? p.max.y : p.min.y, (i & 4) ? p.max.z : p.min.z});
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y);
        }
        return FoldFaces(faces, p.min, p.max, p.quarter, at, {x0, y0}, w, h);
    });
}

void CampusView::PaintItem(SDL_Renderer* r, const Piece& p) {
    SDL_Texture* tex = ItemTexture(p);
    if (!tex) return;
    // Shadow on the floor first.
    Vec2 c = proj_.ToScreen({(p.min.x + p.max.x) / 2, 0, (p.min.z + p.max.z) / 2});
    // The shadow's width follows the item's screen width, and its height is half of that.
    float rx = p.rect.w * 0.42f, ry = rx * 0.5f;
    PaintShadow(r, {c.x + 1, c.y + 1}, rx, ry, 45);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Equal items share the texture and PaintPreview tints it too, so the blend mode, tint and
    // alpha are set before each copy. The light's channels must lie between 0 and 1 to fit a byte.
    SDL_SetTextureColorMod(tex, static_cast<Uint8>(255 * light_.r), static_cast<Uint8>(255 * light_.g),
                           static_cast<Uint8>(255 * light_.b));
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_Rect dst = p.rect;
    SDL_RenderCopy(r, tex, nullptr, &dst);
}

// The two passes are independent and may both run, the ghost first and the glow over it. False
// means that there was no texture and nothing was drawn.
bool CampusView::PaintPreview(SDL_Renderer* r, const Piece& p, float brighten, float ghostAlpha) {
    SDL_Texture* tex = ItemTexture(p);
    if (!tex) return false;
    SDL_Rect dst = p.rect;
    if (ghostAlpha > 0) {
        // Not bought yet: the item in translucent green, its alpha pulsing.
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, 90, 255, 120);
        SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::clamp(ghostAlpha, 0.f, 1.f) * 255));
        SDL_RenderCopy(r, tex, nullptr, &dst);
    }
    if (brighten > 0) {
        // Blinking: the item's own colours added over it, as much as its "_XZ" says (a glow, so the
        // night does not dim it).
        const auto add = static_cast<Uint8>(std::clamp(brighten, 0.f, 1.f) * 255);
        // Adding is scaled by the colour: at brighten 0.5 the factor is 127, so a channel of 200
        // adds about 100 to what is on screen.
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
        SDL_SetTextureColorMod(tex, add, add, add);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_RenderCopy(r, tex, nullptr, &dst);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    // The texture goes back to the cache untinted and opaque, so other users do not inherit the
    // preview's look.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return true;
}

void CampusView::PaintPiece(SDL_Renderer* r, const Piece& p) {
    // Projects a world point for SDL. The polygons below list their corners in order round the
    // edge.
    auto P = [&](float x, float y, float z) { return Fp(proj_.ToScreen({x, y, z})); };
    const Vec3 &a = p.min, &b = p.max;
    const Rgba base = Rgba::Hex(p.color).Lit(light_);
    switch (p.kind) {
        case Kind::Grass:
        case Kind::Path:
            // Ground is drawn at height 0, whatever the height of its box.
            FillPolygon(r, {P(a.x, 0, a.z), P(b.x, 0, a.z), P(b.x, 0, b.z), P(a.x, 0, b.z)}, base);
            return;
        case Kind::Plot:
        case Kind::Foundation: {
            SDL_FPoint q[4] = {P(a.x, 0, a.z), P(b.x, 0, a.z), P(b.x, 0, b.z), P(a.x, 0, b.z)};
            bool plot = p.kind == Kind::Plot;
            FillPolygon(r, q, 4, Rgba::Hex(plot ? 0xB9A98A : 0xC2B59A, plot ? 255 : 160).Lit(light_));
            SDL_FPoint in[4];
            Vec2 c = proj_.ToScreen({(a.x + b.x) / 2, 0, (a.z + b.z) / 2});
            // The dashes run 8% inside the edge: with the centre at 100 and a corner at 200, the
            // dashed corner is at 192.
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
                // Only whole checks are drawn, so a room 4.5 wide with step 1 has four columns and
                // a plain strip at the end. The 0.01 absorbs rounding as x adds up, which could
                // otherwise drop the last column.
                for (float x = a.x; x + f.step <= b.x + 0.01f; x += f.step)
                    for (float z = a.z; z + f.step <= b.z + 0.01f; z += f.step)
                        if ((static_cast<int>((x - a.x) / f.step) + static_cast<int>((z - a.z) / f.step)) % 2)
                            FillPolygon(r, {P(x, 0, z), P(x + f.step, 0, z), P(x + f.step, 0, z + f.step), P(x, 0, z + f.step)},
                                        Rgba::Hex(f.line, 70).Lit(light_));
                return;
            }
            // Lines start one step in and stop short of the far edge: a room 4 deep with step 0.8
            // has them at 0.8, 1.6, 2.4 and 3.2. Planks need only these; tiles add the crossing
            // ones below.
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
            // Six corners trace the outline of the box as seen. The near top corner falls inside
            // it and the far bottom one is hidden, so both are left out.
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
    // Ledges are lower than this and get no outline.
    if (p.kind == Kind::Wall && b.y > kLedgeHeight + 0.01f) {
        // A skirting line and the wall's top edge, so far walls read as walls.
        Rgba edge = Rgba::Hex(0xB8AE9E).Lit(light_);
        SDL_FPoint outline[4] = {P(a.x, b.y, a.z), P(b.x, b.y, a.z), P(b.x, b.y, b.z), P(a.x, b.y, b.z)};
        StrokePolygon(r, outline, 4, edge);
    }
}

void CampusView::PaintShadow(SDL_Renderer* r, SDL_FPoint c, float rx, float ry, int alpha) {
    // A picture of the ellipse, blitted as it is: a polygon of translucent triangles costs SDL's
    // software renderer several times more, and there is one under every figure. Hard edged, as
    // the polygon was.
    const float qx = std::max(0.5f, std::round(rx * 4) / 4), qy = std::max(0.5f, std::round(ry * 4) / 4);
    const int cx = static_cast<int>(std::ceil(qx)), cy = static_cast<int>(std::ceil(qy));
    char key[48];
    std::snprintf(key, sizeof key, "shadow:%.2f:%.2f:%d", qx, qy, alpha);
    SDL_Texture* tex = art_->GetPainted(key, [&]() -> SDL_Surface* {
        // An odd size leaves a middle pixel for the centre. The surface passes to the cache, which
        // frees it.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2 * cx + 1, 2 * cy + 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        const Uint32 inside = SDL_MapRGBA(s->format, 20, 20, 30, static_cast<Uint8>(alpha));
        const Uint32 outside = SDL_MapRGBA(s->format, 0, 0, 0, 0);
        for (int y = 0; y < s->h; ++y) {
            // Rows are found through the pitch, which may be larger than the width times four.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            const float dy = (y - cy) / qy;
            for (int x = 0; x < s->w; ++x) {
                const float dx = (x - cx) / qx;
                // Offsets are divided by the radii, so the ellipse becomes a unit circle and one
                // comparison settles each pixel.
                row[x] = dx * dx + dy * dy <= 1 ? inside : outside;
            }
        }
        return s;
    });
    if (!tex) return;
    // Centred where SDL's own fill put the polygon's centre: the pixel up and left of the nearest corner.
    const SDL_Rect dst{static_cast<int>(std::lround(c.x)) - 1 - cx, static_cast<int>(std::lround(c.y)) - 1 - cy,
                       2 * cx + 1, 2 * cy + 1};
    SDL_RenderCopy(r, tex, nullptr, &dst);
}

void CampusView::PaintStatic(SDL_Renderer* r) {
    // List order is painting order, so later pieces cover earlier ones.
    for (const auto& p : pieces_) PaintPiece(r, p);
}

// --- Figures ---

void CampusView::GatherFigures() {
    // The list is rebuilt from the live roles each time, so the node pointers are taken afresh;
    // destroyed or inactive roles are left out.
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
                // Other roles keep the default of Figure.
                if (auto* s = dynamic_cast<Objects::Roles::Student*>(role)) f.girl = s->Sex == 1;
                if (role->animator) {
                    // The pose depends on both the animation state's name and the speed. Without
                    // an animator the figure stands and the speed keeps its default.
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
        // Crowd walkers have no node or animator, so they get a fixed speed and the walking pose.
        f.speed = 1.5f;
        f.pose = Pose::Walk;
        figures_.push_back(std::move(f));
    }
    const float ppu = proj_.pixelsPerUnit;
    for (auto& f : figures_) {
        Vec2 feet = proj_.ToScreen(f.pos);
        // The world height is shortened by the camera's tilt before it is turned into pixels.
        float hgt = kFigureHeight * proj_.up.y * ppu;
        float w = hgt * 0.5f;
        if (f.pose == Pose::Lie) w = hgt * 1.1f;
        // With the feet at (100, 200), a height of 40 and a width of 20, the rectangle starts at
        // (89, 159) and measures 23 x 48. It ends 7 pixels below the feet, which leaves room for
        // the shadow.
        f.rect = {static_cast<int>(feet.x - w / 2) - 1, static_cast<int>(feet.y - hgt) - 1, static_cast<int>(w) + 3,
                  static_cast<int>(hgt + w * 0.25f) + 3};
        f.key = proj_.Depth({f.pos.x, 0, f.pos.z});
    }
    // Farther figures come first, so nearer ones are painted over them.
    std::sort(figures_.begin(), figures_.end(), [](const Figure& a, const Figure& b) { return a.key > b.key; });
}

void CampusView::PaintFigure(SDL_Renderer* r, const Figure& f) {
    const float ppu = proj_.pixelsPerUnit, step = ZoomStep();
    const int facing = presentation::FacingOf(f.forward, proj_);
    FigureLook look;
    look.outfit = &catalog_.RoleOutfit(f.roleId);
    // The map's uniform replaces the top only for outfits marked for it, and only when the
    // catalogue has one for this map.
    look.top = look.outfit->uniform && !catalog_.Uniform(mapId_).empty() ? catalog_.Uniform(mapId_) : look.outfit->top;
    look.girl = f.girl;
    // Lying figures have a single template, so they count as seen from the front.
    look.front = presentation::FacesViewer(facing) || f.pose == Pose::Lie;
    look.pose = f.pose;
    // Working runs through four frames at three a second: at 1.5 seconds, 4.5 is cut to 4 and the
    // frame is 0 again. Other poses stay at frame 0 and so need one texture per look.
    look.frame = f.pose == Pose::Walk ? presentation::WalkFrame(engine_.GetTime().time, f.speed)
                 : f.pose == Pose::Work ? static_cast<int>(engine_.GetTime().time * 3) % 4
                                        : 0;
    look.carry = f.carry;
    // A front view is mirrored when the figure faces left, a back view when it does not.
    look.mirror = presentation::FacesLeft(facing) != !look.front;
    const bool lying = f.pose == Pose::Lie;
    const std::string& templName = lying ? "figures/lying" : look.front ? "figures/front" : "figures/back";
    // Rasterised at the zoom step; a figure 40 x 100 in its template (lying: 100 x 40).
    float hgt = kFigureHeight * proj_.up.y;
    // A figure 50 pixels high at the zoom step is rasterised at 20 x 50, or 50 x 20 when lying.
    // The minimum sizes keep distant figures from vanishing.
    int th = std::max(8, static_cast<int>(std::round(hgt * step)));
    int tw = std::max(4, static_cast<int>(std::round(th * 0.4f)));
    if (lying) std::swap(tw, th);
    // One measure is enough, since the other follows from it. After the swap `th` is the short
    // side of a lying figure, and the letter keeps the two poses apart.
    std::string key = look.Key() + (lying ? ":l:" : ":s:") + std::to_string(th);
    SDL_Texture* tex = art_->Get(key, templName, tw, th, [&]() -> std::string {
        const std::string* src = art_->Source(templName);
        return src ? ComposeFigure(*src, look) : std::string{};
    });
    Vec2 feet = proj_.ToScreen(f.pos);
    float scale = ppu / step;
    float w = tw * scale, h = th * scale;
    // Shadow under the feet.
    PaintShadow(r, {feet.x, feet.y}, w * 0.45f, std::max(1.5f, w * 0.16f), 70);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, static_cast<Uint8>(255 * figureLight_.r), static_cast<Uint8>(255 * figureLight_.g),
                           static_cast<Uint8>(255 * figureLight_.b));
    // A standing figure has its feet at the middle of the bottom edge; a lying one is set a tenth
    // of its height lower. Float coordinates let figures move by less than a pixel.
    SDL_FRect dst = lying ? SDL_FRect{feet.x - w / 2, feet.y - h * 0.9f, w, h} : SDL_FRect{feet.x - w / 2, feet.y - h, w, h};
    SDL_RenderCopyF(r, tex, nullptr, &dst);
}

// Walkers are appended, so a second call enlarges the crowd. The same seed on the same pieces
// gives the same walkers.
void CampusView::AddCrowd(int count, uint64_t seed) {
    // Walkers on the campus's walks and floors, turning now and then.
    if (!gathered_) Gather();
    // These pointers lead into pieces_, so nothing may be gathered or sorted until the loop is
    // done.
    std::vector<const Piece*> areas;
    for (const auto& p : pieces_)
        if (p.kind == Kind::Path || p.kind == Kind::Floor) areas.push_back(&p);
    if (areas.empty()) return;
    uint64_t s = seed * 6364136223846793005ull + 1442695040888963407ull;
    auto next = [&]() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Takes 24 bits of the state, which a float holds exactly, so the result is at least 0 and
        // below 1.
        return static_cast<float>((s >> 33) & 0xFFFFFF) / static_cast<float>(0x1000000);
    };
    for (int i = 0; i < count; ++i) {
        // Each area is equally likely whatever its size, so small rooms fill up faster than long
        // walks.
        const Piece* a = areas[static_cast<size_t>(next() * areas.size()) % areas.size()];
        Walker w;
        w.pos = {a->min.x + (a->max.x - a->min.x) * next(), 0, a->min.z + (a->max.z - a->min.z) * next()};
        float ang = next() * 6.2831853f;
        w.dir = {std::sin(ang), 0, std::cos(ang)};
        w.left = 1 + next() * 4;
        // About 85 in 100 walkers get role 1; the rest are spread over roles 2 to 12.
        w.roleId = next() < 0.85f ? 1 : 2 + static_cast<int>(next() * 11);
        w.girl = next() < 0.5f;
        crowd_.push_back(w);
    }
}

}  // namespace desktop
