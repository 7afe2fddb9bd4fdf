#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kite {

// Finds content files by name: each search path under the content root, in order.
class ContentFiles {
  public:
    void setRoot(std::string root);
    const std::string& root() const { return root_; }
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& searchPaths() const { return paths_; }

    // Full path of the first match, or empty when no search path holds the file. Names that climb
    // out of the content root ("..", absolute paths) are refused.
    std::string fullPath(const std::string& name) const;
    std::optional<std::string> readFile(const std::string& name) const;
    // Whether a name stays inside the content root: not absolute, no ".." step.
    static bool staysInside(const std::string& name);

  private:
    std::string root_ = ".";
    std::vector<std::string> paths_{""};
};

}  // namespace kite
