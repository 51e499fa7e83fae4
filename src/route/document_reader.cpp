// Reading the document file, every version of it (the writer is document_writer.cpp),
// and putting another map's calibration under a document.
#include "calibration/calibration_import.h"
#include "calibration/document_version.h"
#include "calibration/scaler_section.h"
#include "foundation/c_format.h"
#include "foundation/number_scan.h"
#include "foundation/services/gps_services.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "platform/ui_provider.h"
#include "route/document_format.h"
#include "route/document_read_guard.h"
#include "route/route.h"
#include "route/route_visitors.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace document_format;

namespace {

// Numbers read one after the other as scanf reads them: leading blanks skipped,
// a failed read leaves the value untouched and ends the scan.
class TScan {
public:
    explicit TScan(std::string_view text) : rest_(text) {}
    void SkipBlanks() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t'))
            rest_.remove_prefix(1);
    }
    bool Double(double& value) {
        SkipBlanks();
        std::string_view s = rest_;
        if (s.starts_with('+')) s.remove_prefix(1);
        if (WholeNumber(s, value)) return true;
        double v = 0.0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc()) return false;
        value = v;
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }
    bool Int(int& value) {
        SkipBlanks();
        std::string_view s = rest_;
        if (s.starts_with('+')) s.remove_prefix(1);
        int v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc()) return false;
        value = v;
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }
    bool AtEnd() const { return rest_.empty(); }
    std::string_view Rest() const { return rest_; }
    char Front() const { return rest_.front(); }
    void Skip() { rest_.remove_prefix(1); }

private:
    // Positions are written as whole numbers: up to 15 digits they are exact in a
    // double, so they are read here as from_chars would read them, only faster.
    bool WholeNumber(std::string_view s, double& value) {
        const bool negative = s.starts_with('-');
        std::size_t i = negative ? 1 : 0;
        const std::size_t digitsFrom = i;
        std::int64_t n = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - digitsFrom < 15)
            n = n * 10 + (s[i++] - '0');
        if (i == digitsFrom) return false;
        if (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.' || s[i] == 'e' || s[i] == 'E'))
            return false;
        const double magnitude = static_cast<double>(n);
        value = negative ? -magnitude : magnitude;
        rest_.remove_prefix(static_cast<std::size_t>(s.data() + i - rest_.data()));
        return true;
    }

    std::string_view rest_;
};

int IntAfter(std::string_view text, int fallback) {
    int value = fallback;
    TScan(text).Int(value);
    return value;
}

// The number of records a count line ("1000 Points", "3 Releves") declares; -1
// for a line that declares none (a record in its place).
long long DeclaredCount(std::string_view line, std::string_view word) {
    TScan scan(line);
    int count = -1;
    if (!scan.Int(count)) return -1;
    scan.SkipBlanks();
    const std::string_view rest = qorUtil::TrimmedView(scan.Rest());
    return SameText(rest.substr(0, word.size()), word) ? count : -1;
}

// The field after marker in t, then t cut after the marker's first blank; false when absent.
// A marker starts with a blank, frequent in a record: what follows it is looked for.
bool TakeField(std::string_view& t, const char* marker, std::string_view& field) {
    const std::string_view m(marker);
    std::size_t at = 1;
    for (;; ++at) {
        at = t.find(m.substr(1), at);
        if (at == std::string_view::npos) return false;
        if (t[at - 1] == m.front()) break;
    }
    field = t.substr(at - 1 + m.size());
    t = t.substr(0, at);
    return true;
}

std::string CrLf(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

// The note between ";¤note" and ";¤end"; false when the file ends first.
bool ReadPointNote(TtxtFile& file, TCompactText& note) {
    std::string text;
    for (;;) {
        if (!file.ReadLine()) return false;
        if (SameText(qorUtil::Trimmed(file.Line), kNoteClose)) break;
        text += UnescapeLine(file.Line);
        text += '\n';
    }
    note = CrLf(qorUtil::Trimmed(text));
    if (SameText(note, "gpstrack")) note.clear();
    return true;
}

} // namespace

// Progress of a document read in bytes of the file, reported and asked about Stop
// every few thousand records.
class TDocumentReadProgress {
public:
    TDocumentReadProgress(platform::TProgress& progress, const TtxtFile& file) : progress_(progress) {
        struct stat st {};
        if (::stat(file.FileName.c_str(), &st) == 0) total_ = st.st_size;
    }
    // One record of lineBytes read; false when the user asked to stop.
    bool Step(std::size_t lineBytes) {
        done_ += static_cast<std::int64_t>(lineBytes) + 2;
        if (++records_ % 4096 != 0) return true;
        progress_.Report(std::min(done_, total_), total_);
        return !progress_.Cancelled();
    }
    void Done() { progress_.Report(total_, total_); }
    // For the files the document names: they report their own reading.
    platform::TProgress& Progress() { return progress_; }

private:
    platform::TProgress& progress_;
    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
    std::int64_t records_ = 0;
};

