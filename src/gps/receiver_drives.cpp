#include "gps/receiver_drives.h"

#include <QStorageInfo>

namespace {

std::function<std::vector<std::string>()>& Source() {
    static std::function<std::vector<std::string>()> source;
    return source;
}

bool IsRemovableMount(const std::string& root) {
    return root.rfind("/media/", 0) == 0 || root.rfind("/run/media/", 0) == 0;
}

std::vector<std::string> MountedVolumes() {
    std::vector<std::string> removable;
    std::vector<std::string> others;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const std::string root = volume.rootPath().toStdString();
        (IsRemovableMount(root) ? removable : others).push_back(root);
    }
    removable.insert(removable.end(), others.begin(), others.end());
    return removable;
}

} // namespace

std::vector<std::string> ReceiverDrives() {
    return Source() ? Source()() : MountedVolumes();
}

void SetReceiverDriveSource(std::function<std::vector<std::string>()> source) {
    Source() = std::move(source);
}
