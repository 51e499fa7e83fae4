#include "foundation/generic_options.h"

#include "foundation/c_format.h"
#include "foundation/number_scan.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/unfinished_save.h"
#include "foundation/util_messages.h"
#include "foundation/write_permit.h"
#include "platform/ini_file.h"
#include "platform/regular_file.h"
#include "platform/system_info.h"
#include "platform/write_target.h"

#include <QFileInfo>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

namespace {

std::string IntText(long long v) {
    return std::to_string(v);
}

// The standard stream's default notation: six significant digits, as "%g",
// with "." whatever the locale.
std::string DoubleText(double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, res.ptr);
}

// An integer in [low, high]; false (field untouched) otherwise.
template <typename T> bool ParseInRange(const std::string& text, T& field, long long low, long long high) {
    std::int64_t v = 0;
    if (!ScanInteger(text, v) || v < low || v > high) return false;
    field = static_cast<T>(v);
    return true;
}

// Reads "%d,%d,%d,%d" as scanf does: it stops at the first number or comma missing.
TRect ParseRect(std::string_view text) {
    int values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        std::int64_t v = 0;
        const size_t start = text.find_first_not_of(" \t\n\v\f\r");
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        if (!ScanInteger(text, v) || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max())
            break;
        values[i] = static_cast<int>(v);
        size_t digits = 0;
        if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++digits;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
            ++digits;
        text.remove_prefix(digits);
        if (text.empty() || text[0] != ',') break;
        text.remove_prefix(1);
    }
    // Width and height are added in 64 bits and kept within the int range.
    auto edge = [](int origin, int size) {
        const long long e = static_cast<long long>(origin) + size;
        if (e > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (e < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(e);
    };
    return TRect{values[0], values[1], edge(values[0], values[2]), edge(values[1], values[3])};
}

// Holds a value in a slot while a transfer runs, however it ends.
template <class T> class TWhileTransferring {
public:
    TWhileTransferring(std::shared_ptr<T>& slot, std::shared_ptr<T> value) : slot_(slot) {
        slot_ = std::move(value);
    }
    ~TWhileTransferring() { slot_.reset(); }
    TWhileTransferring(const TWhileTransferring&) = delete;
    TWhileTransferring& operator=(const TWhileTransferring&) = delete;

private:
    std::shared_ptr<T>& slot_;
};

// A settings file that is not read is said once in a run; its settings take their
// defaults and are not saved over it (the user decides what becomes of the file).
void ReportRefusedFile(const std::string& path, platform::TFileStatus status) {
    if (status == platform::TFileStatus::Ok || status == platform::TFileStatus::Missing ||
        status == platform::TFileStatus::Cancelled)
        return;
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard lock(mutex);
        if (!reported.insert(path).second) return;
    }
    // The file is there with keys the program does not have: a save asks before it goes over it.
    if (status == platform::TFileStatus::Unreadable || status == platform::TFileStatus::TooLarge)
        platform::MarkUnreadable(path);
    std::string text;
    if (status == platform::TFileStatus::NotRegular || status == platform::TFileStatus::Folder)
        text = qorUtil::FormatC(LoadStr(strid::SettingsNotRegular).c_str(), path.c_str());
    else if (status == platform::TFileStatus::LinkLoop)
        text = qorUtil::FormatC(LoadStr(strid::SettingsLinkLoops).c_str(), path.c_str());
    else if (status == platform::TFileStatus::TooLarge)
        text = qorUtil::FormatC(LoadStr(strid::SettingsTooLarge).c_str(), path.c_str(),
                                static_cast<long long>(platform::kMaxProfileBytes));
    else
        text = qorUtil::FormatC(LoadStr(strid::SettingsUnreadable).c_str(), path.c_str());
    qorUtil::ShowMessageFmt("%s", text.c_str());
}

// Why a setting whose value would not read back as written keeps what the file
// holds, as the program says it.
std::string NotKeptText(const std::string& path, const std::string& key, const std::string& value) {
    platform::TSaveFailure why;
    platform::ProfileValueRefusal(key, value, why);
    return why.kind == platform::TSaveFailureKind::ValueTooLong
               ? qorUtil::FormatC(LoadStr(strid::SettingNotKeptTooLong).c_str(), why.value.c_str(),
                                  path.c_str(), static_cast<long long>(why.size),
                                  static_cast<long long>(why.limit))
               : qorUtil::FormatC(LoadStr(strid::SettingNotKeptAsWritten).c_str(), why.value.c_str(),
                                  path.c_str());
}

