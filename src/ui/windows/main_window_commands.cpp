// The main window's document commands: new, open (dialog, recent file, drop,
// command line), save, save as, the save question, the map picture, the
// recent-files menu and the close sequence.
#include "ui/windows/main_window.h"

#include "calibration/calibration_formats.h"
#include "calibration/map_catalogue.h"
#include "foundation/c_format.h"
#include "foundation/file_format_table.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "foundation/recent_files.h"
#include "foundation/services/gps_services.h"
#include "foundation/settings_save.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/unfinished_save.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_guards.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/windows/localize_form.h"
#include "gps/gpx_document.h"
#include "gps/windows/live_position_window.h"
#include "platform/file_folder.h"
#include "platform/held_messages.h"
#include "platform/regular_file.h"
#include "platform/save_temps.h"
#include "platform/string_false_alarms.h"
#include "platform/ui_provider.h"
#include "platform/write_target.h"
#include "route/undo.h"
#include "ui/file_types.h"
#include "ui/recent_caption.h"
#include "ui/save_as_proposal.h"
#include "ui/window_layout_settings.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/deniv_opener.h"
#include "ui/windows/map_view.h"
#include "ui/windows/option_windows_openers.h"
#include "ui/windows/releve_dialog.h"
#include "ui/windows/window_progress.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr char kDocumentExtension[] = "vmr";

bool FileExists(const std::string& name) {
    return QFileInfo::exists(QString::fromStdString(name));
}

// Whether a file the user chose can be read: a missing one is passed over, a
// folder, FIFO or device is said so (its open could wait for ever), and so is a
// link that leads back to itself.
bool RegularFileOrSaid(const std::string& name) {
    if (platform::IsLinkLoop(name)) {
        qorUtil::ShowMessageFmt("%s",
                                qorUtil::FormatC(LoadStr(strid::LinkLoops).c_str(), name.c_str()).c_str());
        return false;
    }
    if (!FileExists(name)) return false;
    if (platform::IsRegularOrMissing(name)) return true;
    qorUtil::ShowMessageFmt("%s",
                            qorUtil::FormatC(LoadStr(strid::NotARegularFile).c_str(), name.c_str()).c_str());
    return false;
}

std::string CanNotOpenText(const std::string& fileName) {
    return qorUtil::FormatC(LoadStr(strid::CanNotOpen).c_str(), fileName.c_str());
}

// Clears the status line when the work ends, however it ends.
class TStatusClearer {
public:
    explicit TStatusClearer(TfrmMain& window) : window_(window) {}
    ~TStatusClearer() { window_.SetStatusText(""); }
    TStatusClearer(const TStatusClearer&) = delete;
    TStatusClearer& operator=(const TStatusClearer&) = delete;

private:
    TfrmMain& window_;
};

// " 42 %" after the status text of work whose size is known.
STRING_FALSE_ALARMS_OFF
std::string PercentText(std::int64_t done, std::int64_t total) {
    if (total <= 0) return {};
    return " " + std::to_string(std::clamp<std::int64_t>(done * 100 / total, 0, 100)) + " %";
}
STRING_FALSE_ALARMS_ON

// "Loading <file>", the status of a file being read.
std::string LoadingText(const std::string& fileName) {
    return qorUtil::FormatC(LoadStr(strid::LoadingFile).c_str(), platform::NamePartOf(fileName).c_str());
}

std::string DocumentFilter() {
    const std::string& title = platform::ApplicationTitle();
    return qorUtil::FormatC(LoadStr(strid::FileTypeFilter).c_str(), title.c_str(), kDocumentExtension,
                            kDocumentExtension);
}

