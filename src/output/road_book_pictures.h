#pragma once
// The pictures beside the road book page: point pictures copied under unique
// names with "_small.jpg" thumbnails for large ones, a copy reused by later
// exports while it holds the picture's very bytes; symbols as "symbol_N.gif".
#include "foundation/exported_files.h"
#include "output/road_book.h"
#include "output/staged_files.h"

#include <QImage>

#include <string>

class TWayPoint;

// What judges the files already beside the page: the scope of the export, whose own
// thumbnails untouched since are no news, and the progress the reads of existing
// copies report to (its Stop ends the export, nothing written).
struct TSideJudge {
    TExportScope scope = 0;
    platform::TProgress& progress;
};

struct TPictureLink {
    std::string href;      // the copy's name (or the web address)
    std::string thumbnail; // the thumbnail's name, the copy's, or the web address
    int width = 0;         // 0: no attribute
    int height = 0;
    bool web = false; // href and thumbnail are a web address
};

// The link of the picture cell for a point's picture text; false when the
// picture is neither a web address nor an existing file that reads as a
// picture (nothing else is ever copied, and nothing is linked). A thumbnail that
// could not be made is not linked: the copy stands for it. A copy that could not
// be written ends the export (sideFiles.Failed). folder: the page's folder with its
// trailing "/"; copies and thumbnails go into sideFiles. A file of the copy's
// or the thumbnail's name that holds something else is the user's and stays:
// the copy takes the next free name, and stands for a thumbnail it could not have.
bool PictureLinkFor(const std::string& picture, const std::string& folder, roadBook::TCopyNames& copies,
                    TStagedFiles& sideFiles, const TRoadBookStatus& status, const TSideJudge& judge,
                    TPictureLink& link);

// The symbol's picture "symbol_N.gif" in folder, made (into sideFiles) when
// missing; an existing one is used when it holds that very picture, else it stays
// and the symbol takes "symbol_N-2.gif" (then -3...). Its name; empty when the
// symbol has no picture, or when it could not be made (which ends the export with its reason).
std::string MakeSymbolPicture(const TWayPoint& point, const std::string& folder, TStagedFiles& sideFiles);

// A picture the page links (its map, its curve, a symbol), encoded in target's
// format and staged to be put in place with the page; false when it could not
// be, which ends the export with its reason (a page never links a picture that
// is not there).
bool StageSidePicture(TStagedFiles& sideFiles, const std::string& target, const QImage& picture);