std::string RectText(const TRect& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", r.left, r.top, r.Width(), r.Height());
    return buf;
}

} // namespace

std::string ColorToIniText(std::uint32_t colour) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(colour));
    return buf;
}

bool IniTextToColor(const std::string& text, std::uint32_t& colour) {
    return ScanHex32(text, colour);
}

TGenericOptions::TGenericOptions(const char* iniFileName, const char* section)
    : IniFileName(iniFileName), IniPath(ResolveIniPath(iniFileName)), Section(section) {}

std::string TGenericOptions::ResolveIniPath(const std::string& iniFileName) {
    const std::string beside = platform::ApplicationFolder() + iniFileName;
    if (QFileInfo(QString::fromStdString(beside)).isFile()) return beside;
    return platform::ConfigFolder() + iniFileName;
}

void TGenericOptions::SetDefault() {
    Transfer(true, true);
}

void TGenericOptions::Load() {
    // Every key from one read of the file.
    auto section = std::make_shared<const platform::TProfileSection>(IniPath, Section);
    ReportRefusedFile(IniPath, section->Status());
    SayUnfinishedSaves(IniPath);
    {
        const TWhileTransferring reading(Reading, std::move(section));
        Transfer(true, false);
    }
    Modified = false;
}

bool TGenericOptions::Save() {
    WriteFailed = false;
    Declined_ = false;
    FailureMessage_.clear();
    NotKept_.clear();
    // Every key gathered, then written in one replacement of the file.
    const auto keys = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
    {
        const TWhileTransferring writing(Writing, keys);
        Transfer(false, false);
    }
    // A value that would not read back as written (longer than a setting holds,
    // blanks at its ends) is not written: that setting keeps what the file holds
    // and costs no other its save. The program sets such values itself (the
    // last export folder), so this is decided here for every settings object.
    std::vector<std::pair<std::string, std::string>> notKept;
    std::erase_if(*keys, [&](const std::pair<std::string, std::string>& key) {
        if (platform::ProfileValueReadsBack(key.second)) return false;
        notKept.push_back(key);
        return true;
    });
    // The permit decides, as for every write: a protected settings file or
    // another user's, or one that could not be read, is replaced on the user's word.
    if (!keys->empty()) {
        // A folder that cannot be made is said with the system's reason.
        const platform::TOutcome made = MakeFolderOf(IniPath);
        const platform::TOutcome permitted = made ? MayWrite(IniPath, platform::TNameOrigin::User) : made;
        platform::TSaveFailure failure;
        if (permitted.WasCancelled()) {
            Declined_ = true; // the user keeps the file as it is
        } else if (!permitted) {
            WriteFailed = true;
            FailureMessage_ = permitted.Message();
        } else if (!platform::WriteProfileStrings(IniPath, Section, *keys, &failure)) {
            NoteWriteFailure(failure);
        }
    }
    if (Declined_) return false;
    if (WriteFailed) return false;
    for (const auto& [key, value] : notKept)
        NoteNotKept(SettingName(key), NotKeptText(IniPath, key, value));
    Modified = false;
    return true;
}

std::string TGenericOptions::ReadKey(const char* key, const char* def) const {
    if (Reading) return Reading->Read(key, def);
    return platform::ReadProfileString(IniPath, Section, key, def);
}

void TGenericOptions::WriteKey(const char* key, const std::string& value) {
    platform::TSaveFailure failure;
    if (Writing)
        Writing->emplace_back(key, value);
    else if (!platform::WriteProfileString(IniPath, Section, key, value, &failure))
        NoteWriteFailure(failure);
}

std::string TGenericOptions::SettingName(const std::string& key) const {
    return IniPath + '\n' + Section + '\n' + QString::fromStdString(key).toCaseFolded().toStdString();
}

void TGenericOptions::NoteNotKept(const std::string& setting, const std::string& why) {
    NotKept_.emplace_back(setting, why);
}