// A ".gpx" name for a document that a GPX document cannot hold whole: what would be
// lost is said, and a document file offered instead. False when nothing is to be written.
bool ChooseFormatKeeping(const TRoute& document, std::string& fileName) {
    if (!fileFormats::HasExtension(fileName, "gpx")) return true;
    const std::vector<std::string> lost = WhatGPXDocumentLoses(document);
    if (lost.empty()) return true;
    std::string list;
    for (const std::string& line : lost)
        list += (list.empty() ? "" : "\n") + line;
    const std::string question =
        qorUtil::FormatC(LoadStr(strid::GpxDocumentLoses).c_str(), list.c_str(), kDocumentExtension);
    switch (platform::Ui().Ask(platform::ApplicationTitle(), question, platform::MessageIcon::Warning,
                               platform::Buttons::YesNoCancel)) {
    case platform::Answer::No:
        return true;
    case platform::Answer::Yes: {
        const std::string proposal =
            qorUtil::WithoutFileExtension(platform::NamePartOf(fileName)) + "." + kDocumentExtension;
        fileName = qorUtil::ExecuteFileDialog(kDocumentExtension, DocumentFilter(), proposal, true, "",
                                              platform::FolderPartOf(fileName));
        return !fileName.empty();
    }
    default:
        return false;
    }
}

} // namespace

// What was typed is committed first, so that the question knows of it. Unapplied
// calibration changes are offered first. Without the document writer nothing could
// be saved, so the save question is not asked. The save lets events through: what
// was typed meanwhile and left in its window is committed after it, and keeps the
// document, now modified again.
bool TfrmMain::AskSaveChanges() {
    if (!CommitTyped() || !OfferCalibrationChanges()) return true;
    if (!route->Modified || !documentFiles.write) return false;
    const std::string question =
        qorUtil::FormatC(LoadStr(strid::SaveChangesQuestion).c_str(), route->Name.c_str());
    switch (platform::Ui().Ask(platform::ApplicationTitle(), question, platform::MessageIcon::Question,
                               platform::Buttons::YesNoCancel)) {
    case platform::Answer::No:
        return false;
    case platform::Answer::Yes:
        SaveCommand();
        return !CommitTyped() || route->Modified;
    default:
        return true;
    }
}

bool TfrmMain::CommitTyped() {
    if (!CommitEdits()) return false;
    CommitRouteNotes(*this);
    return true;
}

bool TfrmMain::ChangedSince(std::uint64_t asked) {
    return !CommitTyped() || route->Modified.Stamp() != asked;
}

bool TfrmMain::CalibrationChangesPending() const {
    return calibrationPage && calibrationPage->btApply->isEnabled();
}

bool TfrmMain::OfferCalibrationChanges() {
    if (!CalibrationChangesPending()) return true;
    switch (platform::Ui().Ask(platform::ApplicationTitle(), LoadStr(strid::AskApplyScaleChanges),
                               platform::MessageIcon::Question, platform::Buttons::YesNoCancel)) {
    case platform::Answer::Yes:
        calibrationPage->Apply();
        return true;
    case platform::Answer::No:
        return true;
    default:
        return false;
    }
}

bool TfrmMain::EndCalibrationEdit() {
    if (!OfferCalibrationChanges()) return false;
    if (route->Scaler.editing) calibrationPage->Cancel();
    return true;
}

// The edit copy and the axis-frame tool belong to the calibration they were made from:
// applied to another document they would move its points by the old frame.
void TfrmMain::EndEdits(bool whole) {
    CancelCaptureMode();
    if (dragging) scrollMain->PaintBox()->unsetCursor();
    dragging = dragStarted = false;
    dragOrigin.reset();
    panAnchor.reset();
    rubberBand.reset();
    redrawRects.clear();
    dragLabelPoint = nullptr;
    if (!whole) return;
    if (frmReleve && frmReleve->isVisible()) frmReleve->reject();
    calibrationPage->Cancel();
}

void TfrmMain::RefreshAfterDocumentChange(bool whole, bool replaced) {
    ShowLoadMessage(ShowChangedContent(whole, replaced, false));
}

// The windows follow before anything lets events through: from then on, what is typed
// in them is typed for the content they show, and the refresh at the end keeps it.
std::string TfrmMain::ShowChangedContent(bool whole, bool replaced, bool readPicture) {
    DocumentWindowsFollow(*this, replaced);
    std::string pictureMessage;
    if (readPicture) {
        pictureMessage = ReadMapPicture();
        route->RecalcScreen();
    }
    EndEdits(whole);
    RefreshZoomControls();
    UpdateCaption();
    EnsureCurrentPointVisible();
    InvalidateMap();
    // Every page and window follows: point panel, calibration page, releves, balises, information.
    FollowChange(ccDocument);
    return pictureMessage;
}

