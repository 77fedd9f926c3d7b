#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

/// Base of everything that can be destroyed while others still refer to it (game objects and
/// components). Each live object owns a slot in a process-wide table; the slot's generation is bumped
/// when the object dies, so a `Ref` taken earlier answers `IsValid() == false` afterwards.
/// Main thread only.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Slot of this object in the liveness table; stable for the object's lifetime.
    std::uint32_t Slot() const { return slot; }
    /// Generation of the slot while this object lives.
    std::uint32_t Generation() const { return generation; }

    /// True while `slot` still holds the object of `generation`.
    static bool IsAlive(std::uint32_t slot, std::uint32_t generation);
    /// Number of live objects (for leak checks in tests).
    static std::size_t LiveCount();

private:
    std::uint32_t slot;
    std::uint32_t generation;
};

/// A non-owning handle to an `Object` that compares empty once the object is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            ptr = object;
            slot = object->Slot();
            generation = object->Generation();
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// True while the referenced object lives.
    bool IsValid() const { return ptr && Object::IsAlive(slot, generation); }
    explicit operator bool() const { return IsValid(); }
    /// The object, or nullptr once it is destroyed.
    T* Get() const { return IsValid() ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsValid(); }

private:
    T* ptr = nullptr;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

}
