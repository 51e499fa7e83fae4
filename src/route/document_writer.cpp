// Writing the document file: header, notes, calibration block, route, beacon
// sets, releves and trips (the reader is document_reader.cpp).
#include "calibration/document_version.h"
#include "calibration/eta_file.h"
#include "calibration/ozi_map_file.h"
#include "calibration/scaler_section.h"
#include "foundation/c_format.h"
#include "foundation/distance.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "foundation/services/gps_services.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/util_messages.h"
#include "foundation/util_names.h"
#include "foundation/util_paths.h"
#include "platform/file_folder.h"
#include "platform/one_line_field.h"
#include "platform/progress.h"
#include "platform/ui_provider.h"
#include "route/document_format.h"
#include "route/route.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

using namespace document_format;
using platform::OneLineField;

namespace {

// A relative path that would read as a section, a comment or a keyword line gets "./" before it.
std::string SafePathLine(const std::string& path) {
    // Trip paths stand alone on their line, and ReadTripSection tells them from other lines by
    // their first characters. "#1/tour" becomes "./#1/tour", which still names the same file.
    // Beacon paths need no such care, as they follow a keyword.
    if (path.starts_with('#') || path.starts_with(';') || path.starts_with(kColor) ||
        path.starts_with(kNamesVisible))
        return "./" + path;
    return path;
}

// Writes what ReadDocumentHeader looks for, the header line and the notes, with the version
// between them; the calibration block is added by WriteDocument.
void WriteHeader(const TRoute& route, TtxtFile& file) {
    file.Printf("%s\n", kHeader);
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    file.WriteComment("Saved %s %s\n",
                      locale.toString(now.date(), QLocale::ShortFormat).toStdString().c_str(),
                      locale.toString(now.time(), QLocale::LongFormat).toStdString().c_str());
    file.WriteComment("USER : %s COMPUTER : %s\n", qorUtil::UserName().c_str(),
                      qorUtil::ComputerName().c_str());
    file.WriteComment("NAME : %s\n", "");
    file.WriteComment("%s version %s\n", platform::ApplicationTitle().c_str(), TERVOLEN_VERSION_TEXT);
    file.WriteComment("date format : %s\n", "yyyy mm dd hh:nn:ss");
    file.Printf("\n");
    // The records below use "!" positions and picture and note lines, which the reader accepts
    // only from versions 41 and 40. DocumentVersion must therefore not fall below 41 while they
    // are written so.
    file.Printf("%s\n%d\n\n", kVersion, DocumentVersion);
    // No section is written for empty notes; the reader clears Notes before looking for it, so
    // they come back empty.
    if (!route.Notes.empty()) {
        file.Printf("%s\n", kNotes);
        file.WriteMultiLine(EscapeText(route.Notes));
        file.Printf("\n");
    }
}

// False means stopped by the user; WriteDocument then discards the file.
bool WriteRouteSection(const TRoute& route, TtxtFile& file, platform::TProgressSteps& progress) {
    file.Printf("%s\n", kRoute);
    file.WriteComment("x y z interp [start] [%sname] [%sdate] [%ssymb] [%scolor] [%stext-offset]\n",
                      kNameField, kDateMarker, kSymbolMarker, kColorMarker, kLabelMarker);
    // The count must be the first data line of the section, because the reader consumes that line
    // without treating it as a point. It also lets the reader notice a file cut short. "1 Points"
    // is accepted, as only "Point" is compared.
    file.Printf("%d Points\n", static_cast<int>(route.Points.size()));
    for (const TWayPoint& point : route.Points) {
        WritePointLine(point, file, route.Scaler);
        if (!progress.Step()) return false;
    }
    return true;
}

// A set that has a file is stored as its path and flags, and its beacons stay in that file. A set
// without one has its beacons written here.
bool WriteBaliseSection(const TRoute& route, TtxtFile& file, const std::string& fileName,
                        platform::TProgressSteps& progress) {
    file.Printf("\n%s\n", kBalises);
    for (const TBaliseSet& set : route.BaliseSets) {
        // With neither points nor a file there is nothing to restore, so the set's flags are
        // dropped too.
        if (set.Points.empty() && set.FileName.empty()) continue;
        if (set.FileName.empty())
            file.Printf("%s\n", kSet);
        else
            file.Printf("%s %s\n", kSet,
                        OneLineField(qorUtil::MakeRelativePath(fileName, set.FileName)).c_str());
        // Both flags must follow the set line, since the reader applies them to the set opened
        // last.
        file.Printf("%s %d\n", kVisible, set.Visible ? 1 : 0);
        file.Printf("%s %d\n", kNamesVisible, set.NamesVisible ? 1 : 0);
        if (!set.FileName.empty()) continue;
        for (const TWayPoint& point : set.Points) {
            WritePointLine(point, file, route.Scaler);
            if (!progress.Step()) return false;
        }
    }
    return true;
}

// A label that is empty or begins with ";" or "#" would be skipped or end the
// section: it goes behind a blank, with the label-offset marker, which the reader trims off.
void WriteReleveLabel(const TReleve& releve, TtxtFile& file) {
    const std::string label = EscapeName(releve.GetLabel());
    // The label's offsets live in the first point; a releve without points writes 0 0 when a
    // marker is needed.
    const TWayPoint* first = releve.Points.empty() ? nullptr : &releve.Points.front();
    const int dx = first ? first->LabelDx : 0;
    const int dy = first ? first->LabelDy : 0;
    // A label "#3" is written as " #3" plus the marker and its offsets. The line no longer begins
    // with "#", and the reader cuts at the marker and trims what is left back to "#3".
    const bool shielded = label.empty() || label.starts_with(';') || label.starts_with('#');
    file.Printf("%s%s", shielded ? " " : "", label.c_str());
    // A shielded label gets the marker even with zero offsets: for an empty label the line would
    // otherwise hold just a blank and be skipped, shifting the lines of the releve.
    if (shielded || dx != 0 || dy != 0) file.Printf("%s%d %d", kLabelMarker, dx, dy);
    file.Printf("\n");
}

// Each releve takes exactly four lines, in the order ReadReleveSection counts them: label,
// positions, date, comment. A line more or less would put every later releve out of step.
void WriteReleveSection(const TRoute& route, TtxtFile& file) {
    file.Printf("\n%s\n", kReleves);
    const int count = static_cast<int>(route.Releves.size());
    // Gives "1 Releve" or "3 Releves"; the reader compares just the first six letters of the word.
    file.Printf("%d Releve%s\n", count, count > 1 ? "s" : "");
    for (const TReleve& releve : route.Releves) {
        WriteReleveLabel(releve, file);
        // Without points the line stays empty, but its line end is still written to keep the
        // four-line pattern.
        for (std::size_t i = 0; i < releve.Points.size(); ++i) {
            if (i > 0) file.Printf(" ; ");
            WritePosition(releve.Points[i].Pos, file, route.Scaler);
        }
        file.Printf("\n");
        // Bearing and distance are worked out for whoever reads the file: the reader hands this
        // line to the date parser and stores neither.
        double bearing = 0.0;
        double distance = 0.0;
        releve.GetAzimuthDistance(bearing, distance, route.Scaler);
        const TDistance shown(MetersToUnit(distance, TDistance().GetUnit()));
        file.WriteDateTime(releve.GetDate());
        file.Printf(" ; %.01lf\u00B0 ; %s\n", bearing, shown.TextWithUnit().c_str());
        // The comment has to stay on one line, even an empty one, because the reader takes exactly
        // one line for it.
        file.Printf("%s\n", EscapeLine(OneLineField(releve.GetComment())).c_str());
    }
}

// Stores a reference to each trip, not its points. The path goes first, because the colour and
// names lines apply to the trip added last.
void WriteTripSection(const TRoute& route, TtxtFile& file, const std::string& fileName) {
    file.Printf("\n%s\n", kTrips);
    for (const TRoute& trip : route.Trips) {
        file.Printf("%s\n",
                    SafePathLine(OneLineField(qorUtil::MakeRelativePath(fileName, trip.FileName))).c_str());
        if (trip.Color != clDefaultColor) file.Printf("%s%06X\n", kColor, static_cast<unsigned>(trip.Color));
        if (trip.NamesVisible) file.Printf("%s %d\n", kNamesVisible, 1);
    }
}

// The GPX writer of the GPS area, through its hook; a failure is said here.
bool WriteAsGPXDocument(TRoute& route, const std::string& fileName, platform::TProgress& progress) {
    // Without GPS services the outcome is a failure with an empty message, which becomes the
    // general "can not save" text below.
    TGpsServices* gps = GpsServices();
    // The file carries the name the document takes from it, which its reader gives back.
    const std::string before = route.Name;
    const std::uint64_t asOf = route.Modified.Stamp();
    route.Name = qorUtil::WithoutFileExtension(platform::NamePartOf(fileName));
    platform::TOutcome written =
        gps ? gps->WriteGPXDocument(route, fileName, progress) : platform::TOutcome::Failure("");
    // Restored ahead of the returns below, so an unsuccessful write does not leave the document
    // under the new name.
    if (!written) route.Name = before;
    if (written.WasCancelled()) return false; // stopped: the previous file stays
    if (!written) {
        if (written.Message().empty())
            written = platform::TOutcome::Failure(
                qorUtil::FormatC(LoadStr(strid::CanNotSave).c_str(), fileName.c_str()));
        // The message goes through "%s" because it may hold a file name, whose percent signs must
        // not be read as a format.
        qorUtil::ShowMessageFmt("%s", written.Message().c_str());
        return false;
    }
    route.FileName = fileName;
    route.Modified.WrittenLiveSince(asOf); // a change made while it was written goes into the next save
    return true;
}

} // namespace

