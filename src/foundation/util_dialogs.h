#pragma once
// File, colour and folder choosers and the shell, through the platform's provider.
#include <cstdint>
#include <string>

namespace qorUtil {

// Runs the open (save false) or save dialog and returns the first chosen file,
// or an empty text when the user cancels. filter: "Name|*.ext|..." pairs;
// defaultExt without the dot; defaultName is cleaned (CleanDefaultFileName);
// an empty initialFolder leaves the folder to the dialog. A defaultName that is
// a path (absolute, or in an existing folder) proposes its own folder and its
// name. Open asks for an existing file, save asks before replacing one.
std::string ExecuteFileDialog(const std::string& defaultExt, const std::string& filter,
                              const std::string& defaultName, bool save, const std::string& title,
                              const std::string& initialFolder = {});

// The proposed name made fit for a file name: "\\" becomes "\", then / * ? " | :
// become "-", < and > become [ and ]. A "\" left is a character of the name on
// this system (as FileNamePart takes it), never a separator: it stays.
std::string CleanDefaultFileName(std::string name);

// The colour chooser started on colour (0x00BBGGRR) with the system colours 0 to 15
// as custom colours; true and colour set on OK.
bool PickColor(std::uint32_t& colour);
// The sixteen system colours offered as custom colours (0x00BBGGRR).
std::uint32_t SystemColor(int index);

// The folder chooser; the chosen folder, or an empty text.
std::string BrowseForFolder(const std::string& title, const std::string& initialFolder);

// Opens a document or address with its associated program, under the busy cursor.
bool ShellOpen(const std::string& nameOrUrl);

} // namespace qorUtil
