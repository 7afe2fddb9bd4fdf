/*
 * Turns a pack's JSON manifest into a list of file names and a map of picture sizes, then answers
 * questions from them. read() finds and loads the text, and parse() checks it. A result is either
 * complete or emptied with a fault, so half-read lists do not get out. pictureSize() and refusal()
 * work on that stored result.
 */
#include "engine/assets/PackManifest.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/assets/ContentFiles.h"

namespace kite {
namespace {

using nlohmann::json;

// No picture a texture could hold is larger.
constexpr int kMaxSide = 16384;

// Takes only JSON integers from 1 to kMaxSide: 16384 passes, while 16385, 0 and 90.5 give nullopt.
std::optional<int> side(const json& picture, const char* key) {
    auto it = picture.find(key);
    if (it == picture.end() || !it->is_number_integer()) return std::nullopt;
    // An unsigned value too big for long long turns negative here and fails the lower bound.
    const auto v = it->get<long long>();
    if (v < 1 || v > kMaxSide) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

PackManifest PackManifest::read(const ContentFiles& files) {
    const std::string path = files.fullPath(kFileName);
    // Having no manifest is not a fault: the default object stays Absent with an empty fault().
    if (path.empty()) return {};
    std::optional<std::string> text = files.readFile(kFileName);
    if (!text) {
        PackManifest m;
        m.state_ = State::Damaged;
        m.path_ = path;
        m.fault_ = path + ": cannot be read";
        return m;
    }
    return parse(*text, path);
}

PackManifest PackManifest::parse(std::string_view text, const std::string& path) {
    PackManifest m;
    m.path_ = path;
    // Damaged until the last check has passed, so an early return needs only its reason.
    m.state_ = State::Damaged;
    // Drops the entries gathered before the bad one, leaving just the path and the fault.
    auto damaged = [&m, &path](const std::string& why) {
        m.fault_ = path + ": " + why;
        m.files_.clear();
        m.pictures_.clear();
        return m;
    };
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return damaged("is not JSON");
    if (!root.is_object()) return damaged("is not a JSON object");
    auto version = root.find("version");
    if (version == root.end() || *version != 1) return damaged("has no \"version\" 1");

    auto files = root.find("files");
    if (files == root.end() || !files->is_array()) return damaged("has no \"files\" array");
    for (const json& f : *files) {
        // The type is tested first because get() throws on a value that is not a string.
        if (!f.is_string() || !ContentFiles::staysInside(f.get<std::string>()))
            return damaged("lists a file that is not a content name: " + f.dump());
        m.files_.push_back(f.get<std::string>());
    }

    auto pictures = root.find("pictures");
    if (pictures == root.end() || !pictures->is_object()) return damaged("has no \"pictures\" object");
    for (const auto& [name, picture] : pictures->items()) {
        const auto width = picture.is_object() ? side(picture, "width") : std::nullopt;
        const auto height = picture.is_object() ? side(picture, "height") : std::nullopt;
        if (!width || !height)
            return damaged("picture " + name + " has no whole width and height from 1 to " +
                           std::to_string(kMaxSide));
        m.pictures_.emplace(name, Size{static_cast<float>(*width), static_cast<float>(*height)});
    }
    m.state_ = State::Read;
    return m;
}

std::optional<Size> PackManifest::pictureSize(const std::string& name) const {
    auto it = pictures_.find(name);
    if (it == pictures_.end()) return std::nullopt;
    return it->second;
}

std::string PackManifest::refusal(const ContentFiles& content) const {
    if (state_ != State::Read || files_.empty()) return {};
    // One listed file that resolves is enough; a pack with only some files missing is not refused.
    for (const std::string& name : files_)
        if (!content.fullPath(name).empty()) return {};
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    return folder + " holds none of the " + std::to_string(files_.size()) + " files its " + kFileName +
           " lists";
}

}  // namespace kite
