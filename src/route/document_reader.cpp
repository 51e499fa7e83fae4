// Reading the document file, every version of it (the writer is document_writer.cpp),
// and putting another map's calibration under a document.
#include "calibration/calibration_import.h"
#include "calibration/document_version.h"
#include "foundation/c_format.h"
#include "foundation/services/gps_services.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/util_paths.h"
#include "route/document_format.h"
#include "route/document_read_guard.h"
#include "route/document_read_progress.h"
#include "route/document_records.h"
#include "route/route.h"
#include "route/route_visitors.h"

#include <cstring>

using namespace document_format;
using namespace document_read;

platform::TOutcome TRoute::ReadDocument(const std::string& fileName, platform::TProgress& progress) {
    if (SameText(qorUtil::FileExtension(fileName), "gpx")) {
        TGpsServices* gps = GpsServices();
        if (!gps)
            return platform::TOutcome::Failure(
                qorUtil::FormatC(LoadStr(strid::CanNotOpen).c_str(), fileName.c_str()));
        // The GPX reader shows its own messages.
        return gps->ReadGPXDocument(*this, fileName, false, progress);
    }
    // Known to the beacon sets, which refuse a file being read; a document that
    // names itself as a trip reads it (a trip's own trips and beacon files are not read).
    const TDocumentReadGuard guard(fileName);
    TtxtFile file;
    if (platform::TOutcome opened = file.OpenToRead(fileName); !opened) return opened;

    // Everything is read into a document of its own, which this one takes only
    // once the whole file is read: a stopped read leaves this document as it was.
    TRoute read;
    read.IsTrip = IsTrip;
    read.Scaler.Assign(Scaler);
    read.Scaler.zoom = Scaler.zoom;
    bool feet = false;
    int version = DocumentVersion;
    if (platform::TOutcome header = read.ReadDocumentHeader(file, feet, version); !header) {
        Modified = false;
        if (platform::TOutcome damage = file.Damage(); !damage) return damage;
        return header;
    }

    TDocumentReadProgress steps(progress, file);
    // Past the (small) header, Stop is heard inside a line too, however long it runs.
    file.SetProgress(&progress);
    // The route, each point placed on the screen as it comes (RecalcScreen once read).
    // A count that disagrees is no damage while its section goes on (the count
    // lines are not relied on); a file that ends inside a counted section before
    // its count is reached was cut.
    long long declaredPoints = -1;
    bool routeCut = false;
    if (file.FindSection(kRoute, true) && file.ReadDataLine()) {
        declaredPoints = DeclaredCount(file.Line, "Point");
        TWayPoint point;
        bool more = file.ReadDataLine();
        while (more && RecordIsWhole(file, version)) {
            ParseRecord(point, file.Line, version, feet, read.Scaler);
            const TAfterRecord after = ReadFollowingLines(point, file, version);
            if (after == TAfterRecord::OpenNote) break;
            point.RecalcScreen(read.Scaler);
            read.Points.push_back(point);
            if (!steps.Step(file.Line.size())) return platform::TOutcome::Cancelled();
            more = after == TAfterRecord::NextLine;
        }
        routeCut = file.AtEnd();
    }
    read.ComputeDistances();
    if (version >= 2) ReadPointSections(read, file);
    if (!read.ReadBaliseSection(file, version, feet, steps)) return platform::TOutcome::Cancelled();
    const long long declaredReleves = read.ReadReleveSection(file, version);
    const bool relevesCut = file.AtEnd();
    read.ReadTripSection(file, progress);
    if (progress.Cancelled() || file.Cancelled()) return platform::TOutcome::Cancelled();
    // What was read is kept, and the message says where the file was cut.
    platform::TOutcome outcome = file.Damage();
    const auto points = static_cast<long long>(read.Points.size());
    const auto releves = static_cast<long long>(read.Releves.size());
    if (outcome && routeCut && points < declaredPoints)
        outcome = platform::TOutcome::Failure(qorUtil::FormatC(
            LoadStr(declaredPoints == 1 ? strid::FewerPointsThanOneDeclared : strid::FewerPointsThanDeclared)
                .c_str(),
            fileName.c_str(), declaredPoints, points));
    if (outcome && relevesCut && releves < declaredReleves)
        outcome = platform::TOutcome::Failure(
            qorUtil::FormatC(LoadStr(declaredReleves == 1 ? strid::FewerRelevesThanOneDeclared
                                                          : strid::FewerRelevesThanDeclared)
                                 .c_str(),
                             fileName.c_str(), declaredReleves, releves));
    file.Close();

    AdoptDocument(std::move(read));
    // SetCurrent on the first point: the points read are all unselected.
    Current = Points.begin();
    if (Current != Points.end()) Current->Selected = true;
    Modified = false;
    steps.Done();
    if (!outcome) return platform::TOutcome::Damaged(outcome.Message());
    return {};
}

void TRoute::AdoptDocument(TRoute&& read) {
    Points.swap(read.Points);
    Releves.swap(read.Releves);
    CurrentReleve = read.CurrentReleve;
    BaliseSets.swap(read.BaliseSets);
    Trips.swap(read.Trips);
    Name = std::move(read.Name);
    FileName = std::move(read.FileName);
    Notes = std::move(read.Notes);
    const double zoom = Scaler.zoom;
    Scaler.Reset();
    Scaler.Assign(read.Scaler);
    Scaler.zoom = zoom;
    StatsDirty = true;
}

platform::TOutcome TRoute::ImportCalibration(const std::string& fileName) {
    return ::ImportCalibration(Scaler, fileName);
}

platform::TOutcome TRoute::ChangeMap(const std::string& mapFile) {
    TRoute scratch;
    if (platform::TOutcome imported = scratch.ImportCalibration(mapFile); !imported) return imported;
    ChangeMap(scratch.Scaler);
    return {};
}

void TRoute::ChangeMap(const TScaler& map) {
    TVisitorChangeScaler change(Scaler, map);
    AcceptAllLayers(change);
    Scaler.Assign(map);
    ComputeDistances();
}
