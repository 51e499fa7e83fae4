#include "output/road_book_pictures.h"

#include "foundation/c_format.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "foundation/write_permit.h"
#include "foundation/xml_writer.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/write_target.h"
#include "route/waypoint.h"

#include <QImage>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kThumbnailBox = 100;

// The file's modification time; the minimum for a file that does not exist.
fs::file_time_type FileTime(const std::string& file) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(fs::u8path(file), error);
    return error ? fs::file_time_type::min() : time;
}

bool FileExists(const std::string& file) {
    std::error_code error;
    return fs::is_regular_file(fs::u8path(file), error);
}

// The copy keeps the picture's time, so that the next export sees it
// unchanged (given once in place: the temporary file stays young, so that no
// other export takes it for a leftover). Failures are not reported: the cell
// still refers to the copy. False when the user keeps the file of that name.
bool CopyPicture(const std::string& source, const std::string& target, TSideFiles& sideFiles) {
    std::string bytes;
    if (platform::ReadRegularFile(source, platform::MemoryForOneFile(), bytes) != platform::TFileStatus::Ok)
        return true;
    const std::string temp = sideFiles.TempFor(target);
    if (temp.empty()) return !sideFiles.Declined(target);
    // The export's own temporary file, meant by its name.
    if (!platform::WriteFileAtomically(temp, bytes, platform::TNameOrigin::User)) return true;
    sideFiles.KeepTime(target, FileTime(source));
    return true;
}

// The thumbnail's loading progress as "Thumbnail <name> creation N%...".
class TThumbnailProgress : public platform::TProgress {
public:
    TThumbnailProgress(const TRoadBookStatus& status, std::string name)
        : status_(status), name_(std::move(name)) {}
    void Report(std::int64_t done, std::int64_t total) override {
        if (!status_ || total <= 0) return;
        status_(qorUtil::FormatC("%s %s creation %d%%...", LoadStr(strid::RoadbookThumbnail).c_str(),
                                 name_.c_str(), static_cast<int>(done * 100 / total)));
    }

private:
    const TRoadBookStatus& status_;
    std::string name_;
};

// False when the user keeps the file of the thumbnail's name.
bool MakeThumbnail(const std::string& picture, const std::string& thumbnail, int width, int height,
                   TSideFiles& sideFiles, const TRoadBookStatus& status) {
    const std::string temp = sideFiles.TempFor(thumbnail);
    if (temp.empty()) return !sideFiles.Declined(thumbnail);
    TThumbnailProgress progress(status, qorUtil::FileNamePart(thumbnail));
    platform::TResult<QImage> loaded = LoadPictureFile(picture, progress);
    if (!loaded) return true;
    const QImage small =
        loaded.Value().scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The export's own temporary file, meant by its name.
    (void)SavePictureFile(small, temp, platform::TNameOrigin::User);
    return true;
}

// The suffix of a side file's temporary name: its extension, with its dot.
std::string TempSuffix(const std::string& target) {
    const std::string extension = qorUtil::GetExtension(qorUtil::FileNamePart(target));
    return extension.empty() ? std::string() : "." + extension;
}

} // namespace

namespace roadBook {

std::string LineBreaksToHtml(std::string_view text) {
    std::string broken;
    broken.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            broken += "<br>\n";
        } else {
            broken += text[i];
        }
    }
    // A "<br>" the user typed is a line break too.
    return EscapeHtmlText(broken);
}

std::string NonBreakingSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c == ' ')
            out += "\u00A0";
        else
            out += c;
    return out;
}

bool MapPictureSize(int extentWidth, int extentHeight, int& width, int& height) {
    extentWidth = std::max(extentWidth, 0);
    extentHeight = std::max(extentHeight, 0);
    if (extentWidth == 0 && extentHeight == 0) return false;
    // A route without breadth (one point, a meridian or a parallel) is framed square.
    if (extentWidth == 0) extentWidth = extentHeight;
    if (extentHeight == 0) extentHeight = extentWidth;
    width = std::min(extentWidth, 640);
    height = static_cast<int>(static_cast<double>(extentHeight) / extentWidth * width);
    if (height > 600) {
        height = 600;
        width = static_cast<int>(static_cast<double>(extentWidth) / extentHeight * 600);
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    return true;
}

bool FitPictureSize(int pictureWidth, int pictureHeight, int box, int& width, int& height) {
    width = height = box;
    pictureHeight = std::abs(pictureHeight); // a BMP stored top-down
    if (pictureHeight == 0) return false;
    if (pictureWidth <= box && pictureHeight <= box) {
        width = pictureWidth;
        height = pictureHeight;
        return false;
    }
    const double ratio = static_cast<double>(pictureWidth) / pictureHeight;
    width = box;
    height = static_cast<int>(box / ratio);
    if (height > box) {
        height = box;
        width = static_cast<int>(box * ratio);
    }
    return true;
}

bool IsWebPicture(std::string_view picture) {
    return qorUtil::IsWebAddress(picture);
}

void TCopyNames::Refuse(const std::string& sourcePath) {
    const auto known = bySource_.find(sourcePath);
    if (known == bySource_.end()) return;
    byName_[known->second] = std::string(); // taken by the user's own file
    bySource_.erase(known);
}

std::string TCopyNames::NameFor(const std::string& sourcePath) {
    if (auto known = bySource_.find(sourcePath); known != bySource_.end()) return known->second;
    const std::string name = qorUtil::FileNamePart(sourcePath);
    std::string unique = name;
    const std::string extension = qorUtil::GetExtension(name);
    const std::string stem = extension.empty() ? name : qorUtil::RemoveExtension(name);
    for (int n = 2; byName_.count(unique); ++n)
        unique = stem + "_" + std::to_string(n) + (extension.empty() ? "" : "." + extension);
    byName_[unique] = sourcePath;
    bySource_[sourcePath] = unique;
    return unique;
}

} // namespace roadBook

