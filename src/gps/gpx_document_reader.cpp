// A GPX document written by the program read back into the document: the
// route with its sections, the balises, the releves, the trips and external
// balise sets linked from the metadata, and the calibration.
#include "calibration/scaler.h"
#include "calibration/stored_degree.h"
#include "foundation/number_scan.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "gps/files/gps_dates.h"
#include "gps/files/gps_xml.h"
#include "gps/files/gpx_calibration.h"
#include "gps/files/gpx_file.h"
#include "gps/files/gpx_values.h"
#include "gps/gpx_document.h"
#include "platform/file_folder.h"
#include "route/document_read_guard.h"
#include "route/route.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

enum class TParsed { Read, NotOwn, Stopped };

std::string Lower(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

// Walks the text's elements with a record of the open ones (names in lower
// case); start and end are called with that record, the element itself last
// at a start and already removed at an end. False from start stops the walk.
template <class Start, class End>
void Walk(TXmlScan& scan, Start&& start, End&& end, platform::TProgress& progress = platform::NoProgress()) {
    std::vector<std::string> open;
    while (scan.Next(progress)) {
        if (scan.IsStart()) {
            open.push_back(Lower(scan.Name()));
            if (!start(open)) return;
        } else if (scan.IsEnd() && !open.empty()) {
            const std::string name = open.back();
            open.pop_back();
            if (!end(name, open)) return;
        }
    }
}

// A label offset in pixels, held to what the point keeps.
std::int16_t LabelOffset(double v) {
    return static_cast<std::int16_t>(std::clamp(ToPixel(v), -32768, 32767));
}

std::string Parent(const std::vector<std::string>& open) {
    return open.size() >= 2 ? open[open.size() - 2] : std::string();
}

bool IsOwnDocument(TXmlScan& scan) {
    bool own = false;
    bool first = true;
    Walk(
        scan,
        [&](const std::vector<std::string>& open) {
            if (first && open.back() != "gpx") return false;
            first = false;
            // The metadata comes first: a file without it is no document of
            // the program's, and is not read to its end to learn that.
            if (open.size() == 2 && open.back() != "metadata") return false;
            if (open.back() == "desc" && Parent(open) == "metadata")
                own = QString::fromStdString(scan.ReadText())
                          .compare(QString::fromStdString(GPXOwnDescription()), Qt::CaseInsensitive) == 0;
            return !own;
        },
        [](const std::string& name, const std::vector<std::string>&) { return name != "metadata"; });
    return own;
}

struct TReading {
    TReading(TRoute& document, TXmlScan& scanner, std::string base, platform::TProgress& progress)
        : doc(document), scan(scanner), baseFile(std::move(base)), progress(progress) {}

    TRoute& doc;
    TXmlScan& scan;
    std::string baseFile;          // link hrefs are relative to its folder
    platform::TProgress& progress; // the linked files report their own reading
    TWayPoint* current = nullptr;
    TWayPoint pendingPoint;
    TReleve pendingReleve;
    bool releveFlag = false;
    bool sectionStart = true;
    bool insideMetadata = false;
    std::string lastLink;
    bool needsGpsOrigin = false;
    bool named = false; // the route's name was read
    struct TLinkedFile {
        bool trip = false;
        std::string path;
        std::map<std::string, std::string> pairs;
    };
    std::vector<TLinkedFile> linked;

    TWayPoint NewPoint() const {
        TWayPoint point;
        TSemicircle gps;
        LatLonToSemicircle(gps, ReadGPXCoordinate(scan.Attribute("lat"), 90.0),
                           ReadGPXCoordinate(scan.Attribute("lon"), 180.0), DatumWGS84);
        point.Pos.SetSemicircle(gps, doc.Scaler);
        point.Interp = true;
        return point;
    }

    void MetadataLink(const std::string& text) {
        TLinkedFile link;
        const std::string word = ParseKeyValueText(text, link.pairs);
        // A trip's own trips and balise files are not read, as in the document
        // file: a document linking itself as a trip would be read without end.
        if (doc.IsTrip && (word == "trip" || word == "baliseset")) return;
        if (word == "trip" || word == "baliseset") {
            link.trip = word == "trip";
            link.path = lastLink;
            linked.push_back(std::move(link));
        } else if (word == "map") {
            doc.Scaler.picturePath = lastLink;
        }
    }

    // The trips and balise sets the metadata links, each read once, in their
    // order, onto the calibration that follows the links in the metadata.
    // A Stop ends them.
    void ReadLinkedFiles() {
        for (TLinkedFile& link : linked) {
            if (link.trip) {
                if (doc.AddTrip(link.path, progress)) {
                    doc.Trips.back().SetColor(ParseGPXColor(link.pairs["color"]));
                    doc.Trips.back().NamesVisible = ParseGPXBool(link.pairs["names_visible"]);
                }
            } else if (TBaliseSet* set = doc.AddBaliseSet(link.path, progress)) {
                set->Visible = ParseGPXBool(link.pairs["visible"]);
                set->NamesVisible = ParseGPXBool(link.pairs["names_visible"]);
            }
            if (progress.Cancelled()) return;
        }
    }

    void Start(const std::vector<std::string>& open) {
        const std::string& e = open.back();
        const std::string parent = Parent(open);
        if (e == "metadata") {
            insideMetadata = true;
        } else if (e == "vmr:textoffset") {
            if (!current) return;
            double v = 0.0;
            if (ScanDouble(scan.Attribute("x"), v)) current->LabelDx = LabelOffset(v);
            if (ScanDouble(scan.Attribute("y"), v)) current->LabelDy = LabelOffset(v);
        } else if (e == "vmr:altitude") {
            // The altitude that ele cannot give back (an interpolated point's, feet).
            double v = 0.0;
            if (current && ScanDouble(scan.Attribute("value"), v) && std::isfinite(v))
                current->Altitude.Set(static_cast<float>(v), scan.Attribute("unit") == "ft");
        } else if (e == "vmr:symbol") {
            std::int64_t v = 0;
            if (current && ScanInteger(scan.Attribute("value"), v) && v >= std::numeric_limits<int>::min() &&
                v <= std::numeric_limits<int>::max())
                current->Symbol = static_cast<int>(v);
        } else if (e == "vmr:color") {
            if (current) current->Color = ParseGPXColor(scan.Attribute("value"));
        } else if (e == "vmr:native_xy") {
            if (!current) return;
            double v = 0.0;
            if (ScanDouble(scan.Attribute("x"), v) && std::isfinite(v)) current->Pos.x = v;
            if (ScanDouble(scan.Attribute("y"), v) && std::isfinite(v)) current->Pos.y = v;
            current->Pos.ClearCache();
        } else if (e == "name") {
            const std::string text = scan.ReadText();
            if (parent == "trk") {
                doc.Name = text;
                named = true;
            } else if (current)
                current->Name = text;
            else if (parent == "rte")
                pendingReleve.SetLabel(text);
        } else if (e == "cmt") {
            const std::string text = scan.ReadText();
            if (current)
                current->Notes = text;
            else if (parent == "rte")
                pendingReleve.SetComment(text);
        } else if (e == "desc") {
            const std::string text = scan.ReadText();
            if (parent == "rte")
                pendingReleve.SetDate(ParseXmlTime(text));
            else if (parent == "trk")
                doc.Notes = text;
        } else if (e == "time") {
            const std::string text = scan.ReadText();
            if (current) current->Date = ParseXmlTime(text);
        } else if (e == "type") {
            const std::string text = scan.ReadText();
            if (parent == "rte") releveFlag = text == "releve";
        } else if (e == "link") {
            lastLink = ExpandLinkHref(scan.Attribute("href"), baseFile);
            if (current) current->Picture = lastLink;
        } else if (e == "sym") {
            const std::string text = scan.ReadText();
            if (current) current->Symbol = SymbolNameToCode(text);
        } else if (e == "text") {
            const std::string text = scan.ReadText();
            if (parent == "link" && insideMetadata) MetadataLink(text);
        } else if (e == "wpt") {
            current = doc.BaliseSets.front().AddPoint(NewPoint(), doc.Scaler);
        } else if (e == "rtept") {
            pendingReleve.AddPoint(NewPoint(), doc.Scaler);
            current = pendingReleve.GetLastPoint();
        } else if (e == "trkseg") {
            sectionStart = true;
        } else if (e == "trkpt") {
            pendingPoint = NewPoint();
            pendingPoint.SectionStart = sectionStart;
            sectionStart = false;
            current = &pendingPoint;
        } else if (e == "ele") {
            const std::string text = scan.ReadText();
            if (!current) return;
            double metres = 0.0;
            if (!ReadGPXElevation(text, metres)) metres = 0.0;
            current->Altitude.Set(static_cast<float>(metres), false);
            current->Interp = false;
        } else {
            ReadGPXCalibrationElement(scan, parent, doc.Scaler, needsGpsOrigin);
        }
    }

    // False when reading ends here.
    bool End(const std::string& e, bool calibrationOnly) {
        if (e == "metadata") {
            insideMetadata = false;
            return !calibrationOnly;
        }
        if (e == "rte") {
            if (releveFlag) {
                doc.AddReleve(pendingReleve);
                releveFlag = false;
                pendingReleve.Points.clear();
            }
        } else if (e == "wpt" || e == "rtept") {
            current = nullptr;
        } else if (e == "trkpt") {
            doc.Points.push_back(pendingPoint);
            current = nullptr;
        }
        return true;
    }
};

void Finish(TReading& r, const std::string& baseFile) {
    TRoute& doc = r.doc;
    if (r.needsGpsOrigin) doc.ComputeGpsOrigin();
    doc.Scaler.Recalculate();
    doc.RecalcScreen();
    doc.ComputeDistances();
    if (!doc.Points.empty()) doc.SetCurrent(doc.Points.begin());
    {
        // Held while the companions are read: a companion named twice, or named
        // by another companion, is said once; this document named as a balise
        // set of its own is refused, as in the document file.
        const TDocumentReadGuard guard(baseFile);
        r.ReadLinkedFiles();
    }
    doc.Modified = false;
}

// A damaged document keeps what came before the fault; the message says so
// (source: the file, or the clipboard's text). The file is read into a document
// of its own, which the given one takes only once it is read: a Stop leaves the
// document as it was.
TParsed Parse(TRoute& document, TXmlScan& scan, const std::string& baseFile, const std::string& source,
              bool calibrationOnly, bool nameFromFile, platform::TProgress& progress) {
    if (!IsOwnDocument(scan)) return TParsed::NotOwn;
    scan.Restart();
    TRoute read;
    read.IsTrip = document.IsTrip;
    read.Scaler.zoom = document.Scaler.zoom;
    TReading r(read, scan, baseFile, progress);
    bool stopped = false;
    Walk(
        scan,
        [&](const std::vector<std::string>& elements) {
            r.Start(elements);
            return true;
        },
        [&](const std::string& name, const std::vector<std::string>&) {
            stopped = !r.End(name, calibrationOnly);
            return !stopped;
        },
        progress);
    if (scan.Cancelled()) return TParsed::Stopped;
    if (scan.Failed()) qorUtil::ShowMessageFmt("%s", scan.DamageMessage(source).c_str());
    if (const std::string note = LimitStoredDegree(read.Scaler, source); !note.empty())
        qorUtil::ShowMessageFmt("%s", note.c_str());
    if (!stopped) Finish(r, baseFile);
    if (progress.Cancelled()) return TParsed::Stopped;
    // A document without route points has no route name: it takes the file's, as
    // the document file gives it (a text from the clipboard has no file).
    if (!r.named && nameFromFile) read.Name = qorUtil::WithoutFileExtension(platform::NamePartOf(baseFile));
    // The list keeps its elements where they are when it changes hands.
    const auto current = read.Current;
    const bool hasCurrent = current != read.Points.end();
    document.Reset();
    document.AdoptDocument(std::move(read));
    document.Current = hasCurrent ? current : document.Points.end();
    document.Modified = false;
    return TParsed::Read;
}

} // namespace