void TfrmMain::NewDocument() {
    if (AskSaveChanges()) return;
    undo->Clear();
    const double zoom = route->Scaler.zoom;
    route->Reset();
    route->Scaler.Reset();
    route->Scaler.zoom = zoom;
    savedCalibration.reset();
    ShowLoadMessage(ShowChangedContent(true, true, true));
}

// Calibration changes the user chose not to apply go with the old document.
void TfrmMain::NewKeepMap() {
    if (AskSaveChanges()) return;
    undo->Clear();
    route->Clear();
    RefreshAfterDocumentChange(true, true);
}

void TfrmMain::OpenCommand(QAction* sender) {
    if (AskSaveChanges()) return;
    std::string fileName;
    if (sender && std::find(recentItems.begin(), recentItems.end(), sender) != recentItems.end()) {
        fileName = RecentFileFromCaption(sender->text().toStdString());
    } else {
        const std::string folder = DialogFolder(platform::FolderPartOf(route->FileName), FallbackFolders());
        fileName = qorUtil::ExecuteFileDialog(kDocumentExtension, DocumentFilter(), "", false, "", folder);
    }
    if (!fileName.empty()) OpenDocument(fileName);
}

// The file is read into a document of its own, which replaces the open one only
// when the whole file was read, or what a damaged file held before its fault: a
// file that fails leaves the open document as it was. The reading ends (status
// line, wait cursor, Stop button, painting) before its messages, its map
// picture's among them, and the import offer, which wait for the user.
// The document keeps its file, and the recent files list it, by the full path: a name
// relative to the current folder (a command line's) would name another file elsewhere.
void TfrmMain::OpenDocument(const std::string& name) {
    const std::string fileName = qorUtil::AbsolutePath(name);
    if (!documentFiles.read || !RegularFileOrSaid(fileName)) return;
    // The leftover of a killed save opened to get its content back is the user's from
    // now on: no save of this run or of another removes it.
    platform::KeepSaveLeftover(fileName);
    // Asked about by the command that opens: a change made while the file is read is not.
    const std::uint64_t asked = route->Modified.Stamp();
    std::string pictureMessage;
    // What the readers of the file and its companions say waits for the reading to end.
    platform::TMessagesHeld readersSay;
    const platform::TOutcome outcome = ReadDocumentFile(fileName, pictureMessage);
    readersSay.Release();
    if (outcome.WasCancelled()) return;
    // A save of the file killed half-way: what the user sees may be half of each version.
    SayUnfinishedSaves(fileName);
    // A damaged file opens with what was read before its fault, and says so.
    if (!outcome && (outcome.KeptWhatWasRead() || !outcome.Message().empty()))
        qorUtil::ShowMessageFmt("%s", outcome.Message().c_str());
    ShowLoadMessage(pictureMessage);
    if (outcome || outcome.KeptWhatWasRead()) return;
    // The import replaces the document: a change made while the file was read is asked about first.
    if (ChangedSince(asked) && AskSaveChanges()) return;
    OfferImport(fileName);
}

// The open document may change while the file is read: the windows of the
// document stay usable while events go through for Stop, and a fix is recorded
// whenever it comes. Such a change is not lost without the user's word: before
// the document is replaced it is asked about, as before any open.
platform::TOutcome TfrmMain::ReadDocumentFile(const std::string& fileName, std::string& pictureMessage) {
    const std::uint64_t asOf = route->Modified.Stamp();
    const double zoom = route->Scaler.zoom;
    auto read = std::make_unique<TRoute>();
    read->Scaler.zoom = zoom;
    platform::TOutcome outcome = ReadDocumentApart(*read, fileName);
    if (!outcome && !outcome.KeptWhatWasRead()) return outcome;
    if (ChangedSince(asOf) && AskSaveChanges()) return platform::TOutcome::Cancelled();
    const TStatusClearer clearStatus(*this);
    const qorUtil::TBoolSaver busyGuard(busy, true);
    const qorUtil::TWaitCursor wait;
    read->Scaler.zoom = zoom;
    *route = std::move(*read);
    savedCalibration.reset();
    undo->Clear();
    if (route->Scaler.PluginInUse()) AdoptPluginCalibration(zoom);
    // The windows of the document that went follow before its map picture is read,
    // which lets events through: nothing typed in them goes into this one, and what is
    // typed meanwhile for the one read stays.
    pictureMessage = ShowChangedContent(true, true, true);
    UpdateRecentFiles(fileName);
    return outcome;
}

