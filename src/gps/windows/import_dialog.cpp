// The import dialog: reads the file, builds the preview document from its GPS
// data by the chosen mode, draws it, and hands it to the document on OK.
#include "gps/windows/import_dialog.h"

#include "calibration/scaler.h"
#include "foundation/c_format.h"
#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_guards.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/util_text.h"
#include "foundation/windows/dialog_progress.h"
#include "foundation/windows/hidden_place.h"
#include "foundation/windows/localize_form.h"
#include "foundation/windows/path_label.h"
#include "gps/document_bridge.h"
#include "platform/exception_barrier.h"
#include "platform/ui_provider.h"
#include "route/canvas.h"
#include "route/route.h"
#include "route/undo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <vector>

// The paint box of the preview: painting only, never message handling.
class TImportPreviewBox : public QWidget {
public:
    explicit TImportPreviewBox(TfrmImport& dialog) : dialog_(dialog) { setMinimumSize(200, 150); }

protected:
    void paintEvent(QPaintEvent*) override {
        // Qt does not support exceptions leaving an event handler, so the drawing runs inside the
        // barrier.
        platform::Barrier([this] { dialog_.PaintPreview(*this); });
    }

private:
    TfrmImport& dialog_;
};

namespace {

// Made without a parent: the layout it is added to gives it one, and with that an owner.
TPathLabel* Panel() {
    auto* panel = new TPathLabel;
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    return panel;
}

void Fill(QComboBox* box, const std::vector<std::string>& entries) {
    box->clear();
    for (const std::string& e : entries)
        box->addItem(QString::fromStdString(e));
}

// Zero counts as singular, so the counts read "0 point", "1 point", "2 points".
std::string Plural(int count) {
    return count >= 2 ? "s" : "";
}

} // namespace

