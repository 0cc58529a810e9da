/*
 * Provides plain value types for positions, rotations and boxes. Quat makes a rotation from an
 * axis and an angle, combines rotations by multiplication and turns a Vec3 with the same operator.
 * The rotation formulas assume unit quaternions and nothing here renormalizes a product, so long
 * chains can drift through rounding.
 */
#pragma once
// Small vector and rotation types for transforms and geometry.
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    // Compares components exactly, so two results that should be equal may differ after rounding.
    constexpr bool operator==(const Vec3&) const = default;
    // Component-wise product.
    constexpr Vec3 Scale(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr float Dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    // Order matters: Up().Cross(Forward()) gives (1, 0, 0), and swapping the two flips the sign.
    constexpr Vec3 Cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 Normalized() const {
        float l = Length();
        // Too short a vector has no usable direction, so zero comes back instead of a division by
        // almost nothing; LookRotation relies on this to spot degenerate input.
        return l > 1e-6f ? *this / l : Vec3{};
    }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    // t is not clamped: 1.5 goes half the distance past b.
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

// Unit quaternion (x, y, z, w); Euler angles are in degrees, applied Z, X, Y like the usual engines.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis) {
        // A quaternion holds half the angle, hence 360 rather than 180: 90 degrees about y gives y
        // and w of about 0.7071.
        float r = degrees * 3.14159265358979f / 360.f;
        Vec3 a = axis.Normalized() * std::sin(r);
        return {a.x, a.y, a.z, std::cos(r)};
    }
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        // A product applies its right-hand factor first, so reordering these factors would change
        // the resulting rotation.
        return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
    }
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        // Rotates without building a matrix. For 90 degrees about y and v (0, 0, 1), t is (1.414,
        // 0, 0); t * w adds (1, 0, 0) and the last cross product adds (0, 0, -1), leaving (1, 0,
        // 0).
        Vec3 t = u.Cross(v) * 2.f;
        return v + t * w + u.Cross(t);
    }
    // Negating the vector part gives the inverse only for a unit quaternion.
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    constexpr bool operator==(const Quat&) const = default;
    // Rotation whose forward (+z) axis looks along dir, with up as close to `up` as possible.
    static Quat LookRotation(Vec3 dir, Vec3 up = Vec3::Up());
};

// Axis-aligned box given by its centre and size, the shape of a mesh's bounds.
struct Bounds {
    Vec3 center;
    Vec3 size;
    // This is the lower corner only while size has no negative component.
    Vec3 Min() const { return center - size * 0.5f; }
    Vec3 Max() const { return center + size * 0.5f; }
};

}  // namespace engine
