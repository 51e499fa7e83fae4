#include "output/road_book_pictures.h"

#include "foundation/c_format.h"
#include "foundation/exported_files.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_paths.h"
#include "foundation/write_permit.h"
#include "foundation/xml_writer.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/text_ends.h"
#include "platform/write_target.h"
#include "route/waypoint.h"

#include <QImage>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

// The picture encoded in target's format; none when it cannot be, which ends the
// export with its reason.
std::optional<std::string> EncodeSidePicture(TStagedFiles& sideFiles, const std::string& target,
                                             const QImage& picture) {
    platform::TResult<QByteArray> encoded = EncodePicture(picture, target);
    if (!encoded) {
        sideFiles.Failed(target, encoded.Outcome());
        return std::nullopt;
    }
    return std::string(encoded.Value().constData(), static_cast<std::size_t>(encoded.Value().size()));
}

// Whether the file copy holds picture's very bytes: sizes first, then one read of each.
bool HoldsPicture(const std::string& copy, const std::string& picture, platform::TProgress& progress) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(fs::u8path(copy), error);
    if (error) return false;
    const std::uintmax_t pictureSize = fs::file_size(fs::u8path(picture), error);
    return !error && size == pictureSize && FileHoldsFile(copy, picture, progress);
}

// The copy keeps the picture's time, as a copy of it. False when the picture could not be read; a copy that
// could not be staged ends the export with its reason.
bool CopyPicture(const std::string& source, const std::string& target, TStagedFiles& sideFiles) {
    std::string bytes;
    if (platform::ReadRegularFile(source, platform::MemoryForOneFile(), bytes) != platform::TFileStatus::Ok)
        return false;
    if (sideFiles.Stage(target, platform::TNameOrigin::Derived, std::move(bytes)))
        sideFiles.KeepTime(target, FileTime(source));
    return true;
}

// The thumbnail's loading progress as "Thumbnail <name> creation N%...", and to the
// export's own progress, whose Stop ends the read.
class TThumbnailProgress : public platform::TProgress {
public:
    TThumbnailProgress(const TRoadBookStatus& status, std::string name, platform::TProgress& outer)
        : status_(status), name_(std::move(name)), outer_(outer) {}
    void Report(std::int64_t done, std::int64_t total) override {
        if (status_ && total > 0)
            status_(qorUtil::FormatC("%s %s creation %d%%...", LoadStr(strid::RoadbookThumbnail).c_str(),
                                     name_.c_str(), static_cast<int>(done * 100 / total)));
        outer_.Report(done, total);
    }
    bool Cancelled() const override { return outer_.Cancelled(); }

private:
    const TRoadBookStatus& status_;
    std::string name_;
    platform::TProgress& outer_;
};

enum class TThumbnail {
    Made,       // linked
    NotMade,    // the copy stands for it: its name holds the user's file, or it could not be written
    Unreadable, // the picture does not read whole
    Stopped,    // Stop was pressed while the picture was read
};

// ownThumbnail: the file of the thumbnail's name is one this window's exports made, untouched
// since (a thumbnail of what the picture held then), which the new one replaces.
TThumbnail MakeThumbnail(const std::string& picture, const std::string& thumbnail, int width, int height,
                         TStagedFiles& sideFiles, const TRoadBookStatus& status, platform::TProgress& outer,
                         bool ownThumbnail) {
    TThumbnailProgress progress(status, qorUtil::FileNamePart(thumbnail), outer);
    platform::TResult<QImage> loaded = LoadPictureFile(picture, progress);
    if (loaded.Outcome().WasCancelled()) return TThumbnail::Stopped;
    if (!loaded) return TThumbnail::Unreadable;
    const QImage small =
        loaded.Value().scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    platform::TResult<QByteArray> encoded = EncodePicture(small, thumbnail);
    if (!encoded) return TThumbnail::NotMade;
    const std::string_view bytes(encoded.Value().constData(),
                                 static_cast<std::size_t>(encoded.Value().size()));
    // The same thumbnail again costs nothing; another file of that name is not ours to replace.
    if (FileExists(thumbnail)) {
        if (FileHoldsBytes(thumbnail, bytes)) return TThumbnail::Made;
        if (!ownThumbnail) return TThumbnail::NotMade;
    }
    return sideFiles.Stage(thumbnail, platform::TNameOrigin::Derived, std::string(bytes))
               ? TThumbnail::Made
               : TThumbnail::NotMade;
}

