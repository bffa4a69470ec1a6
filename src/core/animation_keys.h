// AnimationKeys: one bone's keyframes, indexed by frame number (position, scale and rotation keys
// with a flag word per frame telling which of them the frame holds).
#pragma once

#include <vector>

namespace lumo {

class AnimationKeys {
  public:
    static constexpr int position_key = 1;
    static constexpr int scale_key = 2;
    static constexpr int rotation_key = 4;

    int frames = 0; // last frame number; the vectors hold frames + 1 entries when sized
    std::vector<int> flags;
    std::vector<float> px, py, pz; // position keys; pz holds the negated engine z
    std::vector<float> sx, sy, sz;
    std::vector<float> qw, qx, qy, qz; // rotation keys, (w, x, y, z) for QuatToMat

    AnimationKeys() = default;
    ~AnimationKeys();
    AnimationKeys(const AnimationKeys&) = default;
    AnimationKeys& operator=(const AnimationKeys&) = default;

    // The caller owns the result.
    AnimationKeys* Copy() const;

    // Sizes flags and every key vector to n entries; new entries are 0, existing ones are kept.
    void Resize(int n);
    // Drops the last entry of flags and of every key vector (nothing when they are empty).
    void PopBack();
    // Appends other's flags and key vectors to this record's.
    void Append(const AnimationKeys& other);
    // The flags of frame f; 0 for a frame the vectors do not hold.
    int FlagsAt(int f) const;
};

} // namespace lumo