platform::TOutcome TfrmMain::ReadDocumentApart(TRoute& read, const std::string& fileName) {
    const std::string loading = LoadingText(fileName);
    SetStatusText(loading);
    const TStatusClearer clearStatus(*this);
    const qorUtil::TBoolSaver busyGuard(busy, true);
    const qorUtil::TWaitCursor wait;
    TWindowProgress progress(*this, [this, loading](std::int64_t done, std::int64_t total) {
        SetStatusText(loading + PercentText(done, total));
    });
    return documentFiles.read(read, fileName, progress);
}

void TfrmMain::ReadFileUnderProgress(const std::string& fileName,
                                     const std::function<void(platform::TProgress&)>& read) {
    // What the reader says waits for the reading to end.
    const platform::TMessagesHeld readerSays;
    const std::string loading = LoadingText(fileName);
    SetStatusText(loading);
    const TStatusClearer clearStatus(*this);
    const qorUtil::TBoolSaver busyGuard(busy, true);
    TWindowProgress progress(*this, [this, loading](std::int64_t done, std::int64_t total) {
        SetStatusText(loading + PercentText(done, total));
    });
    read(progress);
}

// A recent file or a dropped one that has gone is ignored, as it always was; a
// name typed on the command line that does not exist deserves a word.
void TfrmMain::OpenCommandLineDocument(const std::string& fileName) {
    if (!FileExists(fileName)) {
        ShowLoadMessage(CanNotOpenText(fileName));
        return;
    }
    OpenDocument(fileName);
}

// A file the reader rejected may still hold GPS data the import dialog can take.
// Taken, the file is opened as a new document: the windows of the old one close,
// as they do when a document is read.
void TfrmMain::OfferImport(const std::string& fileName) {
    TGpsServices* gps = GpsServices();
    if (!gps || !gps->OfferImport(fileName, *route)) return;
    route->RecalcScreen();
    ShowLoadMessage(ShowChangedContent(true, true, true));
}

// What was typed is committed first: the undo then takes it back.
void TfrmMain::UndoCommand() {
    if (!CommitEdits()) return;
    undo->Undo(*route);
    route->RecalcScreen();
    route->ComputeDistances();
    ShowLoadMessage(ShowChangedContent(true, false, true));
}

// The recent files and the catalogue learn of the file only once it is written.
// A save asked for while this one lets events through (the releve dialog's) waits for
// it: made once it has written the file. However else this save ends (its writer
// failed and said why, threw, or the user stopped it) the waiting one goes with it:
// run unasked after a failure the user has just been told of, or after a Stop, it
// would save behind their back; the document stays modified, so nothing is lost,
// closing asks and the user saves again when they choose.
void TfrmMain::WriteDocumentTo(const std::string& name) {
    std::string fileName = name;
    if (!ChooseFormatKeeping(*route, fileName)) return;
    auto dropWaiting = qScopeGuard([this] { saveAsked = nullptr; });
    {
        const qorUtil::TBoolSaver running(saveRuns, true);
        const qorUtil::TWaitCursor wait;
        const TStatusClearer clearStatus(*this);
        const std::string name = platform::NamePartOf(fileName);
        TWindowProgress progress(*this, [this, name](std::int64_t done, std::int64_t total) {
            SetStatusText(name + PercentText(done, total));
        });
        if (!documentFiles.write(*route, fileName, progress)) return;
    }
    undo->DocumentSaved(*route);
    TMapArchive& archive = GetMapArchive();
    if (archive.IndexOf(route->FileName) >= 0) archive.AddMap(route->FileName);
    SetStatusText(
        qorUtil::FormatC(LoadStr(strid::FileSaved).c_str(), platform::NamePartOf(route->FileName).c_str()));
    UpdateCaption();
    UpdateRecentFiles(route->FileName);
    dropWaiting.dismiss();
    if (const std::function<void()> next = std::exchange(saveAsked, nullptr)) next();
}

