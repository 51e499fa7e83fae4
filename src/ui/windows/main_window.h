#pragma once
// The main window: the map view on the left, the pages and the zoom bar on the
// right, the status line at the bottom, and the menu. It owns the document.
// Components carry their design names as objectName and their string numbers
// as the "tag" property; LocalizeForm gives them the string table's texts. Every
// command, handler and event of the window runs through the exception barrier.
#include "calibration/map_plugin_api.h"
#include "calibration/view_frame.h"
#include "platform/file_stamp.h"
#include "platform/outcome.h"
#include "platform/windows/guarded_events.h"
#include "route/route.h"
#include "route/symbol_images.h"
#include "ui/save_as_proposal.h"
#include "ui/wheel_steps.h"
#include "ui/windows/current_changes.h"

#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMouseEvent;
class QMenu;
class QPainter;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QWheelEvent;
class TCalibrationPage;
class TBalisePage;
class TMainWindowLink;
class TPointPanel;
class TMapView;
class TRelevePage;
class TRouteInfoPanel;
class TUndo;
class TfrmLoupe;
class TfrmReleve;
class TfrmRTPosition;
class TLiveHost;

// Reading and writing of document files: the route model's reader and writer.
// Until they are installed the commands that need them stay disabled.
struct TDocumentFiles {
    // Fills the (empty) document from the file; a failure carries the message to
    // show. Progress is reported to, and Stop read from, the progress given.
    std::function<platform::TOutcome(TRoute&, const std::string&, platform::TProgress&)> read;
    // Writes the document; on success it takes the path and name. False after its
    // own message, or when stopped (the previous file then stays).
    std::function<bool(TRoute&, const std::string&, platform::TProgress&)> write;
};

class TfrmMain : public platform::TGuardedEvents<QMainWindow> {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    void SetDocumentFiles(TDocumentFiles files);
    // The files the document holds open: its own, its trips', its beacon sets'
    // and its map's, which no name the program derives may replace.
    std::vector<std::string> HeldFiles() const;

    // ---- Window ----
    void SetStatusText(const std::string& text);
    static QString StatusLine(const std::string& text); // the status line's text as shown
    // A typed value read (true) or not: "Bad input format !" stays on the status
    // line while the value does not read, and goes once one does.
    void ReportInputRead(bool read);
    // The reason a typed value was refused, naming the field; empty says "Bad input format !".
    void ReportInputRefused(const std::string& refusal);
    void UpdateCaption();
    // Adds a file to the recent files (saved at once) and rebuilds the menu; an empty name only rebuilds.
    void UpdateRecentFiles(const std::string& fileName);
    // A map plug-in's menu command, appended to the Options menu; replaces the previous one.
    // A tab in the caption is followed by the shortcut text ("Ctrl+M").
    void SetPluginMenu(const std::string& caption, std::function<void()> command);
    // A status text sent by the map plug-in; null leaves the status line as it is.
    void PluginStatus(const char* text);
    // The map plug-in's notices (see map_plugin_api.h).
    Q_INVOKABLE void pluginStatus(const QString& text);
    Q_INVOKABLE void pluginGridChanged();
    Q_INVOKABLE void pluginMenu(const QString& caption, TMapPluginMenuCommand command);

    // ---- Map view ----
    void InvalidateMap();
    // Only what the document draws changed (an edit, the current object): the
    // map and grid under it are as they were.
    void InvalidateDocument();
    void InvalidateMapRect(const TRect& rect);
    void InvalidateRects(const std::vector<TRect>& rects);
    // Repaints what is drawn over the map (the creation line, the selection
    // rectangle): the map, grid and document under it are as they were.
    void InvalidateOverlay();
    void InvalidateOverlayRect(const TRect& rect);
    const TViewFrame& MapViewFrame() const { return viewFrame; }
    void CenterOn(int x, int y);      // picture pixels
    void EnsureVisible(int x, int y); // view pixels
    // Loads the calibration's picture; a picture that cannot be read is said so once
    // the load has ended.
    void LoadMapPicture();
    void LayoutMapView();
    void RefreshZoomControls();
    TRect GetVisibleRect() const;
    // Makes the coordinate grid's labels follow the view after it moved.
    void UpdateGridLabels();
    // One brightness step up (+1) or down (-1) of the map drawing; 0 resets it.
    void ChangeBrightness(int step);
    // Zoom by step: one in (+1), one out (-1), or straight to a step (SetZoomStep).
    void ZoomBy(int steps);
    void SetZoomStep(int index);

