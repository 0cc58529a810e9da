#include "desktop/ItemArt.h"

#include <cstdio>

namespace desktop {

using engine::Vec2;
using engine::Vec3;

namespace {

std::string Group(const std::string& svg, const std::string& name) {
    const std::string open = "<g id=\"" + name + "\"";
    size_t at = svg.find(open);
    if (at == std::string::npos) return {};
    size_t body = svg.find('>', at);
    size_t end = svg.find("</g><!--/" + name + "-->", body);
    if (body == std::string::npos || end == std::string::npos) return {};
    return svg.substr(body + 1, end - body - 1);
}

// The face design in its 100 x 100 square mapped so that (0,0), (100,0) and (0,100) land on p00, p10
// and p01.
void Face(std::string& out, const std::string& body, Vec2 p00, Vec2 p10, Vec2 p01) {
    if (body.empty()) return;
    char m[160];
    std::snprintf(m, sizeof m, "<g transform=\"matrix(%.4f %.4f %.4f %.4f %.3f %.3f)\">", (p10.x - p00.x) / 100,
                  (p10.y - p00.y) / 100, (p01.x - p00.x) / 100, (p01.y - p00.y) / 100, p00.x, p00.y);
    out += m;
    out += body;
    out += "</g>";
}

}  // namespace

FaceSet SplitFaces(const std::string& svg) {
    FaceSet f{Group(svg, "top"), Group(svg, "front"), Group(svg, "side"), Group(svg, "back")};
    if (f.back.empty()) f.back = f.side;
    f.ok = !f.top.empty() || !f.front.empty() || !f.side.empty();
    return f;
}

std::string FoldFaces(const FaceSet& faces, Vec3 min, Vec3 max, int quarter,
                      const presentation::ViewProjection& view, Vec2 origin, int w, int h) {
    quarter = ((quarter % 4) + 4) % 4;
    // The item's own x and z axes in the world after its quarter turns (a turn maps +z to +x).
    static const Vec3 lxs[4] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};
    static const Vec3 lzs[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    const Vec3 lx = lxs[quarter], lz = lzs[quarter];
    const Vec3 c{(min.x + max.x) / 2, 0, (min.z + max.z) / 2};
    const float hx = (max.x - min.x) / 2, hz = (max.z - min.z) / 2;
    const float hlx = quarter % 2 ? hz : hx, hlz = quarter % 2 ? hx : hz;
    auto S = [&](Vec3 p) { return view.ToScreen(p) - origin; };
    auto at = [&](float ux, float uz, float y) { return Vec3{c.x, y, c.z} + lx * (ux * hlx) + lz * (uz * hlz); };

    std::string out;
    out.reserve(4096);
    char head[200];
    std::snprintf(head, sizeof head,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">", w,
                  h, w, h);
    out += head;
    // The face the camera sees on the world's -z side and on its -x side: which of the item's faces
    // each is depends on the turn (front, a side, back, the other side).
    static const char* const onMinusZ[4] = {"front", "side", "back", "side"};
    static const char* const onMinusX[4] = {"side", "front", "side", "back"};
    auto design = [&](const char* name) -> const std::string& {
        std::string_view n = name;
        return n == "front" ? faces.front : n == "back" ? faces.back : faces.side;
    };
    // World -x face seen from outside: left edge at +z, right edge at -z.
    Face(out, design(onMinusX[quarter]), S({min.x, max.y, max.z}), S({min.x, max.y, min.z}),
         S({min.x, min.y, max.z}));
    // World -z face: left edge at -x, right edge at +x.
    Face(out, design(onMinusZ[quarter]), S({min.x, max.y, min.z}), S({max.x, max.y, min.z}),
         S({min.x, min.y, min.z}));
    // Top, in the item's own frame: back edge at the top of the design, front edge at its bottom.
    Face(out, faces.top, S(at(-1, 1, max.y)), S(at(1, 1, max.y)), S(at(-1, -1, max.y)));
    out += "</svg>";
    return out;
}

}  // namespace desktop
