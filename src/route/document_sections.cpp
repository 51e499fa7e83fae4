// The sections of a document after its header: the old per-point sections, the
// beacon sets, the releves and the trips.
#include "calibration/scaler_section.h"
#include "foundation/c_format.h"
#include "foundation/number_scan.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "platform/file_folder.h"
#include "platform/ui_provider.h"
#include "route/document_format.h"
#include "route/document_read_progress.h"
#include "route/document_records.h"
#include "route/route.h"

#include <cstring>

using namespace document_format;
using namespace document_read;

// Fills a route from the sections of one open text file, each reader finding its own section and
// leaving the route alone when it is absent; only a missing header is a failure. The header comes
// first, because the version, the feet flag and the calibration it yields decide how the later
// positions and altitudes are read. The old notes and pictures refer to points by index, so the
// route's points must be in place before them. Beacon sets, releves and trips then go straight
// into the route, and a stop by the user ends the reading through a return value or the shared
// progress.
platform::TOutcome TRoute::ReadDocumentHeader(TtxtFile& file, bool& feet, int& version) {
    if (!file.FindSection(kHeader, true) && !file.FindSection(kFormerHeader, true)) {
        Modified = false;
        return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::NotAFileOfType).c_str(),
                                                            file.FileName.c_str(),
                                                            platform::ApplicationTitle().c_str()));
    }
    // The name comes from the path, not from the text of the file: a file "Tour.abc" in some
    // folder gives "Tour".
    FileName = file.FileName;
    Name = qorUtil::WithoutFileExtension(platform::NamePartOf(FileName));
    Notes.clear();
    if (file.FindSection(kNotes, true)) Notes = UnescapeText(file.ReadMultiLine());
    // This call alone sets feet and version for the caller, and it fills the Scaler that
    // geographic positions need later.
    ReadScalerSection(Scaler, file, feet, version);
    return {};
}

namespace document_read {

// The indexes count from 0 in the order of Points, so nothing may be inserted or removed between
// reading the route and this call.
void ReadPointSections(TRoute& route, TtxtFile& file) {
    bool found = file.FindSection(kPointNote, true);
    if (!found && !file.FindSection(kPointBitmaps, true)) return;
    // One walk over Points gives a table of iterators, so each note or picture finds its point
    // directly instead of walking from the start again.
    std::vector<TRoute::iterator> byIndex;
    byIndex.reserve(route.Points.size());
    for (auto it = route.Points.begin(); it != route.Points.end(); ++it)
        byIndex.push_back(it);
    auto pointAt = [&byIndex](int index) -> TWayPoint* {
        // The cast turns a negative index into a very large one, so a single comparison refuses
        // both ends: with 10 points, -1 and 10 both give nullptr.
        return static_cast<unsigned>(index) < byIndex.size() ? &*byIndex[static_cast<std::size_t>(index)]
                                                             : nullptr;
    };
    if (found) found = file.FindSection(kPointNote, true);
    while (found) {
        std::string_view header(file.Line);
        const std::size_t blank = header.find_first_of(" \t");
        // "#POINTNOTE 3" gives 3, the fourth point; a heading without a number gives 0, the first.
        // The index is taken now because header looks into file.Line, which is cleared next.
        const int index = blank == std::string_view::npos ? 0 : IntAfter(header.substr(blank), 0);
        // A heading left in Line could pass for the next section line in the test that ends the
        // loop.
        file.Line.clear();
        const std::string note = UnescapeText(file.ReadMultiLine());
        // A note with an index out of range is still read to its end, then dropped, so the notes
        // after it are not lost.
        if (TWayPoint* point = pointAt(index)) point->Notes = note;
        // At the end of the file the line read last is not a section line.
        found = file.Line.starts_with('#') && file.FindSection(kPointNote, false);
    }
    if (!file.FindSection(kPointBitmaps, true)) return;
    while (file.ReadDataLine()) {
        // Here the fallback is -1, which pointAt refuses: a line without a number is skipped and
        // does not touch the first point.
        TWayPoint* point = pointAt(IntAfter(file.Line, -1));
        if (!point) continue;
        const std::size_t blank = file.Line.find(' ');
        // Only the first blank separates index and path, so "4 my photos/a.jpg" gives "my
        // photos/a.jpg".
        const std::string path =
            blank == std::string::npos ? std::string() : qorUtil::Trimmed(file.Line.substr(blank + 1));
        point->Picture = path.empty() ? std::string() : file.AbsolutePath(path);
    }
}

} // namespace document_read

