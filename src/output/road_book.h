#pragma once
// The HTML road book: one page with side pictures for reading in a web
// browser: title, totals, notes, the map with the route, the table of the
// route's points, the beacon table, the releves, the durations per section and
// the elevation curve. The page is Latin-1 (characters outside it as numeric
// references), as its content type declares.
#include "foundation/replace_decision.h"
#include "platform/outcome.h"
#include "platform/progress.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TRoute;
class TScaler;

struct TRoadBookOptions {
    // The grid of the coordinate columns (one of the dialog's coordinate
    // formats, not owned); null: no coordinate columns and no coordinate note.
    const TScaler* BaliseFormat = nullptr;
    bool PointPictures = false; // Image column
    bool PointNotes = false;    // Notes column
    bool Azimut = false;        // bearing column
    bool Symbols = false;       // symbol picture in the name cell
    bool Balises = false;       // beacon table
    bool Slopes = false;        // slope column
    bool NamedOnly = false;     // only named points are listed
    bool Duration = false;      // duration columns and the duration table
};

// Receives the progress texts; empty: none.
using TRoadBookStatus = std::function<void(const std::string&)>;

// Writes the page and its side files into the page's folder. The document is
// not changed. Every file is made before any is written, and one question names
// the existing ones it would replace (agreed: what the user agreed to lose
// before: a picture named after the page is asked about unless an export of the
// scope wrote it and it is so still; the reads that tell go to progress, whose
// Stop writes nothing); a No writes nothing. A
// page that cannot be written is a failure (no side file made); so is a map,
// curve or symbol picture that cannot be made, and a copy of a point picture
// that cannot be written (nothing written); a point picture that does not read
// is said in its cell. Each file is written the way its target takes it (a
// rename, or in place where the folder refuses new files or the replacement of
// that one), the pictures before the page, so a page never links a picture that
// is missing.
platform::TOutcome ExportRoadBook(TRoute& route, const TRoadBookOptions& options, const std::string& fileName,
                                  const TRoadBookStatus& status = {}, const TAgreed& agreed = {},
                                  platform::TProgress& progress = platform::NoProgress());

namespace roadBook {

// The map and curve pictures of the page file (beside it, "trip_map.jpg" and
// "trip_curve.gif" for "trip.htm", blanks as "_").
std::vector<std::string> PicturesNamedAfter(const std::string& pageFile);

// The text as HTML: markup characters as entities, every line break (CR LF,
// LF or CR) as "<br>" followed by LF.
std::string LineBreaksToHtml(std::string_view text);
// Every blank as a non-breaking space.
std::string NonBreakingSpaces(std::string_view text);
// The name of a file beside the page as the address of a link or a picture:
// each character that an address reads otherwise as its URL escape ("%25" for
// "%", "%23" for "#", "%3F" for "?", "%5C" for "\\", "%3A" for ":", "%01" for a
// control character, which a page may not hold), so that browsers resolve it to
// that very file; other characters as they are (a blank too, which browsers
// escape themselves).
std::string LinkAddress(std::string_view name);
// A web address as the address of a link or a picture: only its control
// characters escaped (C1 controls too, "%C2%85"), its "%", "#" and "?" meaning
// what they mean in it.
std::string WebAddress(std::string_view address);
// The map picture's size for a screen extent: at most 640 wide and 600 high,
// in the extent's proportions. A side of 0 (one point, a north-south or
// east-west route) is taken as long as the other; false when both are 0.
bool MapPictureSize(int extentWidth, int extentHeight, int& width, int& height);
// width x height to show a picture of that size within box x box: true when it
// must be reduced (a thumbnail is made), false when it is shown as it is (or,
// with a height of 0, could not be read: box x box).
bool FitPictureSize(int pictureWidth, int pictureHeight, int box, int& width, int& height);
// Whether a picture text is a web address, used as it is.
bool IsWebPicture(std::string_view picture);

// The names under which point pictures are copied beside the page: a picture
// keeps its file name unless another picture of this page already took it, or
// the export writes a file of that name itself (the page, its map and curve,
// symbols, thumbnails), in which case a number is added before the extension
// ("a_2.jpg").
class TCopyNames {
public:
    // A name the export writes itself: never given to a copy.
    void Reserve(const std::string& name);
    std::string NameFor(const std::string& sourcePath);
    // The name NameFor gave sourcePath may not be used (the user keeps the file
    // there): the next NameFor gives another, and no picture is given this one.
    void Refuse(const std::string& sourcePath);

private:
    std::map<std::string, std::string> bySource_;
    std::map<std::string, std::string> byName_; // name -> source
    std::set<std::string> reserved_;
};

} // namespace roadBook
