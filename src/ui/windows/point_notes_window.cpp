/*
 * Shows and edits the notes and linked picture of one point, which NotesPoint() looks up afresh at
 * each use instead of storing it. Show() carries the document into the widgets. CommitNotes() and
 * ChangePicture() carry edits back: both push an undo entry, change the point, mark the document
 * modified and then call PointChanged. Typed text lives only in the memo until CommitNotes() runs,
 * so the handlers for keys, wheel, focus, activation and closing call it before they go on.
 * shownPoint_ and shownPicture_ remember what is on display, so that Show() can spare typed text
 * and skip reloading the same picture.
 */
#include "ui/windows/point_notes_window.h"

#include "foundation/picture_file.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_dialogs.h"
#include "foundation/util_paths.h"
#include "foundation/windows/keyboard_helpers.h"
#include "foundation/windows/screen_placement.h"
#include "platform/string_false_alarms.h"
#include "route/undo.h"
#include "ui/small_windows_logic.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>

TfrmPointNotes::TfrmPointNotes(QWidget* main) : TDialogBase(main, "frmPointNotes", -1), main_(main) {
    setWindowFlags(Qt::Tool); // over its owner, under the dialogs and questions that come after it
    resize(420, 200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitParts = Named(new QSplitter(Qt::Horizontal, this), "splitParts");
    splitParts->setHandleWidth(8);
    memNotes = Named(new TPlainMemo(splitParts), "memNotes");
    memNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // This filter sees the memo's own keys and focus changes; wheel events arrive at the viewport,
    // which needs the filter below.
    memNotes->installEventFilter(this);
    memNotes->viewport()->installEventFilter(this); // the wheel over the memo, before the memo
    auto* panRight = Named(new QWidget(splitParts), "panRight");
    auto* rightLayout = new QVBoxLayout(panRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* panFile = Named(new QWidget(panRight), "panFile");
    panFile->setFixedHeight(27);
    auto* fileLayout = new QHBoxLayout(panFile);
    fileLayout->setContentsMargins(2, 0, 2, 0);
    lbBitmap = Named(new QLabel(panFile), "lbBitmap");
    lbBitmap->setWordWrap(true);
    btBitmap = Named(new QPushButton(QStringLiteral("&..."), panFile), "btBitmap");
    btCancel = Named(new QPushButton(QStringLiteral("x"), panFile), "btCancel");
    btBitmap->setToolTip(QString::fromStdString(LoadStr(strid::HintBrowseBitmap)));
    btCancel->setToolTip(QString::fromStdString(LoadStr(strid::HintRemoveBitmap)));
    for (QPushButton* b : {btBitmap, btCancel})
        b->setFixedWidth(25);
    fileLayout->addWidget(lbBitmap, 1);
    fileLayout->addWidget(btBitmap);
    fileLayout->addWidget(btCancel);
    rightLayout->addWidget(panFile);
    panPicture = Named(new QLabel(panRight), "panPicture");
    panPicture->setFrameShape(QFrame::Box);
    panPicture->setAlignment(Qt::AlignCenter);
    panPicture->setMinimumSize(20, 20);
    // A child of panPicture outside any layout: FitPicture() alone gives it its place and size,
    // and the pixmap stretches to whatever that is. The texts about a missing or loading picture
    // are panPicture's own.
    imBitmap = Named(new QLabel(panPicture), "imBitmap");
    imBitmap->setScaledContents(true);
    imBitmap->hide();
    panPicture->installEventFilter(this); // the picture follows the area's size
    rightLayout->addWidget(panPicture, 1);
    splitParts->addWidget(memNotes);
    splitParts->addWidget(panRight);
    layout->addWidget(splitParts);
    Connect(btBitmap, &QPushButton::clicked, [this] { btBitmapClick(); });
    Connect(btCancel, &QPushButton::clicked, [this] { btCancelClick(); });
    Connect(splitParts, &QSplitter::splitterMoved, [this] { FitPicture(); });
}

// Only stores the pointers, and either may be null; the widgets keep their old content until
// Refresh() or Follow() runs.
void TfrmPointNotes::SetDocument(TRoute* document, TUndo* undo) {
    document_ = document;
    undo_ = undo;
}

// True as well for a route without points whose first beacon set has some. It does not promise
// that NotesPoint() finds one, so callers still test for null.
bool TfrmPointNotes::HasPoints() const {
    return document_ && (!document_->Points.empty() ||
                         (!document_->BaliseSets.empty() && !document_->BaliseSets[0].Points.empty()));
}

// A selected beacon goes before the current route point. A beacon that is given but not marked
// Selected is passed over, and the result is null when the route has no current point either.
TWayPoint* TfrmPointNotes::NotesPoint() {
    if (!document_) return nullptr;
    if (SelectedBalise)
        if (TWayPoint* balise = SelectedBalise(); balise && balise->Selected) return balise;
    if (!document_->Points.empty() && document_->Current != document_->Points.end())
        return &*document_->Current;
    return nullptr;
}

void TfrmPointNotes::Refresh() {
    Show(false);
}

void TfrmPointNotes::Follow() {
    Show(true);
}

STRING_FALSE_ALARMS_OFF
void TfrmPointNotes::Show(bool keepTyped) {
    TWayPoint* point = HasPoints() ? NotesPoint() : nullptr;
    // Compared before shownPoint_ is updated on the next line: typed text survives only if the
    // memo was already showing this same point. Text typed for point A is thus never left standing
    // under point B.
    const bool keep = keepTyped && point && point == shownPoint_ && memNotes->Typed();
    shownPoint_ = point;
    if (!point) {
        memNotes->ShowText(QString());
        lbBitmap->clear();
        memNotes->setEnabled(false);
        btBitmap->setEnabled(false);
        btCancel->setEnabled(false);
        setWindowTitle(QString::fromStdString(LoadStr(strid::NoSelection)));
        picture_ = QImage();
        imBitmap->clear();
        imBitmap->hide();
        panPicture->clear();
        // No picture is on display now. The "?" differs even from an empty path, so the next point
        // shown goes through ShowPicture() and gets its text back, also when it has no picture.
        shownPicture_ = "?";
        memNotes->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(button); }"));
        return;
    }
    const bool balise = SelectedBalise && point == SelectedBalise();
    // Route points can always be written; a beacon can unless BaliseEditable is set and answers
    // false.
    const bool writable = !balise || !BaliseEditable || BaliseEditable();
    memNotes->setEnabled(true);
    memNotes->setReadOnly(!writable);
    if (!keep) memNotes->ShowText(QString::fromStdString(MemoLines(point->Notes)));
    RefreshTitle();
    btBitmap->setEnabled(writable);
    const std::string pic = point->HasPicture() ? point->Picture : std::string();
    // The relative path is for the label only; loading and the comparison with shownPicture_ use
    // the path as the point holds it.
    const std::string shown =
        document_->FileName.empty() ? pic : qorUtil::MakeRelativePath(document_->FileName, pic);
    lbBitmap->setText(QString::fromStdString(shown));
    lbBitmap->repaint();
    // The same path is not loaded again, so following the main window does not decode the picture
    // each time.
    if (pic != shownPicture_) ShowPicture(pic);
    memNotes->setStyleSheet(writable ? QString()
                                     : QStringLiteral("QPlainTextEdit { background: palette(button); }"));
}

void TfrmPointNotes::RefreshTitle() {
    TWayPoint* point = HasPoints() ? NotesPoint() : nullptr;
    if (!point) return;
    const bool balise = SelectedBalise && point == SelectedBalise();
    std::string name = point->Name.empty() ? LoadStr(strid::NoName) : point->Name;
    std::string caption =
        balise ? LoadStr(strid::BeaconPrefix) + name : name + " - " + point->Dist3D.TextKmMeters();
    // An interpolated point gets no altitude in its title.
    if (!point->Interp) caption += " - " + point->Altitude.TextWithUnit();
    setWindowTitle(QString::fromStdString(caption));
}
STRING_FALSE_ALARMS_ON

void TfrmPointNotes::ShowPicture(const std::string& pic) {
    // Noted before loading, so a file that fails to load is not tried again at each Show() while
    // the path stays the same.
    shownPicture_ = pic;
    picture_ = QImage();
    imBitmap->clear();
    imBitmap->hide();
    if (!pic.empty() && QFileInfo::exists(QString::fromStdString(pic))) {
        ++pictureLoads_;
        platform::TCallbackProgress progress([this](std::int64_t, std::int64_t) {
            panPicture->setText(QString::fromStdString(LoadStr(strid::LoadingPicture) + "..."));
            // Loading holds up the event loop, so the text must be painted at once to be seen.
            panPicture->repaint();
        });
        auto loaded = LoadPictureFile(pic, progress);
        if (!loaded || loaded.Value().isNull()) {
            panPicture->setText(QString::fromStdString(LoadStr(strid::UnknownFormat)));
            return;
        }
        picture_ = std::move(loaded.Value());
        imBitmap->setPixmap(QPixmap::fromImage(picture_));
        // Placed before it is shown, so the label never appears at its old size.
        FitPicture();
        imBitmap->show();
        // Follows btBitmap, which Show() has already set to whether the point can be edited.
        btCancel->setEnabled(btBitmap->isEnabled());
        panPicture->setText(QString());
        return;
    }
    panPicture->setText(
        QString::fromStdString(LoadStr(pic.empty() ? strid::NoPicture : strid::FileDoesNotExist)));
    btCancel->setEnabled(!pic.empty());
}

void TfrmPointNotes::FitPicture() {
    if (picture_.isNull()) return;
    const QRect area = panPicture->contentsRect();
    const TRect fit = ::FitPicture(picture_.width(), picture_.height(), area.width(), area.height());
    // The fitted rectangle counts from 0,0 and the frame takes up an edge, hence the offset: with
    // the area starting at 1 and a fit from 10 to 110, the label starts at 11 and is 100 wide.
    imBitmap->setGeometry(area.left() + fit.left, area.top() + fit.top, fit.right - fit.left,
                          fit.bottom - fit.top);
}

bool TfrmPointNotes::HoldsTyped() const {
    return HasPoints() && memNotes->Typed();
}

// Nothing typed (a key typed and rubbed out too) leaves the point's notes as held,
// every character and line end; a text typed is taken as it stands in the memo.
void TfrmPointNotes::CommitNotes() {
    // The text goes to the point NotesPoint() gives now, not to shownPoint_, so this must run
    // before the current point or the beacon selection changes.
    if (!HasPoints() || !memNotes->Typed()) return;
    TWayPoint* point = NotesPoint();
    const QString typed = memNotes->Text();
    // Marked as taken before PointChanged runs: a commit or Follow() reached from there finds
    // nothing typed and does not repeat the work.
    memNotes->Taken();
    const std::string text = typed.toStdString();
    if (!point || text == point->Notes) return;
    // Pushed before the change, so that the entry holds the old notes.
    if (undo_) undo_->Push(*document_, LoadStr(strid::UndoPointNotes));
    point->Notes = text;
    document_->Modified = true;
    if (PointChanged) PointChanged();
}

void TfrmPointNotes::ChangePicture(const std::string& path) {
    TWayPoint* point = NotesPoint();
    if (!point) return;
    if (undo_) undo_->Push(*document_, LoadStr(strid::UndoPointBitmap));
    point->Picture = path;
    document_->Modified = true;
    if (PointChanged) PointChanged();
}

void TfrmPointNotes::btBitmapClick() {
    TWayPoint* point = NotesPoint();
    if (!point) return;
    // Committed first, because Refresh() at the end overwrites the memo even when no file is
    // chosen.
    CommitNotes();
    const std::string current = point->HasPicture() ? point->Picture : std::string();
    const std::string path = qorUtil::ExecuteFileDialog("jpg", LoadStr(strid::PictureFilter), current, false,
                                                        LoadStr(strid::LinkToPicture));
    if (!path.empty() && QFileInfo::exists(QString::fromStdString(path)) && path != current) {
        // An empty value differs from the new path, so the next Show() is sure to load it.
        shownPicture_.clear();
        ChangePicture(path);
    }
    Refresh();
}

void TfrmPointNotes::btCancelClick() {
    CommitNotes();
    // An empty path removes the link; the picture file itself is not touched.
    ChangePicture("");
    Refresh();
}

void TfrmPointNotes::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QApplication::primaryScreen()) {
        // Framed by the window manager only after this first show: sized with the owner's frame until then.
        const QRect s = screen->geometry();
        const QSize framed = FramedSize(*this, parentWidget() ? parentWidget()->window() : nullptr);
        // Bottom right corner: on a 1920 x 1080 screen a framed size of 430 x 230 puts the window
        // at 1490, 850.
        move(s.width() - framed.width(), s.height() - framed.height());
    }
    TDialogBase::showEvent(event);
    Refresh();
}

