#pragma once
// The catalogue of calibrated maps: for each registered file, the outline of
// its picture on the ground and its precision, and the search of the best map
// under a GPS position.
//
// File: two lines per entry, the registered path, then "#n lat lon ... precision"
// (semicircles, whole numbers; metres per pixel with two decimals). An older
// second line "lat1 lon1 lat2 lon2 precision" stands for a rectangle.
#include "platform/outcome.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TScaler;
class TtxtFile;

class TMapInfo {
public:
    using lat_lon = std::pair<double, double>; // latitude, longitude in semicircles

    std::string file;
    double precision = 0.0; // metres per picture pixel
    std::vector<lat_lon> outline;
    bool enabled = false; // not stored: every entry read is enabled

    TMapInfo() = default;
    // The outline is the picture's corners (0, 0), (w, 0), (w, h), (0, h).
    TMapInfo(const std::string& file, const TScaler& scaler, int width, int height, bool enabled);

    // One entry; ok is false at the end of the file or on a malformed entry.
    void Read(TtxtFile& in, bool& ok);
    void Write(TtxtFile& out) const;
    // Even-odd test in units of 10000 semicircles (about 90 m).
    bool Contains(const lat_lon& point) const;
    // The same file (as TMapArchive::IndexOf tells it), flag, outline and precision.
    bool operator==(const TMapInfo& other) const;
};

class TMapArchive {
public:
    // The options' catalogue file (MapArchiveFile); a bare name is read from the
    // config folder, else the program's folder, and written to the config folder.
    TMapArchive();
    // The catalogue kept in the given file (read and written there).
    explicit TMapArchive(const std::string& path);

    std::vector<TMapInfo> maps;
    std::string file;     // the file read
    std::string saveFile; // the file written
    std::string fallback; // read at the next start when saveFile is not there; empty: none
    bool dirty = false;
    // The lines from the first entry that could not be read to the end of the
    // file; saving writes them back unchanged after the entries, so nothing is lost.
    std::vector<std::string> unreadLines;

    // What the constructor's Load returned; whoever constructs the catalogue shows its failure.
    platform::TOutcome loaded;

    // The entries of file (none when it does not exist); fails with "Can not open
    // '<file>'" when it exists but cannot be read, which is returned, not shown.
    platform::TOutcome Load();
    // Only when dirty; false when the file could not be written (after its message).
    // A catalogue with nothing to keep deletes its file, asked as any write is
    // (a protected file, one that could not be read); it writes an empty one
    // instead where a deletion would not say "empty" to the next start (a
    // catalogue in the program's folder would be read again) or would take away
    // a link standing in the file's place.
    // A No to the write reads the file again: the catalogue shows what the file holds.
    bool Save();
    // Save, answering its failure instead of showing it (cancelled after a No),
    // for a caller that says it with others.
    platform::TOutcome Store();
    // Index of the first entry for the file, or -1: the same file where it exists,
    // by whatever name (a link, "." or ".."); else the same name made absolute.
    // Names that differ in case are two files.
    int IndexOf(const std::string& mapFile) const;
    // The entry in the catalogue (appended, replaced or unchanged), or nullptr
    // when the calibration is not calibrated. Valid until the catalogue changes.
    const TMapInfo* Add(const std::string& mapFile, const TScaler& scaler, int width, int height,
                        bool enabled);
    // Registers a calibration file; nullptr when its calibration cannot be read,
    // its picture does not exist or the picture's size cannot be read.
    const TMapInfo* AddMap(const std::string& mapFile);
    void SetEnabled(int index, bool enabled);
    void Delete(int index);
    // The file of the enabled map covering the point whose precision is closest
    // to precision: direction -1 coarser, +1 finer (beyond the options' margin
    // SearchMapGap), 0 any. Only files that exist and are not skipped are returned;
    // "" when none.
    std::string FindMap(const TMapInfo::lat_lon& point, double precision, int direction,
                        const std::vector<std::string>& skipped = {}) const;

private:
    // After a write that did not happen: for a No, the file read again. Answers refused.
    platform::TOutcome Refused(const platform::TOutcome& refused);
};

// The one catalogue of the run, constructed (and so loaded) on the first call,
// which shows the failure of that reading.
TMapArchive& GetMapArchive();
