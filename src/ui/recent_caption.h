#pragma once
// Captions of the recent-file items of the File menu: "&1 path". The path's own
// "&" are doubled so that the menu shows them instead of taking them as marks.
#include <string>
#include <string_view>

// The caption of item number (1 to 9) for a file.
std::string RecentFileCaption(int number, std::string_view fileName);

// The file named by a caption: the text after the first space when that space is
// among the first three characters (an accelerator mark may come before the
// digit), otherwise the whole caption; doubled "&" become one.
std::string RecentFileFromCaption(std::string_view caption);
