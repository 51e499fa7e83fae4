/*
 * Polls a mobile source on a timer and carries its reports into the document, the map and the
 * list. FormShow makes the source and starts the timer; a tick runs Poll, which turns the record
 * into a waypoint, hands it to the document, refreshes the list line and may select and centre it.
 * FormClose stops the timer and drops the source. Lines hold the index of their mobile, so the
 * list has to be emptied when the document changes. Two flags guard against re-entry: pollingOff_
 * makes a tick do nothing, updating_ keeps list changes made by code from being taken for the
 * user's.
 */
#include "gps/windows/mobiles_window.h"

#include "gps/windows/mobile_list_delegate.h"

#include "foundation/c_format.h"
#include "foundation/date_text.h"
#include "foundation/options.h"
#include "foundation/services/main_window_services.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/list_columns.h"
#include "foundation/windows/screen_placement.h"
#include "foundation/windows/status_label.h"
#include "gps/aprs_sources.h"
#include "gps/comm_port.h"
#include "gps/document_bridge.h"
#include "gps/files/gps_data.h"
#include "platform/exception_barrier.h"
#include "platform/held_messages.h"
#include "platform/ui_provider.h"
#include "route/canvas.h"
#include "route/route.h"
#include "route/symbol_images.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// In column 0 this role holds the mobile's index, in column 1 the number of the image last chosen
// for the line.
constexpr int kDataRole = Qt::UserRole;

// A canvas that draws nothing: the route collects the rectangles a drawing
// touches.
class TMeasureCanvas {
public:
    explicit TMeasureCanvas(const TScaler* scaler)
        : image_(1, 1, QImage::Format_RGB32), painter_(&image_), canvas_(painter_, scaler) {
        // The measured rectangles depend on the text size, so the font has to be the one the map
        // is drawn with.
        if (TMainWindowServices* services = MainWindowServices()) painter_.setFont(services->CanvasFont());
    }
    TCanvas* get() { return &canvas_; }

private:
    // The order of these members matters: the painter needs the image and the canvas needs the
    // painter, and they are destroyed in reverse, so the painter ends before its image goes.
    QImage image_;
    QPainter painter_;
    TCanvas canvas_;
};

void Invalidate(const std::vector<TRect>& rects) {
    if (TMainWindowServices* services = MainWindowServices(); services && !rects.empty())
        services->InvalidateRects(rects);
}

// Returns null for an option value outside 0 to 2, which CreateSource reports as a failure. An
// empty port becomes COM2, and a baud rate of zero or less becomes 4800.
std::unique_ptr<TMobileProvider> SourceOfOptions() {
    const TOptions& options = GetOptions();
    std::unique_ptr<TMobileProvider> source;
    switch (options.MobileSource) {
    case 0:
        source = std::make_unique<APRSMobileProviderSerial>(
            options.MobilePort.empty() ? std::string("COM2") : options.MobilePort,
            options.MobileBaud > 0 ? options.MobileBaud : 4800, options.APRSTrace);
        break;
    case 1:
        source = std::make_unique<APRSMobileProviderFile>(options.MobileFile, options.APRSTrace);
        break;
    case 2:
        source = std::make_unique<APRSMobileProviderAgw>(options.APRSTrace);
        break;
    default:
        break;
    }
    return source;
}

} // namespace

// The high byte is kept, only the low one is checked. With 96 images 0x4105 stays whole, as 5 <
// 96, while 0x0060 becomes kNoSymbol, as 0x60 is 96. With no images nothing passes.
int BoundedMobileSymbol(int symbol, int imageCount) {
    if (symbol < 0 || symbol > 0xFFFF) return kNoSymbol;
    return (symbol & 0xFF) < imageCount ? symbol : kNoSymbol;
}

