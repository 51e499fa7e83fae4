#pragma once
// The family of exporters: every export of the document to a file goes through
// one TExporter. The caller creates the exporter for the kind of output, sets
// its size, progress text and progress event, and calls Export once.
//
// An export returns its result: every file is written to a temporary file and
// renamed over the target, so a failure leaves an older file whole; every file
// it writes (the one named, a side file named after it) is decided before any
// is written, so that a No or a refusal for one leaves all of them as they were;
// a side file is written only when its picture was; and "Done." is reported only
// after a successful export, never judged by a file being there (an older file
// of the same name may be).
#include "calibration/cal_point.h"
#include "platform/outcome.h"

#include <QImage>

#include <functional>
#include <string>

class QPainter;
class TRoute;
class TWritePlan;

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

    // Decides every file of the export (PlanTargets), then writes them (Write).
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
    // The file beside a written picture that describes it (the map's
    // calibration); the base writes none.
    virtual platform::TOutcome ExportSideFile(const std::string& pictureFile);
    // The metafile comment: creator and description.
    std::string MetafileCreator() const;
    std::string MetafileDescription() const;

protected:
    // The files an export to file writes, each with who chose its name: file
    // itself (the user's) and, where the kind makes one, the side file named
    // after it (the program's). A refusal writes nothing.
    virtual platform::TOutcome PlanTargets(TWritePlan& plan, const std::string& file) const;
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
