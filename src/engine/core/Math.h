/*
 * Gives the value types for vectors, colours, rotations and matrices, with the arithmetic between
 * them. Rotations are made from degrees as quaternions, then applied with rotate or written into a
 * matrix by trs and view. Products of quaternions and of matrices read from right to left: the
 * right-hand factor acts first. Directions that are too short to normalise become zero vectors,
 * which later steps can test for.
 */
#pragma once
// Small vector maths shared by the engine, physics and rendering.
// y is up, +z forward, +x right. Angles in degrees where the game sees them.

#include <algorithm>
#include <cmath>

namespace hv {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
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
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Compares components exactly, with no tolerance for rounding.
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root where only a comparison is needed.
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        // A vector too short to divide by gives zero instead of infinities; lookRotation tests for
        // that result.
        return l > 1e-12f ? *this / l : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Follows the axes in order: right cross up gives forward.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// t is not clamped, so 1.5 goes past b; lerpf below does clamp.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

// RGBA colour, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// Unit quaternion.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    // The axis may have any usable length, as it is normalised here. The quaternion holds half the
    // angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    static Quat axisAngle(Vec3 axis, float degrees) {
        Vec3 a = axis.normalized();
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Roll about z first, then pitch about x, then yaw about y.
    static Quat euler(Vec3 degrees) {
        return axisAngle({0, 1, 0}, degrees.y) * axisAngle({1, 0, 0}, degrees.x) *
               axisAngle({0, 0, 1}, degrees.z);
    }
    static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }

    // a * b turns by b first and then by a.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Equals the inverse only for a unit quaternion.
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-12f ? Quat{x / l, y / l, z / l, w / l} : identity();
    }
    // Same result as q * v * conjugate(q) for a unit quaternion, with two cross products. For 90
    // degrees about y and v = (0, 0, 1), t is (1.414, 0, 0), t * w adds (1, 0, 0) and the last
    // term adds (0, 0, -1), giving (1, 0, 0).
    constexpr Vec3 rotate(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    constexpr Vec3 operator*(Vec3 v) const { return rotate(v); }
    // Euler angles in degrees (0..360), the inverse of euler().
    Vec3 eulerAngles() const;
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat slerp(Quat a, Quat b, float t);
};

inline Vec3 Quat::eulerAngles() const {
    // Rotation matrix elements of R = Ry * Rx * Rz.
    float m12 = 2 * (y * z - w * x);  // -sin(pitch)
    // Rounding can push the value slightly past 1, where asin would return NaN.
    float sp = std::clamp(-m12, -1.0f, 1.0f);
    float pitch = std::asin(sp);
    float yaw, roll;
    // Beyond about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis and can't
    // be told apart. The other branch then sets roll to 0 and lets yaw carry the whole turn: pitch
    // 90, yaw 50, roll 20 reads back as yaw 30, roll 0.
    if (std::fabs(sp) < 0.9999f) {
        yaw = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        roll = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    } else {
        yaw = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
        roll = 0;
    }
    auto wrap = [](float d) {
        d = std::fmod(d, 360.0f);
        // fmod keeps the sign, so -90 has to be moved up to 270.
        if (d < 0) d += 360.0f;
        // A tiny negative angle such as -0.0001 would otherwise show as almost 360.
        if (d >= 359.9995f) d = 0;
        return d;
    };
    return {wrap(pitch * kRad2Deg), wrap(yaw * kRad2Deg), wrap(roll * kRad2Deg)};
}

// Builds right, up and forward axes at right angles and converts them to a quaternion. The given
// up is only a hint: it is tilted to stand square to forward. A zero forward gives the identity.
inline Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) return identity();
    Vec3 r = cross(up, f).normalized();
    // With up parallel to forward the cross product vanishes, so +z stands in for up. If forward
    // lies along z as well, the next line takes +x as right.
    if (r.sqrLength() < 1e-12f) r = cross(Vec3{0, 0, 1}, f).normalized();
    if (r.sqrLength() < 1e-12f) r = Vec3{1, 0, 0};
    // Already unit length, since f and r are unit vectors at right angles.
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // The branches pick a quaternion component that is well away from zero, because s is four
    // times that component and the others are divided by it. The identity matrix has tr = 3, so s
    // = 4 and w = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

