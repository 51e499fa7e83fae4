/*
 * Works out the handheld's folders as text from what the partner provider returns. InitDeviceList
 * keeps the partners for which GetDeviceSyncDir finds a folder, and that function uses
 * IsRelativePath to decide whether the documents folder goes in front. GetSyncDir and SameFolder
 * work on folder settings instead and do not consult the provider. No state is kept here; the
 * Debug option adds traces without changing a result.
 */
#include "output/wren_sync_dir.h"

#include "foundation/trace.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "output/wren_options.h"
#include "platform/string_false_alarms.h"
#include "platform/write_target.h"

#include <QString>

#include <cctype>

namespace wren {

namespace {

// An empty folder stays empty: a slash added to it would name the root of the file system.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

const char* const kPartnersKey = "Software\\Microsoft\\Windows CE Services\\Partners";

} // namespace

// "C:\Sync" and "\\server\share" are not relative, but "\Sync" with its single backslash is. An
// empty path counts as relative, so callers must rule it out themselves.
bool IsRelativePath(const std::string& path) {
    if (path.find(':') != std::string::npos) return false;
    if (path.rfind("\\\\", 0) == 0) return false;
    return path.empty() || path[0] != '/';
}

std::string GetLastDevice(const platform::TPartnerDevices& devices) {
    const std::string id = devices.LastDevice();
    if (GetWrenOptions().Debug) {
        qorUtil::Trace("OpenKeyReadOnly('%s') OK\n", "Software\\Microsoft\\Windows CE Services");
        qorUtil::Trace("ReadString('Last Device') OK = %s\n", id.c_str());
    }
    return id;
}

STRING_FALSE_ALARMS_OFF
std::string GetDeviceName(const platform::TPartnerDevices& devices, const std::string& id) {
    // The key is built for the traces; the look-up goes by id.
    const std::string key = std::string(kPartnersKey) + "\\" + id;
    if (!devices.HasPartner(id)) {
        if (GetWrenOptions().Debug) qorUtil::Trace("OpenKey('%s') KO\n", key.c_str());
        return {};
    }
    const std::string name = devices.DisplayName(id);
    if (GetWrenOptions().Debug) {
        qorUtil::Trace("OpenKey('%s') OK\n", key.c_str());
        qorUtil::Trace("ReadString('DisplayName') OK = %s\n", name.c_str());
    }
    return name;
}
STRING_FALSE_ALARMS_ON

STRING_FALSE_ALARMS_OFF
std::string GetDeviceSyncDir(const platform::TPartnerDevices& devices, const std::string& id,
                             const std::string& documentsFolder) {
    const std::string key = std::string(kPartnersKey) + "\\" + id + "\\Services\\Synchronization";
    if (!devices.HasPartner(id)) {
        if (GetWrenOptions().Debug) qorUtil::Trace("OpenKey('%s') KO\n", key.c_str());
        return {};
    }
    std::string path = devices.BriefcasePath(id);
    if (GetWrenOptions().Debug) {
        qorUtil::Trace("OpenKey('%s') OK\n", key.c_str());
        qorUtil::Trace("ReadString('Briefcase Path') OK = %s\n", path.c_str());
    }
    // Must precede the relative branch, which reads path[0] and would turn an empty entry into the
    // documents folder itself.
    if (path.empty()) return {};
    if (IsRelativePath(path)) {
        // The leading backslash becomes a blank that Trimmed then removes: "\Sync" under
        // "/home/user/Documents" gives "/home/user/Documents/Sync/", with no stray separator in
        // the middle.
        if (path[0] == '\\') path[0] = ' ';
        path = WithSlash(documentsFolder) + qorUtil::Trimmed(path);
        if (GetWrenOptions().Debug) qorUtil::Trace("Added MyDocuments path : %s\n", path.c_str());
    }
    // WithSlash looks for "/" at the end, so the separators are normalised first.
    return WithSlash(qorUtil::NormalizeSeparators(path));
}
STRING_FALSE_ALARMS_ON

std::vector<std::string> InitDeviceList(const platform::TPartnerDevices& devices,
                                        const std::string& documentsFolder) {
    std::vector<std::string> ids;
    const std::vector<std::string> names = devices.DeviceIds();
    if (GetWrenOptions().Debug) {
        qorUtil::Trace("OpenKeyReadOnly('%s') OK\n", kPartnersKey);
        qorUtil::Trace("Subkeys count = %d\n", static_cast<int>(names.size()));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (GetWrenOptions().Debug)
            qorUtil::Trace("subkey #%d : %s\n", static_cast<int>(i), names[i].c_str());
        // The folder is worked out only to see whether there is one; the list holds ids, and a
        // caller needing the folder asks again.
        if (!GetDeviceSyncDir(devices, names[i], documentsFolder).empty())
            ids.push_back(names[i]);
        else if (GetWrenOptions().Debug)
            qorUtil::Trace("No Sync Dir for %s : ignored\n", names[i].c_str());
    }
    return ids;
}

int FindDeviceIndex(const std::vector<std::string>& ids, const std::string& id) {
    // QString compares by Unicode, so accented letters match whatever their case too.
    const QString wanted = QString::fromStdString(id);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (QString::fromStdString(ids[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

std::string GetSyncDir(const std::string& folder) {
    // A text of blanks alone counts as empty.
    if (qorUtil::Trimmed(folder).empty()) return {};
    return WithSlash(qorUtil::FolderNamedBySetting(folder)) + "wrenGPS/";
}

bool SameFolder(const std::string& a, const std::string& b) {
    // Both names get the same form first, so a final slash on one of them makes no difference.
    const std::string x = WithSlash(qorUtil::FolderNamedBySetting(a));
    const std::string y = WithSlash(qorUtil::FolderNamedBySetting(b));
    // The names are compared first; the file system is asked only when they differ.
    if (x == y || platform::IsSameFile(a, b)) return true;
    // Only a folder of Windows (a drive letter) is named without regard to case;
    // here two names differing in case are two folders.
    const auto windows = [](const std::string& s) {
        // The length is checked before s[1] is read, and the cast is needed because isalpha is
        // undefined for negative char values.
        return s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
    };
    // Both must have a drive letter: "C:/Sync/" and "c:/sync/" are one folder, while "/data/Sync/"
    // and "/data/sync/" count as two unless IsSameFile has already matched them.
    return windows(x) && windows(y) &&
           QString::fromStdString(x).compare(QString::fromStdString(y), Qt::CaseInsensitive) == 0;
}

} // namespace wren
