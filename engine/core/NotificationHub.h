#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kite {

class RefCounted;

// Named notifications with no payload. Observers run synchronously during post(), in the order
// they were added. A destroyed target's observations are dropped.
class NotificationHub {
  public:
    using Handler = std::function<void()>;
    // A second observation for the same target and name is ignored.
    void addObserver(RefCounted* target, const std::string& name, Handler handler);
    void removeObserver(RefCounted* target, const std::string& name);
    void removeAllObservers(RefCounted* target);
    bool isObserving(RefCounted* target, const std::string& name) const;
    void post(const std::string& name);
    // From any thread: delivered by post() on the main thread at the start of the next frame.
    void postOnMainThread(const std::string& name);
    size_t observerCount() const;
    void clear() { observers_.clear(); }

  private:
    struct Observer {
        RefCounted* target;
        std::shared_ptr<const std::atomic<bool>> alive;
        std::string name;
        std::shared_ptr<Handler> handler;
        bool removed = false;
    };
    void sweep();
    std::vector<std::shared_ptr<Observer>> observers_;
    int posting_ = 0;
};

}  // namespace kite
