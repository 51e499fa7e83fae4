#include "calibration/scaler_section.h"

#include "calibration/calibration_file_support.h"
#include "calibration/document_version.h"
#include "calibration/map_plugin.h"
#include "calibration/scaler.h"
#include "calibration/stored_degree.h"
#include "foundation/c_format.h"
#include "foundation/number_scan.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "geodesy/datums.h"
#include "platform/one_line_field.h"
#include "platform/regular_file.h"
#include "platform/text_codec.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr char kBlanks[] = " \t\n\v\f\r";

// "%d": the number at the start of text; false, value unchanged, when there is
// none or it does not fit an int.
bool ScanInt(std::string_view text, int& value) {
    std::int64_t v = 0;
    if (!ScanInteger(text, v) || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return platform::SameAsciiNoCase(a, b);
}

std::string Trimmed(std::string_view text) {
    const size_t start = text.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) return {};
    return std::string(text.substr(start, text.find_last_not_of(kBlanks) - start + 1));
}

// The words a line of the block holds when whole, by its keyword; 0 for a line
// of no known kind.
size_t WordsOfWholeLine(std::string_view keyword) {
    static const struct {
        const char* keyword;
        size_t words;
    } kLines[] = {{"GRID", 2}, {"LEN", 2},   {"ORIGIN", 5}, {"X-AXIS", 3}, {"Y-AXIS", 3}, {"FEET", 2},
                  {"ZONE", 3}, {"DATUM", 2}, {"SQUARE", 2}, {"METHOD", 2}, {"EQU", 3},    {"CAL:", 5}};
    for (const auto& line : kLines)
        if (platform::SameAsciiNoCase(keyword, line.keyword)) return line.words;
    return 0;
}

// The data lines of the block, cut into words. The block ends at the first
// section line or the end of the file; nothing after it is taken for a line
// of the block, so a truncated block keeps the fields it does not reach. A last
// line without its end that lacks words of its kind was cut: it is not read.
class TBlockLines {
public:
    explicit TBlockLines(TtxtFile& file) : file_(file) {}

    bool Next() {
        if (ended_ || !file_.ReadDataLine()) {
            fileEnded_ = fileEnded_ || (!ended_ && file_.AtEnd());
            ended_ = true;
            return false;
        }
        words_ = qorUtil::SplitWords(file_.Line);
        if (file_.LastLineUnended() && !words_.empty() && words_.size() < WordsOfWholeLine(words_[0])) {
            cutLine_ = fileEnded_ = ended_ = true;
            return false;
        }
        ++read_;
        return true;
    }
    const std::string& Line() const { return file_.Line; }
    // The word at index, empty beyond the last.
    const std::string& Word(size_t index) const { return index < words_.size() ? words_[index] : empty_; }
    // Whether the file ends inside the block: inside a line, or before the block's
    // lines that every writer of that version writes.
    bool Cut(size_t linesOfVersion) const { return cutLine_ || (fileEnded_ && read_ < linesOfVersion); }

private:
    TtxtFile& file_;
    bool ended_ = false;
    bool fileEnded_ = false;
    bool cutLine_ = false;
    size_t read_ = 0;
    std::vector<std::string> words_;
    const std::string empty_;
};

// The lines the block of a version always holds, the method line the last of them.
size_t LinesOfVersion(int version, bool britishGrid) {
    size_t lines = 4;                                // length, origin and the two axes
    if (version >= 23) ++lines;                      // grid
    if (version > 2) ++lines;                        // feet
    if (version >= 22) lines += 2;                   // zone and datum
    if (version >= 40) lines += britishGrid ? 2 : 1; // square, method
    return lines;
}

void ReadAxisLength(TScaler& scaler, TBlockLines& lines, int version) {
    TGridLen& length = scaler.axisLength;
    length.angular = false;
    length.Reset();
    if (!lines.Next() || !EqualsIgnoringCase(lines.Word(0), "LEN")) return;
    if (version >= 23) {
        int unit = 0;
        ScanInt(lines.Word(2), unit);
        if (unit == -1)
            length.angular = true;
        else
            length.distance.Unit = static_cast<TDistanceUnit>(static_cast<std::int8_t>(unit));
    } else {
        length.distance.Unit = duMeters;
    }
    length.Parse(lines.Word(1));
}

TCalPoint ReadCalPoint(std::string_view text, const TScaler& scaler) {
    const std::vector<std::string> words = qorUtil::SplitWords(text);
    const auto word = [&](size_t i) { return i < words.size() ? words[i] : std::string(); };
    TCalPoint point;
    point.first.SetXText(word(0));
    point.first.SetYText(word(1));
    point.second.gridType = scaler.GridType();
    point.second.Parse(word(2), word(3), scaler.datum);
    return point;
}

