#pragma once
// An ini engine with the private-profile behaviour the program's settings files
// rely on: section and key names matched without regard to case, an existing key
// updated in place, a new key appended at the end of its section, the order of
// lines kept, CR LF line ends, Windows-1252 bytes in the file (the whole file in
// UTF-8 with a byte-order mark once it holds a character the code page lacks),
// UTF-8 in memory.
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A bare file name (no "/") stands for that file in ConfigFolder(), as the system's
// private-profile functions keep bare names in a folder of their own. Files written
// elsewhere are read with LF or CR LF ends, blanks around "=", a UTF-8 or UTF-16 mark
// (kept when the file is written back); values read back hold at most 1023 characters.

// Reads one value; the default when the file, the section or the key is missing.
std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue);

// Writes one value, creating the file and the section when missing.
// Saved atomically; false when the file could not be written.
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);

// Every key line of a section as (key as written, value), in file order; empty
// when the file or the section is missing.
std::vector<std::pair<std::string, std::string>> ReadProfileSection(const std::string& path,
                                                                    const std::string& section);

// Replaces every key of a section by the given ones, in order (comments stay),
// creating the file and the section when missing. False when the file could not
// be written.
bool WriteProfileSection(const std::string& path, const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& keys);

} // namespace platform
