// Vector: the 3D point or direction of the geometry value types (collision, trees, terrains).
#pragma once

namespace lumo {

class Vector {
  public:
    float x, y, z;

    constexpr Vector() : x(0), y(0), z(0) {}
    constexpr Vector(float x, float y, float z) : x(x), y(y), z(z) {}

    // 0 x, 1 y, 2 z.
    float& operator[](int i);
    float operator[](int i) const;

    Vector& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector& operator+=(const Vector& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector operator+(const Vector& v) const { return Vector(x + v.x, y + v.y, z + v.z); }
    Vector operator-(const Vector& v) const { return Vector(x - v.x, y - v.y, z - v.z); }
    Vector operator-() const { return Vector(-x, -y, -z); }
    Vector operator*(float s) const { return Vector(x * s, y * s, z * s); }
    // No guard for s == 0.
    Vector operator/(float s) const { return Vector(x / s, y / s, z / s); }

    float Dot(const Vector& v) const { return x * v.x + y * v.y + z * v.z; }
    Vector Cross(const Vector& v) const {
        return Vector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }

    float Length() const;
    float Distance(const Vector& v) const;
    // A zero vector stays zero.
    void Normalize();
    Vector Normalized() const;

    // Orders map keys that are exact positions; components within 1e-6 count as equal.
    // Not transitive for values spread over more than the tolerance, so it is no strict weak
    // ordering: never use it to sort or with values that are merely close.
    bool operator<(const Vector& v) const;
};

} // namespace lumo
