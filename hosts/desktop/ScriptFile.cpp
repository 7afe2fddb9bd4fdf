#include "hosts/desktop/ScriptFile.h"

#include <optional>

#include "hosts/desktop/PathCheck.h"
#include "hosts/desktop/drive/ScriptLimits.h"

namespace host {

InputScript loadScript(const std::string& path) {
    std::string why;
    const std::optional<std::string> text = readSmallFile(path, limits::kMaxScriptBytes, why);
    if (!text) return {{}, path + ": cannot read the script: " + why};
    return parseScript(*text, path);
}

}  // namespace host
