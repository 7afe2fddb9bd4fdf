#pragma once
#include <functional>
#include <utility>

// The opener's call-back for a dialog that goes without reporting a result (cancelled, closed, or
// removed with its screen while still open). It runs at most once; a dialog that reports its result
// drops it first.
class DismissHook {
  public:
    DismissHook() = default;
    explicit DismissHook(std::function<void()> onDismissed) : onDismissed_(std::move(onDismissed)) {}

    void fire() {
        // Moved out first: the call-back may close or remove whatever holds this hook.
        if (auto call = std::exchange(onDismissed_, nullptr)) call();
    }
    void drop() { onDismissed_ = nullptr; }

  private:
    std::function<void()> onDismissed_;
};