void WritePosition(const TPos& pos, TtxtFile& file, const TScaler& scaler) {
    TSemicircle gps;
    if (pos.StoredByGpsPoint(gps, scaler)) {
        file.Printf("!%.2lf %.2lf", gps.lon, gps.lat);
        return;
    }
    file.Printf("%.0lf %.0lf", pos.x, pos.y);
}

// The order of the fields is fixed: name, date, symbol, colour, label offsets. ParseRecord takes
// them off from the end and cuts the line at each marker, so a field written after a later one
// would be cut away with it. Fields left out come back as their defaults.
void WritePointLine(const TWayPoint& point, TtxtFile& file, const TScaler& scaler) {
    WritePosition(point.Pos, file, scaler);
    // No unit is written with the altitude; the reader applies the feet flag found in the
    // calibration block.
    file.Printf(" %s %d", point.Altitude.Text().c_str(), point.Interp ? 1 : 0);
    if (point.SectionStart) file.Printf(" %d", 1);
    // The blank is added here for the name, while the other markers begin with their own.
    if (!point.Name.empty()) file.Printf(" %s%s", kNameField, EscapeName(point.Name).c_str());
    if (point.Date != 0.0) {
        file.Printf("%s", kDateMarker);
        file.WriteDateTime(point.Date);
    }
    if (point.HasSymbol()) file.Printf("%s%d", kSymbolMarker, point.Symbol);
    if (point.Color != clDefaultColor)
        file.Printf("%s%06X", kColorMarker, static_cast<unsigned>(point.Color));
    if (point.LabelDx != 0 || point.LabelDy != 0)
        file.Printf("%s%d %d", kLabelMarker, point.LabelDx, point.LabelDy);
    file.Printf("\n");
    // The path is made relative to the document being written, and the reader makes it absolute
    // again.
    if (point.HasPicture())
        file.Printf("%s %s\n", kBitmapLine,
                    OneLineField(qorUtil::MakeRelativePath(file.FileName, point.Picture)).c_str());
    // The closing line is required: a note without it makes the reader drop the point and stop the
    // section there.
    if (!point.Notes.empty()) {
        file.Printf("%s\n", kNoteOpen);
        file.WriteMultiLine(EscapeText(point.Notes));
        file.Printf("%s\n", kNoteClose);
    }
}

