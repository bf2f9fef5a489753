#pragma once
// Base of everything a scene owns (nodes and components) and the weak reference that game code holds.
// A reference to a destroyed object reads as empty instead of dangling.
#include <memory>

namespace gloam {

class Object;

namespace detail {
struct ObjectLife {
    Object* object = nullptr;  // cleared when the object is destroyed
};
}  // namespace detail

class Object {
  public:
    Object() : life_(std::make_shared<detail::ObjectLife>(detail::ObjectLife{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->object = nullptr; }

    const std::shared_ptr<detail::ObjectLife>& life() const { return life_; }

  private:
    std::shared_ptr<detail::ObjectLife> life_;
};

// Weak reference to a node or component. Empty once the target is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, references are assigned from pointers everywhere
        if (object) life_ = static_cast<const Object*>(object)->life();
    }
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_ && life_->object ? static_cast<T*>(life_->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { life_.reset(); }

  private:
    std::shared_ptr<detail::ObjectLife> life_;
};

}  // namespace gloam
