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
#include "platform/outcome.h"
#include "platform/write_target.h"

#include <QImage>

#include <functional>
#include <string>
#include <vector>

class QPainter;
class TRoute;
struct TReplaceTarget;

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
    // it and the files named after it are not asked about again. Empty: an
    // existing file of the name given to Export is asked about with the others.
    std::string agreedFile;

    // Decides every file of the export, then writes them (Write).
    platform::TOutcome Export(const std::string& file);
    void ReportProgress(const std::string& file) const;
    // "Done." to the progress event, after a successful export.
    void ReportDone() const;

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
    // That file, describing pictureFile, written to writtenTo (the side file's own
    // name, or the temporary file that stands for it, named by origin).
    virtual platform::TOutcome ExportSideFile(const std::string& pictureFile, const std::string& writtenTo,
                                              platform::TNameOrigin origin);
    // The metafile comment: creator and description.
    std::string MetafileCreator() const;
    std::string MetafileDescription() const;

protected:
    // The files that Write writes under their own names, decided before it starts
    // (without their content, which is not made yet); the base plans none: it
    // makes its files first and decides them itself.
    virtual platform::TOutcome PlanTargets(std::vector<TReplaceTarget>& targets,
                                           const std::string& file) const;
    // Writes the file in the format of the export table entry of its extension
    // (with its side file), reporting the start text before and "Done." after a
    // success. An extension that no entry has writes nothing and fails.
    virtual platform::TOutcome Write(const std::string& file);
    // The picture of width x height on white, drawn by Draw (null when it
    // cannot be made); corners_ receive the map corners when a side file may follow.
    QImage RenderPicture();

    TCalPointList corners_;
    bool wantsCorners_ = false;

private:
    // Write where the folder takes no temporary file: decided without the content,
    // then written under the files' own names.
    platform::TOutcome WriteUnstaged(const std::string& file, const std::string& side);
};

// An export that writes its files itself under their own names (the data
// formats): the named file, and whatever PlanTargets adds, are decided before it starts.
class TDirectExporter : public TExporter {
public:
    using TExporter::TExporter;

protected:
    platform::TOutcome PlanTargets(std::vector<TReplaceTarget>& targets,
                                   const std::string& file) const override;
};
