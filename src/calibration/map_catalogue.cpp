#include "calibration/map_catalogue.h"

#include "calibration/calibration_file_support.h"
#include "calibration/calibration_import.h"
#include "calibration/scaler.h"
#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/txt_file.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/write_permit.h"
#include "platform/one_line_field.h"
#include "platform/system_info.h"
#include "platform/write_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Anything at the path, a folder or a device too: the reader refuses those and says why.
bool PathExists(const std::string& path) {
    return !path.empty() && QFileInfo::exists(QString::fromStdString(path));
}

// "%lf" from position at on (leading blanks skipped); false when no number starts there.
// A line of blanks (spaces, tabs, a stray CR) is no entry.
bool IsBlankLine(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

bool ScanNext(const std::string& text, std::size_t& at, double& value) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    if (at < text.size() && text[at] == '+') ++at;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc()) return false;
    at = static_cast<std::size_t>(end - text.data());
    return true;
}

// What tells one map file from another: the file itself (device and inode)
// where it exists, whatever name leads to it (a link, "." or ".."); else its name
// made absolute. Names that differ in case name two files.
struct TFileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string absolute;
    bool operator==(const TFileIdentity&) const = default;
};

TFileIdentity IdentityOf(const std::string& file) {
    struct stat st {};
    if (!file.empty() && ::stat(file.c_str(), &st) == 0) return {true, st.st_dev, st.st_ino, {}};
    return {false, 0, 0, qorUtil::AbsolutePath(file)};
}

// Whole semicircles in units of 10000, as the containment test counts them.
QPoint Scaled(const TMapInfo::lat_lon& point) {
    return QPoint(ToPixel(point.second * 0.0001), ToPixel(point.first * 0.0001));
}

} // namespace

TMapInfo::TMapInfo(const std::string& mapFile, const TScaler& scaler, int width, int height, bool isEnabled)
    : file(mapFile), precision(scaler.ScreenDistance(nullptr, nullptr)), enabled(isEnabled) {
    const double w = width;
    const double h = height;
    const TPixelPos corners[4] = {{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}};
    for (const TPixelPos& corner : corners) {
        TPos pos;
        scaler.ScreenToMap(TPixelPos{corner.x * scaler.zoom, corner.y * scaler.zoom}, pos);
        TSemicircle point;
        pos.GetSemicircle(point, scaler);
        outline.emplace_back(point.lat, point.lon);
    }
}

