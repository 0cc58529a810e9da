#pragma once
// What the campus looks like at a moment, decided here and only drawn by the front end: a figure's
// pose, facing and walk frame from its role's animator, the light of the game hour, and the order in
// which things standing on the ground are painted.
#include <string_view>

#include "engine/core/Math.h"
#include "presentation/ViewProjection.h"

namespace presentation {

enum class Pose { Stand, Walk, Sit, Lie, Work };

// The pose an animator state shows ("XueSheng_zou" walks, "XueSheng_shuijiao" lies ...); a role that
// moves walks whatever its state says.
Pose PoseOf(std::string_view animState, float speed);

// Facing on screen, 0..7 clockwise from "towards the viewer" (screen down): 0 down, 1 down-left,
// 2 left, 3 up-left, 4 up, 5 up-right, 6 right, 7 down-right.
int FacingOf(engine::Vec3 forward, const ViewProjection& view);
// A figure drawn from four sides: seen from the front (facings 7, 0, 1, 2 and 6 to 7) or the back,
// mirrored when it looks to the left.
inline bool FacesViewer(int facing) { return facing <= 1 || facing == 7; }
inline bool FacesLeft(int facing) { return facing >= 1 && facing <= 3; }

constexpr int kWalkFrames = 4;
// The step of the walk cycle at a time (seconds), two steps a second at walking speed.
int WalkFrame(double time, float speed);

// Light that multiplies the colours of what a material covers, from its night tint ("_DayToNight": 0
// by day, 1.5 at full night): full by day, warm halfway, about 0.5 and blue at night. Steps of a
// tenth of the night, so a cached picture is redrawn rarely as dusk falls.
struct Light {
    float r = 1, g = 1, b = 1;
    bool operator==(const Light&) const = default;
    float Brightness() const { return (r + g + b) / 3; }
};
Light TintLight(float dayToNight);

// Footprint on the ground (x and z of a box) of something standing.
struct Footprint {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    static Footprint Around(engine::Vec3 p, float radius) {
        return {p.x - radius, p.z - radius, p.x + radius, p.z + radius};
    }
    engine::Vec3 Center() const { return {(minX + maxX) / 2, 0, (minZ + maxZ) / 2}; }
};

// Whether `a` is painted before `b` (it stands behind it) when both cover the same pixels: a thing
// wholly beyond the other along one ground axis, seen from the camera, is behind it; footprints that
// overlap go by the depth of their centres, and a tie by `aFirstOnTie`.
bool PaintsBefore(const Footprint& a, const Footprint& b, const ViewProjection& view, bool aFirstOnTie);

}  // namespace presentation
