#pragma once
// The serial devices present on the machine, which the port lists offer beside
// COM1 to COM19: USB serial adapters and modems (ttyUSB*, ttyACM*) and their
// stable names under serial/by-id, in the device folder (/dev).
#include <string>
#include <vector>

// Full paths of the character devices found, ttyUSB* then ttyACM* (each in
// number order), then serial/by-id/*; a link that leads nowhere is left out.
std::vector<std::string> SerialDevicesPresent();

// The folder looked in; an empty one restores /dev (tests point it at a
// folder of links to pseudo-terminals).
void SetSerialDeviceFolder(const std::string& folder);

// The names a port list offers: COM1 to COM19, the devices present, then
// `kept` when it is a device path not among them (a setting names a device
// that is unplugged now: the choice is not lost).
std::vector<std::string> SerialPortChoices(const std::string& kept);
