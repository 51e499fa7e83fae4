/*
 * Answers which partners exist, what they are called and where they synchronise, from two sources:
 * sections of an ini file and the folders found below the volume roots. The object stores just the
 * ini path and the roots, so the volumes are listed anew in every call that needs them, and an id
 * handed out earlier may be gone by the next call. Name and path lookups test for a volume first
 * and turn to the ini file otherwise.
 */
#include "platform/partner_devices.h"

#include "platform/ini_file.h"
#include "platform/system_info.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace platform {

namespace {

const char* const kServicesSection = "Windows CE Services";
const char* const kPartnersSection = "Windows CE Services\\Partners";

std::string PartnerSection(const std::string& id) {
    return std::string(kPartnersSection) + "\\" + id;
}

} // namespace

TPartnerDevices::TPartnerDevices(std::string iniPath, std::vector<std::string> volumeRoots)
    : iniPath_(std::move(iniPath)), volumeRoots_(std::move(volumeRoots)) {}

TPartnerDevices TPartnerDevices::Default() {
    std::vector<std::string> roots;
    const std::string user = UserName();
    // Without a user name the roots would be /media and /run/media themselves.
    if (!user.empty()) roots = {"/media/" + user, "/run/media/" + user};
    return TPartnerDevices("partners.ini", std::move(roots));
}

std::string TPartnerDevices::LastDevice() const {
    return ReadProfileString(iniPath_, kServicesSection, "Last Device", "");
}

// Roots are taken in the order given and names sorted within each, so with the default roots what
// lies under /media precedes what lies under /run/media; a root that does not exist adds nothing.
std::vector<std::string> TPartnerDevices::Volumes() const {
    std::vector<std::string> volumes;
    for (const std::string& root : volumeRoots_) {
        QDir dir(QString::fromStdString(root));
        if (!dir.exists()) continue;
        QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names)
            volumes.push_back(dir.absoluteFilePath(name).toStdString());
    }
    return volumes;
}

bool TPartnerDevices::IsVolume(const std::string& id) const {
    const std::vector<std::string> volumes = Volumes();
    return std::find(volumes.begin(), volumes.end(), id) != volumes.end();
}

std::vector<std::string> TPartnerDevices::DeviceIds() const {
    std::vector<std::string> ids;
    for (const auto& [key, value] : ReadProfileSection(iniPath_, kPartnersSection))
        ids.push_back(key);
    for (std::string& volume : Volumes())
        ids.push_back(std::move(volume));
    return ids;
}

bool TPartnerDevices::HasPartner(const std::string& id) const {
    if (id.empty()) return false;
    // Ini keys match in either case, as registry keys do, while a volume's path must match
    // exactly: 4711a finds the key 4711A, but /media/user/card is not /media/user/CARD.
    for (const auto& [key, value] : ReadProfileSection(iniPath_, kPartnersSection))
        if (QString::fromStdString(key).compare(QString::fromStdString(id), Qt::CaseInsensitive) == 0)
            return true;
    return IsVolume(id);
}

std::string TPartnerDevices::DisplayName(const std::string& id) const {
    if (IsVolume(id)) return QFileInfo(QString::fromStdString(id)).fileName().toStdString();
    return ReadProfileString(iniPath_, PartnerSection(id), "DisplayName", "");
}

std::string TPartnerDevices::BriefcasePath(const std::string& id) const {
    if (IsVolume(id)) return id;
    return ReadProfileString(iniPath_, PartnerSection(id) + "\\Services\\Synchronization", "Briefcase Path",
                             "");
}

} // namespace platform
