#pragma once
#include <string>

#include "hosts/desktop/drive/InputScript.h"

namespace host {

// The script file a run was given, read whole and parsed; a file that cannot be read is an error
// too, with its cause.
InputScript loadScript(const std::string& path);

}  // namespace host