// The widgets are built and given their first states before any signal is connected. The browse
// buttons, lists and boxes all end in LoadFile, RefreshPreview or ChangeMap, which do the work.
TfrmImport::TfrmImport(QWidget* parent) : TDialogBase(parent, "frmImport", -1) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    layout->addLayout(top);
    top->addWidget(Named(new QLabel(QStringLiteral("File :")), "Label2", strid::ImportFileLabel), 0, 0);
    top->addWidget(panFile = Named(Panel(), "panFile"), 0, 1);
    top->addWidget(
        btFile = Named(new QPushButton(QStringLiteral("&Browse...")), "btFile", strid::DialogBrowse), 0, 2);
    top->addWidget(Named(new QLabel(QStringLiteral("Map :")), "Label3", strid::ImportMapLabel), 1, 0);
    top->addWidget(panMap = Named(Panel(), "panMap"), 1, 1);
    top->addWidget(btMap = Named(new QPushButton(QStringLiteral("&Browse...")), "btMap", strid::DialogBrowse),
                   1, 2);
    auto* tracksLabel = Named(new QLabel(QStringLiteral("&Tracks :")), "Label1", strid::ImportTracksLabel);
    auto* routesLabel = Named(new QLabel(QStringLiteral("&Routes :")), "Label4");
    top->addWidget(tracksLabel, 2, 0);
    top->addWidget(cbTracks = Named(new QComboBox, "cbTracks"), 2, 1, 1, 2);
    top->addWidget(routesLabel, 3, 0);
    top->addWidget(cbRoutes = Named(new QComboBox, "cbRoutes"), 3, 1, 1, 2);
    tracksLabel->setBuddy(cbTracks);
    routesLabel->setBuddy(cbRoutes);

    auto* middle = new QHBoxLayout;
    layout->addLayout(middle);
    auto* group = Named(new QGroupBox(QStringLiteral("&Import")), "grpImport", strid::ImportModeGroup);
    MarkRadioGroup(group);
    auto* groupLayout = new QVBoxLayout(group);
    grpImport = new QButtonGroup(this);
    const std::pair<const char*, int> modes[] = {
        {"Track", strid::ImportModeTrack}, {"Route", strid::ImportModeRoute}, {"Relevés+Trace", -1}};
    // The index becomes the button's id, and ImportMode returns that id as the mode, so the order
    // of the table above is part of the logic: 0 track, 1 route, 2 releves and track.
    for (int i = 0; i < 3; ++i) {
        auto* button = Named(new QRadioButton(QString::fromUtf8(modes[i].first)),
                             qorUtil::FormatC("grpImportItem%d", i).c_str(), modes[i].second);
        groupLayout->addWidget(button);
        grpImport->addButton(button, i);
    }
    middle->addWidget(group);
    auto* checks = new QVBoxLayout;
    middle->addLayout(checks);
    checks->addWidget(chkCumul = Named(new QCheckBox(QStringLiteral("Concatenate untitled")), "chkCumul",
                                       strid::ImportConcatenateUntitled));
    checks->addWidget(chkEmbedWayPoints = Named(new QCheckBox(QStringLiteral("Embed waypoints")),
                                                "chkEmbedWayPoints", strid::ImportEmbedWaypoints));
    checks->addWidget(lbPoints = Named(new QLabel, "lbPoints"));
    chkCumul->setChecked(true);
    chkEmbedWayPoints->setChecked(true);
    grpImport->button(0)->setChecked(true);

    ptbPreview = Named(new TImportPreviewBox(*this), "ptbPreview");
    layout->addWidget(ptbPreview, 1);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addWidget(cgProgress = Named(new QProgressBar, "cgProgress"), 1);
    buttons->addWidget(btStop = Named(new QPushButton(QStringLiteral("&Stop")), "btStop"));
    // Both keep their room while hidden, so the buttons beside them do not shift when a read
    // starts or ends.
    for (QWidget* w : {static_cast<QWidget*>(cgProgress), static_cast<QWidget*>(btStop)}) {
        RetainSizeWhenHidden(*w);
        w->hide();
    }
    buttons->addWidget(btOk = Named(new QPushButton(QStringLiteral("&Ok")), "btOk"));
    buttons->addWidget(
        btCancel = Named(new QPushButton(QStringLiteral("&Cancel")), "btCancel", strid::ButtonCancel));
    btOk->setDefault(true);
    resize(369, 373);

    Connect(btFile, &QPushButton::clicked, [this] { btFileClick(); });
    Connect(btMap, &QPushButton::clicked, [this] { btMapClick(); });
    // The activated signal comes from the user's choice alone. LoadFile can therefore fill the
    // lists and set their index without starting a conversion for each change.
    Connect(cbTracks, &QComboBox::activated, [this] { cbTracksClick(true); });
    Connect(cbRoutes, &QComboBox::activated, [this] { cbTracksClick(false); });
    Connect(grpImport, &QButtonGroup::idClicked, [this] { RefreshPreview(); });
    Connect(chkEmbedWayPoints, &QCheckBox::clicked, [this] { RefreshPreview(); });
    // Concatenation is an argument of the file's Load, so a change means reading the file again;
    // embedding waypoints matters only to the conversion, and a refresh is enough for it.
    Connect(chkCumul, &QCheckBox::clicked, [this] { LoadFile(); });
    Connect(btOk, &QPushButton::clicked, [this] { btOkClick(); });
    Connect(btCancel, &QPushButton::clicked, [this] { reject(); });
}

// Defined here because destroying the unique_ptr members needs the complete types, which the
// header only declares.
TfrmImport::~TfrmImport() = default;

