// The Magellan receiver on its USB drive: identification, track logs, points of
// interest and routes as files of Magellan sentences. The unit's files are in
// Windows-1252, whose bytes the sentences' checksums count: never turned to
// UTF-8 whatever their lines' bytes, and read in it.
#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/number_format.h"
#include "foundation/number_scan.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "gps/gps_magellan.h"
#include "gps/magellan_route_legs.h"
#include "gps/mgn_message.h"
#include "gps/receiver_shared.h"
#include "platform/ui_provider.h"

#include <QString>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// An empty folder stays empty and gets no slash; /media/unit becomes /media/unit/, so that callers
// can append names directly.
std::string WithSlash(const std::string& setting) {
    std::string folder = qorUtil::FolderNamedBySetting(setting);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Key and value of a "key=value" line cut at every "="; false without a value.
bool KeyValue(const std::string& line, std::string& key, std::string& value) {
    // In a=b=c the first sign is at 1 and the next at 3, so the value is the 3 - 1 - 1 = 1
    // character between them, b. For "ID=" the result is false, yet key and value have been
    // overwritten.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = line.substr(0, eq);
    const std::size_t next = line.find('=', eq + 1);
    value = line.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
    return !value.empty();
}

// A folder name read from the unit names one folder at the drive's root, nothing else.
bool IsPlainName(const std::string& name) {
    // GetUnitFolder joins the name to the drive's root, so a separator of either kind or a dot
    // name would lead to some other folder.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// A track name as a file name of the drive: no folder separators, no characters
// that FAT refuses, never empty.
std::string SafeFileName(const std::string& name) {
    std::string out;
    for (char c : qorUtil::Trimmed(name)) {
        // Where char is signed, bytes from 128 up are negative and would pass for control
        // characters; the cast keeps accented letters whole. As an example, a/b:c becomes a_b_c.
        const unsigned char u = static_cast<unsigned char>(c);
        out += (u < 32 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) ? '_' : c;
    }
    // Different names can end up the same: two unnamed tracks both give Track, just as a/b and a:b
    // both give a_b. WriteTrackLogFiles then finds the earlier file and asks.
    if (out.empty() || out == "." || out == "..") out = "Track";
    return out;
}

// The files of a folder in name order (plain files and anything else but "." and "..").
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    // The directory iterator promises no order. Names are compared byte by byte, so 10.log comes
    // before 9.log and B before a.
    std::sort(names.begin(), names.end());
    return names;
}

std::string SentenceLine(const TMGNMessage& message) {
    std::string line;
    message.BuildSentence(line);
    // Trimmed because the callers add the newline themselves; a line end left here would put blank
    // lines in the file.
    return qorUtil::Trimmed(line);
}

} // namespace

std::string TGPSMagellan::GetTransferFolder() const {
    return WithSlash(usbDrive) + "USBTRANS/";
}

// Looks the English name up in the unit's LANGUAGE.DAT: a line TrackLogs=Pistes gives the folder
// Pistes at the drive's root, beside the transfer folder and not inside it. Without the file or a
// matching line the English name is used. The file is read again at each call.
std::string TGPSMagellan::GetUnitFolder(const std::string& englishName) const {
    std::string folder = englishName;
    TtxtFile file;
    file.FixedCp1252 = true; // the unit's code page
    if (file.OpenRead(GetTransferFolder() + "LANGUAGE.DAT")) {
        std::string key, value;
        const QString wanted = QString::fromStdString(englishName);
        while (file.ReadDataLine()) {
            if (!KeyValue(file.Line, key, value)) continue;
            if (QString::fromStdString(key).compare(wanted, Qt::CaseInsensitive) != 0) continue;
            // The first matching line that has a value ends the search even if its name is
            // refused; the English name then stays.
            if (IsPlainName(value)) folder = value;
            break;
        }
    }
    return WithSlash(usbDrive) + folder + "/";
}

bool TGPSMagellan::RequireFolder(const std::string& folder, std::string& failure) {
    if (fs::is_directory(folder)) return true;
    // The text is both shown and handed back, so callers return it as their failure without
    // calling Error again.
    failure = qorUtil::FormatC(LoadStr(strid::FolderDoesNotExist).c_str(), folder.c_str());
    Error(failure);
    return false;
}