// Returns true only when the whole file is written and closed. Name, FileName and Modified are
// updated after that, so a stop or a failure leaves them as they were.
bool TRoute::WriteDocument(const std::string& fileName, platform::TNameOrigin origin,
                           platform::TProgress& progress) {
    // A ".gpx" is read back as a GPX document (a document opened from one is
    // saved into it): it is written as one, never as this format's text.
    if (document_format::SameText(qorUtil::FileExtension(fileName), "gpx"))
        return WriteAsGPXDocument(*this, fileName, progress);
    // A change made while the file is written (events go through for Stop) keeps
    // the document modified.
    const std::uint64_t asOf = Modified.Stamp();
    TtxtFile file;
    if (!file.OpenWrite(fileName, origin)) return false;
    // This total must match the calls to Step: one for each route point and one for each beacon of
    // a set without a file. With 100 points, 20 such beacons and 500 in a beacon file, it is 120.
    std::int64_t records = static_cast<std::int64_t>(Points.size());
    for (const TBaliseSet& set : BaliseSets)
        if (set.FileName.empty()) records += static_cast<std::int64_t>(set.Points.size());
    platform::TProgressSteps steps(progress, records);
    WriteHeader(*this, file);
    // Changes the document's own Scaler, and must come before WriteScalerSection for the new
    // origin to reach the file.
    if (Scaler.usePlugin) {
        ComputeGpsOrigin();
        Scaler.picturePath.clear();
    }
    WriteScalerSection(Scaler, file, GetOptions().Feet);
    // A route without points has no section and counts as complete; a stop here keeps the beacon
    // section from being started.
    bool complete = Points.empty() || WriteRouteSection(*this, file, steps);
    if (complete &&
        (HasBalises() || std::any_of(BaliseSets.begin(), BaliseSets.end(),
                                     [](const TBaliseSet& set) { return !set.FileName.empty(); })))
        complete = WriteBaliseSection(*this, file, fileName, steps);
    if (!complete || progress.Cancelled()) {
        file.Discard(); // stopped: the previous file stays
        return false;
    }
    // Releves and trips take no progress steps: past the test above, the save can no longer be
    // stopped.
    if (!Releves.empty()) WriteReleveSection(*this, file);
    if (!Trips.empty()) WriteTripSection(*this, file, fileName);
    // The previous file stays in place when the new one cannot be written whole.
    if (!file.Close()) return false;
    Name = qorUtil::WithoutFileExtension(platform::NamePartOf(fileName));
    FileName = fileName;
    Modified.WrittenLiveSince(asOf);
    steps.Done();
    return true;
}

