/*
 * Lets an object delete itself when its last reference goes, with a pool of plain pointers that
 * each stand for one release still owed at drain().
 */
#include "engine/base/RefCounted.h"

#include <vector>

namespace kite {

RefCounted::~RefCounted() {
    // The flag exists only once a token was asked for; token holders share it, so they can still
    // read false after the object is gone.
    if (alive_) alive_->store(false);
}

void RefCounted::release() {
    assert(refs_ > 0 && "released more often than retained");
    if (--refs_ == 0) delete this;
}

RefCounted* RefCounted::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

std::shared_ptr<const std::atomic<bool>> RefCounted::aliveToken() {
    if (!alive_) alive_ = std::make_shared<std::atomic<bool>>(true);
    return alive_;
}

struct AutoreleasePool::Impl {
    std::vector<RefCounted*> objects;
};

AutoreleasePool::AutoreleasePool() : impl_(std::make_unique<Impl>()) {}

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(RefCounted* object) {
    impl_->objects.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease more; keep draining until empty.
    while (!impl_->objects.empty()) {
        std::vector<RefCounted*> batch;
        // Swapping leaves the member vector empty, so an add() during these releases cannot
        // disturb the loop.
        batch.swap(impl_->objects);
        for (RefCounted* object : batch) object->release();
    }
}

size_t AutoreleasePool::size() const {
    return impl_->objects.size();
}

}  // namespace kite
