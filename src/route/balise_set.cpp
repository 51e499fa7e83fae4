#include "route/balise_set.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "platform/regular_file.h"
#include "route/balise_gps_file.h"
#include "route/document_read_guard.h"
#include "route/point_merge.h"
#include "route/route.h"
#include "route/route_visitors.h"
#include "route/trace_visitors.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

platform::TOutcome Failure(int messageId, const std::string& fileName) {
    return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(messageId).c_str(), fileName.c_str()));
}

// The tolerance of TPos::IsSameXY, and cells ten times as wide: the square of the
// tolerance around a position mostly lies in one cell, seldom in two or four.
constexpr double kTolerance = 0.0001;
constexpr double kCell = 10 * kTolerance;

} // namespace

platform::THook<platform::TOutcome(TRoute& document, const std::string& fileName,
                                   platform::TProgress& progress)>&
DocumentReader() {
    static platform::THook<platform::TOutcome(TRoute & document, const std::string& fileName,
                                              platform::TProgress& progress)>
        hook;
    return hook;
}

void TBaliseSet::Accept(TVisitor& visitor) {
    if (auto* trace = dynamic_cast<TVisitorTraceBalises*>(&visitor)) trace->NamesVisible = NamesVisible;
    InvalidateIndex(); // the visitor may move the beacons
    for (TWayPoint& point : Points)
        visitor.Visit(point);
}

platform::TOutcome TBaliseSet::Load(const std::string& fileName, TScaler& scaler,
                                    platform::TProgress& progress) {
    Points.clear();
    InvalidateIndex();
    FileName = fileName;
    // A document (or beacon file) being read further up is not read again inside itself.
    const TDocumentReadGuard guard(fileName);
    if (!guard.Entered()) return Failure(strid::AlreadyBeingRead, fileName);
    if (!platform::IsRegularOrMissing(fileName)) return Failure(strid::NotARegularFile, fileName);

    if (QString::fromStdString(qorUtil::FileExtension(fileName)).compare("vmr", Qt::CaseInsensitive) != 0) {
        const platform::TOutcome read = LoadGpsBeaconFile(fileName, scaler, *this, progress);
        if (read) return {};
        // A damaged file: its beacons before the fault stay, and its message says
        // it is damaged, also when no beacon came before the fault.
        if (!read.WasCancelled() && (read.KeptWhatWasRead() || !Points.empty())) return read;
        Points.clear();
        InvalidateIndex();
        return read.WasCancelled() ? read : Failure(strid::CanNotOpen, fileName);
    }
    if (!DocumentReader()) return Failure(strid::CanNotOpen, fileName);
    // Read as a trip is, without its own trips and beacon files: their beacons
    // are not taken, and documents naming each other are read once each.
    TRoute document;
    document.IsTrip = true;
    const platform::TOutcome read = DocumentReader().Call(document, fileName, progress);
    if (!read && !read.KeptWhatWasRead()) return read;
    TVisitorChangeScaler change(document.Scaler, scaler);
    document.AcceptAllLayers(change);
    for (const TBaliseSet& set : document.BaliseSets) {
        if (!set.FileName.empty()) continue;
        Points.insert(Points.end(), set.Points.begin(), set.Points.end());
        Visible = set.Visible;
        NamesVisible = set.NamesVisible;
    }
    for (const TWayPoint& point : document.Points)
        if (!point.Name.empty()) Points.push_back(point);
    return read; // a damaged file keeps the beacons read before its fault, and says so
}

bool TBaliseSet::CellOf(double x, double y, TCell& cell) {
    const double cx = std::floor(x / kCell);
    const double cy = std::floor(y / kCell);
    // Beyond 2^62 cells (or not a number) a position is not indexed and matches nothing.
    constexpr double kLimit = 4.6e18;
    if (!(std::fabs(cx) < kLimit && std::fabs(cy) < kLimit)) return false;
    cell = {static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy)};
    return true;
}

void TBaliseSet::IndexPoint(std::size_t index) {
    TCell cell;
    if (CellOf(Points[index].Pos.x, Points[index].Pos.y, cell)) Index.emplace(cell, index);
}

void TBaliseSet::RebuildIndex() {
    Index.clear();
    Index.reserve(Points.size());
    for (std::size_t i = 0; i < Points.size(); ++i)
        IndexPoint(i);
    IndexedCount = Points.size();
}

long TBaliseSet::FindSameXY(const TPos& pos) {
    if (IndexedCount != Points.size()) RebuildIndex();
    // The cells that the square of the tolerance around the position touches.
    TCell low, high;
    if (!CellOf(pos.x - kTolerance, pos.y - kTolerance, low) ||
        !CellOf(pos.x + kTolerance, pos.y + kTolerance, high))
        return -1;
    long found = -1;
    for (std::int64_t cx = low.first; cx <= high.first; ++cx)
        for (std::int64_t cy = low.second; cy <= high.second; ++cy) {
            const auto [first, last] = Index.equal_range(TCell{cx, cy});
            for (auto it = first; it != last; ++it) {
                const long i = static_cast<long>(it->second);
                if ((found < 0 || i < found) && Points[it->second].Pos.IsSameXY(pos)) found = i;
            }
        }
    return found;
}

TWayPoint* TBaliseSet::AddPoint(const TWayPoint& point, const TScaler& scaler) {
    const long found = FindSameXY(point.Pos);
    if (found >= 0) {
        TWayPoint& beacon = Points[static_cast<std::size_t>(found)];
        if (!point.Interp) {
            beacon.Altitude = point.Altitude;
            beacon.Interp = false;
        }
        TakeWhatIsMissing(beacon, point);
        return &beacon;
    }
    Points.push_back(point);
    TWayPoint& added = Points.back();
    added.RecalcScreen(scaler);
    added.Selected = false;
    IndexPoint(Points.size() - 1);
    IndexedCount = Points.size();
    return &added;
}

std::string TBaliseSet::GetCaption() const {
    return FileName.empty() ? LoadStr(strid::CurrentDocument) : qorUtil::FileNamePart(FileName);
}

void TBaliseSet::DeleteSelected() {
    Points.erase(std::remove_if(Points.begin(), Points.end(), [](const TWayPoint& p) { return p.Selected; }),
                 Points.end());
    InvalidateIndex();
}
