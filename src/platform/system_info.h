#pragma once
// What the program asks of the system about the user, the machine, time and folders.
// Folders are returned with a trailing "/".
#include <string>

namespace platform {

std::string UserName();     // login name; empty when unknown
std::string ComputerName(); // host name; empty when unknown

// Standard-time offset of the local zone, as UTC minus local time in minutes
// (the Windows "bias": Paris gives -60, New York 300). Daylight saving is not counted.
int StandardBiasMinutes();
// Whole hours east of UTC in force now, daylight saving included.
int CurrentUtcOffsetHours();

std::string ApplicationFolder(); // folder of the program file
std::string ConfigFolder();      // $XDG_CONFIG_HOME/Tervolen/ (created on demand by writers)
std::string DesktopFolder();     // the desktop, else the home folder
std::string DocumentsFolder();   // the documents folder, else the home folder
std::string HomeFolder();

// Folder of the program file can be set by tests and by start-up.
void SetApplicationFolder(const std::string& folder);

} // namespace platform
