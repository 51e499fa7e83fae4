#pragma once
// A set of beacons, kept inside the document (no file name) or loaded from a
// beacon file: another document or a GPS data file of any format the GPS code reads.
#include "platform/hook.h"
#include "platform/outcome.h"
#include "platform/progress.h"
#include "route/waypoint.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TRoute;
class TScaler;
class TVisitor;

class TBaliseSet {
public:
    // Names-visible flag of a TVisitorTraceBalises is set from the set's first.
    void Accept(TVisitor& visitor);
    // Reads a beacon file into the set (emptied first, file name kept). A failure
    // carries the message to show: the file cannot be read, or it is already being
    // read further up (documents naming each other as beacon files). A Stop is a
    // cancelled failure, and the set is then empty.
    platform::TOutcome Load(const std::string& fileName, TScaler& scaler,
                            platform::TProgress& progress = platform::NoProgress());
    // The beacon standing for the point: an existing one at the same map x and y
    // (taking the point's altitude when that is measured, and its date when the
    // beacon has none), else a copy appended.
    TWayPoint* AddPoint(const TWayPoint& point, const TScaler& scaler);
    // The file name without folder, or "Current document".
    std::string GetCaption() const;
    void DeleteSelected();

    // The position index behind AddPoint follows the set's own operations and every
    // visitor pass; code that changes Points otherwise calls this afterwards.
    void InvalidateIndex() { IndexedCount = kIndexStale; }

    std::vector<TWayPoint> Points;
    std::string FileName;
    bool Visible = true;
    bool NamesVisible = true;

private:
    static constexpr std::size_t kIndexStale = static_cast<std::size_t>(-1);
    struct CellHash {
        std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& c) const {
            // Unsigned, so that far cells wrap instead of overflowing.
            return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(c.first) * 1000003u ^
                                              static_cast<std::uint64_t>(c.second));
        }
    };
    using TCell = std::pair<std::int64_t, std::int64_t>;
    static bool CellOf(double x, double y, TCell& cell);
    void IndexPoint(std::size_t index);
    void RebuildIndex();
    // The first beacon, in order, at the position's x and y; -1 when none.
    long FindSameXY(const TPos& pos);

    std::unordered_multimap<TCell, std::size_t, CellHash> Index;
    std::size_t IndexedCount = kIndexStale;
};

// Reads a document file into a route; installed by the document reader, which the
// beacon sets loaded from documents go through.
using TDocumentReader = platform::TOutcome (*)(TRoute& document, const std::string& fileName,
                                               platform::TProgress& progress);
platform::THook<platform::TOutcome(TRoute& document, const std::string& fileName,
                                   platform::TProgress& progress)>&
DocumentReader();