bool LooksLikeGPX(const std::string& text) {
    const std::string trimmed = qorUtil::Trimmed(text);
    return QString::fromStdString(trimmed.substr(0, 5))
                   .compare(QStringLiteral("<?xml"), Qt::CaseInsensitive) == 0 &&
           trimmed.find("<gpx") != std::string::npos;
}

bool IsOwnGPXDocument(const std::string& text) {
    TXmlScan scan;
    scan.OpenText(text);
    return IsOwnDocument(scan);
}

bool ParseGPXDocument(TRoute& document, const std::string& text, const std::string& baseFolder,
                      bool calibrationOnly) {
    const std::string folder = baseFolder.empty() || baseFolder.back() == '/' ? baseFolder : baseFolder + "/";
    TXmlScan scan;
    scan.OpenText(text);
    return Parse(document, scan, folder + "clipboard.gpx", LoadStr(strid::ClipboardText), calibrationOnly,
                 false, platform::NoProgress()) == TParsed::Read;
}

platform::TOutcome ReadGPXDocument(TRoute& document, const std::string& fileName, bool calibrationOnly,
                                   platform::TProgress& progress) {
    TXmlScan scan;
    if (const platform::TOutcome opened = scan.Open(fileName, false, progress); !opened)
        return opened.WasCancelled() ? opened : platform::TOutcome::Failure("");
    switch (Parse(document, scan, fileName, fileName, calibrationOnly, true, progress)) {
    case TParsed::Read:
        document.FileName = fileName;
        return {};
    case TParsed::Stopped:
        return platform::TOutcome::Cancelled();
    case TParsed::NotOwn:
        break;
    }
    return platform::TOutcome::Failure("");
}

std::uint32_t ParseGPXColor(const std::string& text) {
    if (text.empty() ||
        QString::fromStdString(text).compare(QStringLiteral("default"), Qt::CaseInsensitive) == 0)
        return 0;
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    std::sscanf(text.c_str(), "#%02X%02X%02X", &red, &green, &blue);
    return (blue & 0xFF) << 16 | (green & 0xFF) << 8 | (red & 0xFF);
}

bool ParseGPXBool(const std::string& text) {
    if (text.empty()) return false;
    const QString t = QString::fromStdString(text).toLower();
    if (t == "true" || t == "yes" || t == "on") return true;
    std::int64_t v = 0;
    return ScanInteger(text, v) && v != 0;
}

std::string ParseKeyValueText(const std::string& text, std::map<std::string, std::string>& pairs) {
    pairs.clear();
    const QStringList pieces = QString::fromStdString(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return {};
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QStringList parts = pieces[i].split(QLatin1Char('='));
        if (parts.size() >= 2) pairs[parts[0].toStdString()] = parts[1].toStdString();
    }
    return pieces[0].toStdString();
}