// Resets what an earlier use left before anything is read. The document itself is not changed
// here; it is only remembered for btOkClick, so it and the undo stack must outlive this use of the
// dialog.
bool TfrmImport::Setup(TRoute* doc, TUndo* undoStack, const std::string& fileName) {
    closed = false;
    closeAsked = -1;
    previewStopped = false;
    // Made once and kept between uses: FormClose empties it, whereas the preview is dropped and
    // made anew below.
    if (!gpsFile) gpsFile = std::make_unique<TGPSFile>();
    gpsFile->Clear();
    panFile->SetPath({});
    panMap->SetPath({});
    lbPoints->clear();
    for (QComboBox* box : {cbTracks, cbRoutes}) {
        box->clear();
        box->setEnabled(false);
    }
    readFailure.clear();
    btOk->setEnabled(false); // nothing read yet
    document = doc;
    undo = undoStack;
    preview = std::make_unique<TRoute>();
    // The scaler must be filled before OpenFile, because the GPS reader is given a pointer to it
    // and the conversion works on this preview.
    preview->Scaler.Assign(doc->Scaler);
    preview->Scaler.AssignBitmap(&doc->Scaler);
    OpenFile(fileName);
    // A close during the read has gone through done, which dropped the preview and set this flag,
    // so nothing below may run.
    if (closed) return false;
    ptbPreview->update();
    return true;
}

// The path goes into the panel first, because LoadFile takes it from there; that also lets the
// concatenation box read the same file again. An empty name leaves everything as it was.
void TfrmImport::OpenFile(const std::string& fileName) {
    if (fileName.empty()) return;
    const qorUtil::TWaitCursor wait;
    panFile->SetPath(QString::fromStdString(fileName));
    LoadFile();
}

void TfrmImport::btFileClick() {
    OpenFile(qorUtil::ExecuteFileDialog("txt", LoadStr(strid::GpsFilesFilter), "", false,
                                        windowTitle().toStdString()));
}

// Tries a ".gpx" or ".vmr" file as a whole document first, then as GPS data when that gave
// nothing. A document lands in the preview directly and leaves gpsFile empty, whereas GPS data
// stays in gpsFile for RefreshPreview to convert. Both lists, the mode and OK are then set from
// what was found.
void TfrmImport::LoadFile() {
    const qorUtil::TWaitCursor wait;
    const std::string path = panFile->Path().toStdString();
    // Work already running holds the preview and the gauge, so a second read is not started over
    // it.
    if (path.empty() || !preview || running) return;
    const QString ext = QString::fromStdString(qorUtil::FileExtension(path)).toLower();
    bool document = false;
    bool stopped = false;
    bool refused = false; // nothing could be read from the file
    readFailure.clear();
    previewStopped = false;
    // Nothing of the file shown before stays: a file that cannot be read shows
    // an empty preview, and OK stays off.
    const auto forget = [this] {
        gpsFile->Clear();
        preview->Releves.clear();
        preview->Points.clear();
        // Clearing the points invalidates iterators into them, so the current point is set to the
        // end, meaning none.
        preview->Current = preview->Points.end();
        preview->BaliseSets.clear();
        preview->Trips.clear();
    };
    forget();
    // Nor its choices or counts while this one is read.
    cbTracks->clear();
    cbRoutes->clear();
    lbPoints->clear();
    if (ext == "gpx" || ext == "vmr") {
        platform::TOutcome read;
        // The result tells only whether the work was stopped; how the read went comes back through
        // the captured outcome.
        stopped = !RunStoppable(
            [&](platform::TProgress& progress) { read = preview->ReadDocument(path, progress); });
        // A read that failed may still have kept part of the document. That part is accepted with
        // its message, and only a failure with nothing kept goes on to the GPS reader.
        if (!stopped && (read || read.KeptWhatWasRead())) {
            document = true;
            if (!read) readFailure = read.Message(); // damaged: what was read is shown
            // The data of a file read before would otherwise replace this document in the preview.
            gpsFile->Clear();
            // The document's name is the single entry. It enables the track list, which in turn
            // selects mode 0 below.
            Fill(cbTracks, {preview->Name});
            cbRoutes->clear();
            LoadPreviewPicture();
        }
    }
    if (!document && !stopped) {
        forget(); // what a document read that failed left
        // A file that is not GPS data, or is damaged, says so over the preview.
        platform::TOutcome read;
        stopped = !RunStoppable([&](platform::TProgress& progress) {
            read = gpsFile->Load(path, chkCumul->isChecked(), &preview->Scaler, true, progress);
        });
        if (!read) readFailure = read.Message();
        // Refused means failed and empty. A damaged file that still gave some tracks has a message
        // too, but is not refused: its data is listed and converted.
        refused = !read && gpsFile->IsEmpty();
        Fill(cbTracks, TrackListEntries(*gpsFile));
        Fill(cbRoutes, RouteListEntries(*gpsFile));
    }
    if (stopped) {
        // As if no file had been chosen: nothing of it is shown, counted or taken by OK.
        forget();
        cbTracks->clear();
        cbRoutes->clear();
        panFile->SetPath({});
        readFailure = LoadStr(strid::ImportReadStopped);
    }
    // A list without entries stays disabled, and the choice of mode below relies on that: a file
    // with no track and two routes disables the track list and so selects mode 1.
    for (QComboBox* box : {cbTracks, cbRoutes}) {
        if (box->count() > 0) box->setCurrentIndex(0);
        box->setEnabled(box->count() > 0);
    }
    // A file that gave nothing (refused, unreadable, stopped) tells nothing of what
    // the next one holds: the choice stays as the user left it.
    if (!stopped && !refused) SetImportMode(cbTracks->isEnabled() ? 0 : 1);
    // OK would put an empty document in place of the open one.
    btOk->setEnabled(!stopped && (document || !gpsFile->IsEmpty()));
    // RefreshPreview is skipped after a stop, so the repaint and the close asked for meanwhile are
    // handled here.
    if (stopped) {
        ptbPreview->update();
        CloseIfAsked();
        return;
    }
    // This can close the dialog and drop the preview, so nothing that uses the preview may follow
    // it.
    RefreshPreview();
}

