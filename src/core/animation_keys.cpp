// AnimationKeys: copying, resizing and joining the per-frame key vectors.
#include "core/animation_keys.h"

#include "core/free_observer.h"

namespace lumo {

namespace {

// Applies f to the ten key vectors of a, always in the same order.
template <class F> void ForEachKeyVector(AnimationKeys& a, F f) {
    // Append pairs its src table with this order by position, so reordering one without the other
    // would join keys onto the wrong vector.
    f(a.px), f(a.py), f(a.pz), f(a.sx), f(a.sy), f(a.sz), f(a.qw), f(a.qx), f(a.qy), f(a.qz);
}

} // namespace

AnimationKeys::~AnimationKeys() { NotifyFreed(FreedKind::AnimationKeys, this); }

// The vectors are copied by value, so editing the copy's keys leaves this record untouched.
AnimationKeys* AnimationKeys::Copy() const { return new AnimationKeys(*this); }

void AnimationKeys::Resize(int n) {
    // A negative n counts as 0; cast directly, -1 would become a huge size. The frames field is
    // not updated here.
    const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
    flags.resize(size, 0);
    ForEachKeyVector(*this, [size](std::vector<float>& v) { v.resize(size, 0.0f); });
}

void AnimationKeys::PopBack() {
    if (!flags.empty()) flags.pop_back();
    ForEachKeyVector(*this, [](std::vector<float>& v) {
        if (!v.empty()) v.pop_back();
    });
}

void AnimationKeys::Append(const AnimationKeys& other) {
    flags.insert(flags.end(), other.flags.begin(), other.flags.end());
    // Entries land after the existing ones: with 11 held, other's frame 0 becomes frame 11.
    const std::vector<float>* src[10] = {&other.px, &other.py, &other.pz, &other.sx, &other.sy,
                                         &other.sz, &other.qw, &other.qx, &other.qy, &other.qz};
    int i = 0;
    ForEachKeyVector(*this, [&](std::vector<float>& v) {
        const std::vector<float>& s = *src[i++];
        v.insert(v.end(), s.begin(), s.end());
    });
}

int AnimationKeys::FlagsAt(int f) const {
    // With 11 entries, frames 0 to 10 are read, while -1 and 11 give 0, meaning no key bits.
    return f >= 0 && static_cast<std::size_t>(f) < flags.size() ? flags[static_cast<std::size_t>(f)] : 0;
}

} // namespace lumo