// Takes the smallest x and the largest y over the route's points, which may come from two
// different points: (10, 50) and (30, 20) give 10 and 50. The first point sets both, so the
// starting 0 does not act as a bound; without points, both stay 0.
void TRoute::ComputeGpsOrigin() {
    double x = 0.0;
    double y = 0.0;
    for (auto it = Points.begin(); it != Points.end(); ++it) {
        if (it == Points.begin() || it->Pos.x < x) x = it->Pos.x;
        if (it == Points.begin() || it->Pos.y > y) y = it->Pos.y;
    }
    // The rounding step is the grid's own: its angle for an angular grid, otherwise its length in
    // metres, whatever unit it is kept in.
    const TGridLen& axis = Scaler.axisLength;
    const double step =
        axis.angular ? axis.angle : UnitToMeters(axis.distance.Value, axis.distance.GetUnit());
    Scaler.origin.x = qorUtil::RoundToStep(x, step, false);
    Scaler.origin.y = qorUtil::RoundToStep(y, step, true);
}

platform::TOutcome TRoute::WriteOziMap(const std::string& fileName, platform::TNameOrigin origin) {
    // The "::" is needed: inside the class the plain name finds the member, which does not take a
    // Scaler.
    return ::WriteOziMap(Scaler, fileName, origin);
}

platform::TOutcome TRoute::WriteEtaCalibration(const std::string& fileName, platform::TNameOrigin origin) {
    return ::WriteEtaCalibration(Scaler, fileName, origin);
}