int TfrmImport::ImportMode() const {
    // The group gives -1 when no button is checked; that is taken as mode 0.
    return std::max(0, grpImport->checkedId());
}

void TfrmImport::SetImportMode(int mode) {
    // Checking a button from code does not emit idClicked, so callers refresh the preview
    // themselves. A mode without a button is ignored.
    if (QAbstractButton* button = grpImport->button(mode)) button->setChecked(true);
}

// Converts gpsFile into the preview again from the start, by the chosen mode and list entry. When
// gpsFile is empty the preview already holds a document read whole: it is kept, whatever the mode,
// and only counted, measured and redrawn.
void TfrmImport::RefreshPreview() {
    if (!preview || running) return;
    const qorUtil::TWaitCursor wait;
    if (!gpsFile->IsEmpty()) {
        // Unlike the clearing in LoadFile, this keeps gpsFile, the source of the next conversion,
        // and leaves one empty balise set in place.
        const auto empty = [this] {
            preview->Releves.clear();
            preview->Points.clear();
            preview->Current = preview->Points.end();
            preview->BaliseSets.clear();
            preview->BaliseSets.emplace_back();
            preview->Trips.clear();
        };
        empty();
        // The scaler is reset only when it has neither a plugin nor a picture; with a map, its
        // calibration has to stay for the data to lie on that map.
        if (!preview->Scaler.PluginInUse() && preview->Scaler.picture->isNull()) preview->Scaler.Reset();
        const int mode = ImportMode();
        previewStopped = false;
        if (mode == 1) {
            RouteIntoDocument(*gpsFile, *preview, static_cast<unsigned>(cbRoutes->currentIndex()));
        } else {
            bool whole = false;
            // Two things count as stopped: a cancelled run, and a conversion that reports it did
            // not finish. The flag starts false, so work that sets nothing counts as unfinished.
            previewStopped = !RunStoppable([&](platform::TProgress& progress) {
                whole =
                    ImportIntoDocument(*gpsFile, *preview, cbTracks->currentIndex(),
                                       chkEmbedWayPoints->isChecked(), false, false, 0.0, nullptr, progress);
            }) || !whole;
            // Mode 2 is the track conversion followed by the routes as releves; a stopped track
            // conversion skips this second step.
            if (!previewStopped && mode == 2) RoutesToReleves(*gpsFile, *preview);
        }
        // Nothing half-converted is shown, nor taken by OK.
        if (previewStopped) empty();
        // Set after every conversion, so choosing another track after a stop turns OK on again
        // once that conversion finishes.
        btOk->setEnabled(!previewStopped);
    }
    if (previewStopped) {
        lbPoints->clear();
        ptbPreview->update();
        CloseIfAsked();
        return;
    }
    const int points = static_cast<int>(preview->Points.size());
    // Only the first balise set is counted. With 1 point and 2 balises the label reads "1 point"
    // above "2 balises".
    const int balises =
        preview->BaliseSets.empty() ? 0 : static_cast<int>(preview->BaliseSets[0].Points.size());
    lbPoints->setText(QString::fromStdString(qorUtil::FormatC(
        "%d point%s\n%d balise%s", points, Plural(points).c_str(), balises, Plural(balises).c_str())));
    if (!preview->Points.empty()) preview->SetCurrent(preview->Points.begin());
    preview->RecalcScreen();
    preview->ComputeDistances();
    ptbPreview->update();
    // Comes last because closing drops the preview used above.
    CloseIfAsked();
}