namespace {

// The fields of one point record into point (its picture and notes emptied).
void ParseRecord(TWayPoint& point, std::string_view line, int version, bool feet, const TScaler& scaler) {
    std::string_view record = line;
    const bool geographic = version >= 41 && record.starts_with('!');
    if (geographic) record.remove_prefix(1);

    double x = 0.0, y = 0.0, altitude = 0.0;
    int interp = 0, sectionStart = 0;
    TScan scan(record);
    if (scan.Double(x) && scan.Double(y) && scan.Double(altitude) && scan.Int(interp)) scan.Int(sectionStart);

    std::string_view t = line;
    std::string_view field;
    point.LabelDx = 0;
    point.LabelDy = 0;
    if (TakeField(t, kLabelMarker, field)) {
        int dx = 0, dy = 0;
        TScan offsets(field);
        if (offsets.Int(dx)) {
            point.LabelDx = static_cast<std::int16_t>(dx);
            if (offsets.Int(dy)) point.LabelDy = static_cast<std::int16_t>(dy);
        }
    }
    point.Color = clDefaultColor;
    if (TakeField(t, kColorMarker, field)) {
        std::uint32_t colour = 0;
        if (ScanHex32(field, colour)) point.Color = colour;
    }
    point.Symbol = kNoSymbol;
    if (TakeField(t, kSymbolMarker, field)) point.Symbol = IntAfter(field, kNoSymbol);
    point.Date = TakeField(t, kDateMarker, field) ? TtxtFile::ParseDateTime(field) : kNoDate;
    const std::size_t name = t.find(kNameField);
    if (name == std::string_view::npos)
        point.Name.clear();
    else if (const std::string_view text = qorUtil::TrimmedView(t.substr(name + std::strlen(kNameField)));
             text.starts_with(";\u00A4"))
        point.Name = UnescapeName(text);
    else
        point.Name = text;

    point.Pos = TPos();
    if (geographic) {
        const TSemicircle gps{y, x, 0.0, 0.0f, false};
        point.Pos.SetSemicircle(gps, scaler);
    } else {
        point.Pos.x = x;
        point.Pos.y = y;
    }
    point.Altitude.Set(static_cast<float>(altitude), feet);
    point.Interp = interp == 1;
    point.SectionStart = sectionStart == 1;
    point.Notes.clear();
    point.Picture.clear();
}

// Whether a point record holds every field it starts: the four numbers that the
// writer always writes, and whole values after each marker. A file saved without
// a final line end reads its last record; one cut inside that record does not.
bool RecordReadsWhole(std::string_view line, int version) {
    std::string_view record = line;
    if (version >= 41 && record.starts_with('!')) record.remove_prefix(1);
    TScan scan(record);
    double x = 0.0, y = 0.0, altitude = 0.0;
    int interp = 0;
    if (!scan.Double(x) || !scan.Double(y) || !scan.Double(altitude) || !scan.Int(interp)) return false;
    const std::string_view end = qorUtil::TrimmedView(line);
    for (const char* marker : {kDateMarker, kSymbolMarker, kColorMarker, kLabelMarker}) {
        const std::string_view m = qorUtil::TrimmedView(marker);
        if (end.ends_with(m) && end.size() > m.size() && end[end.size() - m.size() - 1] == ' ') return false;
    }
    std::string_view t = line;
    std::string_view field;
    int a = 0, b = 0;
    if (TakeField(t, kLabelMarker, field)) {
        TScan offsets(field);
        if (!offsets.Int(a) || !offsets.Int(b)) return false;
    }
    std::uint32_t colour = 0;
    if (TakeField(t, kColorMarker, field) && !ScanHex32(field, colour)) return false;
    if (TakeField(t, kSymbolMarker, field) && !TScan(field).Int(a)) return false;
    if (TakeField(t, kDateMarker, field)) {
        const std::string date(qorUtil::TrimmedView(field));
        int mo = 0, d = 0, h = 0, mi = 0, sec = 0;
        char after = 0;
        if (std::sscanf(date.c_str(), "%d %d %d %d:%d:%d%c", &a, &mo, &d, &h, &mi, &sec, &after) != 6)
            return false;
    }
    return true;
}

// Whether the record in file.Line is to be read: not when it is the file's last
// line, without line end, and does not read whole (the file was cut inside it).
bool RecordIsWhole(TtxtFile& file, int version) {
    if (!file.LastLineUnended() || RecordReadsWhole(file.Line, version)) return true;
    file.DropCutLastLine();
    return false;
}

enum class TFollowing { Taken, NotFollowing, OpenNote };

// Whether the data line in file.Line is a picture or note line of the point
// (taken into it), or a note that the file ends inside.
TFollowing TakeFollowingLine(TWayPoint& point, TtxtFile& file) {
    const std::string_view trimmed = qorUtil::TrimmedView(file.Line);
    if (trimmed.starts_with(kBitmapLine)) {
        const std::string path = qorUtil::Trimmed(trimmed.substr(std::strlen(kBitmapLine)));
        point.Picture = path.empty() ? std::string() : file.AbsolutePath(path);
        return TFollowing::Taken;
    }
    if (SameText(trimmed, kNoteOpen))
        return ReadPointNote(file, point.Notes) ? TFollowing::Taken : TFollowing::OpenNote;
    return TFollowing::NotFollowing;
}

enum class TAfterRecord { NextLine, End, OpenNote };

// After a record, its picture and note lines (version 40 on), then the next data
// line in file.Line; End at the end of the file or a section line (left in Line).
// Each line is read once: ReadPointLine reads the line after a record twice.
TAfterRecord ReadFollowingLines(TWayPoint& point, TtxtFile& file, int version) {
    for (;;) {
        if (!file.ReadDataLine()) return TAfterRecord::End;
        if (version < 40) return TAfterRecord::NextLine;
        switch (TakeFollowingLine(point, file)) {
        case TFollowing::Taken:
            continue;
        case TFollowing::OpenNote:
            return TAfterRecord::OpenNote;
        case TFollowing::NotFollowing:
            return TAfterRecord::NextLine;
        }
    }
}

} // namespace

