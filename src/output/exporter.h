#pragma once
// The family of exporters: every export of the document to a file goes through
// one TExporter. The caller creates the exporter for the kind of output, sets
// its size, progress text and progress event, and calls Export once.
//
// An export returns its result: every file it writes (the one named, a side
// file named after it) is made first under a temporary name beside its target,
// then all of them are decided together: one question names every existing file
// they would replace (a file that already holds what would be written is not
// named, and stays), and a No or a refusal for one leaves all of them as they
// were; a side file is written only when its picture was; and "Done." is
// reported only after a successful export, never judged by a file being there
// (an older file of the same name may be).
#include "calibration/cal_point.h"
#include "foundation/exported_files.h"
#include "platform/outcome.h"
#include "platform/progress.h"
#include "platform/write_target.h"

#include <QImage>

#include <functional>
#include <string>
#include <vector>

class QPainter;
class TRoute;

class TExporter {
public:
    TExporter(TRoute* route, int width, int height);
    virtual ~TExporter() = default;
    TExporter(const TExporter&) = delete;
    TExporter& operator=(const TExporter&) = delete;

    TRoute* route; // not owned
    int width;
    int height;
    int progressTextId = 0;                                // a printf pattern with one %s; 0: no start text
    std::function<void(const std::string&)> progressEvent; // the caller's status line; empty: no texts
    // The name the user already agreed to replace (the save dialog asked of it):
    // it is not asked about again; a file named after it is. Empty: an existing
    // file of the name given to Export is asked about with the others.
    std::string agreedFile;
    // Who exports (foundation/exported_files.h): a file an export of this scope
    // wrote, and that holds exactly that still, is not asked about. 0: none.
    TExportScope scope = 0;
    // Where the reads that tell what existing files hold report, and hear Stop
    // (which ends the export as a No does). Not owned.
    platform::TProgress* progress = &platform::NoProgress();

    // Writes the export (Write), deciding every file before it replaces any. A
    // failure always carries a message (a writer's empty one becomes one naming file).
    platform::TOutcome Export(const std::string& file);
    void ReportProgress(const std::string& file) const;
    // "Done." to the progress event, after a successful export.
    void ReportDone() const;

    // What Draw draws on a width x height picture: refused (the program's
    // message) when too large to draw or when it cannot be made.
    platform::TResult<QImage> Picture();
    // The picture (any raster format of the table) and the metafile (".emf"
    // enhanced, else Windows) of what Draw draws.
    virtual platform::TOutcome ExportBitmap(const std::string& file);
    virtual platform::TOutcome ExportMetafile(const std::string& file);
    // Draws the export into (0, 0, width, height); with corners, they receive
    // the map positions under the output's corners (map exports only). The base
    // draws nothing.
    virtual void Draw(QPainter& painter, TCalPointList* corners);
    // The file beside a picture that describes it (the map's calibration), named
    // after it; empty: none (the base).
    virtual std::string SideFileName(const std::string& pictureFile) const;
    // How the line of that file that says when it was written starts; empty: none.
    virtual std::string SideFileStampLine(const std::string& sideFile) const;
    // That file, describing pictureFile, written to writtenTo (the side file's own
    // name, or the temporary file that stands for it, named by origin).
    virtual platform::TOutcome ExportSideFile(const std::string& pictureFile, const std::string& writtenTo,
                                              platform::TNameOrigin origin);
    // The files an export to file writes under names made from it (they go with
    // an agreement to replace file): the side file of a picture, the road book's
    // map and curve.
    virtual std::vector<std::string> FilesNamedAfter(const std::string& file) const;
    // The metafile comment: creator and description.
    std::string MetafileCreator() const;
    std::string MetafileDescription() const;

protected:
    // One file of an export.
    struct TExportFile {
        std::string path;
        platform::TNameOrigin origin;
        std::string stampLine = {}; // how its line saying when it was written starts; empty: none
    };
    // Where a file of the export is written this time: the temporary file that
    // stands for it (meant by its name), or the file itself where the folder takes
    // no temporary file (decided already: its permit asks nothing more).
    struct TWriteTo {
        std::string path;
        platform::TNameOrigin origin;
    };
    using TFilesWriter = std::function<platform::TOutcome(const std::vector<TWriteTo>&)>;

    // The one way an export writes its files (foundation/replace_decision.h):
    // write writes each of files to its TWriteTo, in the same order; then all are
    // decided in one question and put in place, a file that holds what was written
    // already left as it is. "Done." after a success, unless part of a larger
    // write that may still fail (done false).
    platform::TOutcome WriteFiles(const std::vector<TExportFile>& files, const TFilesWriter& write,
                                  bool done = true);
    // Writes the file in the format of the export table entry of its extension
    // (with its side file), reporting the start text before and "Done." after a
    // success. An extension that no entry has writes nothing and fails.
    virtual platform::TOutcome Write(const std::string& file);
    // The picture of width x height on white, drawn by Draw (null when it
    // cannot be made); corners_ receive the map corners when a side file may follow.
    QImage RenderPicture();

    TCalPointList corners_;
    bool wantsCorners_ = false;
};

// An export of the document as data: its files, and the writers that write them
// to the places WriteFiles gives.
class TDataExporter : public TExporter {
public:
    using TExporter::TExporter;

protected:
    // The file named first, then those that go with it.
    virtual std::vector<TExportFile> Files(const std::string& file) const;
    // Writes Files(file), each to its to[i].
    virtual platform::TOutcome WriteTo(const std::string& file, const std::vector<TWriteTo>& to) = 0;
    platform::TOutcome Write(const std::string& file) override;
};