// Runs the work within this call. A close arriving meanwhile reaches done, which sees the running
// pointer and asks for a stop; the caller must then call CloseIfAsked once it has finished with
// the preview.
bool TfrmImport::RunStoppable(const std::function<void(platform::TProgress&)>& work) {
    std::vector<QWidget*> controls{btFile, btMap,   cbTracks, cbRoutes, chkCumul, chkEmbedWayPoints,
                                   btOk,   btCancel};
    for (QAbstractButton* b : grpImport->buttons())
        controls.push_back(b);
    TDialogProgress progress(*this, *cgProgress, *btStop, std::move(controls), progressReported);
    // A close asked for before the work began stops it at once.
    if (closeAsked >= 0) progress.Stop();
    running = &progress;
    // The pointer is to a local object. Declared after it, the guard is destroyed first, so the
    // pointer is cleared before the object goes, even when the work throws.
    const auto idle = qScopeGuard([this] { running = nullptr; });
    work(progress);
    return !progress.Cancelled();
}

bool TfrmImport::CloseIfAsked() {
    // Only a negative value means no close was asked for, since 0 is a real result: the one reject
    // passes.
    if (closeAsked < 0) return false;
    const int result = closeAsked;
    // Cleared before closing, so the same request is not carried out twice or carried into a later
    // run.
    closeAsked = -1;
    done(result);
    return true;
}

void TfrmImport::cbTracksClick(bool fromTracks) {
    // Picking in a list also picks its mode: choosing another track while in mode 2 goes back to
    // mode 0.
    SetImportMode(fromTracks ? 0 : 1);
    RefreshPreview();
}

void TfrmImport::LoadPreviewPicture() {
    TScaler& scaler = preview->Scaler;
    if (scaler.picturePath.empty() || !QFileInfo::exists(QString::fromStdString(scaler.picturePath))) return;
    platform::TCallbackProgress progress([this](std::int64_t done, std::int64_t total) {
        // With 512 of 2048 done the panel shows 25 %. An unknown total of 0 shows 0 rather than
        // dividing by it.
        panMap->SetPath(QString::number(total > 0 ? done * 100 / total : 0) + QStringLiteral(" %..."));
        // Painted at once, because an update would wait for the event loop while the load holds
        // this thread.
        panMap->repaint();
    });
    platform::TResult<QImage> loaded = LoadPictureFile(scaler.picturePath, progress);
    if (loaded.Ok()) *scaler.picture = std::move(loaded.Value());
}