bool ReadPointLine(TWayPoint& point, TtxtFile& file, int version, bool feet, bool readFirst,
                   const TScaler& scaler) {
    if (readFirst && !file.ReadDataLine()) return false;
    ParseRecord(point, file.Line, version, feet, scaler);
    if (version < 40) return true;
    for (;;) {
        file.SavePos();
        if (!file.ReadDataLine()) {
            file.RestorePos();
            return true;
        }
        switch (TakeFollowingLine(point, file)) {
        case TFollowing::Taken:
            continue;
        case TFollowing::OpenNote:
            return false;
        case TFollowing::NotFollowing:
            file.RestorePos();
            return true;
        }
    }
}

platform::TOutcome TRoute::ReadDocumentHeader(TtxtFile& file, bool& feet, int& version) {
    if (!file.FindSection(kHeader, true) && !file.FindSection(kFormerHeader, true)) {
        Modified = false;
        return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::NotAFileOfType).c_str(),
                                                            file.FileName.c_str(),
                                                            platform::ApplicationTitle().c_str()));
    }
    FileName = file.FileName;
    Name = qorUtil::RemoveExtension(qorUtil::FileNamePart(FileName));
    Notes.clear();
    if (file.FindSection(kNotes, true)) Notes = UnescapeText(file.ReadMultiLine());
    ReadScalerSection(Scaler, file, feet, version);
    return {};
}

namespace {

// The old per-point sections: notes under "#POINTNOTE n", pictures under "#POINTBITMAPS".
void ReadPointSections(TRoute& route, TtxtFile& file) {
    bool found = file.FindSection(kPointNote, true);
    if (!found && !file.FindSection(kPointBitmaps, true)) return;
    std::vector<TRoute::iterator> byIndex;
    byIndex.reserve(route.Points.size());
    for (auto it = route.Points.begin(); it != route.Points.end(); ++it)
        byIndex.push_back(it);
    auto pointAt = [&byIndex](int index) -> TWayPoint* {
        return static_cast<unsigned>(index) < byIndex.size() ? &*byIndex[static_cast<std::size_t>(index)]
                                                             : nullptr;
    };
    if (found) found = file.FindSection(kPointNote, true);
    while (found) {
        std::string_view header(file.Line);
        const std::size_t blank = header.find_first_of(" \t");
        const int index = blank == std::string_view::npos ? 0 : IntAfter(header.substr(blank), 0);
        file.Line.clear();
        const std::string note = UnescapeText(file.ReadMultiLine());
        if (TWayPoint* point = pointAt(index)) point->Notes = note;
        // At the end of the file the line read last is not a section line.
        found = file.Line.starts_with('#') && file.FindSection(kPointNote, false);
    }
    if (!file.FindSection(kPointBitmaps, true)) return;
    while (file.ReadDataLine()) {
        TWayPoint* point = pointAt(IntAfter(file.Line, -1));
        if (!point) continue;
        const std::size_t blank = file.Line.find(' ');
        const std::string path =
            blank == std::string::npos ? std::string() : qorUtil::Trimmed(file.Line.substr(blank + 1));
        point->Picture = path.empty() ? std::string() : file.AbsolutePath(path);
    }
}

} // namespace