// False means stopped by the user. A missing section, or one cut inside a record or a note,
// returns true with the beacons read so far.
bool TRoute::ReadBaliseSection(TtxtFile& file, int version, bool feet, TDocumentReadProgress& progress) {
    if (!file.FindSection(kBalises, true)) return true;
    // The first set line without a path adds no set: what follows it goes into the set BaliseSets
    // already ends with, so there must be one. Later ones each open a new set.
    bool firstSetLine = true;
    TWayPoint point;
    bool more = file.ReadDataLine();
    while (more) {
        const std::string& line = file.Line; // left alone until a record is parsed
        if (line.starts_with(kSet)) {
            const std::string rest = qorUtil::Trimmed(std::string_view(line).substr(std::strlen(kSet)));
            if (!rest.empty()) {
                const std::string path = file.AbsolutePath(rest);
                if (IsTrip) {
                    // A trip keeps only its points: its beacon files are not read.
                    BaliseSets.emplace_back();
                    BaliseSets.back().FileName = path;
                } else if (!AddBaliseSet(path, progress.Progress())) {
                    return false; // stopped inside the beacon file
                }
            } else if (!firstSetLine) {
                BaliseSets.emplace_back();
            }
            firstSetLine = false;
        } else if (line.starts_with(kVisible)) {
            // The flag applies to the set opened last; a missing number counts as 0, hidden.
            BaliseSets.back().Visible =
                IntAfter(std::string_view(line).substr(std::strlen(kVisible)), 0) != 0;
        } else if (line.starts_with(kNamesVisible)) {
            BaliseSets.back().NamesVisible =
                IntAfter(std::string_view(line).substr(std::strlen(kNamesVisible)), 0) != 0;
        } else {
            if (!RecordIsWhole(file, version)) break;
            ParseRecord(point, line, version, feet, Scaler);
            const TAfterRecord after = ReadFollowingLines(point, file, version);
            // The file ended inside this beacon's note, so the beacon is not added.
            if (after == TAfterRecord::OpenNote) break;
            BaliseSets.back().AddPoint(point, Scaler);
            if (!progress.Step(file.Line.size())) return false;
            more = after == TAfterRecord::NextLine;
            // ReadFollowingLines has already put the next line in file.Line; reading again below
            // would skip a record.
            continue;
        }
        more = file.ReadDataLine();
    }
    // The sets keep what they hold and no more: a document may hold many beacons.
    for (TBaliseSet& set : BaliseSets)
        set.Points.shrink_to_fit();
    return true;
}

// A releve is four lines: label, positions, date, comment. It is added only once all four are
// read, so a cut file leaves no partial one. The declared count, or -1, goes back to the caller to
// compare with what was read; it does not limit the loop.
long long TRoute::ReadReleveSection(TtxtFile& file, int version) {
    if (version < 31 || !file.FindSection(kReleves, true) || !file.ReadDataLine()) return -1;
    const long long declared = DeclaredCount(file.Line, "Releve");
    TReleve releve;
    for (;;) {
        releve.Clear();
        if (!file.ReadDataLine()) return declared;
        // A copy, since the reads below replace file.Line while the label is needed at the end.
        std::string label = file.Line;
        int dx = 0, dy = 0;
        if (const std::size_t at = label.find(kLabelMarker); at != std::string::npos) {
            TScan offsets(std::string_view(label).substr(at + std::strlen(kLabelMarker)));
            if (offsets.Int(dx)) offsets.Int(dy);
            label.resize(at);
        }
        // ReadLine, not ReadDataLine: a releve without points has an empty positions line, which
        // must be counted and not skipped.
        if (!file.ReadLine()) return declared;
        TScan positions(file.Line);
        for (;;) {
            bool geographic = false;
            if (version >= 41) {
                positions.SkipBlanks();
                if (!positions.AtEnd() && positions.Front() == '!') {
                    geographic = true;
                    positions.Skip();
                }
            }
            double x = 0.0, y = 0.0;
            if (!positions.Double(x) || !positions.Double(y)) break;
            TWayPoint point;
            if (geographic) {
                // The file gives longitude, then latitude; TSemicircle takes them the other way
                // round.
                point.Pos.SetSemicircle(TSemicircle{y, x, 0.0, 0.0f, false}, Scaler);
            } else {
                point.Pos.x = x;
                point.Pos.y = y;
            }
            releve.AddPoint(point, Scaler);
            positions.SkipBlanks();
            if (positions.AtEnd()) break;
            // Steps over the separator: after "100 200" in "100 200 ; 300 400", the blanks are
            // skipped, then the ";", and " 300 400" is left for the next turn.
            positions.Skip();
        }
        if (!file.ReadDataLine()) return declared;
        releve.SetDate(TtxtFile::ParseDateTime(file.Line));
        // The comment may be empty, hence ReadLine. A "#" here is the next section's heading, so
        // the unfinished releve is dropped.
        if (!file.ReadLine() || file.Line.starts_with('#')) return declared;
        releve.SetComment(UnescapeLine(qorUtil::Trimmed(file.Line)));
        releve.SetLabel(UnescapeName(qorUtil::TrimmedView(label)));
        // The label's offsets are kept in the first point, where the writer looks for them;
        // without points they are lost.
        if (!releve.Points.empty()) {
            releve.Points.front().LabelDx = static_cast<std::int16_t>(dx);
            releve.Points.front().LabelDy = static_cast<std::int16_t>(dy);
        }
        AddReleve(releve);
    }
}

// A route read as a trip stops here, so trips that name each other do not go on reading one
// another.
void TRoute::ReadTripSection(TtxtFile& file, platform::TProgress& progress) {
    if (IsTrip || !file.FindSection(kTrips, true)) return;
    while (file.ReadDataLine()) {
        const std::string line = file.Line;
        if (line.starts_with(kColor)) {
            // A colour line before the first path has no trip to apply to.
            if (Trips.empty()) continue;
            std::uint32_t colour = clDefaultColor;
            ScanHex32(std::string_view(line).substr(std::strlen(kColor)), colour);
            Trips.back().SetColor(colour);
        } else if (line.starts_with(kNamesVisible)) {
            if (!Trips.empty())
                Trips.back().NamesVisible =
                    IntAfter(std::string_view(line).substr(std::strlen(kNamesVisible)), 0) != 0;
        } else {
            // A trip that cannot be read stays as an empty trip: the lines after its path apply to it.
            AddTrip(file.AbsolutePath(qorUtil::Trimmed(line)), progress);
            if (progress.Cancelled()) return;
        }
    }
}
