/*
 * Builds a rotation from a viewing direction by making three perpendicular axes and converting
 * that matrix to a quaternion.
 */
#include "engine/core/Math.h"

namespace engine {

Quat Quat::LookRotation(Vec3 dir, Vec3 up) {
    Vec3 f = dir.Normalized();
    if (f.Length() < 1e-6f) return Identity();
    Vec3 r = up.Cross(f).Normalized();
    // The cross product vanishes when up is parallel to the direction, as when looking straight up
    // with the default up, so the x axis stands in.
    if (r.Length() < 1e-6f) r = Vec3{1, 0, 0};
    Vec3 u = f.Cross(r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a component that is well away from zero: looking along -z
    // gives trace -1, and the y branch yields (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

}  // namespace engine