bool TRoute::ReadBaliseSection(TtxtFile& file, int version, bool feet, TDocumentReadProgress& progress) {
    if (!file.FindSection(kBalises, true)) return true;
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
            BaliseSets.back().Visible =
                IntAfter(std::string_view(line).substr(std::strlen(kVisible)), 0) != 0;
        } else if (line.starts_with(kNamesVisible)) {
            BaliseSets.back().NamesVisible =
                IntAfter(std::string_view(line).substr(std::strlen(kNamesVisible)), 0) != 0;
        } else {
            if (!RecordIsWhole(file, version)) break;
            ParseRecord(point, line, version, feet, Scaler);
            const TAfterRecord after = ReadFollowingLines(point, file, version);
            if (after == TAfterRecord::OpenNote) break;
            BaliseSets.back().AddPoint(point, Scaler);
            if (!progress.Step(file.Line.size())) return false;
            more = after == TAfterRecord::NextLine;
            continue;
        }
        more = file.ReadDataLine();
    }
    // The sets keep what they hold and no more: a document may hold many beacons.
    for (TBaliseSet& set : BaliseSets)
        set.Points.shrink_to_fit();
    return true;
}

long long TRoute::ReadReleveSection(TtxtFile& file, int version) {
    if (version < 31 || !file.FindSection(kReleves, true) || !file.ReadDataLine()) return -1;
    const long long declared = DeclaredCount(file.Line, "Releve");
    TReleve releve;
    for (;;) {
        releve.Clear();
        if (!file.ReadDataLine()) return declared;
        std::string label = file.Line;
        int dx = 0, dy = 0;
        if (const std::size_t at = label.find(kLabelMarker); at != std::string::npos) {
            TScan offsets(std::string_view(label).substr(at + std::strlen(kLabelMarker)));
            if (offsets.Int(dx)) offsets.Int(dy);
            label.resize(at);
        }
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
                point.Pos.SetSemicircle(TSemicircle{y, x, 0.0, 0.0f, false}, Scaler);
            } else {
                point.Pos.x = x;
                point.Pos.y = y;
            }
            releve.AddPoint(point, Scaler);
            positions.SkipBlanks();
            if (positions.AtEnd()) break;
            positions.Skip();
        }
        if (!file.ReadDataLine()) return declared;
        releve.SetDate(TtxtFile::ParseDateTime(file.Line));
        if (!file.ReadLine() || file.Line.starts_with('#')) return declared;
        releve.SetComment(UnescapeLine(qorUtil::Trimmed(file.Line)));
        releve.SetLabel(UnescapeName(qorUtil::TrimmedView(label)));
        if (!releve.Points.empty()) {
            releve.Points.front().LabelDx = static_cast<std::int16_t>(dx);
            releve.Points.front().LabelDy = static_cast<std::int16_t>(dy);
        }
        AddReleve(releve);
    }
}

void TRoute::ReadTripSection(TtxtFile& file, platform::TProgress& progress) {
    if (IsTrip || !file.FindSection(kTrips, true)) return;
    while (file.ReadDataLine()) {
        const std::string line = file.Line;
        if (line.starts_with(kColor)) {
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

platform::TOutcome TRoute::ReadDocument(const std::string& fileName, platform::TProgress& progress) {
    if (SameText(qorUtil::GetExtension(fileName), "gpx")) {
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
            LoadStr(strid::FewerPointsThanDeclared).c_str(), fileName.c_str(), declaredPoints, points));
    if (outcome && relevesCut && releves < declaredReleves)
        outcome = platform::TOutcome::Failure(qorUtil::FormatC(
            LoadStr(strid::FewerRelevesThanDeclared).c_str(), fileName.c_str(), declaredReleves, releves));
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
    TVisitorChangeScaler change(Scaler, scratch.Scaler);
    AcceptAllLayers(change);
    Scaler.Assign(scratch.Scaler);
    ComputeDistances();
    return {};
}