bool TfrmImport::ChangeMap(const std::string& mapFile) {
    const qorUtil::TWaitCursor wait;
    panMap->SetPath(QStringLiteral("Loading..."));
    panMap->repaint();
    if (!preview->ChangeMap(mapFile).Ok()) {
        panMap->SetPath(QStringLiteral("Failed !"));
        return false;
    }
    LoadPreviewPicture();
    panMap->SetPath(QString::fromStdString(mapFile));
    // Screen positions depend on the scaler, so they are worked out again for the new map before
    // the repaint.
    preview->RecalcScreen();
    ptbPreview->update();
    return true;
}

void TfrmImport::btMapClick() {
    const std::string title = platform::ApplicationTitle();
    const std::string filter =
        qorUtil::FormatC(LoadStr(strid::FileTypeFilter).c_str(), title.c_str(), "vmr", "vmr") +
        LoadStr(strid::EtaFilter) + LoadStr(strid::CarFilter) + LoadStr(strid::CalFilter) +
        LoadStr(strid::InfFilter) + LoadStr(strid::OziMapFilter) + LoadStr(strid::MapInfoTabFilter) +
        LoadStr(strid::MapAndCalibrationFilter);
    const std::string chosen =
        qorUtil::ExecuteFileDialog("eta", filter, "", false, LoadStr(strid::ChooseMapPicture));
    // An empty answer, a folder or a path that does not exist leaves the present map in place.
    if (chosen.empty() || !QFileInfo(QString::fromStdString(chosen)).isFile()) return;
    ChangeMap(chosen);
}

platform::THook<TImportPreviewDrawing>& ImportPreviewDrawing() {
    // A local static is built at the first call, so the drawing can be installed at start-up
    // whatever the order in which files initialise their globals.
    static platform::THook<TImportPreviewDrawing> hook;
    return hook;
}

// The preview through the installed drawing; without one, fitted into the box:
// the whole map picture, or the data when there is none.
void TfrmImport::PaintPreview(QWidget& box) {
    QPainter painter(&box);
    painter.fillRect(box.rect(), Qt::white);
    // Nothing is drawn of a file being read or converted.
    if (!preview || running) return;
    TScaler& scaler = preview->Scaler;
    std::optional<qorUtil::TWaitCursor> wait;
    int width = 0;
    int height = 0;
    // The order of the tests matters: with a plugin the size is not asked for, and both figures
    // stay 0.
    const bool picture =
        !scaler.PluginInUse() && scaler.GetMapSize(width, height, false) && width > 0 && height > 0;
    // The wait cursor is for large pictures only, such as 4000 x 1000, and lasts until the
    // painting returns.
    if (picture && (width > 3000 || height > 3000)) wait.emplace();
    if (ImportPreviewDrawing()) {
        ImportPreviewDrawing().Call(*preview, painter, box.width(), box.height());
        PaintReadFailure(painter, box);
        return;
    }
    // The zoom is changed only for this painting. The preview's scaler goes into the document on
    // OK, so the old value is put back at the end.
    const double savedZoom = scaler.zoom;
    double zoom = 1.0;
    QPointF shift(0.0, 0.0);
    if (picture) {
        // The smaller ratio keeps the whole map visible: 800 x 600 in a box of 400 x 150 gives
        // 0.25, drawn as 200 x 150 from the top left corner.
        zoom = std::min(box.width() / double(width), box.height() / double(height));
    } else {
        // The data is measured at zoom 1, so the box divided by the extent is directly the zoom to
        // use.
        scaler.zoom = 1.0;
        preview->RecalcScreen();
        TRect extent{0, 0, 0, 0};
        preview->PixelExtent(extent, false);
        // At least one pixel each way, so a single point or an empty preview does not divide by
        // zero.
        const double w = std::max(1, extent.right - extent.left);
        const double h = std::max(1, extent.bottom - extent.top);
        // The factor 0.9 leaves a margin, and the shift centres the data. An extent of 100 to 300
        // by 0 to 100 in a 400 x 300 box gives min(2, 3) x 0.9 = 1.8 and a shift of (-160, 60), so
        // the data spans 20 to 380 across.
        zoom = 0.9 * std::min(box.width() / w, box.height() / h);
        shift = QPointF(box.width() / 2.0 - zoom * (extent.left + w / 2),
                        box.height() / 2.0 - zoom * (extent.top + h / 2));
    }
    scaler.zoom = zoom;
    // The points must be placed again at the new zoom before drawing, or they would not match the
    // scaled map.
    preview->RecalcScreen();
    painter.translate(shift);
    if (picture) {
        const TRect area{0, 0, static_cast<int>(width * zoom), static_cast<int>(height * zoom)};
        scaler.DrawMap(painter, area, area, false);
    }
    TCanvas canvas(painter, &scaler);
    preview->Draw(&canvas);
    scaler.zoom = savedZoom;
    preview->RecalcScreen();
    // Painted last, so that the message lies over the map and the data.
    PaintReadFailure(painter, box);
}

