#pragma once
// Opening documents from the desktop: a shared-mime-info type for ".vmr" and a
// desktop entry that lists the ".vmr" and ".gpx" types and names the program's
// icon, registered for the user under $XDG_DATA_HOME (~/.local/share), with the
// icon in the user's icon theme.
#include <string>

inline constexpr char kVmrMimeType[] = "application/x-tervolen-vmr";
inline constexpr char kGpxMimeType[] = "application/gpx+xml";
inline constexpr char kDesktopFileName[] = "tervolen.desktop";
inline constexpr char kMimePackageName[] = "tervolen-vmr.xml";

// The shared-mime-info package of the document type; comment: "<title> File".
std::string VmrMimePackage(const std::string& comment);
// The desktop entry that starts program with the file to open.
std::string DesktopEntry(const std::string& title, const std::string& program);

// Writes both files and the icon under dataHome and refreshes the desktop's databases with the
// tools found on the system (update-mime-database, update-desktop-database,
// xdg-mime). False, with the path or tool that failed, when a step fails.
bool RegisterFileTypes(const std::string& dataHome, const std::string& title, const std::string& program,
                       std::string& failed);

// The user command: registers for the running program under $XDG_DATA_HOME and
// says "File extension registered" or "Unable to register file extension".
void RegisterFileTypesForUser();
