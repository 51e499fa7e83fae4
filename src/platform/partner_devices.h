#pragma once
// The handheld partners that Windows keeps in the registry under
// "Software\Microsoft\Windows CE Services", read from a provider of our own:
// an ini file in the config folder that mirrors those keys (a section per key,
// named by its path below "Windows CE Services"; a key's sub-keys are the key
// names of its section), followed by the volumes mounted under /media/$USER and
// /run/media/$USER (a memory card or a device seen as a disk), each a partner
// whose id is its mount path, whose name is its folder name and whose
// synchronisation folder is the volume itself.
//
// partners.ini:
//   [Windows CE Services]
//   Last Device=4711
//   [Windows CE Services\Partners]
//   4711=
//   [Windows CE Services\Partners\4711]
//   DisplayName=Pocket PC
//   [Windows CE Services\Partners\4711\Services\Synchronization]
//   Briefcase Path=\Sync\PDA
#include <string>
#include <vector>

namespace platform {

class TPartnerDevices {
public:
    // The ini file (a bare name stands for the config folder) and the folders
    // whose sub-folders are mounted volumes.
    TPartnerDevices(std::string iniPath, std::vector<std::string> volumeRoots);
    // "partners.ini" and /media/$USER, /run/media/$USER.
    static TPartnerDevices Default();

    // "Last Device"; empty when there is none.
    std::string LastDevice() const;
    // The partner ids in key order, then the mounted volumes in name order.
    std::vector<std::string> DeviceIds() const;
    // "DisplayName"; empty when the partner has none.
    std::string DisplayName(const std::string& id) const;
    // "Briefcase Path" as stored; empty when the partner has none.
    std::string BriefcasePath(const std::string& id) const;
    // Whether the partner's key exists (the ini section, or a mounted volume).
    bool HasPartner(const std::string& id) const;

private:
    std::vector<std::string> Volumes() const;
    bool IsVolume(const std::string& id) const;

    std::string iniPath_;
    std::vector<std::string> volumeRoots_;
};

} // namespace platform