// The reader's message, in red on white across the top of the preview.
void TfrmImport::PaintReadFailure(QPainter& painter, const QWidget& box) const {
    std::string shown = readFailure;
    // A stopped conversion is named first, with the message from the read, if there is one, on the
    // next line.
    if (previewStopped) shown = LoadStr(strid::ImportPreviewStopped) + (shown.empty() ? "" : "\n" + shown);
    if (shown.empty() || running) return;
    // The drawing may have left a shift or a clip on the painter; the message is placed in the
    // box's own coordinates.
    painter.resetTransform();
    painter.setClipping(false);
    const QRect area = box.rect().adjusted(4, 4, -4, -4);
    const QString text = QString::fromStdString(shown);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // Measured with the same flags as the drawing below, so the white ground fits the wrapped
    // text, with two pixels to spare on each side.
    const QRect used = painter.boundingRect(area, flags, text);
    painter.fillRect(used.adjusted(-2, -2, 2, 2), Qt::white);
    painter.setPen(Qt::red);
    painter.drawText(area, flags, text);
}

void TfrmImport::btOkClick() {
    // Asked before anything changes, so a refusal leaves the document, the undo stack and the
    // preview as they are. Without a callback the replacement goes ahead.
    if (mayReplaceDocument && !mayReplaceDocument()) return;
    {
        const qorUtil::TWaitCursor wait;
        // The preview is dropped as the dialog closes: it becomes the document, which
        // becomes the undo snapshot, without copying either (1.5 M points take seconds to copy).
        undo->PushReplaced(*document, windowTitle().toStdString());
        *document = std::move(*preview);
        document->ForgetFile();
        // This still reads the preview, so it has to come before accept, which ends in done and
        // drops it.
        document->Scaler.AssignBitmap(&preview->Scaler);
    }
    accept();
}

// A close while a file is read or converted stops that first; the dialog closes once it has stopped.
void TfrmImport::done(int result) {
    // Only the result is noted here. The method that started the work calls CloseIfAsked when it
    // ends, and that comes back here with nothing running. A second close meanwhile replaces the
    // noted result.
    if (running) {
        closeAsked = result;
        running->Stop();
        return;
    }
    // Tells Setup, which may still be waiting for its read to return, that there is nothing left
    // to show.
    closed = true;
    FormClose();
    TDialogBase::done(result);
}

// With the preview gone, painting, loading and refreshing return at their first tests until the
// next Setup. The GPS data may not exist yet if the dialog closes before its first use.
void TfrmImport::FormClose() {
    if (gpsFile) gpsFile->Clear();
    preview.reset();
}