TfrmMobiles::TfrmMobiles(QWidget* parent) : TDialogBase(parent, "frmMobiles", -1) {
    setWindowFlags(Qt::Tool); // over its owner, under the dialogs and questions that come after it
    resize(200, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lvMobiles_ = Named(new QTreeWidget(this), "lvMobiles");
    lvMobiles_->setRootIsDecorated(false);
    lvMobiles_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvMobiles_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvMobiles_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The time column shows seconds too (TimeText): its header says so.
    lvMobiles_->setHeaderLabels(
        {QStringLiteral("Ident."), QStringLiteral("hh:mm:ss"), QStringLiteral("Cmnt.")});
    FitColumnsToContents(*lvMobiles_);
    lvMobiles_->headerItem()->setTextAlignment(1, Qt::AlignRight);
    lvMobiles_->header()->setSectionsClickable(true);
    // The view does not own its delegate, so the list is also made its parent. The lambda reads
    // document_ when called and so follows a change of document.
    lvMobiles_->setItemDelegate(
        new TMobileListDelegate([this]() -> const TRoute* { return document_; }, kDataRole, lvMobiles_));
    layout->addWidget(lvMobiles_, 1);

    auto* panMobile = Named(new QWidget(this), "panMobile");
    auto* mobileRow = new QHBoxLayout(panMobile);
    mobileRow->setContentsMargins(2, 2, 2, 2);
    chkAutoSelect_ = Named(new QCheckBox(QStringLiteral("Auto select"), panMobile), "chkAutoSelect",
                           strid::CheckAutoSelect);
    chkAutoSelect_->setChecked(true);
    chkCentrer_ = Named(new QCheckBox(QStringLiteral("Centre selection"), panMobile), "chkCentrer",
                        strid::CheckCentreSelection);
    chkCentrer_->setChecked(true);
    btClear_ =
        Named(new QPushButton(QStringLiteral("Empty list"), panMobile), "btClear", strid::ButtonEmptyList);
    mobileRow->addWidget(chkAutoSelect_);
    mobileRow->addWidget(chkCentrer_);
    mobileRow->addWidget(btClear_);
    layout->addWidget(panMobile);

    auto* panStatus = Named(new QWidget(this), "panStatus");
    auto* statusRow = new QHBoxLayout(panStatus);
    statusRow->setContentsMargins(2, 2, 2, 2);
    // A long status (a source's failure, a station's report) keeps its two lines and
    // never widens the window: shortened as every status line is, whole in its tip.
    lbStatus_ = Named(new TStatusLabel(panStatus), "lbStatus");
    // The LED: a filled circle (the "l" of the Wingdings font there).
    lbSend_ = Named(new QLabel(QString(QChar(0x25CF)), panStatus), "lbSend");
    QFont led = lbSend_->font();
    led.setPixelSize(22);
    lbSend_->setFont(led);
    statusRow->addWidget(lbStatus_, 1);
    statusRow->addWidget(lbSend_);
    layout->addWidget(panStatus);

    tmMobilePoll_ = Named(new QTimer(this), "tmMobilePoll");
    // Only the interval is set here; FormShow starts the polling once there has been an attempt to
    // make a source.
    tmMobilePoll_->setInterval(100);
    tmLED_ = Named(new QTimer(this), "tmLED");
    tmLED_->setInterval(600);
    tmLED_->start();

    Connect(tmMobilePoll_, &QTimer::timeout, [this] { tmMobilePollTimer(); });
    Connect(tmLED_, &QTimer::timeout, [this] { tmLEDTimer(tmLED_); });
    Connect(btClear_, &QPushButton::clicked, [this] { btClearClick(); });
    Connect(lvMobiles_, &QTreeWidget::itemSelectionChanged, [this] { lvMobilesChange(); });
    Connect(lvMobiles_->header(), &QHeaderView::sectionClicked,
            [this](int column) { lvMobilesColumnClick(column); });
}

TfrmMobiles::~TfrmMobiles() = default;

// The same pointer leaves the list alone, so a document refilled in place has to come through
// DocumentReplaced.
void TfrmMobiles::SetDocument(TRoute* document) {
    // The list's data values index the mobiles of the document it was filled
    // from.
    if (document != document_) DocumentReplaced(document);
}

void TfrmMobiles::DocumentReplaced(TRoute* document) {
    {
        // Clearing can signal a selection change while document_ is still the old one; the flag
        // makes lvMobilesChange ignore it.
        const QScopedValueRollback<bool> updating(updating_, true);
        lvMobiles_->clear();
    }
    document_ = document;
}

void TfrmMobiles::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    FormShow();
}

void TfrmMobiles::closeEvent(QCloseEvent* event) {
    // Closing also hides the window, so FormClose can run twice in a row; the second time it finds
    // the timer stopped and the source gone.
    FormClose();
    TDialogBase::closeEvent(event);
}

