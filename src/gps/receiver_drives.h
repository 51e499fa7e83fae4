#pragma once
// The drives a receiver in mass-storage mode can be: the mounted volumes,
// removable ones (under /media and /run/media) first, each group in the
// system's order. Tests put in their own list.
#include <functional>
#include <string>
#include <vector>

std::vector<std::string> ReceiverDrives();
// Replaces the source of the list; an empty function puts the mounted volumes back.
void SetReceiverDriveSource(std::function<std::vector<std::string>()> source);
