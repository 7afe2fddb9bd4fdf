#pragma once
#include <atomic>
#include <cassert>
#include <memory>
#include <utility>

namespace kite {

// Intrusive reference count. A new object holds one reference; create…() functions hand that
// reference to the autorelease pool, which the Director drains after every frame.
class RefCounted {
  public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted();

    void retain() { ++refs_; }
    void release();
    RefCounted* autorelease();
    int refCount() const { return refs_; }

    // A token that turns false when this object is destroyed: lets registries drop dead targets.
    std::shared_ptr<const std::atomic<bool>> aliveToken();

  protected:
    RefCounted() = default;

  private:
    int refs_ = 1;
    std::shared_ptr<std::atomic<bool>> alive_;
};

// Holds one reference for as long as it lives.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }
    // Takes over a reference the caller already owns (no retain).
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }

  private:
    T* p_ = nullptr;
};

// Objects given to autorelease() are released once when the pool drains.
class AutoreleasePool {
  public:
    static AutoreleasePool& shared();
    void add(RefCounted* object);
    void drain();
    size_t size() const;

  private:
    struct Impl;
    AutoreleasePool();
    std::unique_ptr<Impl> impl_;
};

// Hands a new object's first reference to the autorelease pool: `return autoreleasing(new T(…));`.
template <class T>
T* autoreleasing(T* object) {
    object->autorelease();
    return object;
}

// The same for an object that must first be built: built, it goes to the pool; not built, it is
// destroyed and nullptr comes back. `T* t = new T(); return autoreleasedIf(t, t->init(…));`
template <class T>
T* autoreleasedIf(T* object, bool built) {
    if (!built) {
        delete object;
        return nullptr;
    }
    return autoreleasing(object);
}

}  // namespace kite
