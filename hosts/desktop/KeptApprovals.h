#pragma once
#include <string>
#include <vector>

namespace host {

// The approvals the simulated payment service has given and the game has not yet acknowledged, kept
// in a file of their own beside the save ("wyrmwing-payments"), one pack number a line, as a real
// service keeps its unconsumed purchases. Every change is on disk before it returns: written whole
// to a new file, synced, then renamed over the old one, so a kill leaves the old list or the new.
// Used on the main thread only: the service gives its answers there.
class KeptApprovals {
  public:
    static constexpr const char* kFileName = "wyrmwing-payments";

    // An empty folder keeps nothing on disk (a run without saves). A damaged file is logged and
    // read for what its lines hold.
    explicit KeptApprovals(std::string folder);

    // False (logged) when the list could not be written: the approval is then not given.
    bool add(int pack);
    // Takes one approval of the pack away; false when none was kept.
    bool remove(int pack);
    bool holds(int pack) const;
    std::vector<int> packs() const;

  private:
    bool write(const std::vector<int>& packs) const;
    std::string path_;
    std::vector<int> packs_;
};

}  // namespace host
