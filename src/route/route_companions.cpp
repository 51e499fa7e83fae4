// The companions of the route points: releves, beacon sets, trip overlays and
// the APRS stations heard (mobiles).
#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "platform/regular_file.h"
#include "platform/write_target.h"
#include "route/document_format.h"
#include "route/document_read_guard.h"
#include "route/route.h"
#include "route/route_visitors.h"

namespace {

// A trip or beacon file that cannot be read does not stop the document that
// names it: what went wrong is said here, once per read however often it is named.
void ShowFailure(const platform::TOutcome& outcome) {
    if (!outcome && !outcome.WasCancelled() && !outcome.Message().empty() && FirstTimeSaid(outcome.Message()))
        qorUtil::ShowMessageFmt("%s", outcome.Message().c_str());
}

platform::TOutcome FailureNaming(int messageId, const std::string& fileName) {
    return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(messageId).c_str(), fileName.c_str()));
}

} // namespace

// ---- Releves ----

void TRoute::NewReleve(const TPos& start, double distance, double azimuth, const std::string& comment) {
    TReleve releve;
    releve.Build(start, distance, azimuth, comment, Scaler, static_cast<int>(Releves.size()) + 1);
    AddReleve(releve);
}

void TRoute::AddReleve(const TReleve& releve) {
    Releves.push_back(releve);
    CurrentReleve = static_cast<std::int32_t>(Releves.size()) - 1;
}

void TRoute::DeleteCurrentReleve() {
    if (static_cast<unsigned>(CurrentReleve) >= Releves.size()) return;
    Releves.erase(Releves.begin() + CurrentReleve);
    if (static_cast<std::size_t>(CurrentReleve) >= Releves.size()) --CurrentReleve;
}

// ---- Beacon sets ----

TBaliseSet* TRoute::FileBaliseSet(const std::string& fileName) {
    for (TBaliseSet& existing : BaliseSets)
        if (!existing.FileName.empty() &&
            (existing.FileName == fileName || platform::IsSameFile(existing.FileName, fileName)))
            return &existing;
    return nullptr;
}

TBaliseSet* TRoute::AddBaliseSet(const std::string& fileName, platform::TProgress& progress) {
    TBaliseSet set;
    if (!ReadBaliseSet(fileName, set, progress)) return nullptr;
    return PlaceBaliseSet(std::move(set));
}

// The set the file is read into stands beside the one it replaces until it is
// read: a Stop leaves the old beacons.
bool TRoute::ReadBaliseSet(const std::string& fileName, TBaliseSet& set, platform::TProgress& progress) {
    if (const TBaliseSet* existing = FileBaliseSet(fileName)) {
        set.Visible = existing->Visible;
        set.NamesVisible = existing->NamesVisible;
    }
    const platform::TOutcome read = set.Load(fileName, Scaler, progress);
    if (read.WasCancelled()) return false;
    ShowFailure(read);
    return true;
}

TBaliseSet* TRoute::PlaceBaliseSet(TBaliseSet&& set) {
    TBaliseSet* existing = FileBaliseSet(set.FileName);
    if (!existing) return &BaliseSets.emplace_back(std::move(set));
    *existing = std::move(set);
    return existing;
}

bool TRoute::HasSelectedBalise() const {
    for (const TBaliseSet& set : BaliseSets) {
        if (!set.FileName.empty()) continue;
        for (const TWayPoint& point : set.Points)
            if (point.Selected) return true;
    }
    return false;
}

// ---- Trips ----

platform::TOutcome TRoute::LoadTrip(TRoute& trip, const std::string& fileName,
                                    platform::TProgress& progress) {
    trip.IsTrip = true;
    if (!platform::IsRegularOrMissing(fileName)) return FailureNaming(strid::NotARegularFile, fileName);
    const platform::TOutcome read = trip.ReadDocument(fileName, progress);
    if (!read && !read.KeptWhatWasRead()) {
        // The GPX reader has no word for a file it cannot take: the link is named here.
        if (read.Message().empty() && !read.WasCancelled()) return FailureNaming(strid::CanNotOpen, fileName);
        return read;
    }
    trip.BaliseSets.clear();
    trip.BaliseSets.emplace_back();
    trip.Releves.clear();
    trip.Trips.clear();
    trip.Mobiles.clear();
    TVisitorChangeScaler change(trip.Scaler, Scaler);
    trip.AcceptAllLayers(change);
    trip.Scaler.Assign(Scaler);
    trip.SetCurrent(trip.Points.end());
    trip.NamesVisible = false;
    return read; // a damaged trip keeps what was read, and says so
}

bool TRoute::AddTrip(const std::string& fileName, platform::TProgress& progress) {
    TRoute trip;
    // Kept even when it cannot be read: the colour and names lines after its path apply to it.
    const platform::TOutcome read = LoadTrip(trip, fileName, progress);
    if (read.WasCancelled()) return false;
    if (!read) {
        ShowFailure(read);
        trip.FileName = fileName;
        trip.NamesVisible = false;
    }
    Trips.push_back(std::move(trip));
    return read.Ok();
}

TRoute* TRoute::TripOf(const TWayPoint* point) {
    for (TRoute& trip : Trips)
        if (trip.FindPoint(point) != trip.Points.end()) return &trip;
    return nullptr;
}

// ---- Mobiles ----

void TRoute::SelectMobile(int index) {
    for (std::size_t i = 0; i < Mobiles.size(); ++i)
        Mobiles[i].Selected = static_cast<int>(i) == index;
}

int TRoute::SelectedMobile() const {
    for (std::size_t i = 0; i < Mobiles.size(); ++i)
        if (Mobiles[i].Selected) return static_cast<int>(i);
    return -1;
}

TWayPoint* TRoute::FindMobile(const std::string& name) {
    for (TWayPoint& mobile : Mobiles)
        if (document_format::SameText(mobile.Name, name)) return &mobile;
    return nullptr;
}

int TRoute::UpdateMobile(const TWayPoint& report, TCanvas* canvas, std::vector<TRect>* rects) {
    int result = -1;
    bool moved = false;
    for (std::size_t i = 0; i < Mobiles.size(); ++i) {
        TWayPoint& mobile = Mobiles[i];
        if (!document_format::SameText(mobile.Name, report.Name)) continue;
        moved = mobile.Pos.Distance(report.Pos) > 3.0;
        if (moved) TraceMobile(canvas, static_cast<int>(i), rects);
        const bool wasInterp = mobile.Interp;
        const TAltitude altitude = mobile.Altitude;
        const bool selected = mobile.Selected;
        mobile = report;
        if (report.Interp && !wasInterp) {
            mobile.Altitude = altitude;
            mobile.Interp = false;
        }
        mobile.Selected = selected;
        result = static_cast<int>(i);
    }
    if (result < 0) {
        Mobiles.push_back(report);
        result = static_cast<int>(Mobiles.size()) - 1;
        moved = true;
    }
    Mobiles[static_cast<std::size_t>(result)].RecalcScreen(Scaler);
    if (moved) TraceMobile(canvas, result, rects);
    return result;
}