bool TfrmMain::SaveWaits(void (TfrmMain::*command)()) {
    if (!saveRuns) return false;
    saveAsked = [this, command] { (this->*command)(); };
    return true;
}

// What was typed is committed first, as on closing: a field that cannot be read
// is asked about before anything is written.
void TfrmMain::SaveCommand() {
    if (SaveWaits(&TfrmMain::SaveCommand) || !documentFiles.write || !CommitEdits()) return;
    if (route->FileName.empty()) {
        SaveAsCommand();
        return;
    }
    WriteDocumentTo(route->FileName);
}

void TfrmMain::SaveAsCommand() {
    if (SaveWaits(&TfrmMain::SaveAsCommand) || !documentFiles.write || !CommitEdits()) return;
    const TSaveAsProposal proposal = ProposeSaveAsName(route->FileName, route->Name, LoadStr(strid::Untitled),
                                                       route->Scaler.picturePath, FallbackFolders());
    const std::string chosen = qorUtil::ExecuteFileDialog(kDocumentExtension, DocumentFilter(),
                                                          proposal.fileName, true, "", proposal.folder);
    if (!chosen.empty()) WriteDocumentTo(chosen);
}

// A calibration file puts its map under the document; any other file becomes the
// calibration's picture, the calibration staying as it was. What was typed is
// committed first: the pages then show the document under its new map.
void TfrmMain::MapCommand(bool withCalibration) {
    if (!CommitEdits()) return;
    const std::string filter = withCalibration ? CalibrationFilesFilter()
                                               : LoadStr(strid::PictureFilter) + CalibrationFormatFilters();
    const TSaveAsProposal proposal =
        ProposeMapPictureName(route->Scaler.picturePath, route->FileName, FallbackFolders());
    const std::string chosen = qorUtil::ExecuteFileDialog("jpg", filter, proposal.fileName, false,
                                                          LoadStr(strid::ChooseMapPicture), proposal.folder);
    if (chosen.empty() || !RegularFileOrSaid(chosen) || !EndCalibrationEdit()) return;
    // The undo entry is the document as it was just before the map changed (what came
    // in while the picture was read, a live fix, is in it), kept only when it changed.
    if (FindCalibrationFormat(chosen)) {
        bool changed = false;
        std::string message;
        std::optional<TRoute> before;
        PutMapUnder(chosen, changed, message, [&] { before.emplace(*route); });
        if (changed) PushUndo(*before, LoadStr(strid::UndoMapChange));
        ShowLoadMessage(message);
        return;
    }
    if (chosen == route->Scaler.picturePath) {
        // No change to the document; the picture is read again if its file changed.
        LoadMapPicture();
        InvalidateMap();
        return;
    }
    // Read before the calibration names it: a Stop leaves the document as it was.
    if (!route->Scaler.PluginInUse() && !ReadPictureAhead(chosen)) return;
    TRoute before(*route);
    route->Scaler.picturePath = chosen;
    PushUndo(before, LoadStr(strid::UndoMapChange));
    LoadMapPicture();
    InvalidateMap();
}

void TfrmMain::PushUndo(TRoute& before, const std::string& label) {
    undo->Push(before, label);
    route->Modified = true;
}

bool TfrmMain::OpenMap(const std::string& fileName) {
    bool changed = false;
    std::string message;
    const bool opened = PutMapUnder(fileName, changed, message);
    ShowLoadMessage(message);
    return opened;
}