TSideFiles::~TSideFiles() {
    for (const TPending& file : files_)
        ::unlink(file.temp.c_str());
}

std::string TSideFiles::TempFor(const std::string& target) {
    if (!refusal_.Ok()) return {};
    // Decided before anything is written: a name the program derived is asked
    // about when a file is there, and never replaces one the program holds open.
    if (platform::TOutcome permitted = MayWrite(target, platform::TNameOrigin::Derived); !permitted) {
        if (permitted.WasCancelled())
            declined_.push_back(target);
        else
            refusal_ = permitted;
        return {};
    }
    // A link among the side files is written where it leads, and stays.
    const std::string destination = platform::SaveTargetOf(target);
    if (destination.empty()) return {};
    // The writers replace the file under this name: the lock ends with it, and
    // its age keeps other saves from taking it for a leftover meanwhile.
    const platform::TSaveTemp temp = platform::CreateSaveTemp(destination, TempSuffix(target));
    if (temp.fd < 0) return {};
    ::close(temp.fd);
    files_.push_back({temp.name, target, destination});
    return temp.name;
}

std::string TSideFiles::PendingFor(const std::string& target) const {
    for (const TPending& file : files_)
        if (file.target == target) return file.temp;
    return {};
}

void TSideFiles::KeepTime(const std::string& target, fs::file_time_type time) {
    for (TPending& file : files_)
        if (file.target == target) file.time = time;
}

bool TSideFiles::Declined(const std::string& target) const {
    return std::find(declined_.begin(), declined_.end(), target) != declined_.end();
}

bool TSideFiles::PutInPlace() {
    bool ok = true;
    for (auto it = files_.begin(); it != files_.end();) {
        if (std::rename(it->temp.c_str(), it->destination.c_str()) != 0) {
            ok = false;
            ++it;
            continue;
        }
        if (it->time != fs::file_time_type::min()) {
            std::error_code error;
            fs::last_write_time(fs::u8path(it->destination), it->time, error);
        }
        platform::RemoveSaveLeftovers(it->destination, TempSuffix(it->target));
        it = files_.erase(it);
    }
    return ok;
}

bool PictureLinkFor(const std::string& picture, const std::string& folder, roadBook::TCopyNames& copies,
                    TSideFiles& sideFiles, const TRoadBookStatus& status, TPictureLink& link) {
    if (roadBook::IsWebPicture(picture)) {
        link.href = link.thumbnail = picture;
        link.width = kThumbnailBox;
        link.height = 0;
        return true;
    }
    if (!FileExists(picture)) return false;
    // Only a picture is copied beside the page: any other file (a system file
    // named by a hostile document) is left where it is.
    int pictureWidth = 0;
    int pictureHeight = 0;
    GetPictureSize(picture, pictureWidth, pictureHeight);
    if (pictureWidth <= 0 || pictureHeight == 0) return false;
    // A file of the copy's name that the user keeps gives the copy another name:
    // the page links only pictures this export wrote or would reuse.
    std::string name = copies.NameFor(picture);
    std::string target = folder + name;
    bool changed = FileTime(picture) != FileTime(target);
    while (changed && sideFiles.PendingFor(target).empty() && !CopyPicture(picture, target, sideFiles)) {
        copies.Refuse(picture);
        name = copies.NameFor(picture);
        target = folder + name;
        changed = FileTime(picture) != FileTime(target);
    }
    link.href = link.thumbnail = name;
    if (roadBook::FitPictureSize(pictureWidth, pictureHeight, kThumbnailBox, link.width, link.height)) {
        const std::string thumbnail = qorUtil::RemoveExtension(target) + "_small.jpg";
        bool made = !sideFiles.Declined(thumbnail);
        if (made && (changed || !FileExists(thumbnail)) && sideFiles.PendingFor(thumbnail).empty())
            made = MakeThumbnail(picture, thumbnail, link.width, link.height, sideFiles, status);
        // The user's own file of that name stays: the copy stands for its thumbnail.
        if (made) link.thumbnail = qorUtil::FileNamePart(thumbnail);
    }
    return true;
}

std::string MakeSymbolPicture(const TWayPoint& point, const std::string& folder) {
    const std::string name = qorUtil::FormatC("symbol_%d.gif", static_cast<int>(point.Symbol));
    const std::string file = folder + name;
    if (!FileExists(file)) {
        QImage symbol;
        if (point.GetSymbolBitmap(symbol))
            (void)SavePictureFile(symbol, file, platform::TNameOrigin::Derived);
    }
    return name;
}
