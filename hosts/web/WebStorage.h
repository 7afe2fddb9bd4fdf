#pragma once
#include <string>

#include "engine/store/browser/BrowserStorage.h"

// The page's save object (Module.wyrmwingSave, made by browser-save.js) as the store's storage. A
// page that set none keeps nothing.
class WebStorage final : public kite::BrowserStorage {
  public:
    std::string savedRows() override;
    bool commit(const std::string& rows) override;
    State state() override;
};