// Hidden (Escape, the main window minimised) or minimised, the source stops and
// the commands come back, as on close; shown again, it starts again.
void TfrmMobiles::hideEvent(QHideEvent* event) {
    FormClose();
    TDialogBase::hideEvent(event);
}

void TfrmMobiles::changeEvent(QEvent* event) {
    TDialogBase::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // The test for a source keeps a running one from being made again when the window state
    // changes for another reason, or when a show event has already started it.
    if (isMinimized())
        FormClose();
    else if (isVisible() && !source_)
        FormShow();
}

void TfrmMobiles::FormShow() {
    if (docking_) {
        docking_ = false;
        return;
    }
    platform::Ui().SetBusyCursor(true);
    // The busy cursor is taken back whether or not this block succeeds; when it fails, the poll
    // timer is not started.
    const bool ok = platform::Barrier([&] {
        if (Host.enableMenus) Host.enableMenus(false);
        if (QWidget* main = parentWidget()) {
            const int zoom = Host.zoomPanelHeight ? Host.zoomPanelHeight() : 0;
            // With a main window 800 high, this one 300 and a zoom panel of 40, the last argument
            // is 800 - 300 - 80 = 420.
            PlaceAtScreenRight(*this, *main, main->height() - height() - 2 * zoom);
        }
        CreateSource();
    });
    platform::Ui().SetBusyCursor(false);
    if (!ok) return;
    // No processing of pending events here: this runs inside the show itself.
    updating_ = false;
    tmMobilePoll_->start();
}

// The flags stay set until the next FormShow. The menus come back last, when the source has
// already been let go.
void TfrmMobiles::FormClose() {
    docking_ = false;
    pollingOff_ = true;
    updating_ = true;
    tmMobilePoll_->stop();
    source_.reset();
    if (Host.enableMenus) Host.enableMenus(true);
}

void TfrmMobiles::CreateSource() {
    pollingOff_ = true;
    // The old source goes before the new one is made, as both may want the same port; assigning
    // alone would have them exist together for a moment.
    source_.reset();
    source_ = SourceFactory ? SourceFactory() : SourceOfOptions();
    if (!source_) {
        SetError(LoadStr(strid::MobileSourceFailed));
        return;
    }
    source_->datum = static_cast<std::uint16_t>(GetOptions().APRSDatum);
    // An empty status means the source is ready. Otherwise pollingOff_ stays true, so ticks do
    // nothing and the error remains in the status line.
    if (source_->status.empty()) {
        // Any sender but the poll timer gives the dark LED and the waiting text.
        tmLEDTimer(this);
        pollingOff_ = false;
    } else {
        SetError(source_->status);
    }
}

void TfrmMobiles::tmMobilePollTimer() {
    if (pollingOff_) return;
    // Should events be processed during Poll, a nested tick returns at the test above. Both flags
    // get their former values back on every way out, exceptions included.
    const QScopedValueRollback<bool> polling(pollingOff_, true);
    const QScopedValueRollback<bool> updating(updating_, true);
    // A failure of the source or the document is shown in the status line, and so is
    // what the source's link says (a packet engine gone): no box stops the polling while
    // it is open. The flags come back and the next tick tries again.
    platform::TMessagesHeld said;
    try {
        Poll();
    } catch (const TCommPort::ECommError& e) {
        SetError(e.GetMessage());
    } catch (...) {
        SetError(platform::EscapedFailureText(std::current_exception()));
    }
    // These come after the poll, so they replace what it wrote; of several, the last stays.
    // Simplifying turns line breaks into single spaces.
    for (const std::string& text : said.Take())
        SetError(QString::fromStdString(text).simplified().toStdString());
}