// Method, degree and calibration points (version 40 on).
void ReadFit(TScaler& scaler, TBlockLines& lines) {
    if (scaler.GridType() == GridBNG && lines.Next() && !lines.Word(1).empty()) {
        // Two letters at most: a longer word must not run past the square.
        const std::string& letters = lines.Word(1);
        const size_t count = std::min<size_t>(letters.size(), 2);
        std::memcpy(scaler.origin.square, letters.data(), count);
        scaler.origin.square[count] = '\0';
    }
    int number = 0;
    if (lines.Next() && ScanInt(lines.Word(1), number)) scaler.fitted = number != 0;
    constexpr std::string_view kDegree = "EQU DEGREE:";
    constexpr std::string_view kPoint = "CAL:";
    while (lines.Next()) {
        const std::string_view line = lines.Line();
        if (line.starts_with(kDegree)) {
            ScanInt(line.substr(kDegree.size()), scaler.degree);
        } else if (line.starts_with(kPoint)) {
            scaler.fit.points.push_back(ReadCalPoint(line.substr(kPoint.size()), scaler));
        } else {
            break;
        }
    }
}

// False when the file ends inside the block.
bool ReadBlock(TScaler& scaler, TtxtFile& in, bool& feet, int version) {
    scaler.Reset();
    scaler.origin.gridType = GridUTM;
    TBlockLines lines(in);
    int number = 0;
    // A grid type or datum outside the tables keeps the default.
    if (version >= 23 && lines.Next() && ScanInt(lines.Word(1), number) && number >= 0 &&
        number < GridTypeCount)
        scaler.origin.gridType = static_cast<TGridType>(number);
    ReadAxisLength(scaler, lines, version);
    if (scaler.GridType() == GridLatLon && scaler.axisLength.angle > 5.0) scaler.keepsGeographic = true;

    std::string originX, originY;
    if (lines.Next()) {
        scaler.frame[0].SetXText(lines.Word(1));
        scaler.frame[0].SetYText(lines.Word(2));
        originX = lines.Word(3);
        originY = lines.Word(4);
        scaler.origin.Parse(originX, originY, scaler.datum);
    }
    for (int axis = 1; axis <= 2; ++axis) {
        if (!lines.Next()) continue;
        scaler.frame[axis].SetXText(lines.Word(1));
        scaler.frame[axis].SetYText(lines.Word(2));
    }
    if (version > 2 && lines.Next() && ScanInt(lines.Word(1), number)) feet = number != 0;
    if (version >= 22) {
        if (lines.Next() && ScanInt(lines.Word(1), number)) {
            scaler.zone = static_cast<int16_t>(number);
            if (ScanInt(lines.Word(2), number)) scaler.southern = number != 0;
        }
        if (lines.Next() && ScanInt(lines.Word(1), number) && number != scaler.datum &&
            IsValidDatumIndex(number)) {
            scaler.datum = static_cast<int16_t>(number);
            // The origin was read in the options' datum: a latitude/longitude
            // origin belongs to the document's.
            scaler.origin.Parse(originX, originY, scaler.datum);
        }
    }
    if (version >= 40) {
        ReadFit(scaler, lines);
        // Said as the block's other warnings are, while the reading holds its messages.
        if (const std::string note = LimitStoredDegree(scaler, in.FileName); !note.empty())
            qorUtil::ShowMessageFmt("%s", note.c_str());
    }
    // Older blocks are refreshed too, so that the ground size of a pixel is
    // that of the calibration read and not of the default.
    if (!mapPlugin::CallGuarded([&] { scaler.Recalculate(); })) scaler.Recalculate();
    return !lines.Cut(LinesOfVersion(version, scaler.GridType() == GridBNG));
}

// The path, or the same path with its extension in the other case, when
// either names a file; empty otherwise.
std::string ExistingFile(const std::string& path) {
    if (platform::IsRegularFile(path)) return path;
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
    const QString extension = QString::fromStdString(path.substr(dot));
    const QString other = extension == extension.toLower() ? extension.toUpper() : extension.toLower();
    const std::string candidate = path.substr(0, dot) + other.toStdString();
    return platform::IsRegularFile(candidate) ? candidate : std::string();
}

void ReadPicturePath(TScaler& scaler, TtxtFile& in) {
    if (!in.FindSection("#BITMAP", true) || !in.ReadDataLine()) return;
    const std::string reference = Trimmed(in.Line);
    if (reference.empty()) return;
    const std::string path = in.AbsolutePath(reference);
    if (qorUtil::IsWebAddress(path)) {
        scaler.picturePath = path;
        return;
    }
    std::string found = ExistingFile(path);
    // A picture moved along with the document, or a folder of another machine.
    if (found.empty()) found = ExistingFile(in.AbsolutePath(qorUtil::StoredFileNamePart(reference)));
    scaler.picturePath = found.empty() ? in.AbsolutePath(qorUtil::StoredFileNamePart(reference)) : found;
}

} // namespace

