#include "route/balise_set.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/services/gps_services.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "route/document_read_guard.h"
#include "route/route.h"
#include "route/route_visitors.h"
#include "route/trace_visitors.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

TDocumentReader documentReader = nullptr;

constexpr int kCanNotOpen = 30002;
constexpr int kReadInsideItself = 30120;

platform::TOutcome Failure(int messageId, const std::string& fileName) {
    return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(messageId).c_str(), fileName.c_str()));
}

// Cells of the tolerance of TPos::IsSameXY: a match lies in the cell or a neighbour.
constexpr double kCell = 0.0001;

} // namespace

TDocumentReader InstallDocumentReader(TDocumentReader reader) {
    return std::exchange(documentReader, reader);
}

void TBaliseSet::Accept(TVisitor& visitor) {
    if (auto* trace = dynamic_cast<TVisitorTraceBalises*>(&visitor)) trace->NamesVisible = NamesVisible;
    InvalidateIndex(); // the visitor may move the beacons
    for (TWayPoint& point : Points)
        visitor.Visit(point);
}

platform::TOutcome TBaliseSet::Load(const std::string& fileName, TScaler& scaler) {
    Points.clear();
    InvalidateIndex();
    FileName = fileName;
    // A document (or beacon file) being read further up is not read again inside itself.
    const TDocumentReadGuard guard(fileName);
    if (!guard.Entered()) return Failure(kReadInsideItself, fileName);

    if (QString::fromStdString(qorUtil::GetExtension(fileName)).compare("vmr", Qt::CaseInsensitive) != 0) {
        TGpsServices* gps = GpsServices();
        if (gps && gps->LoadBeaconFile(fileName, scaler, *this)) return {};
        Points.clear();
        InvalidateIndex();
        return Failure(kCanNotOpen, fileName);
    }
    if (!documentReader) return Failure(kCanNotOpen, fileName);
    TRoute document;
    if (platform::TOutcome read = documentReader(document, fileName); !read) return read;
    TVisitorChangeScaler change(document.Scaler, scaler);
    document.Accept(change);
    document.AcceptReleves(change, 0, false);
    document.AcceptBaliseSets(change, false);
    document.AcceptTrips(change);
    document.AcceptMobiles(change);
    for (const TBaliseSet& set : document.BaliseSets) {
        if (!set.FileName.empty()) continue;
        Points.insert(Points.end(), set.Points.begin(), set.Points.end());
        Visible = set.Visible;
        NamesVisible = set.NamesVisible;
    }
    for (const TWayPoint& point : document.Points)
        if (!point.Name.empty()) Points.push_back(point);
    return {};
}

bool TBaliseSet::CellOf(const TPos& pos, TCell& cell) {
    const double cx = std::floor(pos.x / kCell);
    const double cy = std::floor(pos.y / kCell);
    // Beyond 2^62 cells (or not a number) a position is not indexed and matches nothing.
    constexpr double kLimit = 4.6e18;
    if (!(std::fabs(cx) < kLimit && std::fabs(cy) < kLimit)) return false;
    cell = {static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy)};
    return true;
}

void TBaliseSet::IndexPoint(std::size_t index) {
    TCell cell;
    if (CellOf(Points[index].Pos, cell)) Index.emplace(cell, index);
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
    TCell cell;
    if (!CellOf(pos, cell)) return -1;
    long found = -1;
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            const auto [first, last] = Index.equal_range(TCell{cell.first + dx, cell.second + dy});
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
        if (!point.Interp) beacon.Altitude = point.Altitude;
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
    return FileName.empty() ? LoadStr(40031) : qorUtil::FileNamePart(FileName);
}

void TBaliseSet::DeleteSelected() {
    Points.erase(std::remove_if(Points.begin(), Points.end(), [](const TWayPoint& p) { return p.Selected; }),
                 Points.end());
    InvalidateIndex();
}
