#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace kite {

class ContentFiles;

// What a content pack says it holds, in a JSON file of its own: every file of the pack, and the
// size of every picture (a sheet's frame or an image file) by name, so a picture that is missing or
// damaged can still take its place on screen at its size.
//   {"version": 1, "files": ["ui.plist", "ui.png"], "pictures": {"go.png": {"width": 90, "height": 40}}}
class PackManifest {
  public:
    static constexpr const char* kFileName = "manifest.json";

    enum class State { Absent, Damaged, Read };

    // The manifest the content files hold (kFileName, through the search paths).
    static PackManifest read(const ContentFiles& files);
    // From its text; `path` only names it in what fault() says.
    static PackManifest parse(std::string_view json, const std::string& path);

    State state() const { return state_; }
    // What is wrong with a damaged manifest, naming its file.
    const std::string& fault() const { return fault_; }
    std::optional<Size> pictureSize(const std::string& name) const;
    const std::vector<std::string>& files() const { return files_; }

    // Why the content cannot be the pack this manifest lists, or empty: it holds none of the listed
    // files. Said naming the folder the manifest lies in.
    std::string refusal(const ContentFiles& files) const;

  private:
    State state_ = State::Absent;
    std::string path_, fault_;
    std::vector<std::string> files_;
    std::map<std::string, Size, std::less<>> pictures_;
};

}  // namespace kite