void TfrmMobiles::Poll() {
    if (!source_) return;
    TGPSWayPoint record;
    const bool ok = source_->GetPosition(record);
    // A status does not end the poll: if a record came too, the text of the received data replaces
    // it below.
    if (!source_->status.empty()) SetError(source_->status);
    if (!ok || !document_) return;
    tmLEDTimer(tmMobilePoll_);
    // Starting a running timer begins its 600 ms again. With reports at 0 and 400 ms the LED stays
    // green until 1000 ms, then tmLEDTimer darkens it.
    tmLED_->start();

    TWayPoint point;
    point.Name = record.name;
    const TImageList* images = AprsSymbolImages();
    // The record's own value for no symbol is turned into the route's before the bounds are
    // checked.
    point.Symbol = BoundedMobileSymbol(record.symbol == NoSymbol ? kNoSymbol : record.symbol,
                                       images ? images->Count() : 0);
    point.Date = record.position.date;
    point.Notes = record.comment;
    point.SetCourseSpeed(record.course, record.speed);
    SetStatus(qorUtil::FormatC(LoadStr(strid::MobileDataReceived).c_str(), record.name.c_str(),
                               TimeText(record.position.date).c_str()));
    SemicircleToWayPoint(record.position, point, document_->Scaler);

    std::vector<TRect> rects;
    // Nothing is drawn on the map here: the rectangles are collected and handed to Invalidate at
    // the end.
    TMeasureCanvas canvas(&document_->Scaler);
    const int index = document_->UpdateMobile(point, canvas.get(), &rects);
    // The line must exist before SelectMobile looks for it, and a new mobile has none until now.
    UpdateListLine(index);
    // The delegate draws from the document, so a change can leave the item's data as it was:
    // 0x4105 and 0x4205 both have image 5. The repaint is therefore asked for outright.
    lvMobiles_->viewport()->update();
    if (chkAutoSelect_->isChecked()) SelectMobile(index, chkCentrer_->isChecked());
    Invalidate(rects);
}

std::string TfrmMobiles::TimeText(double date) {
    return TimeOfDate(date).toString(QStringLiteral("HH:mm:ss")).toStdString();
}

// With 96 images, 0x4105 gives 5 and no symbol gives 95. With no images the result is -1, which
// UpdateListLine tests for before setting an icon.
int TfrmMobiles::ImageIndex(const TWayPoint& mobile) const {
    const TImageList* images = AprsSymbolImages();
    const int count = images ? images->Count() : 0;
    const int symbol = BoundedMobileSymbol(mobile.Symbol, count);
    return symbol == kNoSymbol ? count - 1 : (symbol & 0xFF);
}

// Sorting moves lines about, so a line's place says nothing of its mobile's index and the stored
// one has to be searched for.
QTreeWidgetItem* TfrmMobiles::ItemOf(int index) const {
    for (int i = 0; i < lvMobiles_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvMobiles_->topLevelItem(i);
        if (item->data(0, kDataRole).toInt() == index) return item;
    }
    return nullptr;
}

void TfrmMobiles::UpdateListLine(int index) {
    if (!document_ || index < 0 || index >= static_cast<int>(document_->Mobiles.size())) return;
    const TWayPoint& mobile = document_->Mobiles[static_cast<std::size_t>(index)];
    const QString time = QString::fromStdString(TimeText(mobile.Date));
    const QString notes = QString::fromStdString(mobile.Notes);
    const int image = ImageIndex(mobile);
    QTreeWidgetItem* item = ItemOf(index);
    const bool added = item == nullptr;
    if (added) {
        item = new QTreeWidgetItem(QStringList{QString::fromStdString(mobile.Name), time, notes});
        item->setData(0, kDataRole, index);
        item->setTextAlignment(1, Qt::AlignRight);
    } else {
        if (item->text(1) != time) item->setText(1, time);
        if (item->text(2) != notes) item->setText(2, notes);
    }
    // A new item has no stored number and would read as 0, so without the test for added a mobile
    // with image 0 would never get its icon.
    if (added || item->data(1, kDataRole).toInt() != image) {
        item->setData(1, kDataRole, image);
        const TImageList* images = AprsSymbolImages();
        if (images && image >= 0 && image < images->Count())
            item->setIcon(0, QIcon(QPixmap::fromImage(images->Images[static_cast<std::size_t>(image)])));
    }
    // The item joins the list only when filled, so the view never shows it half done.
    if (added) lvMobiles_->addTopLevelItem(item);
}

void TfrmMobiles::tmLEDTimer(QObject* sender) {
    QPalette palette = lbSend_->palette();
    if (sender == tmMobilePoll_) {
        palette.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
        lbSend_->setPalette(palette);
        return;
    }
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Dark));
    lbSend_->setPalette(palette);
    // Stopping makes the timer a single shot; the next report starts it again.
    tmLED_->stop();
    // A source that cannot work keeps saying why: it waits for nothing.
    if (source_ && source_->status.empty()) SetStatus(LoadStr(strid::WaitingForData));
}

