/*
 * Runs one export from a file name to files in place. Export calls the virtual Write; the base
 * version picks a table entry by extension and hands that entry's writer this exporter, while
 * TDataExporter lists its own files and fills them through WriteTo. Both go through WriteFiles,
 * which writes to temporary files, asks once about replacements and then puts the files in place,
 * or decides first and writes directly when a temporary name is not to be had. wantsCorners_ and
 * corners_ carry state from Write through RenderPicture to the side file, so the picture must be
 * drawn before its side file is written.
 */
#include "output/exporter.h"

#include "foundation/c_format.h"
#include "foundation/picture_file.h"
#include "foundation/replace_decision.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_names.h"
#include "foundation/util_paths.h"
#include "foundation/write_permit.h"
#include "output/export_formats.h"
#include "output/metafile_writer.h"
#include "output/picture_size_limits.h"
#include "output/staged_files.h"
#include "platform/ui_provider.h"
#include "route/document_format.h"
#include "route/route.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>

TExporter::TExporter(TRoute* route, int width, int height) : route(route), width(width), height(height) {}

void TExporter::ReportProgress(const std::string& file) const {
    if (progressEvent && progressTextId != 0)
        progressEvent(qorUtil::FormatC(LoadStr(progressTextId).c_str(), file.c_str()));
}

namespace {

// The extensions the table writes, for a message: "bmp, jpg, ...".
std::string ExtensionList() {
    std::string list;
    for (const TExportFormat& format : exportFormats::Table()) {
        if (!list.empty()) list += ", ";
        list += format.extension;
    }
    return list;
}

} // namespace

// Write is virtual, so derived exporters get the same fallback text. A cancelled outcome passes
// through unchanged, since the user's own stop needs no explanation.
platform::TOutcome TExporter::Export(const std::string& file) {
    platform::TOutcome outcome = Write(file);
    // A failure is said with its reason: one that a writer gave none for still says what was not done.
    if (!outcome && !outcome.WasCancelled() && outcome.Message().empty())
        return platform::TOutcome::Failure(
            qorUtil::FormatC(LoadStr(strid::ExportNoReason).c_str(), file.c_str()));
    return outcome;
}

platform::TOutcome TExporter::Write(const std::string& file) {
    ReportProgress(file);
    const TExportFormat* format = exportFormats::Find(file);
    if (!format)
        return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::ExportUnknownExtension).c_str(),
                                                            file.c_str(), ExtensionList().c_str()));
    // Must be set before the format's writer runs, because RenderPicture reads it to decide
    // whether Draw is asked for corners.
    wantsCorners_ = format->sideFile;
    // An empty name means no side file, and then files and to hold one entry each.
    const std::string side = format->sideFile ? SideFileName(file) : std::string();
    std::vector<TExportFile> files{{file, platform::TNameOrigin::User}};
    if (!side.empty()) files.push_back({side, platform::TNameOrigin::Derived, SideFileStampLine(side)});
    return WriteFiles(files, [&](const std::vector<TWriteTo>& to) {
        // to has the order of files, so to[0] stands for the picture and to[1] for its side file.
        // The picture comes first because the side file may need what drawing it left behind.
        platform::TOutcome outcome = format->write(*this, to[0].path);
        // The side file is told the picture's final name, file, and not the temporary path in
        // to[0], which would no longer name the picture once it is in place.
        if (outcome && to.size() > 1) outcome = ExportSideFile(file, to[1].path, to[1].origin);
        return outcome;
    });
}