    // ---- Document commands ----
    void OpenDocument(const std::string& fileName);
    // The document named on the command line: one that does not exist is said so.
    void OpenCommandLineDocument(const std::string& fileName);
    // Files dropped on the window: the first is opened, after the save question.
    void OpenDroppedFiles(const std::vector<std::string>& fileNames);
    // True when the user cancelled, or a page refused what was typed. Every path that
    // replaces the document's content asks it first (New, Open, Import, Transfer, handheld).
    bool AskSaveChanges();
    void NewDocument();
    void NewKeepMap();
    void OpenCommand(QAction* sender);
    void SaveCommand();
    void SaveAsCommand();
    // A map picture, or a map with its calibration, under the document.
    void MapCommand(bool withCalibration);
    // Puts the map of a calibration file under the document; true when the map is usable.
    bool OpenMap(const std::string& fileName);
    // The catalogue map beyond the edge near view pixel (x, y), centred on the
    // clicked position; false when there is none.
    bool OpenEdgeMap(int x, int y, const TPos& clicked);
    void RegisterCommand();
    // Opens the catalogue's map under the reference position that is finer (+1)
    // or coarser (-1) than the current one; with the plug-in, zooms instead.
    void MapSearchCommand(int direction);
    // The position the map search looks under; null when there is none.
    const TWayPoint* GetReferencePosition();
    // Options > Map plug-in, and the move of the document between the plug-in's
    // calibration and the picture's one that follows OK (main_window_plugin_switch.cpp).
    void MapPluginSettings();
    void SwitchMapCalibration();
    void UndoCommand();
    // The import dialog on the document, with the file when one is named; true
    // when the document took the imported data. OK first asks whether to save
    // the unsaved changes, unless askSave is false (the caller asked already).
    bool OpenImportDialog(const std::string& fileName, bool askSave = true);
    void CopyCommand();
    void PasteCommand();
    // Toggled by its menu item: the pages hidden (their width kept) or shown again.
    void HideTabsCommand();

    // A window showing the document: on close it is closed and its timers stopped
    // before the document goes. Not owned; a window destroyed earlier is forgotten.
    void RegisterSatellite(QWidget* window);

    TRoute& Document() { return *route; }
    bool HasDocument() const { return route != nullptr; }
    bool IsBusy() const { return busy; }
    TUndo& Undo() { return *undo; }
    // After a dialog replaced part of the document: map, pages and panels follow.
    void DocumentChangedByDialog() { RefreshAfterDocumentChange(); }

    // ---- Map editing: mouse and wheel (main_window_mouse.cpp), capture mode, keys
    // and the route tool bar (main_window_capture.cpp) ----
    void tpbMainMouseDown(QMouseEvent* event);
    void tpbMainMouseMove(QMouseEvent* event);
    void tpbMainMouseUp(QMouseEvent* event);
    void tpbMainDblClick() { doubleClicked = true; }
    // delta: eighths of a degree, as a wheel reports them (a notch is 120).
    void FormMouseWheel(int delta, Qt::KeyboardModifiers modifiers);
    // Hover feedback: status line, hints and cursor, while no drag is in progress.
    void MapHover(const QPoint& viewPos, Qt::KeyboardModifiers modifiers);
    // The status line of the last hover loses the words of a pick mode that ended.
    void HoverStatusAfterCapture();
    // The magnifier while it is shown, given the zoom steps; null when hidden.
    TfrmLoupe* ShownMagnifier();
    void SetCaptureMode(QWidget* button);
    void CancelCaptureMode();
    QWidget* CaptureTarget() const { return captureTarget; }
    // view: view pixels of the click (picture pixels are derived for calibration captures).
    void ApplyMapClick(const QPoint& view, const TPos& pos, const TAltitude& altitude, bool interp);
    void SelectInRubberBand(bool addOnly);
    // The current point moves: -2 first, +2 last, -1 previous, +1 next, +3 the start of the
    // next section, -3 the point before the current section.
    void OnBouge(int move);
    // Both commit what was typed first; false when a page refused it (nothing changed then).
    bool SetCurrentPoint(TRoute::iterator point);
    bool ToggleSelection(TRoute::iterator point);
    void RefreshPointPanel();
    // The rectangles that the selected points' marks and labels cover (mode 2), or those
    // with their neighbours and the segments between (mode 3).
    std::vector<TRect> PointRects(int mode);
    void EnsureCurrentPointVisible();
    // Enables the route, copy and calibration commands by what the document holds.
    void EnablePointCommands();
    void RefreshScalerPage();
    void mnuSelectAllClick();
    void mnuShowAltClick();
    void mnuEnableGPSClick();
    // The window's own key handling; true when the key was used up.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Whether a drag is under way, and the selection rectangle being drawn.
    bool Dragging() const { return dragging; }
    const std::optional<TRect>& RubberBand() const { return rubberBand; }
    // Runs a handler of a page through the barrier while the window lives: fields that
    // lose the focus as the window goes report nothing.
    template <class Work> void PageHandler(Work&& work) {
        if (constructed) Guarded(std::forward<Work>(work));
    }
    TPointPanel& PointPanel() { return *pointPanel; }
    TCalibrationPage& CalibrationPage() { return *calibrationPage; }
    QTabWidget* Pages() const { return tabMain; }
    TMapView* MapView() const { return scrollMain; }

