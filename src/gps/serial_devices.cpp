/*
 * Lists the serial devices found in one folder, which can be replaced, and joins them to the COM
 * names for a port list. SerialPortChoices calls SerialDevicesPresent, which reads the folder
 * afresh at each call, so a device plugged in since then appears. The folder's name is the only
 * state kept here, and a mutex guards it.
 */
#include "gps/serial_devices.h"

#include "gps/com_share.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <mutex>
#include <sys/stat.h>

namespace {

std::mutex& FolderMutex() {
    static std::mutex m;
    return m;
}
std::string& Folder() {
    static std::string folder;
    return folder;
}

std::string DeviceFolder() {
    std::lock_guard lock(FolderMutex());
    // Returns a copy made under the lock, so the caller can go on using it while another thread
    // changes the folder.
    return Folder().empty() ? std::string("/dev") : Folder();
}

bool IsCharacterDevice(const QString& path) {
    struct stat info {};
    // stat follows links, so an entry of serial/by-id is judged by the device it leads to, and a
    // dangling link fails here.
    return ::stat(path.toLocal8Bit().constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

// The entries of folder matching pattern that are character devices; with
// numbered, ttyUSB2 before ttyUSB10.
std::vector<std::string> Devices(const QString& folder, const QString& pattern, bool numbered) {
    const QDir dir(folder);
    // QDir::System is needed for device nodes, which Qt does not count as ordinary files.
    QStringList names = dir.entryList({pattern}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    if (numbered)
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            // The shorter name goes first: ttyUSB2 has 7 characters and ttyUSB10 has 8, while
            // plain text order would put ttyUSB10 first.
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
    else
        names.sort();
    std::vector<std::string> paths;
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (IsCharacterDevice(path)) paths.push_back(path.toStdString());
    }
    return paths;
}

} // namespace

std::vector<std::string> SerialDevicesPresent() {
    const QString folder = QDir::cleanPath(QString::fromStdString(DeviceFolder()));
    std::vector<std::string> found = Devices(folder, QStringLiteral("ttyUSB*"), true);
    for (const auto& [pattern, sub] : {std::pair{"ttyACM*", ""}, std::pair{"*", "/serial/by-id"}}) {
        // An empty sub stands for the device folder itself, whose ttyACM names are put in number
        // order; the by-id names are sorted as text.
        const std::vector<std::string> more =
            Devices(folder + QString::fromLatin1(sub), QString::fromLatin1(pattern), *sub == '\0');
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

void SetSerialDeviceFolder(const std::string& folder) {
    std::lock_guard lock(FolderMutex());
    Folder() = folder;
}

std::vector<std::string> SerialPortChoices(const std::string& kept) {
    std::vector<std::string> names;
    GetComShare()->GetPortNames(names);
    const std::vector<std::string> devices = SerialDevicesPresent();
    names.insert(names.end(), devices.begin(), devices.end());
    // Only a kept name starting with '/' is added, and only once; a COM name missing from the list
    // is not put back.
    if (!kept.empty() && kept[0] == '/' && std::find(names.begin(), names.end(), kept) == names.end())
        names.push_back(kept);
    return names;
}
