// Construction of the main window: layout, menu, symbol pictures, settings.
#include "ui/windows/main_window.h"

#include "calibration/map_plugin.h"
#include "foundation/number_format.h"
#include "foundation/options.h"
#include "foundation/recent_files.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/windows/dialog_base.h"
#include "foundation/windows/localize_form.h"
#include "foundation/windows/status_label.h"
#include "gps/live_position.h"
#include "gps/windows/import_dialog.h"
#include "gps/windows/live_position_window.h"
#include "platform/ui_provider.h"
#include "platform/write_target.h"
#include "route/gps_symbols.h"
#include "route/undo.h"
#include "ui/icon_font.h"
#include "ui/program_icon.h"
#include "ui/symbol_image_lists.h"
#include "ui/windows/aprs_settings_opener.h"
#include "ui/windows/calibration_page.h"
#include "ui/windows/deniv_opener.h"
#include "ui/windows/export_opener.h"
#include "ui/windows/gps_transfer_opener.h"
#include "ui/windows/import_preview.h"
#include "ui/windows/main_window_link.h"
#include "ui/windows/map_dialog_openers.h"
#include "ui/windows/map_view.h"
#include "ui/windows/mobiles_opener.h"
#include "ui/windows/option_windows_openers.h"
#include "ui/windows/point_panel.h"
#include "ui/windows/print_opener.h"
#include "ui/windows/view_3d_opener.h"
#include "ui/zoom_steps.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The files of this window's document: a derived name never replaces them, and
// a write that the user let replace one leaves the document modified, as what
// it holds is no longer what the file says.
class TfrmMain::THeldDocumentFiles final : public platform::THeldFiles {
public:
    explicit THeldDocumentFiles(TfrmMain& window) : window_(window) {}
    std::vector<std::string> Files() const override { return window_.HeldFiles(); }
    // Sorts the replaced file into two cases: the document's own file, or something else. In the
    // first case the undo steps are told as well, because none of them matches the file any more;
    // in the second the document is simply marked modified.
    void Replaced(const std::string& file) override {
        if (!window_.route) return;
        // The document's own file: neither it nor an undo step is what the file holds.
        const std::string& own = window_.route->FileName;
        // The plain comparison settles the usual case, and IsSameFile finds the same file under
        // another spelling. A document without a file name has no own file, so a replacement then
        // takes the other branch.
        if (!own.empty() && (file == own || platform::IsSameFile(file, own))) {
            window_.route->Modified.FileReplaced();
            if (window_.undo) window_.undo->FileReplaced();
        } else {
            window_.route->Modified = true;
        }
        window_.UpdateCaption();
    }

private:
    TfrmMain& window_;
};

TfrmMain::TfrmMain(QWidget* parent) : TGuardedEvents(parent) {
    // Made here, once every member has its first value: making the document may call
    // the map plug-in, whose failure message runs a loop that sends events to this
    // window, which must then find itself not yet constructed.
    route = std::make_unique<TRoute>();
    setObjectName(QStringLiteral("frmMain"));
    SetComponentTag(this, -1);
    // The program's windows, message boxes and dialogs take its icon from the application.
    QApplication::setWindowIcon(ProgramIcon());
    resize(1084, 724);
    BuildLayout();
    BuildMenu();
    // The action is looked up by name, so BuildMenu must have run; before it the search would give
    // null.
    undo = std::make_unique<TUndo>(findChild<QAction*>(QStringLiteral("mnuUndo")));
    // Needs the tab widget that BuildLayout makes.
    InstallOptionsPage(*this, tabMain);
    ConnectOptionWindowCommands(*this);
    ConnectMobilesCommand(*this);
    BuildEditingPages();

    TOptions& options = GetOptions();
    const TRect& pos = options.windowPos;
    // A stored rectangle whose left and right are equal has no width and counts as no saved
    // position: the window then starts maximized.
    if (pos.right != pos.left)
        setGeometry(pos.ToQRect());
    else
        setWindowState(Qt::WindowMaximized);

    // Comes after the layout, the menu and the pages are built, so that their components are there
    // to be localized.
    LocalizeForm(this);
    InitSidePanelWidth();
    // The result is used without a null test, so the name here must stay the one BuildLayout gives
    // the button.
    findChild<QToolButton*>(QStringLiteral("tbtBrightPlus"))
        ->setToolTip(QString::fromStdString(LoadStr(strid::MoreBrightness)));
    findChild<QToolButton*>(QStringLiteral("tbtBrightMinus"))
        ->setToolTip(QString::fromStdString(LoadStr(strid::LessBrightness)));
    RefreshToolButtonHints();
    undo->UpdateMenu();
    SetStatusText("");
    BuildSymbolImages();
    GetGPSSymbols().SetSymbolSet(ssAll);
    LoadMapPicture();
    UpdateCaption();

    // Set before InitMapPlugin below, which hands the scaler's zoom to the plug-in.
    route->Scaler.zoom = zoomSteps::StartZoom(options.LastZoom);
    RefreshZoomControls();

    GetRecentFiles().Load();
    UpdateRecentFiles("");
    // Follows the loading of the recent files, so that their menu items get the right state too.
    // SetDocumentFiles runs it again when the reader and writer are given.
    EnableDocumentCommands();
    InitMapPlugin();
    setAcceptDrops(true);
    tabMain->setCurrentIndex(0);
    RefreshPointPanel();
    RefreshScalerPage();
    // A filter on the application sees the events of all its objects, those of other windows
    // included, before their targets do.
    qApp->installEventFilter(this);
    link = std::make_unique<TMainWindowLink>(*this);
    ImportPreviewDrawing().Install(DrawImportPreview); // the import preview as the printed map
    // Only a plain pointer is installed; the window owns the object and withdraws it in its
    // destructor.
    heldFiles_ = std::make_unique<THeldDocumentFiles>(*this);
    platform::HeldFiles().Install(heldFiles_.get());
    RefreshEditingPages();
    // Stays last: until it is set, AfterHandler does nothing, so a handler that runs during
    // construction cannot rearrange a half-built window.
    constructed = true;
}

