/*
 * Shared helpers for the rest of the game: the stored campus choice, random special events, node
 * list removal, rich text stripping and geometry. The random draws, the settings and node
 * destruction go through the current Game's engine, so those calls need a live context. The
 * geometry helpers accept a null node or one without a mesh and return a neutral value.
 */
#include "foundation/Global.h"

#include <cmath>
#include <regex>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/store/Settings.h"

using engine::Log;
using engine::Vec2;
using engine::Vec3;

Global::StateData::StateData() {
    const int stored = Game::Current().Engine().GetSettings().GetInt("CurMapID", 1);
    // A stored value that names no campus would load a scene that is not a campus.
    if (Constant::IsValid<Constant::MapID>(stored) && stored != static_cast<int>(Constant::MapID::Default)) {
        curMapID = static_cast<Constant::MapID>(stored);
    } else {
        Log::Warning("CurMapID 无效: {}", stored);
    }
}

// One draw is tested against two rising limits, so SPECIAL_BAD_PROB is the upper end of the Bad
// band, not its width. With limits of 10 and 30, for example, Bad would have a 20 percent chance.
Constant::SpecialEventType Global::GetSpecialEventType() {
    const float r = Game::Current().Engine().GetRandom().Range(0.f, 100.f);
    if (r < Constant::Config::SPECIAL_GOOD_PROB) return Constant::SpecialEventType::Good;
    if (r < Constant::Config::SPECIAL_BAD_PROB) return Constant::SpecialEventType::Bad;
    return Constant::SpecialEventType::Nothing;
}

float Global::SpecialEventInterval() {
    return Game::Current().Engine().GetRandom().Range(120.f, 300.f);
}

void Global::Remove(std::vector<engine::Node*>& list, int startIdx, int count) {
    if (startIdx < 0 || static_cast<size_t>(startIdx) > list.size()) {
        Log::Error("要删除的list出现错误");
        return;
    }
    const size_t begin = static_cast<size_t>(startIdx);
    // Clamps the range to the list: with 5 entries, start 3 and count 10, entries 3 and 4 go. A
    // negative count removes nothing.
    const size_t end = begin + std::min(static_cast<size_t>(std::max(count, 0)), list.size() - begin);
    auto& engine = Game::Current().Engine();
    for (size_t i = begin; i < end; ++i) {
        engine::Node* node = list[i];
        if (node && !node->IsDestroyed()) engine.Destroy(node);
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(begin),
               list.begin() + static_cast<std::ptrdiff_t>(end));
}

std::string Global::GetExcludeRichString(std::string_view str) {
    // At least one character must stand between the brackets: "<b>hi</b>" becomes "hi", while a
    // lone "<>" stays.
    static const std::regex tag("<(.[^>]*)>");
    return std::regex_replace(std::string(str), tag, "");
}

namespace {

// Rounds half to even on the exact value, whatever the floating-point rounding mode.
double RoundHalfEven(double v) {
    const double lower = std::floor(v);
    const double diff = v - lower;
    if (diff > 0.5) return lower + 1;
    if (diff < 0.5) return lower;
    // An exact tie goes to the even neighbour: 12.5 gives 12, 13.5 gives 14.
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

std::string Format(Vec3 v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

}  // namespace

// Ignores height and rounds to two decimals; a distance of 0.125 scales to the tie 12.5 and
// returns 0.12.
float Global::GetDistanceOnYPlane(Vec3 a, Vec3 b) {
    const float distance = Vec2(a.x - b.x, a.z - b.z).Length();
    // The float widened to double and scaled there, so a float tie such as 0.125 stays a tie.
    return static_cast<float>(RoundHalfEven(static_cast<double>(distance) * 100.0) / 100.0);
}


Vec3 Global::GetObjectSize(engine::Node* obj) {
    if (!obj || !obj->mesh) return Vec3::Zero();
    const engine::Bounds& bounds = *obj->mesh;
    Log::Info("bounds:Center: {}, Extents: {} size:{}", Format(bounds.center), Format(bounds.size * 0.5f),
              Format(bounds.size));
    return bounds.size.Scale(obj->LossyScale());
}

Vec3 Global::GetCenterPos(engine::Node* obj, Vec3 pos) {
    if (!obj || !obj->mesh) return pos;
    // Subtracts the raw mesh centre; the node's scale and rotation are not applied.
    return pos - obj->mesh->center;
}

// Width and height count 100 to one position unit. At position x 0 with width 200, pivot 0 gives
// centre x 1 and pivot 0.5 gives 0.
Vec2 Global::GetCenterPos(const UIRect& rect) {
    return {rect.position.x - rect.pivot.x * rect.width / 100.f + rect.width / 200.f,
            rect.position.y - rect.pivot.y * rect.height / 100.f + rect.height / 200.f};
}