// What a map file that does not go under the document says: a document's own reader
// speaks for itself.
std::string TfrmMain::MapFailureText(const std::string& fileName, const platform::TOutcome& failure) {
    if (!failure.Message().empty()) return failure.Message();
    if (QString::fromStdString(qorUtil::FileExtension(fileName))
            .compare(QLatin1String(kDocumentExtension), Qt::CaseInsensitive) == 0)
        return {};
    return CanNotOpenText(fileName);
}

// A calibration file that names a missing picture, or that cannot be read, is
// said so; the document's own reader speaks for itself. The picture is read before
// the map goes under the document: a Stop meanwhile leaves the document as it was.
bool TfrmMain::PutMapUnder(const std::string& fileName, bool& changed, std::string& message,
                           const std::function<void()>& beforeChange) {
    changed = false;
    message.clear();
    TRoute found;
    if (!ReadMapAhead(fileName, found, message)) return false;
    if (beforeChange) beforeChange();
    changed = true;
    return PutReadMapUnder(found.Scaler, message);
}

bool TfrmMain::ReadMapAhead(const std::string& fileName, TRoute& found, std::string& failure) {
    if (!EndCalibrationEdit()) return false;
    if (platform::TOutcome imported = found.ImportCalibration(fileName); !imported) {
        failure = MapFailureText(fileName, imported);
        return false;
    }
    return ReadPictureAhead(found.Scaler.PluginInUse() ? std::string() : found.Scaler.picturePath);
}

bool TfrmMain::ReadPictureAhead(const std::string& path) {
    pictureReadAhead.reset();
    if (path.empty()) return true;
    platform::TFileStamp before = platform::FileStamp(path);
    // The picture shown is that very file: ReadMapPicture keeps it.
    if (ShowsPictureOf(path, before)) return true;
    // Read again until the file held still through a whole read: nothing is read once the
    // map has changed (a Stop there would leave the new map without its picture). A file
    // that is missing fails, for the caller to say or ReadMapPicture to pass over.
    for (;;) {
        platform::TResult<QImage> read = ReadPictureFile(path);
        if (read.Outcome().WasCancelled()) return false;
        const platform::TFileStamp after = platform::FileStamp(path);
        if (after == before) {
            pictureReadAhead.emplace(TPictureReadAhead{path, before, std::move(read)});
            return true;
        }
        before = after;
    }
}

bool TfrmMain::PutReadMapUnder(const TScaler& map, std::string& message) {
    route->ChangeMap(map);
    route->Modified = true;
    route->RecalcScreen();
    message = ReadMapPicture();
    EnsureCurrentPointVisible();
    RefreshZoomControls();
    UpdateCaption();
    // The new calibration shows on every page: an Apply must not write the old one back.
    FollowChange(ccDocument);
    return route->Scaler.PluginInUse() || !route->Scaler.picture->isNull();
}

bool TfrmMain::PutFoundMapUnder(const std::string& fileName, std::string& failure) {
    failure.clear();
    TRoute found;
    if (!ReadMapAhead(fileName, found, failure)) return false;
    // A picture that does not read changes nothing either: the failure says why.
    if (pictureReadAhead && (!pictureReadAhead->read || pictureReadAhead->read.Value().isNull())) {
        failure = PictureFailureText(pictureReadAhead->path, pictureReadAhead->read.Outcome());
        pictureReadAhead.reset();
        return false;
    }
    return PutReadMapUnder(found.Scaler, failure);
}

void TfrmMain::RegisterCommand() {
    RegisterFileTypesForUser();
}

