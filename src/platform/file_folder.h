#pragma once
// The folder of a file. Where it ends is FolderPartOf's one rule (the last
// "/"); this is the same folder as a path of its own, as the system is asked
// about it and a message names it.
#include <string>

namespace platform {

// Without its trailing "/" (the root stays "/"); "." for a bare name.
std::string FolderOf(const std::string& path);
// What follows the folder: the file's own name.
std::string NamePartOf(const std::string& path);

} // namespace platform