void TfrmPointNotes::closeEvent(QCloseEvent* event) {
    // The next showing calls Refresh(), which would drop text still only typed.
    CommitNotes();
    TDialogBase::closeEvent(event);
}

void TfrmPointNotes::resizeEvent(QResizeEvent* event) {
    TDialogBase::resizeEvent(event);
    FitPicture();
}

void TfrmPointNotes::changeEvent(QEvent* event) {
    // This event comes on gaining activation too; only its loss commits.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) CommitNotes();
    TDialogBase::changeEvent(event);
}

bool TfrmPointNotes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panPicture && event->type() == QEvent::Resize) FitPicture();
    // A memo that cannot scroll would keep the turn it does not use from this window.
    if (watched == memNotes->viewport() && event->type() == QEvent::Wheel &&
        memNotes->verticalScrollBar()->maximum() == 0) {
        // The position is the viewport's here, not this window's, but wheelEvent() then has no use
        // for it: with the maximum at 0 its test for a scrolling memo fails wherever the pointer
        // is.
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    if (watched == memNotes) {
        if (event->type() == QEvent::FocusOut) Guarded([this] { CommitNotes(); });
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Swallowed, so a "#" key never types into the memo.
            if (key->text() == QStringLiteral("#")) return true;
            if (key->key() == Qt::Key_Escape) {
                Guarded([this] {
                    CommitNotes();
                    hide();
                });
                return true;
            }
            if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
                // Called directly, since the memo would use these keys to scroll its own text.
                keyPressEvent(key);
                return true;
            }
        }
    }
    return TDialogBase::eventFilter(watched, event);
}

