#include "presentation/CampusLook.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace presentation {

using engine::Vec3;

namespace {

bool Has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The part of the state name after the role prefix ("XueSheng_zuomatong" -> "zuomatong").
std::string_view Action(std::string_view state) {
    auto cut = state.find('_');
    return cut == std::string_view::npos ? state : state.substr(cut + 1);
}

}  // namespace

Pose PoseOf(std::string_view animState, float speed) {
    if (speed > 0.05f) return Pose::Walk;
    std::string_view a = Action(animState);
    if (a.empty()) return Pose::Stand;
    if (Has(a, "zou") || Has(a, "pao") || a == "tuoxiang") return Pose::Walk;
    if (Has(a, "shuijiao") || Has(a, "tangzhe")) return Pose::Lie;
    static constexpr std::array<std::string_view, 9> sitting{"zuo", "wandiannao", "tingke", "chifan", "dazi",
                                                             "kanshu", "kanbing", "dutong", "zuobi"};
    for (auto s : sitting)
        if (Has(a, s)) return Pose::Sit;
    // Staff at their posts and students at a machine or a stove.
    static constexpr std::array<std::string_view, 17> working{
        "jiangke", "bangong", "chaocai", "kaoxiang", "youzha", "dafan",  "shouyin", "banyun", "wenzhen",
        "dengji",  "jieshu",  "xishou",  "xiyi",     "pengren", "juzhong", "liliang", "lanqiu"};
    for (auto s : working)
        if (Has(a, s)) return Pose::Work;
    return Pose::Stand;
}

int FacingOf(Vec3 forward, const ViewProjection& view) {
    float dx = forward.Dot(view.right), dy = -forward.Dot(view.up);
    if (std::abs(dx) < 1e-6f && std::abs(dy) < 1e-6f) return 0;
    // Angle from screen-down, turning clockwise on screen (down -> left -> up -> right).
    float angle = std::atan2(-dx, dy);  // 0 down, +pi/2 left
    int sector = static_cast<int>(std::lround(angle / (3.14159265f / 4)));
    return ((sector % 8) + 8) % 8;
}

int WalkFrame(double time, float speed) {
    if (speed <= 0.05f) return 0;
    double steps = time * 4 * std::clamp(speed / 2.f, 0.5f, 2.f);
    return static_cast<int>(static_cast<long long>(std::floor(steps)) % kWalkFrames);
}

Light TintLight(float dayToNight) {
    const float night = std::round(std::clamp(dayToNight / 1.5f, 0.f, 1.f) * 10) / 10;
    const Light day{1, 1, 1}, dark{0.42f, 0.47f, 0.68f}, warm{1.0f, 0.8f, 0.62f};
    auto mix = [](Light a, Light b, float f) {
        return Light{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
    };
    return night < 0.5f ? mix(day, warm, night * 2) : mix(warm, dark, (night - 0.5f) * 2);
}

bool PaintsBefore(const Footprint& a, const Footprint& b, const ViewProjection& view, bool aFirstOnTie) {
    // Ground axes as the camera sees them: a positive dot with its forward axis runs away from it.
    const float fx = view.forward.x, fz = view.forward.z;
    auto beyond = [](float aMin, float aMax, float bMin, float bMax, float dir) {
        // 1 when a lies wholly farther than b along this axis, -1 when wholly nearer, 0 otherwise.
        if (std::abs(dir) < 1e-4f) return 0;
        if (dir > 0) return aMin >= bMax ? 1 : (aMax <= bMin ? -1 : 0);
        return aMax <= bMin ? 1 : (aMin >= bMax ? -1 : 0);
    };
    int x = beyond(a.minX, a.maxX, b.minX, b.maxX, fx);
    int z = beyond(a.minZ, a.maxZ, b.minZ, b.maxZ, fz);
    if (x == 1 || z == 1) return !(x == -1 || z == -1) || view.Depth(a.Center()) > view.Depth(b.Center());
    if (x == -1 || z == -1) return false;
    float da = view.Depth(a.Center()), db = view.Depth(b.Center());
    if (std::abs(da - db) < 1e-3f) return aFirstOnTie;
    return da > db;
}

}  // namespace presentation