// Lists the files of the document itself, its overlaid routes, its beacon sets and its map
// picture. The same path may appear more than once.
std::vector<std::string> TfrmMain::HeldFiles() const {
    std::vector<std::string> files;
    if (!route) return files;
    files.push_back(route->FileName);
    for (const TRoute& trip : route->Trips)
        files.push_back(trip.FileName);
    for (const TBaliseSet& set : route->BaliseSets)
        files.push_back(set.FileName);
    files.push_back(route->Scaler.picturePath);
    // Parts that were never saved or loaded have an empty name, which must not be reported as a
    // file.
    std::erase(files, std::string());
    return files;
}

TfrmMain::~TfrmMain() {
    constructed = false; // the window no longer follows the plug-in while it goes
    link.reset();
    StopSatellites();
    delete frmRTPosition; // it reaches the window through liveHost
    // The installed pointers lead to this window's own image lists, so they are withdrawn before
    // those members are destroyed.
    GarminSymbolImages().Install(nullptr);
    AprsSymbolImages().Install(nullptr);
    // This hook and the next are cleared only when they still hold what this window installed; a
    // value put there since by something else is left alone.
    if (ImportPreviewDrawing().Get() == DrawImportPreview) ImportPreviewDrawing().Install(nullptr);
    if (platform::HeldFiles().Get() == heldFiles_.get()) platform::HeldFiles().Install(nullptr);
    // The pages go while the window's members still stand.
    delete takeCentralWidget();
}

// The lists are filled before their addresses are installed. They are members, so the addresses
// stay good until the destructor withdraws them.
void TfrmMain::BuildSymbolImages() {
    const TIconFont& font = InstalledIconFont();
    imlGarmin = BuildGarminSymbolImages(font);
    imlAPRS = BuildAprsSymbolImages(font);
    GarminSymbolImages().Install(&imlGarmin);
    AprsSymbolImages().Install(&imlAPRS);
}

