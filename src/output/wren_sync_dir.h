#pragma once
// Where the handheld's files are: the partner's synchronisation folder from the
// partner list (platform/partner_devices.h) or a folder the user chose, and in
// it the folder "wrenGPS/" that the handheld application owns, with "Maps/" for
// map tiles and "Trace/" for route and track files. Folders end with "/".
#include "platform/partner_devices.h"

#include <string>
#include <vector>

namespace wren {

// False when the path holds a ':' (a drive), begins with two backslashes (a
// network path) or with "/" (a folder of this system); true otherwise.
bool IsRelativePath(const std::string& path);

// Registry look-ups through the provider; an empty text when there is nothing.
// Traces go to the trace file when the Debug setting is on.
std::string GetLastDevice(const platform::TPartnerDevices& devices);
std::string GetDeviceName(const platform::TPartnerDevices& devices, const std::string& id);
// The partner's folder with "/": a relative one is taken in the documents folder.
std::string GetDeviceSyncDir(const platform::TPartnerDevices& devices, const std::string& id,
                             const std::string& documentsFolder);
// The partners that have a synchronisation folder, in list order.
std::vector<std::string> InitDeviceList(const platform::TPartnerDevices& devices,
                                        const std::string& documentsFolder);
// The first id equal to id ignoring case; -1 when none.
int FindDeviceIndex(const std::vector<std::string>& ids, const std::string& id);

// The handheld application folder in a synchronisation folder: folder + "/" +
// "wrenGPS/". An empty folder gives an empty text: the folder would otherwise be
// "/wrenGPS/" at the root of the file system.
std::string GetSyncDir(const std::string& folder);
inline const char* const kMapsFolder = "Maps/";
inline const char* const kTraceFolder = "Trace/";

// Whether two folders are the same one: the same name (a trailing separator
// aside), or one folder under two names (a link); names differing in case are
// two folders, except folders of Windows (a drive letter).
bool SameFolder(const std::string& a, const std::string& b);

} // namespace wren
