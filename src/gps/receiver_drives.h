#pragma once
// The drives a receiver in mass-storage mode can be: the mounted volumes of
// removable media (under /media and /run/media, or from a removable or USB block
// device), in the system's order; never the system's own disks. Tests put in
// their own list.
#include <functional>
#include <string>
#include <vector>

std::vector<std::string> ReceiverDrives();
// Replaces the source of the list; an empty function puts the mounted volumes back.
void SetReceiverDriveSource(std::function<std::vector<std::string>()> source);

// A mounted volume: where it is mounted, and the device it comes from ("/dev/sdb1").
struct TMountedVolume {
    std::string root;
    std::string device;
};
// The volumes of the list that can be a receiver, the block devices looked up
// in the sysfs tree at sysRoot.
std::vector<std::string> RemovableVolumes(const std::vector<TMountedVolume>& volumes,
                                          const std::string& sysRoot = "/sys");
