#pragma once
// A file saved in place whose save did not finish (the program was killed, the
// machine stopped) may hold part of the new content and part of the older one:
// the next open of that file says so, naming the copy of the older content.
#include <string>
#include <vector>

// The messages for the unfinished saves of path, each said only once: their
// records are forgotten, their copies stay.
std::vector<std::string> TakeUnfinishedSaveMessages(const std::string& path);
// Shows those messages.
void SayUnfinishedSaves(const std::string& path);
