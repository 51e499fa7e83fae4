#include "route/speed_computer.h"

#include "foundation/c_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/util_messages.h"
#include "foundation/util_text.h"
#include "foundation/write_permit.h"
#include "platform/one_line_field.h"
#include "platform/system_info.h"
#include "platform/write_target.h"

#include <QFileInfo>
#include <QString>

namespace {

constexpr const char* kFileName = "slopespeeds.txt";

struct TBuiltIn {
    int nameId;
    std::vector<TSlopeSpeeds::TSSpeed> points;
};

const std::vector<TBuiltIn>& BuiltInProfiles() {
    static const std::vector<TBuiltIn> profiles = {
        {strid::SpeedProfileTrekking,
         {{-35, 1.7},
          {-25, 2.0},
          {-20, 2.5},
          {-14, 3.0},
          {-11, 3.5},
          {-10, 4.0},
          {-8, 4.3},
          {-6, 4.5},
          {-5, 4.55},
          {-3, 4.5},
          {2, 4.0},
          {6, 3.5},
          {10, 3.0},
          {15, 2.5},
          {19, 2.0},
          {26, 1.5},
          {38, 1.0}}},
        {strid::SpeedProfileRunning,
         {{-16, 12.4}, {-14, 12.8}, {-11, 13.4}, {-8, 12.8}, {-5, 12.4}, {0, 11.8}, {9, 9.0}, {15, 7.8}}},
        {strid::SpeedProfileMountainBike,
         {{-42, 6.0},
          {-32, 8.0},
          {-24, 12.0},
          {-13, 18.0},
          {-8, 23.0},
          {-4, 21.0},
          {0, 16.0},
          {5, 11.0},
          {12, 6.5},
          {20, 5.0},
          {28, 3.0},
          {40, 2.0}}},
        {strid::SpeedProfileRoadBike,
         {{-12, 68.0},
          {-10, 65.0},
          {-8, 60.0},
          {-6, 50.0},
          {-4, 40.0},
          {-2, 32.0},
          {0, 27.0},
          {2, 22.0},
          {4, 16.0},
          {6, 11.0},
          {8, 9.0},
          {10, 8.0},
          {12, 7.0}}},
    };
    return profiles;
}

// "%lf,%lf": each number 0 when it is missing or unreadable.
TSlopeSpeeds::TSSpeed ParsePoint(const std::string& line) {
    TSlopeSpeeds::TSSpeed point;
    if (!ScanDouble(line, point.Slope)) return point;
    const std::size_t comma = line.find(',');
    if (comma != std::string::npos) ScanDouble(std::string_view(line).substr(comma + 1), point.Speed);
    return point;
}

// Both numbers of a point line there, the second not cut inside: a file cut
// inside its last line may lack them.
bool PointReadsWhole(const std::string& line) {
    double value = 0.0;
    const std::size_t comma = line.find(',');
    return ScanDouble(line, value) && comma != std::string::npos &&
           ScanDouble(std::string_view(line).substr(comma + 1), value) && !EndsInsideNumber(line);
}

bool IsFile(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isFile();
}

} // namespace

TSpeedComputer::TSpeedComputer() : TGenericOptions("Tervolen.ini", "SpeedComputer") {}

std::string TSpeedComputer::ReadPath() {
    const std::string config = WritePath();
    if (IsFile(config)) return config;
    return platform::ApplicationFolder() + kFileName;
}

std::string TSpeedComputer::WritePath() {
    return platform::ConfigFolder() + kFileName;
}