inline Quat Quat::slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches 0 and the division below breaks down, so a
    // straight blend, normalised again, is used.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Column-major 4x4 matrix (m[col*4+row]), as OpenGL expects.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    // Columns of o are transformed by this matrix, so the product applies o first.
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    // Takes w as 1 and doesn't read the bottom row, so a perspective divide is not done here.
    Vec3 transformPoint(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    // Leaves out the translation column, as suits directions and offsets.
    Vec3 transformVector(Vec3 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
    }
    // Translation * rotation * scale.
    static Mat4 trs(Vec3 t, Quat q, Vec3 s) {
        Mat4 r;
        // Each column is where a scaled axis lands, so scale acts before rotation. With t = (5, 0,
        // 0), no rotation and scale 2, the point (1, 0, 0) goes to (7, 0, 0).
        Vec3 cx = q.rotate({s.x, 0, 0}), cy = q.rotate({0, s.y, 0}), cz = q.rotate({0, 0, s.z});
        r.m[0] = cx.x; r.m[1] = cx.y; r.m[2] = cx.z; r.m[3] = 0;
        r.m[4] = cy.x; r.m[5] = cy.y; r.m[6] = cy.z; r.m[7] = 0;
        r.m[8] = cz.x; r.m[9] = cz.y; r.m[10] = cz.z; r.m[11] = 0;
        r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z; r.m[15] = 1;
        return r;
    }
    // View matrix of a camera at eye looking along rot * +z. The world is left-handed (x right,
    // y up, z forward); GL's view space looks along -z, so z is mirrored. Faces wound clockwise
    // seen from outside stay clockwise on screen (the renderer culls with glFrontFace(GL_CW)).
    static Mat4 view(Vec3 eye, Quat rot) {
        Quat inv = rot.conjugate();
        Mat4 r = trs({0, 0, 0}, inv, {1, 1, 1});
        // Chosen so that the eye itself lands on the origin.
        Vec3 t = inv.rotate(-eye);
        r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z;
        Mat4 flip;
        flip.m[10] = -1;
        // The mirror stands on the left and so acts last: a point 5 units ahead of the camera ends
        // at z = -5.
        return flip * r;
    }
    // Maps the near plane to depth -1 and the far plane to +1 after the divide by w. The planes
    // must differ and aspect must not be 0.
    static Mat4 perspective(float fovYDeg, float aspect, float nearP, float farP) {
        Mat4 r;
        float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
        // Clears the identity that a new Mat4 starts with; a 1 left in m[15] would spoil w.
        for (float& v : r.m) v = 0;
        r.m[0] = f / aspect;
        r.m[5] = f;
        r.m[10] = (farP + nearP) / (nearP - farP);
        // Puts -z into w, which is the positive distance ahead of the camera.
        r.m[11] = -1;
        r.m[14] = 2 * farP * nearP / (nearP - farP);
        return r;
    }
    // Maps the box onto -1..1: with l = 0 and r_ = 1280, x = 0 goes to -1 and 1280 to 1. Opposite
    // bounds must differ. m[15] keeps its 1 from the identity, so w stays 1.
    static Mat4 ortho(float l, float r_, float b, float t, float n, float f) {
        Mat4 r;
        r.m[0] = 2 / (r_ - l);
        r.m[5] = 2 / (t - b);
        r.m[10] = -2 / (f - n);
        r.m[12] = -(r_ + l) / (r_ - l);
        r.m[13] = -(t + b) / (t - b);
        r.m[14] = -(f + n) / (f - n);
        return r;
    }
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float lerpf(float a, float b, float t) { return a + (b - a) * clamp01(t); }
// Lands exactly on the target instead of overshooting: a step of 3 takes 2 to 5 on the way to 10,
// and 9 to 10. maxDelta is expected not to be negative.
inline float moveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}

}  // namespace hv