    // Captures that belong to other pages and windows, installed by them: the beacon
    // page's position and new-beacon buttons (btBaliseClic, btAddBalise), and the
    // releve entry dialog's position button (any capture button of another window).
    std::function<void(QWidget* button, const TPos& pos, const TAltitude& altitude, bool interp)>
        baliseCapture;
    std::function<void(const TPos& pos)> relevePicked;

    // The windows that other parts of the program open from the route tool bar;
    // their buttons stay disabled until an opener is installed.
    void SetToolWindowOpeners(std::function<void()> notes, std::function<void()> deniv,
                              std::function<void()> duration, std::function<void()> pointNotes);
    // ---- Editing pages, point commands, map hover (main_window_editing_pages.cpp, _hover.cpp) ----
    void RefreshEditingPages();
    void RefreshRouteInfo();
    void DeleteSelectedPoints();
    void DeleteAllPoints();
    void ReverseRoute();
    void ChangeStartPoint();
    void MergeSections();
    void SmoothAltitudes(int window);
    void DeletePointNames();
    void ReleveManuelCommand();
    // The map click that the releve dialog's btPointClic asked for: the dialog shows again with it.
    void ReleveDialogPicked(const TPos& position);
    // The catalogue map that continues the map beyond the edge near (x, y); empty when none.
    std::string FindEdgeMap(int x, int y);
    TBalisePage* BalisePage() const { return balisePage; }
    TRelevePage* RelevePage() const { return relevePage; }
    TRouteInfoPanel* RouteInfoPanel() const { return routeInfo; }
    // ---- Live position (main_window_live.cpp) ----
    void mnuRTPositionClick();
    TfrmRTPosition* LivePositionWindow() const;
    // The live-position window's format list follows the balise page's while it is shown.
    void RefreshLiveFormats();
    // ---- The current objects and the page (main_window_current.cpp) ----
    // Pages and windows listen here; every change of current object goes through it.
    TCurrentChanges& CurrentChanges() { return currentChanges; }
    // Every page and window commits what the user typed; false when one refused and
    // the user went back to the field.
    bool CommitEdits();
    // Whether work that goes on without the user (the live recording, a map found for a
    // fix) may move the current objects or the map: not while a field holds typed text
    // or its question is open. Nothing is committed or asked.
    bool MayChangeInBackground();
    // Every page and window follows the change (TCurrentChange bits).
    void FollowChange(unsigned what);
    // The releve becomes current and the releves page shows it.
    bool SelectReleve(int index);
    // Balises selected as the balises page selects them (Shift and Ctrl rules); null clears.
    bool SelectBalise(const TWayPoint* balise, Qt::KeyboardModifiers modifiers);
    // The page of that name becomes the open one.
    bool ShowPage(const char* name);

protected:
    // After every command and event: a map plug-in that failed meanwhile (already
    // reported, its option switched off) leaves the window showing picture maps.
    void AfterHandler() override;
    void closeEvent(QCloseEvent* event) override;
    // A wheel turn that a tool window hands on (point notes, elevation profile) acts as on the map.
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The window sees every key before the focused control (main_window_capture.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The document's files as the write permit asks for them (installed by the window).
    class THeldDocumentFiles;
    std::unique_ptr<THeldDocumentFiles> heldFiles_;

    void BuildLayout();
    void BuildMenu();
    QMenu* AddMenu(QWidget* parent, const char* name, int tag, const char* caption);
    QAction* AddItem(QMenu* menu, const char* name, int tag, const char* caption,
                     std::function<void()> handler = {});
    QPushButton* AddZoomButton(const char* name, const char* caption, const char* hint);
    void EnableDocumentCommands();
    void InitMapPlugin();
    // The controls that need a picture map follow whether the plug-in is in use.
    void ShowMapControls();
    // Where the file dialogs open when neither the document nor its picture names a folder.
    TFallbackFolders FallbackFolders() const;
    void BuildSymbolImages();
    void BuildEditingPages();
    // The pages beside the map open as wide as the user left them, else as wide
    // as their contents and tabs need (main_window_side_panel.cpp).
    void InitSidePanelWidth();
    int SidePanelNeededWidth() const;
    // The width the user left into the layout settings, saved with the others on closing.
    void StoreSidePanelWidth();
    // After a command changed the points: distances, map, panels.
    void PointsChanged(bool distances);

    void PaintMap(QPainter& painter, const QRect& area);
    void DrawMapLayer(QPainter& painter, const QRect& area);
    void DrawDocumentLayer(QPainter& painter, const QRect& area);
    void DrawSpecialGrid(QPainter& painter, const TRect& area);
    void ViewScrolled();
    void ApplyZoom(int index, bool keepCentre);
    void ScrollTo(int hPos, int vPos, bool hMoved, bool vMoved);
    // After the document's content was replaced (whole, or added to when not whole): the
    // edits of what went end, and every page and window shows the document. A document
    // replaced by another (new, opened) also closes the windows that edit the one that went.
    void RefreshAfterDocumentChange(bool whole = true, bool replaced = false);
    // The same for every path that replaces the content (new, open, import, handheld, undo):
    // the windows of the document follow it at once, then its map picture is read
    // (readPicture), which lets events through, then every page and window shows it.
    // What is typed meanwhile in a window was typed for what it shows, and stays. What
    // the picture's load has to say is returned, to be said once the caller's work ends.
    [[nodiscard]] std::string ShowChangedContent(bool whole, bool replaced, bool readPicture);
    // Ends the edits tied to the content that went: a capture, a drag or selection
    // rectangle, the releve being entered and, for the whole content, the calibration
    // edit with its axis-frame tool. What was typed goes as the pages show the new content.
    void EndEdits(bool whole);
    // Whether the calibration page holds changes not applied yet.
    bool CalibrationChangesPending() const;
    // Unapplied calibration changes: Yes applies them, No leaves them to what comes next;
    // false on Cancel.
    bool OfferCalibrationChanges();
    // Before the document is asked about or replaced: what the user typed in any window
    // goes into it, the route notes left open too; false as CommitEdits.
    bool CommitTyped();
    // Whether the document changed since the stamp `asked`, text typed meanwhile and left
    // in its window counting as a change once committed (a refusal counts too, so that
    // the question that follows keeps the document).
    bool ChangedSince(std::uint64_t asked);
    // Before the calibration is replaced by another (a map change): the changes are
    // offered, then the edit ends; false on Cancel.
    bool EndCalibrationEdit();
    void PictureProgress(const std::string& path, std::int64_t done, std::int64_t total);
    bool FormCloseQuery();
    void FormClose();
    void WriteDocumentTo(const std::string& fileName);
    // A save command while a save runs waits (true): it is made once that save has
    // written the file, and dropped when it did not.
    bool SaveWaits(void (TfrmMain::*command)());
    void AdoptPluginCalibration(double zoom);
    // OpenMap; changed tells whether the map under the document was replaced. What
    // the map's load has to say is left in message, for the caller to show once its
    // own work has ended.
    // beforeChange runs once the picture was read, just before the map changes.
    bool PutMapUnder(const std::string& fileName, bool& changed, std::string& message,
                     const std::function<void()>& beforeChange = {});
    // PutMapUnder for a map that work in the background found: the map goes under the
    // document only once its picture was read; else the document keeps its map and
    // failure says why.
    bool PutFoundMapUnder(const std::string& fileName, std::string& failure);
    // The calibration of fileName read into found (which may not go under the document:
    // failure says why) and its picture read ahead; false also when Stop ended the read.
    bool ReadMapAhead(const std::string& fileName, TRoute& found, std::string& failure);
    // Whether the picture shown is that of the file path in the state stamp.
    bool ShowsPictureOf(const std::string& path, const platform::TFileStamp& stamp) const;
    // The picture file path, read before a map that names it goes under the document
    // (into pictureReadAhead, a failure too, for ReadMapPicture to take); false when
    // Stop ended the read: nothing may change. Empty path: nothing to read.
    bool ReadPictureAhead(const std::string& path);
    static std::string MapFailureText(const std::string& fileName, const platform::TOutcome& failure);
    // PutMapUnder once the calibration and its picture were read.
    bool PutReadMapUnder(const TScaler& map, std::string& message);
    // LoadMapPicture while the caller's load goes on: what it has to say is returned
    // (empty when nothing), to be shown by ShowLoadMessage once that load has ended.
    [[nodiscard]] std::string ReadMapPicture();
    // A picture file read with the wait cursor, the status line and progress; and what
    // the window says when a map's picture cannot be read, with the reader's reason.
    platform::TResult<QImage> ReadPictureFile(const std::string& path);
    // The window's line naming the picture, the reader's reason below it without
    // the name again.
    static std::string PictureFailureText(const std::string& path, const platform::TOutcome& failure);
    static void ShowLoadMessage(const std::string& text);
    // MapSearchCommand's two steps, each in its busy state: the catalogue's map for
    // the reference position (empty when none), whose place is left in gps; then
    // that map opened and centred on the place, and what opening it found to say.
    [[nodiscard]] std::string SearchMap(int direction, TSemicircle& gps);
    [[nodiscard]] std::string OpenFoundMap(const std::string& found, const TSemicircle& gps);
    void PushUndo(TRoute& before, const std::string& label);
    // Reads the file into the window, which shows that it is loading while it reads;
    // the reader's outcome, the open document unchanged when it failed. What the
    // map picture's load found to say is left in pictureMessage.
    platform::TOutcome ReadDocumentFile(const std::string& fileName, std::string& pictureMessage);
    // The file read into a document of its own, with progress and Stop.
    platform::TOutcome ReadDocumentApart(TRoute& read, const std::string& fileName);
    // A file that a page reads (a beacon file), read under the window's progress as a document is.
    void ReadFileUnderProgress(const std::string& fileName,
                               const std::function<void(platform::TProgress&)>& read);
    void OfferImport(const std::string& fileName);
    // The handheld transfer window; a track read from the handheld replaces the document.
    void mnuWrenGPSClick();
    std::string ActivePageName() const;
    bool AskPasteOptions(bool& reverse, bool& before);
    // Paste is enabled while the clipboard holds GPX text.
    void WatchClipboard();
    void StopSatellites();
    void BuildPluginScrollBars(QWidget* panLeft);
    void BuildRouteToolButtons(class QToolBar* tbRoute);
    void RefreshToolButtonHints();
    void PaintOverlay(QPainter& painter, const QRect& area);
    void InstallMapMouse();
    void StartPointDrag(int x, int y);
    void DragStep(int x, int y);
    void ZoomAtPress(int steps);
    void ZoomToRect(const TRect& rect);
    void PanStep(int x, int y);
    void PluginScroll(QScrollBar* bar, int action);

    std::unique_ptr<TRoute> route; // made in the constructor's body, after every member
    std::unique_ptr<TUndo> undo;
    std::unique_ptr<TMainWindowLink> link; // the window as the lower code reaches it
    std::vector<QPointer<QWidget>> satellites;
    TDocumentFiles documentFiles;
    bool busy = false;
    bool saveRuns = false;           // the document is being written
    std::function<void()> saveAsked; // a save command made meanwhile, waiting for it
    bool constructed = false;
    bool pluginShown = false; // the controls are those of the map plug-in
    bool updatingControls = false;
    std::string loadedPicturePath;
    // The picture file as it was when its load began: a file changed meanwhile differs.
    platform::TFileStamp loadedPictureStamp;
    // A picture read before its map went under the document, taken by ReadMapPicture.
    struct TPictureReadAhead {
        std::string path;
        platform::TFileStamp stamp;
        platform::TResult<QImage> read;
    };
    std::optional<TPictureReadAhead> pictureReadAhead;
    bool recalcPending = false;        // the plug-in's view was resized: recompute on the next paint
    std::vector<TRect> gridLabelRects; // the grid labels of the visible rectangle last seen
    TRect lastVisibleRect;
    TViewFrame viewFrame; // the map, grid and document last painted
    TImageList imlGarmin;
    TImageList imlAPRS;

    TMapView* scrollMain = nullptr;
    QWidget* panScrollHor = nullptr; // the plug-in's own scroll bars
    QWidget* panScrollVer = nullptr;
    QWidget* panJoli = nullptr;
    QScrollBar* scrollHor = nullptr;
    QScrollBar* scrollVer = nullptr;
    QTabWidget* tabMain = nullptr;
    QComboBox* cbZoom = nullptr;
    QPushButton* btPlus = nullptr;
    QPushButton* btMoins = nullptr;
    QPushButton* btZoom50 = nullptr;
    QPushButton* btNoZoom = nullptr;
    QPushButton* btZoom200 = nullptr;
    QPushButton* btBitmap = nullptr;
    QLabel* lbStatus = nullptr;
    QMenu* mnuFichier = nullptr;
    QMenu* mnuOptions = nullptr;
    QAction* mnuSepRecents = nullptr;
    QAction* mnuEndRecents = nullptr;
    std::vector<QAction*> recentItems;
    std::unique_ptr<QAction> pluginMenuItem;
    std::function<void()> pluginCommand;
    // The picture's calibration while the plug-in is in use; forgotten with the document.
    std::unique_ptr<TScaler> savedCalibration;
    int tabsWidth = 0; // the pages' width before they were hidden

    // Map editing state.
    QWidget* captureTarget = nullptr; // not owned
    // The status line that the last hover wrote, and the same without the pick
    // mode's words: a pick mode that ends takes them off.
    QString hoverStatus, hoverStatusWithoutCapture;
    std::string shownRefusal; // the refusal of a typed value on the status line, until one reads
    bool dragStarted = false;
    bool dragging = false;
    TWayPoint* dragLabelPoint = nullptr; // not owned
    int dragKind = 0;                    // 0 route points, 1 beacons, 2 point label
    bool doubleClicked = false;
    std::optional<TRect> rubberBand;
    QPoint rubberAnchor;
    std::optional<QPoint> dragOrigin;
    std::optional<QPoint> panAnchor;
    std::optional<QPoint> creationLineEnd;
    QPoint lastMousePos;
    std::vector<TRect> redrawRects;
    mapMouse::TWheelSteps wheelSteps;
    TPointPanel* pointPanel = nullptr;
    TCalibrationPage* calibrationPage = nullptr;
    // Openers of the windows behind the route tool bar's buttons (installed at merge).
    std::function<void()> openNotes;
    std::function<void()> openDeniv;
    std::function<void()> openDuration;
    std::function<void()> openPointNotes;
    TBalisePage* balisePage = nullptr;
    TRelevePage* relevePage = nullptr;
    TRouteInfoPanel* routeInfo = nullptr;
    TfrmReleve* frmReleve = nullptr;
    std::uint64_t documentRevision = 0; // advanced on every change the info list must see
    // The window as the live position reaches it.
    std::unique_ptr<TLiveHost> liveHost;
    TfrmRTPosition* frmRTPosition = nullptr;
    TWayPoint viewCentrePoint; // the middle of the view the last time the map search needed it
    bool viewCentreComputed = false;
    TCurrentChanges currentChanges;
    void ListenToCurrentChanges();
    void PageChanged();
    // A page refused the text of field: the user goes back to it (false), or drops what
    // was typed (dropTyped refills the page from the document; true, the change goes on).
    bool OfferRefusedField(QWidget* field, const std::function<void()>& dropTyped);
    // The user is brought back to a refused field, its page shown first. Always false.
    bool ReturnToField(QWidget* field);
    bool returningToField = false;
    bool askingRefusal = false; // the question of OfferRefusedField is open
    friend class TMainWindowLiveHost;
};