platform::TOutcome TExporter::WriteFiles(const std::vector<TExportFile>& files, const TFilesWriter& write,
                                         bool done) {
    TStagedFiles staged;
    std::vector<TWriteTo> temps;
    bool stageable = true;
    for (const TExportFile& file : files) {
        // The export's own temporary files, meant by their names.
        temps.push_back(
            {staged.TempFor(file.path, file.origin, file.stampLine), platform::TNameOrigin::User});
        // Asked after each TempFor, so a refused target ends the export before anything is
        // written.
        if (!staged.Refusal()) return staged.Refusal();
        // One empty temporary path switches the whole export to direct writing. With a picture
        // that gets a temporary file and a side file that does not, stageable goes true, then
        // false, and both are written under their own names.
        stageable = stageable && !temps.back().path.empty();
    }
    if (stageable) {
        // Writing comes before deciding so that the new content is there to compare with existing
        // files. A writer that fails returns here, before any question is asked or any target
        // replaced.
        if (platform::TOutcome outcome = write(temps); !outcome) return outcome;
        if (platform::TOutcome decided = staged.Decide({agreedFile, scope}, *progress); !decided)
            return decided;
        if (platform::TOutcome put = staged.PutInPlace(); !put) return put;
        staged.Written();
        if (done) ReportDone();
        return {};
    }
    // The folder takes no temporary file: decided without the content, then
    // written under the files' own names.
    std::vector<TReplaceTarget> targets;
    std::vector<TWriteTo> own;
    for (const TExportFile& file : files) {
        targets.emplace_back(file.path, file.origin);
        own.push_back({file.path, file.origin});
    }
    // Here the decision has to come first, because writing under the files' own names overwrites
    // what they held.
    if (platform::TOutcome decided = DecideReplacements(targets, {agreedFile, scope}, *progress); !decided)
        return decided;
    if (platform::TOutcome outcome = write(own); !outcome) return outcome;
    // Reached only after every file was written.
    TellHolders(targets);
    if (done) ReportDone();
    return {};
}

std::vector<TExporter::TExportFile> TDataExporter::Files(const std::string& file) const {
    return {{file, platform::TNameOrigin::User}};
}

// Looks up no table entry and sends no start text itself. WriteTo gets both the final name, for
// anything the content says about itself, and the places to write to.
platform::TOutcome TDataExporter::Write(const std::string& file) {
    return WriteFiles(Files(file), [&](const std::vector<TWriteTo>& to) { return WriteTo(file, to); });
}

void TExporter::ReportDone() const {
    if (progressEvent) progressEvent(LoadStr(strid::ExportDone));
}

QImage TExporter::RenderPicture() {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    // Cleared even when the image cannot be made, so corners of an earlier picture never pass for
    // those of this one.
    corners_.clear();
    if (image.isNull()) return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    Draw(painter, wantsCorners_ ? &corners_ : nullptr);
    return image;
}

platform::TResult<QImage> TExporter::Picture() {
    // The size is checked before RenderPicture allocates the image, so an oversized request gets
    // its own message instead of the general failure.
    if (const std::string refusal = PictureSizeRefusal(width, height); !refusal.empty())
        return platform::TOutcome::Failure(refusal);
    QImage image = RenderPicture();
    if (image.isNull()) return platform::TOutcome::Failure(LoadStr(strid::ExportFailed));
    return image;
}

platform::TOutcome TExporter::ExportBitmap(const std::string& file) {
    platform::TResult<QImage> picture = Picture();
    if (!picture) return picture.Outcome();
    return SavePictureFile(picture.Value(), file, platform::TNameOrigin::User);
}

platform::TOutcome TExporter::ExportMetafile(const std::string& file) {
    if (const std::string refusal = PictureSizeRefusal(width, height); !refusal.empty())
        return platform::TOutcome::Failure(refusal);
    // The format follows the extension of the path given here, which under WriteFiles is the
    // temporary one, so a temporary name must keep its target's extension. Any extension but emf
    // gives the Windows format.
    const bool enhanced = document_format::SameText(qorUtil::FileExtension(file), "emf");
    TMetafileHeader header{std::max(width, 1), std::max(height, 1), enhanced, MetafileCreator(),
                           MetafileDescription()};
    return WriteMetafile(file, header, platform::TNameOrigin::User,
                         [&](QPainter& painter) { Draw(painter, nullptr); });
}

void TExporter::Draw(QPainter&, TCalPointList*) {}

std::string TExporter::SideFileName(const std::string&) const {
    return {};
}

std::string TExporter::SideFileStampLine(const std::string&) const {
    return {};
}

platform::TOutcome TExporter::ExportSideFile(const std::string&, const std::string&, platform::TNameOrigin) {
    return {};
}

// Must choose the side file by the same test as Write, or an agreement to replace file would cover
// other names than those written. An unknown extension gives an empty list.
std::vector<std::string> TExporter::FilesNamedAfter(const std::string& file) const {
    const TExportFormat* format = exportFormats::Find(file);
    const std::string side = format && format->sideFile ? SideFileName(file) : std::string();
    return side.empty() ? std::vector<std::string>() : std::vector<std::string>{side};
}

std::string TExporter::MetafileCreator() const {
    return qorUtil::UserName() + "/" + qorUtil::ComputerName();
}

std::string TExporter::MetafileDescription() const {
    return platform::ApplicationTitle() + " : " + (route ? route->Name : std::string());
}
