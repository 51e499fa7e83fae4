/*
 * Checks the answers TPartnerDevices gives from an ini file and a list of folders whose subfolders
 * count as mounted volumes. Each test makes its own root with TempFolder and passes paths below it
 * to the constructor. Whatever a test needs on disk is written before the object is built, so the
 * results do not depend on when the disk is read.
 */
#include "platform/partner_devices.h"

#include "peers.h"

#include <QDir>

#include <gtest/gtest.h>

using platform::TPartnerDevices;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

// Two partners as the Windows registry holds them (mirrored key by key) and a
// third whose key has no synchronisation folder.
const char* const kPartners = "[Windows CE Services]\r\n"
                              "Last Device=2222\r\n"
                              "[Windows CE Services\\Partners]\r\n"
                              "1111=\r\n"
                              "2222=\r\n"
                              "3333=\r\n"
                              "[Windows CE Services\\Partners\\1111]\r\n"
                              "DisplayName=Pocket PC\r\n"
                              "[Windows CE Services\\Partners\\1111\\Services\\Synchronization]\r\n"
                              "Briefcase Path=\\Sync\\PDA\r\n"
                              "[Windows CE Services\\Partners\\2222]\r\n"
                              "DisplayName=Garden phone\r\n"
                              "[Windows CE Services\\Partners\\2222\\Services\\Synchronization]\r\n"
                              "Briefcase Path=D:\\Sync\r\n"
                              "[Windows CE Services\\Partners\\3333]\r\n"
                              "DisplayName=Old device\r\n";

} // namespace

TEST(PartnerDevices, IniMirrorsTheRegistryKeysThenMountedVolumesFollow) {
    const std::string root = TempFolder();
    WriteBytes(root + "partners.ini", kPartners);
    QDir().mkpath(QString::fromStdString(root + "media/WREN CARD"));
    QDir().mkpath(QString::fromStdString(root + "run/A-DISK"));
    // A plain file beside the volume folders must not turn into a device id.
    WriteBytes(root + "media/not-a-volume.txt", "x");
    // The "missing" folder is not created here: it must add no ids and leave those of the other
    // two intact.
    const TPartnerDevices devices(root + "partners.ini", {root + "media", root + "run", root + "missing"});

    EXPECT_EQ(devices.LastDevice(), "2222");
    // The vectors compare element by element, so order counts: ini partners first, then volumes by
    // full path, in the order their parent folders were passed.
    const std::vector<std::string> expected = {"1111", "2222", "3333", root + "media/WREN CARD",
                                               root + "run/A-DISK"};
    EXPECT_EQ(devices.DeviceIds(), expected);
    EXPECT_EQ(devices.DisplayName("1111"), "Pocket PC");
    EXPECT_EQ(devices.BriefcasePath("1111"), "\\Sync\\PDA");
    EXPECT_EQ(devices.BriefcasePath("2222"), "D:\\Sync");
    // 3333 has no Synchronization section, so its path is empty, yet it still counts as a partner.
    EXPECT_EQ(devices.BriefcasePath("3333"), "");
    EXPECT_TRUE(devices.HasPartner("3333"));
    EXPECT_FALSE(devices.HasPartner("4444"));
    // A volume's id is its path: the last part serves as the name, the whole as the briefcase
    // path.
    EXPECT_EQ(devices.DisplayName(root + "media/WREN CARD"), "WREN CARD");
    EXPECT_EQ(devices.BriefcasePath(root + "run/A-DISK"), root + "run/A-DISK");
}

TEST(PartnerDevices, NothingPairedGivesEmptyAnswers) {
    const std::string root = TempFolder();
    // This test creates neither the ini file nor the media folder.
    const TPartnerDevices devices(root + "partners.ini", {root + "media"});
    EXPECT_EQ(devices.LastDevice(), "");
    EXPECT_TRUE(devices.DeviceIds().empty());
    EXPECT_EQ(devices.DisplayName("1111"), "");
    // The empty id, which LastDevice returns here, must not pass for a partner.
    EXPECT_FALSE(devices.HasPartner(""));
}
