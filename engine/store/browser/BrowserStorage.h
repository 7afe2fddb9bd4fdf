#pragma once
#include <string>

namespace kite {

// What the page offers the store in a browser. Rows cross as JSON text, an array of
// {"key": text, "type": "int" | "bool" | "string", "value": …} where an int's value is its decimal
// text (all 64 bits survive JavaScript's numbers that way), a bool's a JSON boolean and a string's
// a JSON string. The page has read every row before the game's first frame.
class BrowserStorage {
  public:
    // What the page reports about keeping the save.
    enum class State {
        kKept,         // batches go in
        kFailing,      // the last transaction failed (quota, I/O); the page puts its rows again
        kInUse,        // another tab of this site owns the save; this one never writes
        kUnavailable,  // the browser keeps no storage for this page
    };

    virtual ~BrowserStorage() = default;
    // Every saved row, as read when the page opened the save.
    virtual std::string savedRows() = 0;
    // Hands one batch over, to be kept all or nothing; false when the page did not take it.
    virtual bool commit(const std::string& rows) = 0;
    virtual State state() = 0;
};

}  // namespace kite
