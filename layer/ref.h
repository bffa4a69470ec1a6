// Ref: the reference-counted holder of a handle, and the error raised when a null one is used.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace lumo {

// Raised, before any engine call, when a command is given a null handle as its target.
class NullObjectError : public std::runtime_error {
  public:
    NullObjectError() : std::runtime_error("Attempt to access field or method of Null object") {}
};

template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : p_(other.shared()) {}

    T* operator->() const { return &**this; }
    T& operator*() const {
        if (!p_) throw NullObjectError();
        return *p_;
    }
    T* get() const { return p_.get(); }
    explicit operator bool() const { return p_ != nullptr; }
    const std::shared_ptr<T>& shared() const { return p_; }

    template <class U> bool operator==(const Ref<U>& o) const { return p_.get() == o.get(); }
    bool operator==(std::nullptr_t) const { return !p_; }

  private:
    std::shared_ptr<T> p_;
};

template <class T, class... Args> Ref<T> MakeRef(Args&&... args) {
    return Ref<T>(std::make_shared<T>(std::forward<Args>(args)...));
}

// The handle as a T, or null when it is none.
template <class T, class U> Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(std::dynamic_pointer_cast<T>(r.shared()));
}

} // namespace lumo
