#pragma once
// The folder of a file. Where it ends is FolderPartOf's one rule (the last
// "/"); this is the same folder as a path of its own, as the system is asked
// about it and a message names it. And folders made where they are missing.
#include <string>

namespace platform {

// Without its trailing "/" (the root stays "/"); "." for a bare name.
std::string FolderOf(const std::string& path);
// What follows the folder: the file's own name.
std::string NamePartOf(const std::string& path);
// Creates the folder and those above it that are missing, with mode (less the
// umask); 0 when it exists, else the system's reason (errno) for the first that
// could not be made (ENOTDIR where a file stands in the way).
int MakeFolders(const std::string& folder, unsigned mode = 0777);

// The first of folder and the folders above it that is a symbolic link that
// cannot be followed (to nothing, round in a loop, through a folder not to be
// looked into): mkdir then says "File exists" of it, which is no reason a user
// can act on. Empty link when there is none.
struct TDanglingLink {
    std::string link;    // the link, as a path
    std::string leadsTo; // what it holds
    int error = 0;       // why it cannot be followed: ENOENT for a link to nothing, ELOOP...
};
TDanglingLink DanglingLinkIn(const std::string& folder);

} // namespace platform
