#pragma once
// A file saved in place whose save did not finish (the program was killed, the
// machine stopped) may hold part of the new content and part of the older one:
// the next open of that file says so, naming the copy of the older content, and
// so does the next start of the program for every file, since most files saved
// in place (calibrations, the map catalogue, exports) are never opened as documents.
#include <string>
#include <vector>

// The messages for the unfinished saves of path, each said only once: their
// records are forgotten, their copies stay.
std::vector<std::string> TakeUnfinishedSaveMessages(const std::string& path);
// The same for every file whose save did not finish (none that a save in
// progress holds), by file, each named as its record names it.
std::vector<std::string> TakeEveryUnfinishedSaveMessage();
// Show those messages.
void SayUnfinishedSaves(const std::string& path);
void SayEveryUnfinishedSave();
// Installs what a save that finished says of the file's earlier saves that did
// not finish (platform::SettleUnfinishedSaves): main does at start-up.
void SaySettledUnfinishedSaves();
