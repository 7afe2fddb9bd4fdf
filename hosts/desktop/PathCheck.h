#pragma once
#include <optional>
#include <string>

// Whether the files and folders a run was given can be used, with the cause in a few words when
// not ("no such file", "is a directory", "is a file", "permission denied"), so a message can say
// why instead of only that it failed.
namespace host {

// A file the host reads whole, at most maxBytes of it: the text, or the cause in `why`.
// Pipes work (a script from process substitution); directories and endless devices do not.
std::optional<std::string> readSmallFile(const std::string& path, size_t maxBytes, std::string& why);

// The save folder, made with its parents when missing. A folder the host cannot write in is only
// good when it already holds the store ("wyrmwing.db"): its progress still loads.
std::string saveDirectoryProblem(const std::string& dir);

// A file the host writes at the end of a run (a screenshot, a tree dump): checked at the start, so
// a long run does not end in a file it cannot write. Nothing is made.
std::string outputFileProblem(const std::string& path);

// A content root is a folder holding the pack's "hd" folder.
std::string contentFolderProblem(const std::string& root);

}  // namespace host