void TSpeedComputer::Transfer(bool read, bool setDefault) {
    if (setDefault) {
        Profiles.clear();
        AddBuiltInProfiles();
        return;
    }
    if (read) {
        Profiles.clear();
        const std::string path = ReadPath();
        TtxtFile file;
        // A file that is there but cannot be read is said once (by OpenRead or
        // here), and a save over it asks first: the built-in profiles never
        // silently take the place of the user's.
        const bool exists = IsFile(path);
        if (exists && !file.OpenRead(path)) platform::MarkUnreadable(path);
        if (file.IsOpen()) {
            while (file.ReadDataLine()) {
                if (QString::fromStdString(qorUtil::Trimmed(file.Line))
                        .compare("PROFILE", Qt::CaseInsensitive) == 0) {
                    // The name is the very next line, even an empty one (an unnamed profile).
                    if (!file.ReadLine()) break;
                    TSlopeSpeeds profile;
                    profile.Name = qorUtil::Trimmed(file.Line);
                    Profiles.push_back(profile);
                } else if (file.LastLineUnended() && !PointReadsWhole(file.Line)) {
                    // Cut inside its last point: that point is not taken; the damage
                    // is said below, once, and marks the file as not read whole.
                    file.DropCutLastLine();
                } else if (!Profiles.empty()) {
                    TSlopeSpeeds& profile = Profiles.back();
                    profile.Points.push_back(ParsePoint(file.Line));
                    profile.SortPoints();
                    profile.Modified = true;
                }
            }
            if (const platform::TOutcome damage = file.Damage(); !damage) {
                qorUtil::ShowMessageFmt("%s", damage.Message().c_str());
                platform::MarkUnreadable(path);
            } else {
                platform::MarkRead(path);
            }
            file.Close();
        }
        AddBuiltInProfiles();
        return;
    }
    WriteFailed = false;
    const std::string path = WritePath();
    TtxtFile file;
    // A folder that cannot be made is said with the system's reason.
    const platform::TOutcome made = MakeFolderOf(path);
    const platform::TOutcome opened = made ? file.OpenToWrite(path, platform::TNameOrigin::User) : made;
    if (opened.WasCancelled()) {
        NoteDeclined(); // the user keeps the file as it is
        return;
    }
    // Why the file was not written, said by whoever saves the profiles, in one
    // message with the other settings saved at that time.
    platform::TOutcome written = opened;
    if (written) {
        for (const TSlopeSpeeds& profile : Profiles) {
            file.Write("PROFILE\n");
            file.Write(platform::OneLineField(profile.Name));
            file.Write("\n");
            for (const TSlopeSpeeds::TSSpeed& p : profile.Points)
                file.Printf("%.1f,%.2f\n", p.Slope, p.Speed);
            file.Write("\n");
        }
        written = file.Save();
    }
    if (!written) {
        WriteFailed = true;
        const std::string failed = qorUtil::FormatC("Failed to write file : %s", path.c_str());
        NoteWriteFailure(written.Message().empty() ? failed : written.Message() + "\n" + failed);
    }
}

void TSpeedComputer::AddBuiltInProfiles() {
    for (const TBuiltIn& builtIn : BuiltInProfiles()) {
        const std::string name = LoadStr(builtIn.nameId);
        if (FindProfile(name)) continue;
        TSlopeSpeeds profile;
        profile.Name = name;
        profile.Points = builtIn.points;
        Profiles.push_back(profile);
    }
}

TSlopeSpeeds* TSpeedComputer::FindProfile(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (TSlopeSpeeds& profile : Profiles)
        if (QString::fromStdString(profile.Name).compare(wanted, Qt::CaseInsensitive) == 0) return &profile;
    return nullptr;
}

TSlopeSpeeds* TSpeedComputer::CurrentProfile() {
    if (Profiles.empty()) return nullptr;
    if (Current < 0 || static_cast<std::size_t>(Current) >= Profiles.size()) Current = 0;
    return &Profiles[static_cast<std::size_t>(Current)];
}

bool TSpeedComputer::IsModified() const {
    if (Modified) return true;
    for (const TSlopeSpeeds& profile : Profiles)
        if (profile.Modified) return true;
    return false;
}

TSpeedComputer* GetSpeedComputer() {
    static TSpeedComputer computer;
    if (!computer.Loaded) {
        computer.Transfer(true, false);
        TOptions& options = GetOptions();
        if (options.Profile < 0 || static_cast<std::size_t>(options.Profile) >= computer.Profiles.size()) {
            options.Profile = 0;
            options.Modified = true;
        }
        computer.Current = options.Profile;
        computer.Loaded = true;
    }
    return &computer;
}
