#pragma once
// An ini engine with the private-profile behaviour the program's settings files
// rely on: section and key names matched without regard to case, an existing key
// updated in place, a new key appended at the end of its section, the order of
// lines kept, CR LF line ends, Windows-1252 bytes in the file (the whole file in
// UTF-8 with a byte-order mark once it holds a character the code page lacks, or a
// line whose bytes would read back as other text),
// UTF-8 in memory.
#include "platform/regular_file.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

struct TSaveFailure;

// A settings file of more characters than this is no settings file: it is
// neither read nor replaced, as a file that is not a regular one (a FIFO, a
// device) is not. Its size is counted alike on reading and writing, in the
// characters its reader takes (a line end the characters it ends with): a file
// in the code page counts its bytes, one in UTF-8 or UTF-16 (a line of UTF-8 in
// an unmarked file too) its characters, so that a value turning the file to
// UTF-8 does not take it beyond what was read.
inline constexpr std::int64_t kMaxProfileBytes = std::int64_t{1} << 20; // characters

// A bare file name (no "/") stands for that file in ConfigFolder(), as the system's
// private-profile functions keep bare names in a folder of their own. Files written
// elsewhere are read with LF or CR LF ends, blanks around "=", a UTF-8 or UTF-16 mark
// (kept when the file is written back).

// A value reads back with at most this many characters, as the settings format
// holds them.
inline constexpr std::size_t kMaxProfileValueChars = 1023;

// Whether a value reads back as written: what the reader makes of the line
// written for it (line ends made blanks, blanks and the end mark trimmed at its
// ends, at most kMaxProfileValueChars characters) is the value itself. Writes of
// a value that does not are refused, so that no setting reads back as another
// (a file name ending in a blank as another file's name).
bool ProfileValueReadsBack(const std::string& value);

// Why a value does not read back, as a write refused for it says: ValueTooLong
// (with its length and the limit) when it is longer than a setting holds, else
// ValueNotAsWritten; value names the key.
void ProfileValueRefusal(const std::string& key, const std::string& value, TSaveFailure& failure);

// Reads one value; the default when the file, the section or the key is missing.
std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue);

// Writes one value, creating the file and the section when missing.
// Saved atomically; false when the file could not be written or is not read
// (ProfileFileStatus), or when the value would not read back as written
// (ProfileValueReadsBack: nothing is written; failure says so).
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value, TSaveFailure* failure = nullptr);

// Writes every value of a section as WriteProfileString would one after the other,
// in one replacement of the file: a program killed meanwhile leaves the old file
// or the new one. False as for WriteProfileString; failure, when given, says why
// the write itself failed, that the file would hold more than kMaxProfileBytes characters
// or that a value would not read back as written (kept as it was when the file was not
// written for another reason).
bool WriteProfileStrings(const std::string& path, const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& keys,
                         TSaveFailure* failure = nullptr);

// Ok when the file is read, Missing when there is none; NotRegular or TooLarge
// for one that is neither read (reads give the defaults) nor replaced (writes
// fail); Unreadable when the system refuses it.
TFileStatus ProfileFileStatus(const std::string& path);

// The keys of one section read at once, looked up as ReadProfileString would:
// the many keys of a settings object cost one read of the file.
class TProfileSection {
public:
    TProfileSection(const std::string& path, const std::string& section);
    std::string Read(const std::string& key, const std::string& defaultValue) const;
    TFileStatus Status() const { return status_; }

private:
    TFileStatus status_ = TFileStatus::Missing;
    std::unordered_map<std::string, std::string> values_; // by case-folded name
};

// Every key line of a section as (key as written, value), in file order; empty
// when the file or the section is missing.
std::vector<std::pair<std::string, std::string>> ReadProfileSection(const std::string& path,
                                                                    const std::string& section);

// Replaces every key of a section by the given ones, in order (comments stay),
// creating the file and the section when missing. False when the file could not
// be written; failure as for WriteProfileStrings.
bool WriteProfileSection(const std::string& path, const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& keys,
                         TSaveFailure* failure = nullptr);

} // namespace platform
