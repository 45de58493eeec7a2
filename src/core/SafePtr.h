#pragma once
// Safe pointers: weak pointers that register themselves with their target
// (a SafeClass). When the target is destroyed, every safe pointer to it reads
// null. Objects kept across frames refer to each other through these, never
// through plain pointers.
//
// A safe pointer with a target is listed exactly once in that target's list.
// The list holds the pointer's own address, so a pointer that is copied or
// moved (also inside a container that grows) registers the new address and
// unregisters the old one.
#include <cstddef>
#include <type_traits>
#include <utility>

class SafeClass;

class SafePtrBase {
  public:
    SafePtrBase() = default;
    explicit SafePtrBase(SafeClass* pointer) { setSafePtr(pointer); }
    SafePtrBase(const SafePtrBase& other) { setSafePtr(other.target); }
    // Takes over the other's target; the other is left null.
    SafePtrBase(SafePtrBase&& other) noexcept
    {
        setSafePtr(other.target);
        other.setSafePtr(nullptr);
    }
    ~SafePtrBase() { setSafePtr(nullptr); }

    SafePtrBase& operator=(const SafePtrBase& other)
    {
        setSafePtr(other.target);
        return *this;
    }
    SafePtrBase& operator=(SafePtrBase&& other) noexcept
    {
        if (&other != this) {
            setSafePtr(other.target);
            other.setSafePtr(nullptr);
        }
        return *this;
    }

    // Leaves the old target's list and joins the new one's. Setting the same
    // target again re-registers it (still listed once).
    void setSafePtr(SafeClass* pointer);
    SafeClass* getSafePtr() const { return target; }

  private:
    friend class SafeClass; // clears target when the object dies
    SafeClass* target = nullptr;
};

// The typed form. T derives from SafeClass; it only has to be complete where
// the pointer is set or read.
template <class T> class SafePtr : public SafePtrBase {
    template <class U> using IfConvertible = std::enable_if_t<std::is_convertible<U*, T*>::value, int>;

  public:
    SafePtr() = default;
    SafePtr(std::nullptr_t) {}
    SafePtr(T* pointer) { setSafePtr(pointer); }
    SafePtr(const SafePtr& other) = default;
    SafePtr(SafePtr&& other) noexcept = default;
    template <class U, IfConvertible<U> = 0> SafePtr(const SafePtr<U>& other) { setSafePtr(other.get()); }

    SafePtr& operator=(const SafePtr& other) = default;
    SafePtr& operator=(SafePtr&& other) noexcept = default;
    SafePtr& operator=(T* pointer)
    {
        setSafePtr(pointer);
        return *this;
    }
    SafePtr& operator=(std::nullptr_t)
    {
        setSafePtr(nullptr);
        return *this;
    }

    T* get() const { return static_cast<T*>(getSafePtr()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return getSafePtr() != nullptr; }

    // Equality compares targets, so containers of safe pointers can be
    // searched by value.
    friend bool operator==(const SafePtr& a, const SafePtr& b) { return a.getSafePtr() == b.getSafePtr(); }
    friend bool operator!=(const SafePtr& a, const SafePtr& b) { return !(a == b); }
    friend bool operator==(const SafePtr& a, const T* b) { return a.get() == b; }
    friend bool operator!=(const SafePtr& a, const T* b) { return a.get() != b; }
    friend bool operator==(const T* a, const SafePtr& b) { return a == b.get(); }
    friend bool operator!=(const T* a, const SafePtr& b) { return a != b.get(); }
    friend bool operator==(const SafePtr& a, std::nullptr_t) { return a.getSafePtr() == nullptr; }
    friend bool operator!=(const SafePtr& a, std::nullptr_t) { return a.getSafePtr() != nullptr; }
};
