#pragma once
// Base of every settings object kept in a section of an ini file. A subclass
// lists its keys once, in Transfer, which reads them, writes them or sets them
// to their defaults; the base turns that into Load, Save and SetDefault.
#include "foundation/rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class TProfileSection;
struct TSaveFailure;
} // namespace platform

class TGenericOptions {
public:
    // iniFileName: bare file name ("Tervolen.ini"); section: a string literal of
    // the subclass, kept by pointer.
    TGenericOptions(const char* iniFileName, const char* section);
    virtual ~TGenericOptions() = default;

    // Every field takes its default.
    virtual void SetDefault();
    // Lists every key: reads it (read), writes it (!read) or sets it to its
    // default (setDefault, whatever read says; no file access).
    virtual void Transfer(bool read, bool setDefault) = 0;

    // Reads the file once. A settings file that is not a regular file, or one of
    // unreasonable size, is not read: the program's message says so (once in a
    // run) and every key takes its default.
    void Load();
    // Writes every key in one replacement of the file, so that a program killed
    // meanwhile leaves the old file or the new one. False when the values could
    // not be written (also into a file that Load did not read); the modified flag
    // then stays set. A file Load could not read is replaced only when the user
    // agrees, asked once in a run; after a No the save does nothing (Declined).
    // A value that would not read back as written (platform::ProfileValueReadsBack)
    // is not written: its setting keeps what the file holds, the others are
    // saved, and NotKept says why (SaveSettings says it, once in a run for each
    // such setting).
    bool Save();
    bool Declined() const { return Declined_; }
    // After a Save that failed: why, as the program says it (empty when not known).
    const std::string& FailureMessage() const { return FailureMessage_; }
    // After a Save: each setting whose value was not written (a name for the
    // setting, unique within the program's files, and why, as the program says it).
    const std::vector<std::pair<std::string, std::string>>& NotKept() const { return NotKept_; }

    const std::string& GetIniPath() const { return IniPath; }
    const char* GetSection() const { return Section; }

    // Typed exchange of one key. A value read that does not parse (or, for the
    // ranged forms, lies outside [low, high]) takes the default.
    static void TransferColor(TGenericOptions* o, std::uint32_t* field, const char* key, const char* def,
                              bool read, bool setDefault);
    static void TransferString(TGenericOptions* o, std::string* field, const char* key, const char* def,
                               bool read, bool setDefault);
    static void TransferBool(TGenericOptions* o, bool* field, const char* key, const char* def, bool read,
                             bool setDefault);
    static void TransferShort(TGenericOptions* o, std::int16_t* field, const char* key, const char* def,
                              bool read, bool setDefault);
    static void TransferShort(TGenericOptions* o, std::int16_t* field, const char* key, const char* def,
                              bool read, bool setDefault, int low, int high);
    static void TransferInt(TGenericOptions* o, std::int32_t* field, const char* key, const char* def,
                            bool read, bool setDefault);
    static void TransferInt(TGenericOptions* o, std::int32_t* field, const char* key, const char* def,
                            bool read, bool setDefault, int low, int high);
    static void TransferDouble(TGenericOptions* o, double* field, const char* key, const char* def, bool read,
                               bool setDefault);
    static void TransferDouble(TGenericOptions* o, double* field, const char* key, const char* def, bool read,
                               bool setDefault, double low, double high);
    static void TransferRect(TGenericOptions* o, TRect* field, const char* key, const char* def, bool read,
                             bool setDefault);

    // The ini file path: the file of that name in the program's folder when it
    // exists there (a portable installation), else in the user's config folder.
    static std::string ResolveIniPath(const std::string& iniFileName);

    bool Modified = false;

protected:
    // Reads one value (at most platform::kMaxProfileValueChars characters, as
    // the settings format holds them), the default when absent.
    std::string ReadKey(const char* key, const char* def) const;
    // Writes one value; a failure is remembered for Save.
    void WriteKey(const char* key, const std::string& value);
    // For subclasses that write their section in their own way: Save reports
    // failure, with its reason when the write gave one.
    void NoteWriteFailure(const platform::TSaveFailure& failure);
    // For subclasses that write a file of their own: Save reports failure with
    // why, as the program says it (SaveSettings says it with the others).
    void NoteWriteFailure(const std::string& why);
    // For subclasses that write a file of their own: the user kept the file (Declined).
    void NoteDeclined() { Declined_ = true; }
    // A value not written since it would not read back as written (NotKept):
    // setting names it among every setting of the program's files (SettingName
    // for a key of this section), why says it as the program does.
    void NoteNotKept(const std::string& setting, const std::string& why);
    std::string SettingName(const std::string& key) const;

private:
    std::string IniFileName;
    std::string IniPath;
    const char* Section;
    bool WriteFailed = false;
    bool Declined_ = false;
    std::string FailureMessage_;
    std::vector<std::pair<std::string, std::string>> NotKept_;
    // While Load or Save runs: the section as read, the keys to write.
    std::shared_ptr<const platform::TProfileSection> Reading;
    std::shared_ptr<std::vector<std::pair<std::string, std::string>>> Writing;
};

// The colour forms of settings files: "%06X" written, "%X" read. IniTextToColor
// leaves the colour unchanged and returns false when the text holds no hex number.
std::string ColorToIniText(std::uint32_t colour);
bool IniTextToColor(const std::string& text, std::uint32_t& colour);
