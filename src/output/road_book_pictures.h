#pragma once
// The pictures beside the road book page: point pictures copied under unique
// names with "_small.jpg" thumbnails for large ones, reused by later exports
// while the picture keeps its modification time; symbols as "symbol_N.gif".
#include "output/road_book.h"
#include "platform/outcome.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class TWayPoint;

// The side files of one export, each written first under a temporary name
// beside its target (with its extension, which chooses the format) and put in
// place only once the page itself is written: an export that fails leaves
// every earlier file as it was.
class TSideFiles {
public:
    TSideFiles() = default;
    ~TSideFiles(); // removes what was not put in place
    TSideFiles(const TSideFiles&) = delete;
    TSideFiles& operator=(const TSideFiles&) = delete;

    // A new empty temporary file for target, once the write permit let target
    // be replaced (a derived name: asked about when a file is there); empty when
    // none can be made, when the user keeps the file (Declined), or after a
    // refusal (Refusal), which ends the export before anything is written.
    std::string TempFor(const std::string& target);
    bool Declined(const std::string& target) const;
    const platform::TOutcome& Refusal() const { return refusal_; }
    // The temporary file that stands for target in this export; empty when none.
    std::string PendingFor(const std::string& target) const;
    // The time target takes once in place (a copy keeps its source's).
    void KeepTime(const std::string& target, std::filesystem::file_time_type time);
    // Renames every temporary file over its target; false when one failed.
    bool PutInPlace();

private:
    struct TPending {
        std::string temp;
        std::string target;      // as named
        std::string destination; // where its links lead
        std::filesystem::file_time_type time = std::filesystem::file_time_type::min();
    };
    std::vector<TPending> files_;
    std::vector<std::string> declined_;
    platform::TOutcome refusal_;
};

struct TPictureLink {
    std::string href;      // the copy's name (or the web address)
    std::string thumbnail; // the thumbnail's name, the copy's, or the web address
    int width = 0;         // 0: no attribute
    int height = 0;
};

// The link of the picture cell for a point's picture text; false when the
// picture is neither a web address nor an existing file that reads as a
// picture (nothing else is ever copied). folder: the page's folder with its
// trailing "/"; copies and thumbnails go into sideFiles.
bool PictureLinkFor(const std::string& picture, const std::string& folder, roadBook::TCopyNames& copies,
                    TSideFiles& sideFiles, const TRoadBookStatus& status, TPictureLink& link);

// The symbol's picture "symbol_N.gif" in folder, made when missing; its name.
std::string MakeSymbolPicture(const TWayPoint& point, const std::string& folder);