// The folder must end with a slash, since file names are appended to it, and countText must name a
// format that takes one integer. An empty folder is a success, with noneText in the list.
platform::TOutcome
TGPSMagellan::LoadUnitFiles(const std::string& folder, int noneText, int countText,
                            const std::function<void(const std::string&, const TGPSFile&)>& take) {
    Item("");
    std::string failure;
    if (!RequireFolder(folder, failure)) return platform::TOutcome::Failure(failure);
    Item(folder);
    const std::vector<std::string> names = FolderEntries(folder);
    if (names.empty()) {
        Item(LoadStr(noneText));
        return {};
    }
    Item(qorUtil::FormatC(LoadStr(countText).c_str(), static_cast<int>(names.size())));
    TScaler scaler;
    // One scaler serves all the files of the folder and is reset once, before the first of them.
    scaler.Reset();
    for (const std::string& name : names) {
        TGPSFile data;
        // A file no reader takes shows why in the list and adds nothing.
        if (const platform::TOutcome read = data.Load(folder + name, true, &scaler, true); !read)
            Item(read.Message());
        // Reached after a failed load too, so take must cope with data that holds no tracks or
        // waypoints.
        take(name, data);
    }
    return {};
}

// Reads the same three facts as the serial query, from key=value lines in any order. Keys are
// compared in lower case, and when a key comes twice the later line wins.
bool TGPSMagellan::DriveProductData(int& productId, std::string& version, std::string& description) {
    const std::string path = GetTransferFolder() + "Unit_ID.dat";
    TtxtFile file;
    file.FixedCp1252 = true; // the unit's code page
    if (!file.OpenRead(path)) {
        Error(LoadStr(strid::FileDoesNotExist) + " : " + path);
        return false;
    }
    productId = 0;
    std::string key, value;
    while (file.ReadDataLine()) {
        if (!KeyValue(file.Line, key, value)) continue;
        const std::string lower = QString::fromStdString(key).toLower().toStdString();
        if (lower == "model") description = value;
        if (lower == "sw version") version = value;
        std::int64_t id = 0;
        // An id that does not scan as a number counts as 0, the same as a file without an id line.
        if (lower == "id") productId = ScanInteger(value, id) ? static_cast<int>(id) : 0;
    }
    Status(path + " OK");
    // The result rests on the description alone: a missing id or version does not fail the
    // identification.
    return !description.empty();
}

// A file gives at most one track, so three logs can give three tracks, where the serial getLog
// gathers all points into one.
platform::TOutcome TGPSMagellan::ReadTrackLogFiles(std::vector<TGPSTrack>& tracks) {
    tracks.clear();
    return LoadUnitFiles(GetTrackLogFolder(), strid::NoTrackLogInGps, strid::TrackLogCount,
                         [&](const std::string& name, const TGPSFile& data) {
                             // A file that gives no track adds none.
                             const std::size_t count =
                                 data.tracks.empty() ? 0 : data.tracks.front().points.size();
                             // The first track stands for the whole file; the point count in the
                             // status line is taken from it as well, and is 0 when there is none.
                             if (!data.tracks.empty()) tracks.push_back(data.tracks.front());
                             Item(qorUtil::FormatC("%s : %d log point%s", name.c_str(),
                                                   static_cast<int>(count), Plural(count)));
                         });
}

platform::TOutcome TGPSMagellan::ReadPOIFiles(std::vector<TGPSWayPoint>& waypoints) {
    // The list is emptied once and then filled from all the files in name order; a waypoint
    // present in two files appears twice.
    waypoints.clear();
    return LoadUnitFiles(GetPOIFolder(), strid::NoPoiFileInGps, strid::PoiFileCount,
                         [&](const std::string& name, const TGPSFile& data) {
                             Item(qorUtil::FormatC("%s : %d waypoint%s", name.c_str(),
                                                   static_cast<int>(data.waypoints.size()),
                                                   Plural(data.waypoints.size())));
                             for (const TGPSWayPoint& w : data.waypoints) {
                                 Item(FormatGPSWayPoint(w));
                                 waypoints.push_back(w);
                             }
                         });
}