// Page Up and Page Down step the main window's points: the notes go in first.
void TfrmPointNotes::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) && main_) {
        CommitNotes();
        // sendEvent() delivers before it returns and takes no ownership, so a copy on the stack
        // will do.
        QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(main_, &copy);
        return;
    }
    TDialogBase::keyPressEvent(event);
}

// The wheel steps points or zooms the main map; the typed notes are committed
// first, else the point they belong to would change under them. Over a memo that
// scrolls, the wheel is the memo's, at its ends too: the point stays.
void TfrmPointNotes::wheelEvent(QWheelEvent* event) {
    const QPoint inMemo = memNotes->mapFrom(this, event->position().toPoint());
    // With Ctrl held the turn goes on to the main window even over a memo that scrolls.
    if (memNotes->rect().contains(inMemo) && memNotes->verticalScrollBar()->maximum() > 0 &&
        !(event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    CommitNotes();
    qorUtil::ForwardWheel(main_, *event);
    event->accept();
}

// Focus changes while the children go must not reach this window any more.
TfrmPointNotes::~TfrmPointNotes() {
    // QWidget's destructor deletes the children after this class's own members, such as
    // PointChanged, are gone.
    memNotes->removeEventFilter(this);
    memNotes->viewport()->removeEventFilter(this);
    panPicture->removeEventFilter(this);
}
