#pragma once
// The import dialog: a GPS file, a ".gpx" document or another document turned
// into the current document's route, balises and releves, with a preview on
// the current map or on a map the user picks. OK replaces the document by the
// preview after pushing one undo step.
#include "foundation/windows/dialog_base.h"
#include "platform/hook.h"
#include "platform/progress.h"

#include <functional>
#include <memory>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPainter;
class QProgressBar;
class QPushButton;
class QWidget;
class TGPSFile;
class TDialogProgress;
class TPathLabel;
class TRoute;
class TUndo;

// The preview drawn as the printed map is (the route map at a preview's sizes),
// width x height pixels on white. The printing area lies above this one, so it
// installs the drawing at start-up; without it the dialog fits the preview itself.
using TImportPreviewDrawing = void(TRoute& preview, QPainter& painter, int width, int height);
platform::THook<TImportPreviewDrawing>& ImportPreviewDrawing();

class TfrmImport : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmImport(QWidget* parent = nullptr);
    ~TfrmImport() override;

    // Prepares one use: a new preview on a copy of the document's map, then the file (when named).
    // False when the dialog was closed while the file was read: there is nothing to show.
    bool Setup(TRoute* doc, TUndo* undo, const std::string& fileName);
    void OpenFile(const std::string& fileName);
    void LoadFile();
    void RefreshPreview();
    // The map of a calibration file under the preview; false when it cannot be read.
    bool ChangeMap(const std::string& mapFile);
    // 0 track, 1 route, 2 releves and track.
    int ImportMode() const;
    void SetImportMode(int mode);

    const TRoute* Preview() const { return preview.get(); }
    const TGPSFile* GpsData() const { return gpsFile.get(); }
    // Why the file was not read, or not whole; shown over the preview. Empty when it was.
    const std::string& ReadFailure() const { return readFailure; }
    // Whether Stop ended the last conversion for the preview, which then shows nothing.
    bool PreviewStopped() const { return previewStopped; }

    // Called at each report of a read or a conversion, after the gauge moved.
    std::function<void(std::int64_t done, std::int64_t total)> progressReported;

    // Asked before OK replaces the document (the unsaved changes); false keeps the dialog open.
    std::function<bool()> mayReplaceDocument;

    TPathLabel* panFile = nullptr;
    TPathLabel* panMap = nullptr;
    QPushButton* btFile = nullptr;
    QPushButton* btMap = nullptr;
    QComboBox* cbTracks = nullptr;
    QComboBox* cbRoutes = nullptr;
    QButtonGroup* grpImport = nullptr;
    QCheckBox* chkCumul = nullptr;
    QCheckBox* chkEmbedWayPoints = nullptr;
    QLabel* lbPoints = nullptr;
    QWidget* ptbPreview = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    // Shown only while a file is read or converted.
    QProgressBar* cgProgress = nullptr;
    QPushButton* btStop = nullptr;

protected:
    void done(int result) override;

private:
    void btFileClick();
    void btMapClick();
    void cbTracksClick(bool fromTracks);
    void btOkClick();
    void FormClose();
    void LoadPreviewPicture();
    void PaintPreview(QWidget& box);
    void PaintReadFailure(QPainter& painter, const QWidget& box) const;
    // Runs the work with the gauge and Stop, every other control disabled; false
    // when it was stopped (Stop, or the dialog closed meanwhile).
    bool RunStoppable(const std::function<void(platform::TProgress&)>& work);
    // A close asked for while work ran, done once it has stopped; true when it closed.
    bool CloseIfAsked();

    std::unique_ptr<TGPSFile> gpsFile;
    std::unique_ptr<TRoute> preview;
    std::string readFailure;
    bool previewStopped = false;
    TDialogProgress* running = nullptr;
    int closeAsked = -1; // the result of a close asked for while work ran
    bool closed = false;
    TRoute* document = nullptr;
    TUndo* undo = nullptr;

    friend class TImportPreviewBox;
};