// Writes one file per track. A track that cannot be written does not stop those after it, and a
// replacement the user refuses is skipped without counting as a failure.
platform::TOutcome TGPSMagellan::WriteTrackLogFiles(const std::vector<TGPSTrack>& tracks) {
    Item("");
    const std::string folder = GetTrackLogFolder();
    std::string failure;
    if (!RequireFolder(folder, failure)) return platform::TOutcome::Failure(failure);
    Item(folder);
    platform::TOutcome result;
    for (const TGPSTrack& t : tracks) {
        // Skipped before its path is built, so an existing log of that name is left alone.
        if (t.points.empty()) continue;
        const std::string path = folder + SafeFileName(t.name) + ".log";
        // A log of the unit is replaced only when the user says so.
        if (fs::exists(path) &&
            platform::Ui().Ask(LoadStr(strid::GpsLinkCaption),
                               qorUtil::FormatC("'%s' already exists. Replace it?", path.c_str()),
                               platform::MessageIcon::Question,
                               platform::Buttons::YesNo) != platform::Answer::Yes)
            continue;
        TtxtFile file;
        file.FixedCp1252 = true; // the unit's code page
        // Asked just above: the user's word for this name.
        platform::TOutcome written = file.OpenToWrite(path, platform::TNameOrigin::User);
        if (written) {
            const int count = static_cast<int>(t.points.size());
            Item(qorUtil::FormatC("%s : %d point%s :", path.c_str(), count, Plural(t.points.size())));
            for (int i = 0; i < count; ++i) {
                TMGNMessageTrackData message;
                message.SetTrackPoint(t.points[static_cast<std::size_t>(i)]);
                file.Printf("%s\n", SentenceLine(message).c_str());
                Progress(qorUtil::Percent(i, count));
            }
            // The results of the Printf calls are not looked at; the outcome of Save decides
            // whether the track counts as written.
            written = file.Save();
        }
        if (!written) {
            const std::string text = LoadStr(strid::CommErrWrite) + " : " + path;
            Error(text);
            // Keeps the first failure: if tracks 2 and 4 fail, both are shown through Error but
            // the caller gets the text for track 2.
            if (result) result = platform::TOutcome::Failure(text);
        }
    }
    Progress(101);
    Item("Ok.");
    return result;
}

// Opening and saving are left to the caller, so that DriveSendRoutes can put its legs behind these
// lines in the same file.
void TGPSMagellan::WriteWaypointLines(const std::vector<TGPSWayPoint>& waypoints, TtxtFile& file) {
    Item(qorUtil::FormatC("%d Waypoint%s :", static_cast<int>(waypoints.size()), Plural(waypoints.size())));
    const int count = static_cast<int>(waypoints.size());
    for (int i = 0; i < count; ++i) {
        // The serial branch passes false here; the two branches must keep their own value.
        TMGNMessageWayPointData message(true);
        message.SetWayPoint(waypoints[static_cast<std::size_t>(i)]);
        file.Printf("%s\n", SentenceLine(message).c_str());
        Progress(qorUtil::Percent(i, count));
    }
    Progress(101);
    Item("Ok.");
}

platform::TOutcome TGPSMagellan::DriveSendWaypoints(const std::vector<TGPSWayPoint>& waypoints) {
    Item("");
    const std::string folder = GetPOIFolder();
    std::string failure;
    if (!RequireFolder(folder, failure)) return platform::TOutcome::Failure(failure);
    Progress(0);
    // Named after the document, so sending another document leaves this file in place. No question
    // is asked before replacing it, unlike for track logs.
    const std::string path = folder + SafeFileName(documentName) + ".upt";
    Item(path);
    TtxtFile file;
    file.FixedCp1252 = true; // the unit's code page
    // The unit's own file for this document, replaced at each send.
    platform::TOutcome written = file.OpenToWrite(path, platform::TNameOrigin::User);
    if (written) {
        WriteWaypointLines(waypoints, file);
        written = file.Save();
    }
    // A failed open and a failed save both end up below, with one text that is shown and returned.
    if (written) return {};
    const std::string text = LoadStr(strid::CommErrWrite) + " : " + path;
    Error(text);
    return platform::TOutcome::Failure(text);
}

// Waypoints and legs go into one file, the waypoints first, and nothing is written to the POI
// folder. The serial branch sends the two as separate transfers.
platform::TOutcome TGPSMagellan::DriveSendRoutes(const std::vector<TGpsRoute>& routes, int firstRouteNumber) {
    Progress(0);
    Item("");
    const std::string folder = GetRoutesFolder();
    std::string failure;
    if (!RequireFolder(folder, failure)) return platform::TOutcome::Failure(failure);
    const std::string path = folder + SafeFileName(documentName) + ".rte";
    Item(path);
    TtxtFile file;
    file.FixedCp1252 = true; // the unit's code page
    // The unit's own file for this document, replaced at each send.
    platform::TOutcome written = file.OpenToWrite(path, platform::TNameOrigin::User);
    if (written) {
        const std::vector<TGPSWayPoint> distinct = DistinctRouteWaypoints(routes);
        WriteWaypointLines(distinct, file);
        // The same routine as on the serial line, with put adding a line to the file instead of
        // sending; the true is handed on to the route sentences.
        PutRouteLegs(routes, firstRouteNumber, true, static_cast<int>(distinct.size()),
                     [&](const TMGNMessage& leg) { file.Printf("%s\n", SentenceLine(leg).c_str()); });
        // Saved once, after the legs, so a single outcome covers both parts of the file.
        written = file.Save();
    }
    if (written) return {};
    const std::string text = LoadStr(strid::CommErrWrite) + " : " + path;
    Error(text);
    return platform::TOutcome::Failure(text);
}
