#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreBackend.h"
#include "engine/store/browser/BrowserStorage.h"

namespace kite {

// The store over the page's storage. It loads the rows the page read, dropping (with one line
// naming the key) any whose type or value is malformed; the game's own checks on load do the rest.
// A refused batch stays staged and goes again with the next.
class BrowserBackend final : public StoreBackend {
  public:
    // Never fails: without storage the game plays from an empty save that keeps nothing (kReadOnly).
    static std::unique_ptr<KeyValueStore> open(std::unique_ptr<BrowserStorage> storage, std::string name);

    bool commit(const StoredRows& rows, const std::function<void()>& beforeCommit) override;
    KeyValueStore::Keeping access() const override;
    const std::string& name() const override { return name_; }

  private:
    BrowserBackend(std::unique_ptr<BrowserStorage> storage, std::string name)
        : storage_(std::move(storage)), name_(std::move(name)) {}

    std::unique_ptr<BrowserStorage> storage_;
    std::string name_;
};

}  // namespace kite
