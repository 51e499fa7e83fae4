#include "gps/receiver_drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

std::function<std::vector<std::string>()>& Source() {
    static std::function<std::vector<std::string>()> source;
    return source;
}

// Where the desktop mounts the media plugged in.
bool IsMediaMount(const std::string& root) {
    return root.rfind("/media/", 0) == 0 || root.rfind("/run/media/", 0) == 0;
}

// A block device that is removable, or on USB (a unit's memory often says it
// is not removable): its disk's "removable" flag, or its place in the device tree.
bool IsRemovableDevice(const std::string& device, const std::string& sysRoot) {
    if (device.rfind("/dev/", 0) != 0) return false;
    const QString name = QFileInfo(QString::fromStdString(device)).fileName();
    const QString node =
        QFileInfo(QString::fromStdString(sysRoot) + "/class/block/" + name).canonicalFilePath();
    if (node.isEmpty()) return false;
    if (node.contains(QLatin1String("/usb"))) return true;
    // A partition's flags are those of its disk, the folder above it.
    const QString disk = QFile::exists(node + "/partition") ? QFileInfo(node).path() : node;
    QFile removable(disk + "/removable");
    if (!removable.open(QIODevice::ReadOnly)) return false;
    return removable.readAll().trimmed() == "1";
}

std::vector<std::string> MountedVolumes() {
    std::vector<TMountedVolume> volumes;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        volumes.push_back({volume.rootPath().toStdString(), volume.device().toStdString()});
    }
    return RemovableVolumes(volumes);
}

} // namespace

std::vector<std::string> RemovableVolumes(const std::vector<TMountedVolume>& volumes,
                                          const std::string& sysRoot) {
    std::vector<std::string> drives;
    for (const TMountedVolume& v : volumes)
        if (IsMediaMount(v.root) || IsRemovableDevice(v.device, sysRoot)) drives.push_back(v.root);
    return drives;
}

std::vector<std::string> ReceiverDrives() {
    return Source() ? Source()() : MountedVolumes();
}

void SetReceiverDriveSource(std::function<std::vector<std::string>()> source) {
    Source() = std::move(source);
}