void WriteScalerSection(const TScaler& scaler, TtxtFile& out, bool feet) {
    const TGridType type = scaler.GridType();
    const TGridLen& length = scaler.axisLength;
    const int unit = length.angular ? -1 : static_cast<int>(length.distance.GetUnit());
    std::string x, y;
    scaler.origin.Format(x, y, scaler.datum);

    out.Printf("%s\n", "#REFERENCE");
    out.Printf("GRID %d (%s)\n", type, GetGridTypeName(type).c_str());
    out.Printf("%s %s %d (%s)\n", "LEN", length.GetText().c_str(), unit, length.GetUnitLongName().c_str());
    out.Printf("ORIGIN %s %s %s %s\n", scaler.frame[0].GetXText().c_str(), scaler.frame[0].GetYText().c_str(),
               x.c_str(), y.c_str());
    out.Printf("X-AXIS %s %s\n", scaler.frame[1].GetXText().c_str(), scaler.frame[1].GetYText().c_str());
    out.Printf("Y-AXIS %s %s\n", scaler.frame[2].GetXText().c_str(), scaler.frame[2].GetYText().c_str());
    out.Printf("FEET %d\n", feet ? 1 : 0);
    out.Printf("ZONE %d %d\n", scaler.zone, scaler.southern ? 1 : 0);
    out.Printf("DATUM %d (%s)\n", scaler.datum, GetDatumName(scaler.datum, false).c_str());
    if (type == GridBNG)
        out.Printf("SQUARE %s\n",
                   std::string(scaler.origin.square, strnlen(scaler.origin.square, 2)).c_str());
    out.Printf("METHOD %d\n", scaler.fitted ? 1 : 0);
    out.Printf("%s %d\n", "EQU DEGREE:", scaler.degree);
    for (const TCalPoint& point : scaler.fit.points) {
        TGridPos grid = point.second;
        grid.gridType = type;
        grid.Format(x, y, scaler.datum);
        out.Printf("%s %s %s %s %s\n", "CAL:", point.first.GetXText().c_str(), point.first.GetYText().c_str(),
                   x.c_str(), y.c_str());
    }
    out.Printf("\n");
    if (scaler.picturePath.empty()) return;
    out.Printf("%s\n", "#BITMAP");
    out.Printf("%s\n",
               platform::OneLineField(qorUtil::MakeRelativePath(out.FileName, scaler.picturePath)).c_str());
    out.Printf("\n");
}

namespace {

// The block as ReadScalerSection reads it; a missing block is the failure, with
// strid::ScaleKeysMissing's text, left to the caller to show.
platform::TOutcome ReadBlockOrFail(TScaler& scaler, TtxtFile& in, bool& feet, int& version) {
    version = DocumentVersion;
    if (in.FindSection("#VERSION", true)) {
        if (in.ReadDataLine()) ScanInt(in.Line, version);
    } else {
        qorUtil::ShowMessageFmt(LoadStr(strid::VersionKeyMissing).c_str(), "#VERSION", in.FileName.c_str(),
                                DocumentVersion);
    }
    bool found = version >= 24 && in.FindSection("#REFERENCE", true);
    if (!found) found = in.FindSection("#SCALE", true);
    const bool whole = !found || ReadBlock(scaler, in, feet, version);
    ReadPicturePath(scaler, in);
    // What was read stays; the file's damage is said by the reader of the whole file.
    if (!whole) in.MarkDamaged(calFile::CutText(in.FileName));
    if (found) return {};
    return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::ScaleKeysMissing).c_str(),
                                                        "#REFERENCE", "#SCALE", in.FileName.c_str()));
}

} // namespace

bool ReadScalerSection(TScaler& scaler, TtxtFile& in, bool& feet, int& version) {
    const platform::TOutcome outcome = ReadBlockOrFail(scaler, in, feet, version);
    if (!outcome) qorUtil::ShowMessageFmt("%s", outcome.Message().c_str());
    return outcome.Ok();
}

platform::TOutcome ReadDocumentCalibration(TScaler& scaler, const std::string& fileName) {
    TtxtFile file;
    if (platform::TOutcome opened = calFile::OpenToRead(file, fileName); !opened) return opened;
    bool feet = false;
    int version = 0;
    if (platform::TOutcome read = ReadBlockOrFail(scaler, file, feet, version); !read) return read;
    return file.Damage();
}