void TGenericOptions::NoteWriteFailure(const std::string& why) {
    WriteFailed = true;
    if (FailureMessage_.empty()) FailureMessage_ = why;
}

void TGenericOptions::NoteWriteFailure(const platform::TSaveFailure& failure) {
    WriteFailed = true;
    if (FailureMessage_.empty() && (failure.error != 0 || failure.kind != platform::TSaveFailureKind::System))
        FailureMessage_ = SaveFailure(IniPath, failure).Message();
}

void TGenericOptions::TransferColor(TGenericOptions* o, std::uint32_t* field, const char* key,
                                    const char* def, bool read, bool setDefault) {
    if (setDefault || read) {
        if (setDefault || !IniTextToColor(o->ReadKey(key, def), *field)) IniTextToColor(def, *field);
    } else {
        o->WriteKey(key, ColorToIniText(*field));
    }
}

void TGenericOptions::TransferString(TGenericOptions* o, std::string* field, const char* key, const char* def,
                                     bool read, bool setDefault) {
    if (setDefault)
        *field = def;
    else if (read)
        *field = o->ReadKey(key, def);
    else
        o->WriteKey(key, *field);
}

void TGenericOptions::TransferBool(TGenericOptions* o, bool* field, const char* key, const char* def,
                                   bool read, bool setDefault) {
    if (setDefault || read) {
        // Any integer but 0 reads as true, as the stream's extraction of a bool.
        std::int64_t v = 0;
        if ((setDefault || !ScanInteger(o->ReadKey(key, def), v)) && !ScanInteger(def, v)) v = 0;
        *field = v != 0;
    } else {
        o->WriteKey(key, *field ? "1" : "0");
    }
}

void TGenericOptions::TransferShort(TGenericOptions* o, std::int16_t* field, const char* key, const char* def,
                                    bool read, bool setDefault) {
    TransferShort(o, field, key, def, read, setDefault, std::numeric_limits<std::int16_t>::min(),
                  std::numeric_limits<std::int16_t>::max());
}

void TGenericOptions::TransferShort(TGenericOptions* o, std::int16_t* field, const char* key, const char* def,
                                    bool read, bool setDefault, int low, int high) {
    if (setDefault || read) {
        if (setDefault || !ParseInRange(o->ReadKey(key, def), *field, low, high))
            ParseInRange(def, *field, std::numeric_limits<std::int16_t>::min(),
                         std::numeric_limits<std::int16_t>::max());
    } else {
        o->WriteKey(key, IntText(*field));
    }
}

void TGenericOptions::TransferInt(TGenericOptions* o, std::int32_t* field, const char* key, const char* def,
                                  bool read, bool setDefault) {
    TransferInt(o, field, key, def, read, setDefault, std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::max());
}

void TGenericOptions::TransferInt(TGenericOptions* o, std::int32_t* field, const char* key, const char* def,
                                  bool read, bool setDefault, int low, int high) {
    if (setDefault || read) {
        if (setDefault || !ParseInRange(o->ReadKey(key, def), *field, low, high))
            ParseInRange(def, *field, std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max());
    } else {
        o->WriteKey(key, IntText(*field));
    }
}

void TGenericOptions::TransferDouble(TGenericOptions* o, double* field, const char* key, const char* def,
                                     bool read, bool setDefault) {
    TransferDouble(o, field, key, def, read, setDefault, -std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::max());
}

void TGenericOptions::TransferDouble(TGenericOptions* o, double* field, const char* key, const char* def,
                                     bool read, bool setDefault, double low, double high) {
    if (setDefault || read) {
        // Infinities and NaN are not numbers the stream extraction reads.
        double v = 0;
        if (setDefault || !ScanDouble(o->ReadKey(key, def), v) || !std::isfinite(v) || v < low || v > high) {
            v = 0;
            ScanDouble(def, v);
        }
        *field = v;
    } else {
        o->WriteKey(key, DoubleText(*field));
    }
}

void TGenericOptions::TransferRect(TGenericOptions* o, TRect* field, const char* key, const char* def,
                                   bool read, bool setDefault) {
    if (setDefault)
        *field = ParseRect(def);
    else if (read)
        *field = ParseRect(o->ReadKey(key, def));
    else
        o->WriteKey(key, RectText(*field));
}