// Copies and thumbnails end so: no copy takes such a name.
constexpr std::string_view kThumbnailSuffix = "_small.jpg";

// Whether name is one the road book gives its symbol pictures ("symbol_12.gif",
// "symbol_12-2.gif" where the first holds a user's file). Not "symbol_12_2.gif":
// that is the name a copy of a picture called "symbol_12.gif" takes.
bool IsSymbolName(std::string_view name) {
    constexpr std::string_view prefix = "symbol_";
    constexpr std::string_view suffix = ".gif";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    const std::string_view numbers = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto isNumber = [](std::string_view text) {
        return !text.empty() &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t blank = numbers.find('-');
    if (blank == std::string_view::npos) return isNumber(numbers);
    return isNumber(numbers.substr(0, blank)) && isNumber(numbers.substr(blank + 1));
}

} // namespace

namespace roadBook {

std::string LineBreaksToHtml(std::string_view text) {
    // A "<br>" the user typed is a line break too.
    return EscapeHtmlText(platform::ReplaceLineEnds(text, "<br>\n"));
}

namespace {

// The URL escape of every byte that escape says, as "%XX".
template <class Escaped> std::string Escape(std::string_view text, Escaped escaped) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (escaped(u)) {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

} // namespace

std::string LinkAddress(std::string_view name) {
    // In a relative address "%" starts an escape, "#" the fragment and "?" the
    // query; browsers take "\\" for "/", a ":" before any "/" ends a scheme, and
    // blanks at an address's ends are dropped. A byte of a character beyond
    // ASCII is escaped too: the page is written in Windows-1252, which has no
    // C1 control (written as a reference a browser reads as another character)
    // and no character outside it, while an escape gives the name's very bytes.
    return Escape(name, [](unsigned char c) {
        return IsControl(c) || c >= 0x80 || c == ' ' || c == '%' || c == '#' || c == '?' || c == '\\' ||
               c == ':';
    });
}

std::string WebAddress(std::string_view address) {
    // A C1 control (U+0080 to U+009F, in UTF-8 "\xC2" then 0x80 to 0x9F) is a
    // control too: the page would hold it as a blank, and the link would lead
    // elsewhere. Both its bytes are escaped, as a browser escapes it.
    std::string out;
    out.reserve(address.size());
    for (std::size_t i = 0; i < address.size(); ++i) {
        const bool c1 = address[i] == '\xC2' && i + 1 < address.size() &&
                        static_cast<unsigned char>(address[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(address[i + 1]) <= 0x9F;
        const std::size_t length = c1 ? 2 : 1;
        out += Escape(address.substr(i, length), [c1](unsigned char c) { return c1 || IsControl(c); });
        i += length - 1;
    }
    return out;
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

void TCopyNames::Reserve(const std::string& name) {
    reserved_.insert(name);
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
    const std::string extension = qorUtil::FileExtension(name);
    const std::string stem = extension.empty() ? name : qorUtil::WithoutFileExtension(name);
    const auto taken = [&](const std::string& candidate) {
        return byName_.count(candidate) || reserved_.count(candidate) ||
               candidate.ends_with(kThumbnailSuffix) || IsSymbolName(candidate);
    };
    for (int n = 2; taken(unique); ++n)
        unique = stem + "_" + std::to_string(n) + (extension.empty() ? "" : "." + extension);
    byName_[unique] = sourcePath;
    bySource_[sourcePath] = unique;
    return unique;
}

} // namespace roadBook

bool PictureLinkFor(const std::string& picture, const std::string& folder, roadBook::TCopyNames& copies,
                    TStagedFiles& sideFiles, const TRoadBookStatus& status, const TSideJudge& judge,
                    TPictureLink& link) {
    if (roadBook::IsWebPicture(picture)) {
        link.href = link.thumbnail = picture;
        link.web = true;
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
    // A file of the copy's name that does not hold the picture's very bytes is the
    // user's, or a copy another page may link: it stays, the copy takes another name,
    // and the page links only pictures this export wrote or that hold what it would.
    std::string name = copies.NameFor(picture);
    std::string target = folder + name;
    while (!sideFiles.Holds(target) && FileExists(target) && !HoldsPicture(target, picture, judge.progress)) {
        if (judge.progress.Cancelled()) {
            sideFiles.Failed(target, platform::TOutcome::Cancelled());
            return false;
        }
        copies.Refuse(picture);
        name = copies.NameFor(picture);
        target = folder + name;
    }
    const bool copying = !sideFiles.Holds(target) && !FileExists(target);
    if (copying && !CopyPicture(picture, target, sideFiles)) return false;
    link.href = link.thumbnail = name;
    if (roadBook::FitPictureSize(pictureWidth, pictureHeight, kThumbnailBox, link.width, link.height)) {
        const std::string thumbnail = qorUtil::WithoutFileExtension(target) + std::string(kThumbnailSuffix);
        TThumbnail made = TThumbnail::Made;
        // A thumbnail this window's exports made beside a copy they made, both untouched
        // since, shows what the copy holds, which is the picture: no need to read the picture
        // again. Any other is made and compared (the copy may be the user's picture itself,
        // edited in place since its thumbnail was made).
        const bool ownThumbnail = ExportedAndUntouched(thumbnail, judge.scope);
        const bool own = !copying && ExportedAndUntouched(target, judge.scope) && ownThumbnail;
        if (!own && !sideFiles.Holds(thumbnail))
            made = MakeThumbnail(picture, thumbnail, link.width, link.height, sideFiles, status,
                                 judge.progress, ownThumbnail);
        if (made == TThumbnail::Stopped) {
            sideFiles.Failed(thumbnail, platform::TOutcome::Cancelled());
            return false;
        }
        if (made == TThumbnail::Unreadable) {
            // Only a picture that reads is copied, and linked.
            if (copying) sideFiles.Drop(target);
            return false;
        }
        // The user's own file of that name stays: the copy stands for its thumbnail.
        if (made == TThumbnail::Made) link.thumbnail = qorUtil::FileNamePart(thumbnail);
    }
    return true;
}

std::string MakeSymbolPicture(const TWayPoint& point, const std::string& folder, TStagedFiles& sideFiles) {
    QImage symbol;
    if (!point.GetSymbolBitmap(symbol)) return {};
    const std::optional<std::string> encoded = EncodeSidePicture(
        sideFiles, folder + qorUtil::FormatC("symbol_%d.gif", static_cast<int>(point.Symbol)), symbol);
    if (!encoded) return {};
    const std::string& bytes = *encoded;
    // A file of the name that holds anything else is the user's, or a symbol another
    // page links as an older version of the program drew it: it stays, and the symbol
    // takes the next name.
    for (int n = 1;; ++n) {
        const std::string name =
            n == 1 ? qorUtil::FormatC("symbol_%d.gif", static_cast<int>(point.Symbol))
                   : qorUtil::FormatC("symbol_%d-%d.gif", static_cast<int>(point.Symbol), n);
        const std::string file = folder + name;
        if (sideFiles.Holds(file)) return name;
        if (!FileExists(file))
            return sideFiles.Stage(file, platform::TNameOrigin::Derived, bytes).Ok() ? name : std::string();
        if (FileHoldsBytes(file, bytes)) return name;
    }
}

bool StageSidePicture(TStagedFiles& sideFiles, const std::string& target, const QImage& picture) {
    std::optional<std::string> encoded = EncodeSidePicture(sideFiles, target, picture);
    return encoded && sideFiles.Stage(target, platform::TNameOrigin::Derived, std::move(*encoded)).Ok();
}
