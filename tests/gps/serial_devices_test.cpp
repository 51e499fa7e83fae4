// The serial devices that the port lists offer: USB serial adapters and modems
// and their stable names, found in a device folder of links to pseudo-terminals.
#include "gps/comm_port.h"
#include "gps/serial_devices.h"
#include "gps_link_support.h"
#include "peers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using gps_link_test::TPtyPair;

class SerialDevices : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(QString::fromStdString(folder + "serial/by-id"));
        SetSerialDeviceFolder(folder);
    }
    void TearDown() override { SetSerialDeviceFolder(""); }
    // A link in the device folder to target.
    std::string Link(const std::string& name, const std::string& target) {
        const std::string path = folder + name;
        EXPECT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(path))) << path;
        return path;
    }
    std::string folder = testing_support::TempFolder();
    TPtyPair pty;
};

TEST_F(SerialDevices, AdaptersModemsAndStableNamesAreListedInOrder) {
    const std::string usb10 = Link("ttyUSB10", pty.slavePath);
    const std::string usb2 = Link("ttyUSB2", pty.slavePath);
    const std::string acm = Link("ttyACM0", pty.slavePath);
    const std::string byId = Link("serial/by-id/usb-u-blox_GNSS_receiver-if00", pty.slavePath);
    Link("ttyUSB3", folder + "gone");                        // unplugged: its link leads nowhere
    testing_support::WriteBytes(folder + "ttyUSB4", "text"); // no device
    Link("ttyS0", pty.slavePath);                            // a built-in port: COM1 names it
    EXPECT_EQ(SerialDevicesPresent(), (std::vector<std::string>{usb2, usb10, acm, byId}));
}

TEST_F(SerialDevices, PortListsOfferTheComPortsThenTheDevicesAndKeepAStoredPath) {
    const std::string usb = Link("ttyUSB0", pty.slavePath);
    std::vector<std::string> names = SerialPortChoices("COM2");
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), "COM1");
    EXPECT_EQ(names[18], "COM19");
    EXPECT_EQ(names.back(), usb);
    // A device chosen once and unplugged since stays in the list; one present is not listed twice.
    names = SerialPortChoices("/dev/serial/by-id/usb-Prolific-port0");
    ASSERT_EQ(names.size(), 21u);
    EXPECT_EQ(names.back(), "/dev/serial/by-id/usb-Prolific-port0");
    EXPECT_EQ(SerialPortChoices(usb).size(), 20u);
    // What the list offers opens the device: a path is a port name of its own.
    EXPECT_EQ(SerialDevicePath(usb), usb);
}

} // namespace