void TfrmMain::UpdateRecentFiles(const std::string& fileName) {
    if (recentItems.empty()) {
        QAction* before = mnuEndRecents;
        for (int i = 1; i <= TRecentFiles::kMaxNames; ++i) {
            auto* item = new QAction(QString::number(i), mnuFichier);
            item->setObjectName(QStringLiteral("mnuRecent%1").arg(i));
            SetComponentTag(item, -1);
            Connect(item, &QAction::triggered, [this, item] { OpenCommand(item); });
            mnuFichier->insertAction(before, item);
            recentItems.push_back(item);
        }
        recentItems.front()->setShortcut(QKeySequence(Qt::Key_F11));
        recentItems.front()->setShortcutContext(Qt::ApplicationShortcut);
    }
    TRecentFiles& recent = GetRecentFiles();
    if (!fileName.empty() && recent.Add(fileName)) SaveSettings(recent);
    for (int i = 0; i < TRecentFiles::kMaxNames; ++i) {
        QAction* item = recentItems[static_cast<std::size_t>(i)];
        const bool shown = i < static_cast<int>(recent.Names.size());
        item->setText(shown ? QString::fromStdString(RecentFileCaption(i + 1, recent.Names[std::size_t(i)]))
                            : QString::number(i + 1));
        item->setVisible(shown);
    }
    mnuEndRecents->setVisible(!recent.Names.empty());
}

// The first dropped file is opened like File > Open: after the save question.
void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) return;
    event->acceptProposedAction();
    std::vector<std::string> names;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
    OpenDroppedFiles(names);
}

void TfrmMain::OpenDroppedFiles(const std::vector<std::string>& fileNames) {
    if (fileNames.empty() || fileNames.front().size() > 2000 || AskSaveChanges()) return;
    OpenDocument(fileNames.front());
}

void TfrmMain::RegisterSatellite(QWidget* window) {
    satellites.emplace_back(window);
}

// Satellite windows read the document from their timers and handlers: they stop first.
void TfrmMain::StopSatellites() {
    for (const QPointer<QWidget>& window : satellites) {
        if (!window) continue;
        for (QTimer* timer : window->findChildren<QTimer*>())
            timer->stop();
        window->close();
    }
    satellites.clear();
}

// The event is accepted only at the end: a close that stops half-way, on a
// failure too, leaves the window open with its document.
void TfrmMain::closeEvent(QCloseEvent* event) {
    event->ignore();
    // Closing while a file is being read or written stops that work instead.
    if (QPushButton* stop = TWindowProgress::StopButton(*this); !stop->isHidden()) {
        stop->click();
        return;
    }
    if (!route || !FormCloseQuery()) return;
    FormClose();
    event->accept();
}

// The live position stops recording before the question: what is saved is what
// the user sees, and nothing is added behind the question.
bool TfrmMain::FormCloseQuery() {
    const qorUtil::TBoolSaver busyGuard(busy, true);
    if (frmRTPosition) frmRTPosition->close();
    return !AskSaveChanges();
}

// Windows that show the document stop before it goes; the settings are saved last.
void TfrmMain::FormClose() {
    busy = true;
    TOptions& options = GetOptions();
    if (std::fabs(options.LastZoom - route->Scaler.zoom) >= 1e-5) {
        options.LastZoom = route->Scaler.zoom;
        options.Modified = true;
    }
    const QRect bounds = geometry();
    TRect rect{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
    if (isMaximized()) rect = TRect{0, 0, 0, 0};
    const TRect& stored = options.windowPos;
    if (rect.left != stored.left || rect.top != stored.top || rect.right != stored.right ||
        rect.bottom != stored.bottom) {
        options.windowPos = rect;
        options.Modified = true;
    }
    StoreSidePanelWidth();
    StopSatellites();
    undo->Clear();
    route.reset();
    // The options, the recent files, the side panel's layout and the map
    // catalogue in one go: what none of them could keep is said in one message.
    std::vector<TGenericOptions*> settings;
    if (options.Modified) settings.push_back(&options);
    settings.push_back(&GetRecentFiles());
    if (TWindowLayoutSettings& layout = GetWindowLayoutSettings(); layout.Modified)
        settings.push_back(&layout);
    {
        const qorUtil::TWaitCursor wait;
        if (options.Modified) SetStatusText(LoadStr(strid::SavingOptions));
        SaveSettings(settings, {[] { return GetMapArchive().Store(); }});
    }
}

TFallbackFolders TfrmMain::FallbackFolders() const {
    const TRecentFiles& recent = GetRecentFiles();
    return {GetOptions().WorkDir,
            recent.Names.empty() ? std::string() : platform::FolderPartOf(recent.Names.front())};
}
