#pragma once
#include <functional>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace kite {

// Where a KeyValueStore keeps its rows: a database file on desktop and phone, the page's storage in a
// browser. The store holds the values and what is staged; a backend only writes batches and says
// whether it can.
class StoreBackend {
  public:
    virtual ~StoreBackend() = default;

    // Writes every row in one transaction, all or nothing, running beforeCommit (when set) just
    // before it commits. Returns false when the rows did not go in; the backend logs why, unless it
    // said so already when it was opened.
    virtual bool commit(const StoredRows& rows, const std::function<void()>& beforeCommit) = 0;

    // kKept while writes can go in; kReadOnly, kInUse or kCommitFailing for what the backend itself
    // knows keeps them out. A refused commit the store counts on its own.
    virtual KeyValueStore::Keeping access() const = 0;

    // Names the save in log lines.
    virtual const std::string& name() const = 0;
};

}  // namespace kite