// The button is made without a parent; it gets one when the caller adds it to a layout, which each
// caller must do.
QPushButton* TfrmMain::AddZoomButton(const char* name, const char* caption, const char* hint) {
    auto* button = new QPushButton(QString::fromUtf8(caption));
    NameComponent(button, name, -1);
    button->setToolTip(QString::fromUtf8(hint));
    // Without focus on click, an edit field the user is typing in keeps the keyboard while the
    // zoom changes.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(0);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

// Builds the map on the left, the tabs and zoom bar on the right and the status line below. It
// must run before the other building steps, which use its widgets. Several signals are connected
// only after their widgets are filled, so that the filling itself runs no handler.
void TfrmMain::BuildLayout() {
    auto* splitMain = new QSplitter(Qt::Horizontal, this);
    NameComponent(splitMain, "splitMain", -1);
    splitMain->setHandleWidth(3);

    auto* panLeft = new QWidget(splitMain);
    NameComponent(panLeft, "panLeft", -1);
    auto* leftLayout = new QGridLayout(panLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    scrollMain = new TMapView(panLeft);
    SetComponentTag(scrollMain, -1);
    SetComponentTag(scrollMain->PaintBox(), -1);
    leftLayout->addWidget(scrollMain, 0, 0);
    // Creates the two scroll bar panels that the next lines place, so it cannot move below them.
    BuildPluginScrollBars(panLeft);
    leftLayout->addWidget(panScrollVer, 0, 1);
    // Takes row 1 across both columns, so the horizontal panel also runs under the vertical one.
    leftLayout->addWidget(panScrollHor, 1, 0, 1, 2);
    // A failure while painting is caught there; the window follows it once the paint is over.
    scrollMain->PaintBox()->SetPaintHandler([this](QPainter& p, const QRect& area) {
        if (!platform::Barrier([&] { PaintMap(p, area); }))
            QTimer::singleShot(0, this, [this] { Guarded([] {}); });
    });
    Connect(scrollMain, &TMapView::Resized, [this] { LayoutMapView(); });
    InstallMapMouse();
    Connect(scrollMain->horizontalScrollBar(), &QScrollBar::valueChanged, [this] { ViewScrolled(); });
    Connect(scrollMain->verticalScrollBar(), &QScrollBar::valueChanged, [this] { ViewScrolled(); });

    auto* panRight = new QWidget(splitMain);
    NameComponent(panRight, "panRight", -1);
    // An explicit minimum replaces the one Qt derives from the contents, so the splitter can make
    // this panel narrower than its tabs ask for. Zero would not do: Qt takes it as no minimum set.
    panRight->setMinimumWidth(1);
    auto* rightLayout = new QVBoxLayout(panRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    tabMain = new QTabWidget(panRight);
    NameComponent(tabMain, "tabMain", -1);
    // The order fixes the page indexes used further down: 0 is the route page and 3 the scale
    // page. Inserting a page before them means changing those numbers.
    const std::pair<const char*, int> pages[] = {{"tabRoute", strid::TabRoute},
                                                 {"tabReleve", strid::TabRecords},
                                                 {"tabBalises", strid::TabBeacons},
                                                 {"tabScale", strid::TabScale},
                                                 {"tabOptions", -1}};
    for (const auto& [name, tag] : pages) {
        auto* page = new QWidget(tabMain);
        NameComponent(page, name, tag);
        // The names are C strings, so one side is made a std::string to compare the characters and
        // not the addresses. Pages other than the options page first show their component name as
        // the tab text.
        tabMain->addTab(page, QString::fromLatin1(name == std::string("tabOptions") ? "Options" : name));
    }
    // The route page's tool panel, which holds the map button.
    auto* panToolBar = new QWidget(tabMain->widget(0));
    NameComponent(panToolBar, "panToolBar", -1);
    auto* toolLayout = new QHBoxLayout(panToolBar);
    toolLayout->setContentsMargins(2, 2, 2, 2);
    // tbRoute sits 8 pixels right of btBitmap, or at the left edge when the map button is hidden.
    toolLayout->setSpacing(8);
    btBitmap = new QPushButton(QStringLiteral("Carte..."), panToolBar);
    NameComponent(btBitmap, "btBitmap", strid::ButtonMap);
    // Runs the same command as the menu item mnuFileOpenMap, with the same argument.
    Connect(btBitmap, &QPushButton::clicked, [this] { MapCommand(false); });
    toolLayout->addWidget(btBitmap);
    auto* tbRoute = new QToolBar(panToolBar);
    NameComponent(tbRoute, "tbRoute", -1);
    tbRoute->setIconSize(QSize(16, 16));
    BuildRouteToolButtons(tbRoute);
    const TIconFont& font = InstalledIconFont();
    const std::pair<const char*, const char*> brightness[] = {{"tbtBrightPlus", "brightness-7"},
                                                              {"tbtBrightMinus", "brightness-4"}};
    for (const auto& [name, glyph] : brightness) {
        auto* button = new QToolButton(tbRoute);
        NameComponent(button, name, -1);
        button->setIcon(GlyphIcon(font, glyph));
        button->setContextMenuPolicy(Qt::CustomContextMenu); // the right button resets
        // The step is worked out once here and copied into the click handler: +1 for the first
        // button, -1 for the second. The right button passes 0 instead.
        const int step = name == std::string("tbtBrightPlus") ? +1 : -1;
        Connect(button, &QToolButton::clicked, [this, step] { ChangeBrightness(step); });
        Connect(button, &QToolButton::customContextMenuRequested, [this] { ChangeBrightness(0); });
        tbRoute->addWidget(button);
    }
    toolLayout->addWidget(tbRoute);
    toolLayout->addStretch();
    auto* routeLayout = new QVBoxLayout(tabMain->widget(0));
    routeLayout->setContentsMargins(0, 0, 0, 0);
    routeLayout->addWidget(panToolBar);
    pointPanel = new TPointPanel(tabMain->widget(0), *this);
    routeLayout->addWidget(pointPanel);
    routeLayout->addStretch();
    // The tab page is only the first parent; setWidget below moves the page into the scroll area,
    // which then owns it.
    calibrationPage = new TCalibrationPage(tabMain->widget(3), *this);
    // The page scrolls rather than making the window taller.
    auto* scrollScaler = new QScrollArea(tabMain->widget(3));
    scrollScaler->setObjectName(QStringLiteral("scrollScaler"));
    // The page is stretched to the scroll area's size, and scroll bars appear only when the area
    // is smaller than the page's minimum.
    scrollScaler->setWidgetResizable(true);
    scrollScaler->setWidget(calibrationPage);
    (new QVBoxLayout(tabMain->widget(3)))->addWidget(scrollScaler);
    // Connected after the pages are added, because adding the first tab already emits
    // currentChanged, at a time when the panels do not exist.
    Connect(tabMain, &QTabWidget::currentChanged, [this] { PageChanged(); });
    rightLayout->addWidget(tabMain);

    auto* panZoom = new QWidget(panRight);
    NameComponent(panZoom, "panZoom", -1);
    panZoom->setFixedHeight(23);
    auto* zoomLayout = new QHBoxLayout(panZoom);
    zoomLayout->setContentsMargins(0, 0, 0, 0);
    zoomLayout->setSpacing(1);
    btMoins = AddZoomButton("btMoins", "-", "Ctrl '-'");
    btPlus = AddZoomButton("btPlus", "+", "Ctrl '+'");
    cbZoom = new QComboBox(panZoom);
    NameComponent(cbZoom, "cbZoom", -1);
    cbZoom->setFocusPolicy(Qt::NoFocus);
    cbZoom->setMinimumContentsLength(6);
    // The width follows the 6 characters set above and not the longest item, so the combo can give
    // way in a narrow panel.
    cbZoom->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Filled before its signal is connected below: the first item added becomes current and would
    // otherwise call SetZoomStep(0) during construction.
    for (int i = 0; i < zoomSteps::kCount; ++i)
        cbZoom->addItem(
            QString::fromLatin1(zoomSteps::ItemText(i).data(), qsizetype(zoomSteps::ItemText(i).size())));
    btZoom50 = AddZoomButton("btZoom50", "50 %", "Ctrl '5'");
    btNoZoom = AddZoomButton("btNoZoom", "100 %", "Ctrl '*'");
    btZoom200 = AddZoomButton("btZoom200", "200 %", "Ctrl '2'");
    btMoins->setFixedWidth(22);
    btPlus->setFixedWidth(22);
    zoomLayout->addWidget(btMoins);
    zoomLayout->addWidget(btPlus);
    zoomLayout->addWidget(cbZoom, 1);
    for (QPushButton* fixed : {btZoom50, btNoZoom, btZoom200}) {
        fixed->setFixedWidth(44);
        zoomLayout->addWidget(fixed);
    }
    Connect(btPlus, &QPushButton::clicked, [this] { ZoomBy(+1); });
    Connect(btMoins, &QPushButton::clicked, [this] { ZoomBy(-1); });
    for (QPushButton* fixed : {btZoom50, btNoZoom, btZoom200})
        Connect(fixed, &QPushButton::clicked, [this, fixed] {
            // The button's caption is the key to its zoom step. For "50 %" the loop looks for the
            // item whose text is exactly that; if none matches, the click does nothing. A changed
            // caption must therefore still equal an item's text.
            const std::string caption = fixed->text().toStdString();
            for (int i = 0; i < zoomSteps::kCount; ++i)
                if (zoomSteps::ItemText(i) == caption) SetZoomStep(i);
        });
    Connect(cbZoom, &QComboBox::currentIndexChanged, [this](int index) {
        // Qt reports -1 when the combo has no current item, which is no zoom step.
        if (index >= 0) SetZoomStep(index);
    });
    rightLayout->addWidget(panZoom);

    splitMain->addWidget(panLeft);
    splitMain->addWidget(panRight);
    // Only the map side has a stretch factor, so when the window is resized it takes the
    // difference and the side panel keeps its width.
    splitMain->setStretchFactor(0, 1);
    splitMain->setStretchFactor(1, 0);
    // The starting window width of 1084 is split into 842 for the map and 242 for the side panel.
    splitMain->setSizes({1084 - 242, 242});
    setCentralWidget(splitMain);

    // A long status (a file's path) is shortened to the window, which it never widens.
    lbStatus = new TStatusLabel(this, 1);
    NameComponent(lbStatus, "lbStatus", -1);
    lbStatus->setFixedHeight(17);
    lbStatus->setFrameShape(QFrame::Panel);
    lbStatus->setFrameShadow(QFrame::Sunken);
    lbStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusBar()->addWidget(lbStatus, 1);
    statusBar()->setSizeGripEnabled(false);
}

// The parent must be a menu bar or a menu: anything that is not a menu bar is cast to QMenu
// without a check.
QMenu* TfrmMain::AddMenu(QWidget* parent, const char* name, int tag, const char* caption) {
    QMenu* menu = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(parent))
        menu = bar->addMenu(QString::fromUtf8(caption));
    else
        menu = static_cast<QMenu*>(parent)->addMenu(QString::fromUtf8(caption));
    NameComponent(menu, name, tag);
    // The menu and the action that opens it share one name and tag. A search by name tells them
    // apart by type, QMenu or QAction.
    NameComponent(menu->menuAction(), name, tag);
    return menu;
}

// An item without a handler belongs to a part of the program still to come: it keeps
// its place in the menu, disabled.
QAction* TfrmMain::AddItem(QMenu* menu, const char* name, int tag, const char* caption,
                           std::function<void()> handler) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    NameComponent(item, name, tag);
    // The handler is tested before it is moved into the connection. The returned item lets the
    // caller add a shortcut or a check mark.
    if (handler)
        Connect(item, &QAction::triggered, std::move(handler));
    else
        item->setEnabled(false);
    return item;
}

// Builds the whole menu once. Other code finds many of these items by object name, often without a
// null test, so renaming one here means changing those searches as well. The captions given are
// the first texts, and the tags name the strings that go with them.
void TfrmMain::BuildMenu() {
    QMenuBar* mnuMain = menuBar();
    NameComponent(mnuMain, "mnuMain", -1);

    mnuFichier = AddMenu(mnuMain, "mnuFichier", strid::MenuFile, "&Fichier");
    AddItem(mnuFichier, "mnuNouveau", strid::MenuNew, "&Nouveau", [this] { NewDocument(); });
    AddItem(mnuFichier, "mnuNewKeepMap", strid::MenuNewKeepMap, "Nouveau avec la même carte",
            [this] { NewKeepMap(); });
    AddItem(mnuFichier, "mnuOpen", strid::MenuOpen, "&Ouvrir...", [this] {
        OpenCommand(nullptr);
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    AddItem(mnuFichier, "mnuSave", strid::MenuSave, "&Enregistrer", [this] {
        SaveCommand();
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    AddItem(mnuFichier, "mnuSaveAs", strid::MenuSaveAs, "Enregistrer &sous...", [this] {
        SaveAsCommand();
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    mnuFichier->addSeparator();
    AddItem(mnuFichier, "mnuFileOpenMap", strid::MenuOpenMap, "Ouvrir une &carte...",
            [this] { MapCommand(false); });
    AddItem(mnuFichier, "mnuFileOpenCalMap", strid::MenuOpenCalibratedMap,
            "Ouvrir une carte avec calibration...", [this] { MapCommand(true); });
    mnuFichier->addSeparator();
    AddItem(mnuFichier, "mnuImport", strid::MenuImport, "&Importer...", [this] { OpenImportDialog(""); });
    AddItem(mnuFichier, "mnuExport", strid::MenuExport, "E&xporter...", [this] { mnuExportClick(*this); });
    AddItem(mnuFichier, "mnuPrint", strid::MenuPrint, "&Imprimer...", [this] {
        mnuPrintClick(*this);
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    mnuSepRecents = mnuFichier->addSeparator();
    NameComponent(mnuSepRecents, "mnuSepRecents", -1);
    mnuEndRecents = mnuFichier->addSeparator();
    NameComponent(mnuEndRecents, "mnuEndRecents", -1);
    // Quitting goes through the window's close event, as its title bar button does, and does not
    // end the application directly.
    AddItem(mnuFichier, "mnuQuit", strid::MenuQuit, "&Quitter", [this] { close(); });

    QMenu* mnuEdition = AddMenu(mnuMain, "mnuEdition", strid::MenuEdit, "&Edition");
    AddItem(mnuEdition, "mnuCopy", strid::MenuCopy, "Copier", [this] {
        CopyCommand();
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    AddItem(mnuEdition, "mnuPaste", strid::MenuPaste, "Coller", [this] {
        PasteCommand();
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    WatchClipboard();
    // The constructor looks this action up by name and hands it to TUndo.
    QAction* mnuUndo =
        AddItem(mnuEdition, "mnuUndo", strid::CanNotCancel, "Annuler", [this] { UndoCommand(); });
    mnuUndo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    AddItem(mnuEdition, "mnuSelectAll", strid::MenuSelectAll, "&Tout sélectionner", [this] {
        mnuSelectAllClick();
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    AddItem(mnuEdition, "mnuDeleteAll", strid::MenuDeleteAllPoints, "Supprimer tous les points");
    AddItem(mnuEdition, "mnuDeletePointNames", strid::MenuDeletePointNames, "Supprimer les noms des points");
    AddItem(mnuEdition, "mnuRemoveSections", strid::MenuMergeSections, "&Fusionner les tronçons");
    AddItem(mnuEdition, "mnuReverseRoute", strid::MenuReverseRoute, "&Inverser le parcours");
    AddItem(mnuEdition, "mnuChangeStartPoint", strid::MenuStartPoint, "&Point de départ");
    QMenu* mnuSmoothAlt =
        AddMenu(mnuEdition, "mnuSmoothAlt", strid::MenuSmoothAltitudes, "Lissage des altitudes");
    // None of the four entries below has a handler, so the submenu itself is disabled rather than
    // opening on greyed items.
    mnuSmoothAlt->menuAction()->setEnabled(false);
    const char* smooth[] = {"mnuSmooth1", "mnuSmooth2", "mnuSmooth3", "mnuSmooth4"};
    const char* points[] = {"3 points", "5 points", "7 points", "9 points"};
    for (int i = 0; i < 4; ++i)
        AddItem(mnuSmoothAlt, smooth[i], -1, points[i]);

    QMenu* vue1 = AddMenu(mnuMain, "Vue1", strid::MenuDisplay, "&Affichage");
    AddItem(vue1, "mnuDeniv", strid::MenuElevation, "&Dénivelé...", [this] {
        mnuDenivClick(*this);
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    // Without a handler the item is disabled, and a disabled action does not react to its
    // shortcut.
    AddItem(vue1, "mnuRouteNotes", strid::MenuRouteNotes, "&Notes...")
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    AddItem(vue1, "mnuPointNotes", strid::MenuAnnotate, "&Annoter...")
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    AddItem(vue1, "mnuLoupe", strid::MenuMagnifier, "&Loupe...")
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    AddItem(vue1, "mnu3D", strid::Menu3DView, "Vue &3D...", [this] { mnu3DClick(*this); });
    AddItem(vue1, "mnuSpecialGrid", strid::MenuGridOverlay, "Grille...", [this] {
        mnuSpecialGridClick(*this);
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    AddItem(vue1, "mnuSlopeSpeeds", strid::MenuDurationComputer, "&Durées...")
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    AddItem(vue1, "mnuTrips", strid::MenuOverlayRoutes, "&Superposer d'autres parcours...");

    mnuOptions = AddMenu(mnuMain, "mnuOptions", -1, "&Options");
    QAction* mnuShowAlt = AddItem(mnuOptions, "mnuShowAlt", strid::MenuShowAltitudePoints,
                                  "&Points avec altitude", [this] { mnuShowAltClick(); });
    mnuShowAlt->setCheckable(true);
    // The item is connected to triggered, which setChecked does not emit. The saved option can
    // thus be shown here without running the command that changes it.
    mnuShowAlt->setChecked(GetOptions().ShowAlt);
    mnuShowAlt->setShortcut(QKeySequence(Qt::Key_F12));
    QAction* mnuHideTabs = AddItem(mnuOptions, "mnuHideTabs", strid::MenuHideTabs, "Cacher les onglets",
                                   [this] { HideTabsCommand(); });
    mnuHideTabs->setCheckable(true);
    mnuHideTabs->setShortcut(QKeySequence(Qt::Key_F9));
    AddItem(mnuOptions, "mnuPalettes", -1, "&Palettes...");
    AddItem(mnuOptions, "mnuRegister", strid::MenuRegisterExtension, "Associer l'extension",
            [this] { RegisterCommand(); });
    AddItem(mnuOptions, "mnuMapPlugin", strid::MenuMapPlugin, "Plugin carte...",
            [this] { MapPluginSettings(); });

    QMenu* mnuGPS = AddMenu(mnuMain, "mnuGPS", -1, "&GPS");
    AddItem(mnuGPS, "mnuShowGPS", strid::MenuTransfer, "&Transfert...", [this] { mnuShowGPSClick(*this); });
    AddItem(mnuGPS, "mnuRTPosition", strid::MenuRealTimePosition, "&Position temps réel...",
            [this] { mnuRTPositionClick(); });
    QAction* mnuEnableGPS = AddItem(mnuGPS, "mnuEnableGPS", strid::MenuShowGpsCoordinates, "&Coordonnées GPS",
                                    [this] { mnuEnableGPSClick(); });
    mnuEnableGPS->setCheckable(true);
    // Restores the check mark from the options; as with mnuShowAlt, this does not run the handler.
    mnuEnableGPS->setChecked(GetOptions().ShowGpsFeature);

    QMenu* mnuMaps = AddMenu(mnuMain, "mnuMaps", strid::MenuMaps, "&Cartes");
    // A held shortcut key searches once: its repeats would run the search again.
    const std::pair<QAction*, const char*> searches[] = {
        {AddItem(mnuMaps, "mnuMapPlus", strid::MenuFinerMap, "Carte plus précise",
                 [this] { MapSearchCommand(+1); }),
         "Ctrl+PgDown"},
        {AddItem(mnuMaps, "mnuMapMinus", strid::MenuCoarserMap, "Carte moins précise",
                 [this] { MapSearchCommand(-1); }),
         "Ctrl+PgUp"}};
    for (const auto& [item, shortcut] : searches) {
        item->setShortcut(QKeySequence(QLatin1String(shortcut)));
        item->setAutoRepeat(false);
    }
    AddItem(mnuMaps, "mnuMapList", strid::MenuMapList, "Liste des cartes...",
            [this] { mnuMapListClick(*this); });

    QMenu* mnuMobiles = AddMenu(mnuMain, "mnuMobiles", strid::MenuRecordsAndMobiles, "Relevés et &mobiles");
    AddItem(mnuMobiles, "mnuReleveManuel", strid::MenuAddRecord, "Ajouter un relevé...")
        ->setShortcut(QKeySequence(Qt::Key_F8));
    AddItem(mnuMobiles, "mnuReleveColors", strid::MenuRecordColors, "Couleurs des relevés...");
    AddItem(mnuMobiles, "mnuAPRS", strid::MenuMobilesScan, "&Mobiles...");
    AddItem(mnuMobiles, "mnuAPRSConfig", strid::MenuMobilesConfiguration, "&Configuration des mobiles...",
            [this] { mnuAPRSConfigClick(*this); });

    // This action sits directly in the menu bar and opens no menu, so a click on it runs the
    // command. AddItem takes a menu, which is why the naming and the connection are done by hand.
    QAction* mnuWrenGPS = mnuMain->addAction(QStringLiteral("wrenGPS"));
    NameComponent(mnuWrenGPS, "mnuWrenGPS", -1);
    Connect(mnuWrenGPS, &QAction::triggered, [this] { mnuWrenGPSClick(); });

    QMenu* mnuHelp = AddMenu(mnuMain, "mnuHelp", -1, "&?");
    AddItem(mnuHelp, "mnuHelpShortcuts", strid::MenuShortcuts, "&Raccourcis...");
    AddItem(mnuHelp, "mnuAbout", strid::MenuAbout, "&A propos...");
}

// Can be called again at any time after the menu is built; an empty reader or writer turns the
// matching commands off.
void TfrmMain::SetDocumentFiles(TDocumentFiles files) {
    documentFiles = std::move(files);
    EnableDocumentCommands();
}

// Opening and saving documents need the reader and the writer.
void TfrmMain::EnableDocumentCommands() {
    // A std::function converts to true when it holds something to call, so the commands are
    // enabled exactly when they have a function to run.
    const bool canRead = static_cast<bool>(documentFiles.read);
    const bool canWrite = static_cast<bool>(documentFiles.write);
    findChild<QAction*>(QStringLiteral("mnuOpen"))->setEnabled(canRead);
    findChild<QAction*>(QStringLiteral("mnuSave"))->setEnabled(canWrite);
    findChild<QAction*>(QStringLiteral("mnuSaveAs"))->setEnabled(canWrite);
    // Only the items in the list at this moment are reached; recent items made later need their
    // state set again.
    for (QAction* item : recentItems)
        item->setEnabled(canRead);
}

// The zoom is handed over inside the guard: a plug-in lacking ZoomMap (or any
// function called here) is dropped now, with its message, and the program starts
// with picture maps instead of ending.
void TfrmMain::InitMapPlugin() {
    TScaler& scaler = route->Scaler;
    if (scaler.PluginInUse()) {
        // Marks the window busy for the length of this block; the saver puts the former value back
        // on every way out, a failure included.
        const qorUtil::TBoolSaver busyGuard(busy, true);
        if (!mapPlugin::CallGuarded([&] {
                mapPlugin::Initialize(this);
                // The old picture is dropped and the calibration recalculated before the zoom is
                // passed on last.
                InvalidateMap();
                scaler.Recalculate();
                scaler.ZoomMap();
            })) {
            // The plug-in is turned off in two places: the scaler, which PluginInUse is asked
            // about from here on, and the options.
            scaler.usePlugin = false;
            GetOptions().UseMapPlugin = false;
        }
    }
    // Runs whether the plug-in started, failed or was not in use, so the controls match the
    // outcome in each case.
    ShowMapControls();
}

// Sets the controls to the kind of map in use. Commands for picture maps are disabled or hidden
// while the plug-in draws the map, and come back when it is dropped. It can be repeated safely in
// either state, since it sets each control from the scaler and not from what was shown before.
void TfrmMain::ShowMapControls() {
    const bool pictureMap = !route->Scaler.PluginInUse();
    // Remembers which kind the controls now show. AfterHandler compares this with the scaler to
    // notice a plug-in that has gone since.
    pluginShown = !pictureMap;
    findChild<QAction*>(QStringLiteral("mnuNewKeepMap"))->setEnabled(pictureMap);
    findChild<QAction*>(QStringLiteral("mnuFileOpenMap"))->setEnabled(pictureMap);
    findChild<QAction*>(QStringLiteral("mnuFileOpenCalMap"))->setEnabled(pictureMap);
    findChild<QAction*>(QStringLiteral("mnuMapList"))->setEnabled(pictureMap);
    btBitmap->setVisible(pictureMap);
    calibrationPage->FollowMapPlugin(!pictureMap);
    // The calibration marks belong to picture maps.
    if (auto* chkRepere = findChild<QWidget*>(QStringLiteral("chkRepere"))) chkRepere->setVisible(pictureMap);
    LayoutMapView();
    if (pictureMap) {
        // The item may be the one whose command just failed: it goes once its signal is over.
        if (pluginMenuItem) pluginMenuItem.release()->deleteLater();
        // The menu item's handler runs a copy of this function, so clearing it here is possible
        // even while that command is running.
        pluginCommand = nullptr;
        InvalidateMap();
    }
}

// Notices a plug-in dropped while a handler ran: the controls still show it, but the scaler no
// longer uses it. ShowMapControls then resets pluginShown, so the switch happens once and later
// calls find nothing to do. The route test covers calls made before the document exists.
void TfrmMain::AfterHandler() {
    if (constructed && route && pluginShown && !route->Scaler.PluginInUse()) ShowMapControls();
}

// The one place that adds the leading space. ReportInputRead builds its text for comparison here
// too, so both sides change together.
QString TfrmMain::StatusLine(const std::string& text) {
    return QStringLiteral(" ") + QString::fromStdString(text);
}

void TfrmMain::SetStatusText(const std::string& text) {
    lbStatus->setText(StatusLine(text));
    // Paints the label before returning, so a message set just before long work is seen without
    // waiting for the event loop.
    lbStatus->repaint();
}

void TfrmMain::ReportInputRead(bool read) {
    if (!read) {
        ReportInputRefused("");
        return;
    }
    // The refusal goes once a value is taken; a status text that came after it stays.
    if (!shownRefusal.empty() && lbStatus->text() == StatusLine(shownRefusal)) SetStatusText("");
    // Forgotten even when another text had replaced it, so that a later status with the same words
    // is not wiped by the next good input.
    shownRefusal.clear();
}

void TfrmMain::ReportInputRefused(const std::string& refusal) {
    // The text kept is the one really shown, with the standard message already put in for an empty
    // reason; ReportInputRead needs it to recognise its own message.
    shownRefusal = refusal.empty() ? LoadStr(strid::BadInputFormat) : refusal;
    SetStatusText(shownRefusal);
}

// A route named R with map M under a program titled T gives "T - R - Carte : M"; without a map
// name the caption ends after R. It has to be called after each change of the route's name or map.
void TfrmMain::UpdateCaption() {
    std::string caption = platform::ApplicationTitle() + " - " + route->Name;
    const std::string map = route->Scaler.GetMapName();
    if (!map.empty()) caption += " - Carte : " + map;
    setWindowTitle(QString::fromStdString(caption));
}

void TfrmMain::PluginStatus(const char* text) {
    // A null text leaves the present status as it is, while an empty one clears it.
    if (text) SetStatusText(text);
}

// Adds the plug-in's command to the options menu. A tab in the caption separates text from
// shortcut: "Setup\tCtrl+M" gives an item "Setup" with the shortcut Ctrl+M, and a caption without
// a tab gives no shortcut.
void TfrmMain::SetPluginMenu(const std::string& caption, std::function<void()> command) {
    std::string text = caption;
    QString shortcut;
    if (const std::size_t tab = text.find('\t'); tab != std::string::npos) {
        shortcut = QString::fromStdString(text.substr(tab + 1));
        text.erase(tab);
    }
    pluginCommand = std::move(command);
    // Assigning the new item deletes one set earlier, and Qt takes a deleted action out of its
    // menu, so the menu holds one plug-in item at most.
    pluginMenuItem = std::make_unique<QAction>(QString::fromStdString(text), this);
    pluginMenuItem->setObjectName(QStringLiteral("pluginMenuItem"));
    if (!shortcut.isEmpty()) pluginMenuItem->setShortcut(QKeySequence(shortcut));
    // A copy runs: a plug-in failing meanwhile clears the command.
    Connect(pluginMenuItem.get(), &QAction::triggered, [this] {
        // The command may have been cleared or given empty, in which case the click does nothing.
        if (const std::function<void()> run = pluginCommand) run();
    });
    // The menu only shows the action and does not own it; pluginMenuItem keeps it alive until
    // ShowMapControls releases it.
    mnuOptions->addAction(pluginMenuItem.get());
}