void TfrmMobiles::SelectMobile(int index, bool centre) {
    if (!document_) return;
    // setCurrentItem below signals a selection change, which would lead back here through
    // lvMobilesChange.
    const QScopedValueRollback<bool> updating(updating_, true);
    std::vector<TRect> rects;
    const int old = document_->SelectedMobile();
    if (old != index) {
        TMeasureCanvas canvas(&document_->Scaler);
        // Both mobiles are traced before and after the change, because selection may alter the
        // area they cover: the first pair covers what must be wiped, the second what must be
        // drawn.
        document_->TraceMobile(canvas.get(), old, &rects);
        document_->TraceMobile(canvas.get(), index, &rects);
        document_->SelectMobile(index);
        document_->TraceMobile(canvas.get(), old, &rects);
        document_->TraceMobile(canvas.get(), index, &rects);
    }
    if (QTreeWidgetItem* item = ItemOf(index)) {
        lvMobiles_->setCurrentItem(item);
        lvMobiles_->scrollToItem(item);
    }
    Invalidate(rects);
    // Centring takes its mobile from the list's selection, so it has to follow setCurrentItem.
    if (centre) CentreOnSelected();
}

void TfrmMobiles::CentreOnSelected() {
    TWayPoint* mobile = GetSelectedMobile();
    if (!mobile || !Host.centerOn || !document_->Scaler.IsMapAvailable(mobile->Pos)) return;
    // Screen positions are divided by the zoom to give picture pixels: 301.7 at zoom 2 is cut to
    // 301, then 150.5 to 150. A zoom of zero or less counts as 1.
    const double zoom = document_->Scaler.zoom > 0.0 ? document_->Scaler.zoom : 1.0;
    Host.centerOn(static_cast<int>(static_cast<int>(mobile->Screen.x) / zoom),
                  static_cast<int>(static_cast<int>(mobile->Screen.y) / zoom));
}

// Null without a document, a selection or a valid index. The pointer leads into the document's own
// mobiles, so do not keep it across a poll or a clearing, which may add or remove some.
TWayPoint* TfrmMobiles::GetSelectedMobile() {
    if (!document_) return nullptr;
    const QList<QTreeWidgetItem*> selected = lvMobiles_->selectedItems();
    if (selected.isEmpty()) return nullptr;
    bool ok = false;
    const int index = selected.front()->data(0, kDataRole).toInt(&ok);
    if (!ok || index < 0 || index >= static_cast<int>(document_->Mobiles.size())) return nullptr;
    return &document_->Mobiles[static_cast<std::size_t>(index)];
}

void TfrmMobiles::lvMobilesChange() {
    if (updating_) return;
    const QList<QTreeWidgetItem*> selected = lvMobiles_->selectedItems();
    if (selected.isEmpty()) return;
    SelectMobile(selected.front()->data(0, kDataRole).toInt(), chkCentrer_->isChecked());
}

void TfrmMobiles::lvMobilesColumnClick(int column) {
    // Whichever header is clicked, the lines are sorted by name. This is done once: lines added
    // later go to the end until the next click.
    lvMobiles_->sortItems(0, Qt::AscendingOrder);
}

void TfrmMobiles::btClearClick() {
    // No report may be taken in while the list and the document's mobiles are out of step.
    const QScopedValueRollback<bool> polling(pollingOff_, true);
    {
        const QScopedValueRollback<bool> updating(updating_, true);
        lvMobiles_->clear();
    }
    if (!document_) return;
    std::vector<TRect> rects;
    TMeasureCanvas canvas(&document_->Scaler);
    // The areas have to be measured while the mobiles still exist; after the clear nothing would
    // tell the map what to wipe.
    for (int i = 0; i < static_cast<int>(document_->Mobiles.size()); ++i)
        document_->TraceMobile(canvas.get(), i, &rects);
    document_->Mobiles.clear();
    Invalidate(rects);
}

void TfrmMobiles::SetStatus(const std::string& text) {
    // Removes the red that SetError may have left.
    lbStatus_->setStyleSheet(QString());
    lbStatus_->setText(QString::fromStdString(text));
}

void TfrmMobiles::SetError(const std::string& text) {
    lbStatus_->setStyleSheet(QStringLiteral("color: red"));
    lbStatus_->setText(QString::fromStdString(text));
}