void TMapInfo::Read(TtxtFile& in, bool& ok) {
    file.clear();
    outline.clear();
    precision = 0.0;
    enabled = false;
    ok = false;
    // A line of blanks between entries is none.
    do {
        if (!in.ReadLine()) return;
    } while (in.IsBlank());
    file = in.Line;
    if (!in.ReadLine()) return;
    const std::string& line = in.Line;
    if (!line.empty() && line[0] == '#') {
        const std::vector<std::string> items = calFile::Split(std::string_view(line).substr(1), ' ');
        std::int64_t count = 0;
        std::size_t next = 1;
        // Each point takes two items: a count beyond the items is malformed.
        if (!ScanInteger(items[0], count) || count < 0 || count > static_cast<std::int64_t>(items.size()))
            return;
        const auto number = [&](double& value) {
            if (next >= items.size()) return false;
            value = qorUtil::ParseDouble(items[next++]);
            return true;
        };
        for (std::int64_t i = 0; i < count; ++i) {
            lat_lon point;
            if (!number(point.first) || !number(point.second)) return;
            outline.push_back(point);
        }
        if (!number(precision)) return;
    } else {
        double v[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
        std::size_t at = 0;
        int read = 0;
        while (read < 5 && ScanNext(line, at, v[read]))
            ++read;
        if (read == 0) return;
        outline = {{v[0], v[1]}, {v[0], v[3]}, {v[2], v[3]}, {v[2], v[1]}};
        precision = v[4];
    }
    enabled = true;
    ok = true;
}

void TMapInfo::Write(TtxtFile& out) const {
    out.Printf("%s\n", platform::OneLineField(file).c_str());
    out.Printf("%c%d ", '#', static_cast<int>(outline.size()));
    for (const lat_lon& point : outline)
        out.Printf("%.0lf %.0lf ", point.first, point.second);
    out.Printf("%.2lf\n", precision);
}

bool TMapInfo::Contains(const lat_lon& point) const {
    QPolygon polygon;
    for (const lat_lon& corner : outline)
        polygon << Scaled(corner);
    return polygon.containsPoint(Scaled(point), Qt::OddEvenFill);
}

bool TMapInfo::operator==(const TMapInfo& other) const {
    return enabled == other.enabled && std::fabs(precision - other.precision) < 0.01 &&
           outline == other.outline && IdentityOf(file) == IdentityOf(other.file);
}

TMapArchive::TMapArchive() {
    const std::string name = GetOptions().MapArchiveFile;
    if (qorUtil::FolderPart(name).empty()) {
        saveFile = platform::ConfigFolder() + name;
        fallback = platform::ApplicationFolder() + name;
        file = PathExists(saveFile) ? saveFile : fallback;
    } else {
        file = saveFile = qorUtil::AbsoluteFolder(qorUtil::FolderPart(name)) + qorUtil::FileNamePart(name);
    }
    loaded = Load();
}

TMapArchive::TMapArchive(const std::string& path) : file(path), saveFile(path) {
    loaded = Load();
}

platform::TOutcome TMapArchive::Load() {
    maps.clear();
    unreadLines.clear();
    dirty = false;
    if (!PathExists(file)) return {};
    TtxtFile in;
    if (platform::TOutcome opened = in.OpenToRead(file); !opened) {
        // Said once, here; a save over it asks first.
        platform::MarkUnreadable(file);
        return opened;
    }
    platform::MarkRead(file);
    for (;;) {
        in.SavePos();
        TMapInfo info;
        bool ok = false;
        info.Read(in, ok);
        // An outline ending inside its last number, the file's last line: cut.
        if (ok && in.LastLineUnended() && EndsInsideNumber(in.Line)) ok = false;
        if (!ok) {
            // An entry begun but ended by the file, at a line end or inside an
            // outline that does not read whole, was cut: said, and its lines kept.
            if (!info.file.empty() && (in.AtEnd() || in.LastLineUnended())) in.DropCutLastLine();
            in.RestorePos();
            while (in.ReadLine())
                unreadLines.push_back(in.Line);
            // Blank lines after the last entry hold nothing to keep.
            while (!unreadLines.empty() && IsBlankLine(unreadLines.back()))
                unreadLines.pop_back();
            // A damaged catalogue keeps what was read, and is not saved over without asking.
            if (platform::TOutcome damage = in.Damage(); !damage) {
                platform::MarkUnreadable(file);
                return damage;
            }
            return {};
        }
        maps.push_back(std::move(info));
    }
}

bool TMapArchive::Save() {
    const platform::TOutcome saved = Store();
    if (!saved && !saved.WasCancelled()) qorUtil::ShowMessageFmt("%s", saved.Message().c_str());
    return saved.Ok();
}

platform::TOutcome TMapArchive::Store() {
    if (!dirty) return {};
    if (maps.empty() && unreadLines.empty()) {
        const QFileInfo saved(QString::fromStdString(saveFile));
        const bool readAgain =
            !fallback.empty() && PathExists(fallback) && !platform::IsSameFile(fallback, saveFile);
        if (!saved.isSymLink() && !readAgain) {
            if (!saved.exists()) {
                dirty = false;
                return {};
            }
            // Removing the file is a write of it: asked as one.
            if (platform::TOutcome permitted = MayWrite(saveFile, platform::TNameOrigin::User); !permitted)
                return Refused(permitted);
            if (::unlink(saveFile.c_str()) == 0) {
                dirty = false;
                return {};
            }
            // A folder that refuses the removal may still let the file be written:
            // an empty catalogue says "empty" as well.
            if (errno != EACCES && errno != EPERM) return SaveFailure(saveFile, errno);
        }
        // An empty catalogue is written instead, through the link, over the one
        // the next start would read, or in place.
    }
    // A folder that cannot be made is said with the system's reason.
    if (platform::TOutcome made = MakeFolderOf(saveFile); !made) return Refused(made);
    TtxtFile out;
    if (platform::TOutcome opened = out.OpenToWrite(saveFile, platform::TNameOrigin::User); !opened)
        return Refused(opened);
    for (const TMapInfo& info : maps)
        info.Write(out);
    for (const std::string& line : unreadLines)
        out.Printf("%s\n", line.c_str());
    if (platform::TOutcome written = out.Save(); !written) return written;
    dirty = false;
    return {};
}

platform::TOutcome TMapArchive::Refused(const platform::TOutcome& refused) {
    // The user kept the file: the catalogue is what it holds, not what was declined
    // (damage in it was said when it was first read).
    if (refused.WasCancelled()) (void)Load();
    return refused;
}

int TMapArchive::IndexOf(const std::string& mapFile) const {
    const TFileIdentity wanted = IdentityOf(mapFile);
    for (std::size_t i = 0; i < maps.size(); ++i)
        if (IdentityOf(maps[i].file) == wanted) return static_cast<int>(i);
    return -1;
}

const TMapInfo* TMapArchive::Add(const std::string& mapFile, const TScaler& scaler, int width, int height,
                                 bool enabled) {
    if (!scaler.IsCalibrated()) return nullptr;
    TMapInfo info(mapFile, scaler, width, height, enabled);
    const int index = IndexOf(mapFile);
    if (index < 0) {
        maps.push_back(std::move(info));
        dirty = true;
        return &maps.back();
    }
    if (!(maps[index] == info)) {
        maps[index] = std::move(info);
        dirty = true;
    }
    return &maps[index];
}

const TMapInfo* TMapArchive::AddMap(const std::string& mapFile) {
    TScaler scratch;
    // The failure text is dropped: the catalogue window names the files it could not add.
    if (!ImportCalibration(scratch, mapFile)) return nullptr;
    if (!PathExists(scratch.picturePath)) return nullptr;
    int width = 0;
    int height = 0;
    // An unreadable size would register an outline of one point.
    if (!calFile::ReadPictureSize(scratch.picturePath, width, height)) return nullptr;
    return Add(mapFile, scratch, width, height, true);
}

void TMapArchive::SetEnabled(int index, bool enabled) {
    if (index < 0 || index >= static_cast<int>(maps.size()) || maps[index].enabled == enabled) return;
    maps[index].enabled = enabled;
    dirty = true;
}

void TMapArchive::Delete(int index) {
    if (index < 0 || index >= static_cast<int>(maps.size())) return;
    maps.erase(maps.begin() + index);
    dirty = true;
}

std::string TMapArchive::FindMap(const TMapInfo::lat_lon& point, double precision, int direction,
                                 const std::vector<std::string>& skipped) const {
    const double gap = GetOptions().SearchMapGap;
    const TMapInfo* best = nullptr;
    double bestDifference = std::numeric_limits<double>::max();
    for (const TMapInfo& info : maps) {
        if (!info.enabled || !info.Contains(point)) continue;
        const double d = info.precision - precision;
        const bool better = std::fabs(d) < bestDifference;
        const bool accepted = (direction == -1 && d > gap && better) || (direction == 0 && better) ||
                              (direction == 1 && d < -gap && better);
        if (accepted && PathExists(info.file) &&
            std::find(skipped.begin(), skipped.end(), info.file) == skipped.end()) {
            best = &info;
            bestDifference = std::fabs(d);
        }
    }
    return best ? best->file : std::string();
}

TMapArchive& GetMapArchive() {
    static TMapArchive archive = [] {
        TMapArchive first;
        // Whichever command needs the catalogue first starts its one reading.
        if (!first.loaded) qorUtil::ShowMessageFmt("%s", first.loaded.Message().c_str());
        return first;
    }();
    return archive;
}
