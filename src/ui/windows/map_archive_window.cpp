/*
 * Lets the user edit the list of archived maps beside a scaled drawing of their outlines. Showing
 * the window copies the shared archive; ticks, additions and deletions change that copy, and
 * SaveCopy writes it back, so hiding without it drops the edits. List rows and archive entries are
 * tied by m_itemOfEntry, whose position is the entry's index whatever order the list is sorted in.
 * Changes that move outlines mark the layout dirty, and the next paint or mouse hit recomputes
 * scale and drawing order. While m_busy is set, the list's signals are ignored.
 */
#include "ui/windows/map_archive_window.h"

#include "calibration/windows/ok_cancel_buttons.h"
#include "foundation/altitude.h"
#include "foundation/c_format.h"
#include "foundation/geometry.h"
#include "foundation/options.h"
#include "foundation/pixel.h"
#include "foundation/raster_operations.h"
#include "foundation/services/main_window_services.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_guards.h"
#include "foundation/util_messages.h"
#include "foundation/util_paths.h"
#include "foundation/windows/list_columns.h"
#include "geodesy/semicircle.h"
#include "platform/ui_provider.h"
#include "route/route.h"
#include "route/route_color.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QSplitter>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPathRole = Qt::UserRole + 1;
// A graticule step is doubled at most this often: enough for any span the
// semicircle range holds, and an end for a scale of 0.
constexpr int kMaxStepDoublings = 64;

// A list item sorted by the window's sort column: names without regard to case,
// numbers and precisions as numbers.
class TMapItem : public QTreeWidgetItem {
public:
    // The sort column is held by reference, so one change of the window's field alters the order
    // of all items at once. The int passed must therefore outlive the item.
    TMapItem(QTreeWidget* list, const int& sortColumn) : QTreeWidgetItem(list), sortColumn_(sortColumn) {}
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = sortColumn_;
        if (column == 0) return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
        // Text that is no number converts to 0 and sorts with the zeros.
        return text(column).toDouble() < other.text(column).toDouble();
    }

private:
    const int& sortColumn_;
};

// The drawing surface for the outlines. It keeps no state of its own: paint and mouse events go to
// the owner, each through the owner's Guarded.
class TOverview : public QWidget {
public:
    // Without mouse tracking, moves would arrive only while a button is held, and the tooltip and
    // cursor could not follow the pointer.
    explicit TOverview(TfrmMapArchive* owner) : QWidget(owner), owner_(owner) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        owner_->Guarded([&] { owner_->ptbMapsPaint(painter, event->rect()); });
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        owner_->Guarded([&] { owner_->ptbMapsMouseDown(p.x(), p.y()); });
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        owner_->Guarded([&] { owner_->ptbMapsMouseMove(p.x(), p.y()); });
    }

private:
    TfrmMapArchive* owner_;
};

std::string FileNameOnly(const std::string& path) {
    return qorUtil::FileNamePart(path);
}

} // namespace

TfrmMapArchive::TfrmMapArchive(QWidget* parent) : TDialogBase(parent, "frmMapArchive", -1) {
    resize(760, 480);
    auto* layout = new QVBoxLayout(this);
    auto* splitter = Named(new QSplitter(this), "Splitter1");
    lvMaps = Named(new QTreeWidget(splitter), "lvMaps");
    lvMaps->setRootIsDecorated(false);
    lvMaps->setSelectionMode(QAbstractItemView::SingleSelection);
    lvMaps->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvMaps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns are made by the first FillList, which also sets their headers.
    lvMaps->setColumnCount(0);
    lvMaps->setMinimumWidth(257);
    lvMaps->header()->setSectionsClickable(true);
    // This signal also fires when code sets an item's text or tick, which is why FillList works
    // with m_busy set.
    Connect(lvMaps, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* item, int) { lvMapsChange(item); });
    // The selected row is the current one: both signals tell of a change.
    Connect(lvMaps, &QTreeWidget::itemSelectionChanged, [this] { SelectionChanged(); });
    Connect(lvMaps, &QTreeWidget::currentItemChanged, [this] { SelectionChanged(); });
    Connect(lvMaps->header(), &QHeaderView::sectionClicked,
            [this](int column) { lvMapsColumnClick(column); });

    auto* panRight = Named(new QWidget(splitter), "panRight");
    auto* right = new QVBoxLayout(panRight);
    right->setContentsMargins(0, 0, 0, 0);
    auto* panTop = Named(new QWidget(panRight), "panTop");
    auto* top = new QHBoxLayout(panTop);
    top->setContentsMargins(0, 0, 0, 0);
    btDelete = Named(new QPushButton(QStringLiteral("&Delete"), panTop), "btDelete");
    btAdd = Named(new QPushButton(QStringLiteral("&Add..."), panTop), "btAdd");
    btLoad = Named(new QPushButton(QStringLiteral("&Load"), panTop), "btLoad");
    btAddCurrent = Named(new QPushButton(QStringLiteral("Add c&urrent"), panTop), "btAddCurrent");
    for (QPushButton* b : {btDelete, btAdd, btLoad, btAddCurrent})
        top->addWidget(b);
    top->addStretch(1);
    Connect(btDelete, &QPushButton::clicked, [this] { btDeleteClick(); });
    Connect(btAdd, &QPushButton::clicked, [this] { btAddClick(false); });
    Connect(btAddCurrent, &QPushButton::clicked, [this] { btAddClick(true); });
    Connect(btLoad, &QPushButton::clicked, [this] { btLoadClick(); });
    right->addWidget(panTop);
    auto* panDraw = Named(new QWidget(panRight), "panDraw");
    auto* draw = new QVBoxLayout(panDraw);
    draw->setContentsMargins(0, 0, 0, 0);
    ptbMaps = Named(new TOverview(this), "ptbMaps");
    // The constructor takes the window as both owner and parent; the widget then moves into its
    // panel, while its owner pointer stays on the window.
    ptbMaps->setParent(panDraw);
    draw->addWidget(ptbMaps);
    right->addWidget(panDraw, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({257, 480});
    layout->addWidget(splitter, 1);

    auto* panButtons = Named(new QWidget(this), "panButtons");
    auto* buttons = new QHBoxLayout(panButtons);
    AddOkCancelButtons(*this, *buttons, panButtons, btOk, btCancel, [this] { SaveCopy(); });
    layout->addWidget(panButtons);
}

TfrmMapArchive::~TfrmMapArchive() = default;

// The copy must exist before FillList, which returns at once without it. Clearing m_busy at the
// end is what lets the list's signals through again after a hide left it set.
void TfrmMapArchive::showEvent(QShowEvent* event) {
    TDialogBase::showEvent(event);
    m_busy = true;
    m_copy = std::make_unique<TMapArchive>(GetMapArchive());
    FillList();
    m_busy = false;
}

// m_busy stays set until the next show, so signals from clearing the list find no work to do. The
// item pointers go together with the items, since clear() deletes those.
void TfrmMapArchive::hideEvent(QHideEvent* event) {
    m_busy = true;
    m_copy.reset();
    lvMaps->clear();
    m_itemOfEntry.clear();
    TDialogBase::hideEvent(event);
}

void TfrmMapArchive::resizeEvent(QResizeEvent* event) {
    // Only marks the layout: the overview gets its new size from the layouts later, and the next
    // paint measures it then.
    m_layoutDirty = true;
    TDialogBase::resizeEvent(event);
}

void TfrmMapArchive::FillList() {
    if (!m_copy) return;
    // Done once, so that column widths the user has set survive later refills.
    if (!m_columnsMade) {
        m_columnsMade = true;
        lvMaps->setColumnCount(3);
        lvMaps->setHeaderLabels(
            {QString::fromStdString(LoadStr(strid::ColumnFile)),
             QString::fromStdString(LoadStr(strid::MapListPrecision) + " (" + TAltitude::UnitName() + ")"),
             QString::fromStdString(LoadStr(strid::MapListNumber))});
        FitColumnsToContents(*lvMaps);
    }
    // The former value is restored at the end instead of false, because showEvent calls this while
    // already busy and btAddClick while not.
    const bool wasBusy = m_busy;
    m_busy = true;
    m_layoutDirty = true;
    lvMaps->clear();
    m_itemOfEntry.clear();
    m_itemOfEntry.reserve(m_copy->maps.size());
    for (std::size_t i = 0; i < m_copy->maps.size(); ++i) {
        const TMapInfo& entry = m_copy->maps[i];
        // Items are made in archive order, so pushing each one to m_itemOfEntry puts it at its
        // entry's index. Sorting the list later moves rows but leaves this vector alone.
        auto* item = new TMapItem(lvMaps, m_sortColumn);
        item->setText(0, QString::fromStdString(FileNameOnly(entry.file)));
        item->setCheckState(0, entry.enabled ? Qt::Checked : Qt::Unchecked);
        TAltitude precision;
        precision.Set(static_cast<float>(entry.precision), false);
        item->setText(1, QString::fromStdString(precision.Text()));
        // Numbers shown start at 1: entry 0 reads "1". DrawEntry takes its outline label from this
        // column.
        item->setText(2, QString::number(i + 1));
        item->setData(0, kPathRole, QString::fromStdString(entry.file));
        m_itemOfEntry.push_back(item);
    }
    // The old index may now name another entry or none. With signals held back, the buttons and
    // the overview have to be refreshed by hand here.
    m_lastSelected = -1;
    UpdateButtons();
    ptbMaps->update();
    m_busy = wasBusy;
}

// Deleting and loading need a selected row. Adding the current document needs a route whose file
// exists on disk and is not yet in the copy.
void TfrmMapArchive::UpdateButtons() {
    const bool selected = SelectedItem() != nullptr;
    btDelete->setEnabled(selected);
    btLoad->setEnabled(selected);
    const bool documentFile = m_pRoute && !m_pRoute->FileName.empty() &&
                              QFileInfo::exists(QString::fromStdString(m_pRoute->FileName));
    btAddCurrent->setEnabled(documentFile && m_copy && m_copy->IndexOf(m_pRoute->FileName) == -1);
}

// Gives -1 for a null item, an item not in the vector, or a hidden window without a copy; callers
// test for a negative index before using it.
int TfrmMapArchive::EntryIndexOfItem(const QTreeWidgetItem* item) const {
    if (!item || !m_copy) return -1;
    const auto at = std::find(m_itemOfEntry.begin(), m_itemOfEntry.end(), item);
    return at == m_itemOfEntry.end() ? -1 : static_cast<int>(at - m_itemOfEntry.begin());
}

// Every outline drawn asks for its item: kept by entry, not found by a scan of the list.
QTreeWidgetItem* TfrmMapArchive::ItemOfEntry(int index) const {
    if (!m_copy || index < 0 || index >= static_cast<int>(m_itemOfEntry.size())) return nullptr;
    ++m_itemsLookedAt;
    return m_itemOfEntry[static_cast<std::size_t>(index)];
}

// The current item while it is selected: the list selects one row at most.
QTreeWidgetItem* TfrmMapArchive::SelectedItem() const {
    QTreeWidgetItem* item = lvMaps->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

int TfrmMapArchive::SelectedEntry() const {
    return EntryIndexOfItem(SelectedItem());
}

// The signal does not say what changed in the item, so the tick is compared with the entry.
// Enabling or disabling an entry can change the common bounds and so the scale of every outline,
// hence a new layout and a full repaint.
void TfrmMapArchive::lvMapsChange(QTreeWidgetItem* item) {
    if (m_busy || !m_copy) return;
    UpdateButtons();
    const int index = EntryIndexOfItem(item);
    if (index < 0) return;
    const bool checked = item->checkState(0) == Qt::Checked;
    if (checked != m_copy->maps[index].enabled) {
        m_copy->SetEnabled(index, checked);
        m_layoutDirty = true;
        ptbMaps->update();
    }
}

// A selection changes only the look of the two outlines concerned.
void TfrmMapArchive::SelectionChanged() {
    if (m_busy || !m_copy) return;
    UpdateButtons();
    // One click may bring two calls. If the row is current but not yet selected, the first sees -1
    // and repaints the old outline, and the second repaints the new one; a repeated call merely
    // repaints the same outline.
    const int selected = SelectedEntry();
    for (int index : {m_lastSelected, selected})
        if (index >= 0 && index < static_cast<int>(m_copy->maps.size()) && m_copy->maps[index].enabled)
            ptbMaps->update(OutlineRect(m_copy->maps[index]).adjusted(-2, -2, 2, 2));
    m_lastSelected = selected;
}

void TfrmMapArchive::lvMapsColumnClick(int column) {
    // Must be set before sorting: the items compare by this field, not by the column handed to
    // sortItems.
    m_sortColumn = column;
    lvMaps->sortItems(column, Qt::AscendingOrder);
}

// Finds the bounds of all enabled outlines, the factors that stretch them over the whole overview,
// and the drawing order. Each axis is scaled on its own, so shapes are not kept in proportion.
// ToScreen, and with it painting and hit testing, depends on the results.
void TfrmMapArchive::ComputeLayout() {
    m_drawOrder.clear();
    m_hasBounds = false;
    if (!m_copy) return;
    for (std::size_t i = 0; i < m_copy->maps.size(); ++i) {
        const TMapInfo& entry = m_copy->maps[i];
        if (!entry.enabled || entry.outline.empty()) continue;
        double perimeter = 0.0;
        for (std::size_t k = 0; k < entry.outline.size(); ++k) {
            const auto& a = entry.outline[k];
            // The modulo joins the last corner back to the first. An outline of one point gets
            // perimeter 0.
            const auto& b = entry.outline[(k + 1) % entry.outline.size()];
            perimeter += std::hypot(b.first - a.first, b.second - a.second);
            if (!m_hasBounds) {
                m_maxLat = m_minLat = a.first;
                // Outline pairs hold latitude first and longitude second.
                m_minLon = m_maxLon = a.second;
                m_hasBounds = true;
            }
            m_maxLat = std::max(m_maxLat, a.first);
            m_minLat = std::min(m_minLat, a.first);
            m_minLon = std::min(m_minLon, a.second);
            m_maxLon = std::max(m_maxLon, a.second);
        }
        m_drawOrder.push_back({perimeter, static_cast<int>(i)});
    }
    const QRect r = ptbMaps->rect();
    m_layoutRect = r;
    // Left plus width is used because QRect::right() lies one pixel short of it.
    const double right = r.left() + r.width(), bottom = r.top() + r.height();
    double d = m_maxLon - m_minLon;
    // A span of nearly nothing would divide by zero; with 1 in its place the scale stays finite
    // and the minimum longitude still falls on the left edge.
    if (std::fabs(d) < 0.0001) d = 1.0;
    m_xScale = (right - r.left()) / d;
    // With longitudes 1000 to 3000 over 480 pixels from 0, the scale is 0.24 and the offset -240:
    // 1000 lands on 0 and 3000 on 480.
    m_xOffset = r.left() - m_xScale * m_minLon;
    // Minimum less maximum makes the scale negative, so north is up. Latitudes 500 to 1500 over
    // 400 pixels give scale -0.4 and offset 600: 1500 lands on 0 and 500 on 400.
    double d2 = m_minLat - m_maxLat;
    if (std::fabs(d2) < 0.0001) d2 = 1.0;
    m_yScale = (bottom - r.top()) / d2;
    m_yOffset = r.top() - m_yScale * m_maxLat;
    // Smallest perimeter first: EntryAt searches in this order, and painting runs through it
    // backwards. The stable sort keeps archive order among equals.
    std::stable_sort(m_drawOrder.begin(), m_drawOrder.end(),
                     [](const TDrawOrder& a, const TDrawOrder& b) { return a.perimeter < b.perimeter; });
    m_layoutDirty = false;
}

// Takes longitude before latitude, the reverse of the outline pairs. The scales must be current,
// so painting and hit testing run ComputeLayout first when needed.
QPoint TfrmMapArchive::ToScreen(double longitude, double latitude) const {
    return {ToDrawPixel(m_xScale * longitude + m_xOffset), ToDrawPixel(m_yScale * latitude + m_yOffset)};
}

QRect TfrmMapArchive::OutlineRect(const TMapInfo& entry) const {
    QPolygon polygon;
    for (const auto& [lat, lon] : entry.outline)
        polygon << ToScreen(lon, lat);
    return polygon.boundingRect();
}

void TfrmMapArchive::DrawEntry(QPainter& painter, int index, bool selected, const QRect& clip,
                               const std::vector<TLabelFont>& fonts) {
    const TMapInfo& entry = m_copy->maps[index];
    // The drawing order holds enabled entries only, but the selected entry is drawn by its index
    // and may be disabled.
    if (!entry.enabled) return;
    const QPalette& pal = palette();
    const QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ButtonText);
    painter.setPen(QPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText),
                        selected ? 3 : 1));
    painter.setBrush(selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button));
    QPolygon polygon;
    for (const auto& [lat, lon] : entry.outline)
        polygon << ToScreen(lon, lat);
    const QRect bounds = polygon.boundingRect();
    // An entry without an outline has an empty rectangle, which intersects nothing, and so ends
    // here too.
    if (!bounds.intersects(clip)) return;
    painter.drawPolygon(polygon);
    // No label fits an outline lower than the smallest font's line.
    if (fonts.empty() || bounds.height() <= fonts.back().metrics.height()) return;
    const QTreeWidgetItem* item = ItemOfEntry(index);
    const QString label = item ? item->text(2) : QStringLiteral("?");
    // The fonts come largest first, so the first that fits strictly inside the bounds is the
    // largest possible. If none fits, the outline stays without a label.
    for (const TLabelFont& font : fonts) {
        const QRect need = font.metrics.boundingRect(bounds, Qt::AlignCenter | Qt::TextSingleLine, label);
        if (need.width() < bounds.width() && need.height() < bounds.height()) {
            painter.setFont(font.font);
            painter.setPen(text);
            painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, label);
            return;
        }
    }
}

// Draws longitude and latitude lines at round steps in degrees, while the scales work in
// semicircles. The overview's whole rectangle is passed rather than the clip, so labels keep their
// places in a partial repaint.
void TfrmMapArchive::DrawGraticule(QPainter& painter, const QRect& rect) {
    if (rect.width() < 20 || rect.height() < 20 || !m_hasBounds) return;
    painter.save();
    // Lines and labels mask what lies under them, so outlines on a line stay seen.
    if (HasRasterOperations(painter)) painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    const QColor colour = palette().color(QPalette::Mid);
    painter.setPen(QPen(colour, 1));
    QFont font = painter.font();
    font.setPointSize(7);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // Room for the latitude labels at the left edge; longitude lines start to the right of it.
    const int w0 = metrics.horizontalAdvance(QStringLiteral("45.00°")) + rect.left();
    for (const bool longitudes : {true, false}) {
        const double low = longitudes ? m_minLon : m_minLat;
        const double high = longitudes ? m_maxLon : m_maxLat;
        const double scale = longitudes ? m_xScale : m_yScale;
        const double offset = longitudes ? m_xOffset : m_yOffset;
        const double range = SemicirclesToDegrees(high - low);
        // A single point or line has no range to divide: no lines along this axis.
        if (!(range > 0.0) || !std::isfinite(range)) continue;
        // Starts from a power of ten well below the range: 5 degrees gives log10(0.5), cut to 0,
        // so 1 times 0.1 is 0.1.
        double step = std::pow(10.0, std::trunc(std::log10(0.1 * range))) * 0.1;
        int doublings = 0;
        // Doubles until lines are more than 25 pixels apart. At 96 pixels a degree, 0.1 is 9.6
        // pixels, 0.2 is 19.2 and 0.4 is 38.4, so the step becomes 0.4.
        while (std::fabs(DegreesToSemicircles(step) * scale) <= 25.0 && doublings++ < kMaxStepDoublings)
            step *= 2.0;
        // The counter passes the limit only when the loop gave up: after 64 doublings the failing
        // test still raises it to 65. A step that reached the spacing leaves it at 64 or less.
        if (doublings > kMaxStepDoublings) continue;
        const double highDegrees = SemicirclesToDegrees(high);
        // Starts on a multiple of the step. Truncation goes toward zero: from 5.3 with step 0.4
        // the first value is 5.2, just outside, and from -5.3 it is -5.2, just inside. The pixel
        // checks below drop what falls outside the drawing area.
        for (double v = std::trunc(SemicirclesToDegrees(low) / step) * step; v < highDegrees; v += step) {
            const QString label = QString::fromStdString(qorUtil::FormatC("%.2lf°", v));
            const int c = ToDrawPixel(DegreesToSemicircles(v) * scale + offset);
            const int w = metrics.horizontalAdvance(label), h = metrics.height();
            if (longitudes) {
                if (c - w / 2 >= 0 && c >= w0 && c + w / 2 <= rect.right()) {
                    painter.drawText(c - w / 2, rect.top() + metrics.ascent(), label);
                    painter.drawLine(c, rect.top() + h, c, rect.bottom());
                }
            } else if (c >= rect.top() + h && c <= rect.bottom()) {
                painter.drawText(rect.left() + 2, c - h / 2 + metrics.ascent(), label);
                painter.drawLine(rect.left() + w + 2, c, rect.right(), c);
            }
        }
    }
    // Puts back the composition mode, pen and font, so that DrawDocument paints normally
    // afterwards.
    painter.restore();
}

// Draws the route and its balises over the outlines at the same scale. Points convert to
// semicircles through the route's scaler, so without a calibration there is nothing to place.
void TfrmMapArchive::DrawDocument(QPainter& painter) {
    if (!m_pRoute || !m_pRoute->Scaler.IsCalibrated()) return;
    TRoute& route = *m_pRoute;
    const TOptions& o = GetOptions();
    if (!route.Points.empty()) {
        painter.setPen(QPen(ToQColor(o.RouteColor), 2));
        QPoint last;
        bool first = true;
        for (const TWayPoint& p : route.Points) {
            TSemicircle s;
            if (!p.Pos.GetSemicircle(s, route.Scaler)) continue;
            const QPoint at = ToScreen(s.lon, s.lat);
            // A point that starts a section is not joined to the one before it, and until a first
            // point has converted, `last` holds no position to draw from.
            if (!first && !p.SectionStart) painter.drawLine(last, at);
            last = at;
            first = false;
        }
    }
    if (route.HasBalises()) {
        for (const TBaliseSet& set : route.BaliseSets) {
            // Sets that carry a file name of their own are left out, as are hidden ones.
            if (!set.Visible || !set.FileName.empty()) continue;
            for (const TWayPoint& p : set.Points) {
                TSemicircle s;
                if (!p.Pos.GetSemicircle(s, route.Scaler)) continue;
                const QPoint at = ToScreen(s.lon, s.lat);
                painter.fillRect(at.x() - 1, at.y() - 1, 3, 3, ToQColor(o.BaliseColor));
            }
        }
    }
}

void TfrmMapArchive::ptbMapsPaint(QPainter& painter, const QRect& clip) {
    if (!m_copy || m_copy->maps.empty()) return;
    // The overview also changes size with the splitter, not only with the window.
    if (m_layoutDirty || ptbMaps->rect() != m_layoutRect) ComputeLayout();
    const int selected = SelectedEntry();
    // The label's sizes, largest first, measured once for every outline.
    std::vector<TLabelFont> fonts;
    QFont font = painter.font();
    for (int size = 7; size >= 2; --size) {
        font.setPointSize(size);
        fonts.push_back({font, QFontMetrics(font)});
    }
    // Largest first, so that smaller outlines end on top and are not covered. The selected one is
    // held back and drawn after them all.
    for (auto it = m_drawOrder.rbegin(); it != m_drawOrder.rend(); ++it)
        if (it->index != selected) DrawEntry(painter, it->index, false, clip, fonts);
    if (selected >= 0) DrawEntry(painter, selected, true, clip, fonts);
    DrawGraticule(painter, ptbMaps->rect());
    DrawDocument(painter);
}

// Tests bounding rectangles grown by 2 pixels, not the polygons themselves. The smallest perimeter
// comes first, so a small map inside a large one can still be picked. Gives -1 where no outline
// lies.
int TfrmMapArchive::EntryAt(int x, int y) {
    if (!m_copy) return -1;
    // The overview also changes size with the splitter, not only with the window.
    if (m_layoutDirty || ptbMaps->rect() != m_layoutRect) ComputeLayout();
    for (const TDrawOrder& d : m_drawOrder)
        if (OutlineRect(m_copy->maps[d.index]).adjusted(-2, -2, 2, 2).contains(x, y)) return d.index;
    return -1;
}

void TfrmMapArchive::ptbMapsMouseDown(int x, int y) {
    const int index = EntryAt(x, y);
    QTreeWidgetItem* item = ItemOfEntry(index);
    if (!item) {
        // This leaves the current item as it is, which is why SelectedItem also asks whether that
        // item is selected.
        lvMaps->clearSelection();
        return;
    }
    lvMaps->setCurrentItem(item);
    item->setSelected(true);
    lvMaps->scrollToItem(item);
}

void TfrmMapArchive::ptbMapsMouseMove(int x, int y) {
    const int index = EntryAt(x, y);
    if (index >= 0) {
        ptbMaps->setToolTip(QString::fromStdString(FileNameOnly(m_copy->maps[index].file)));
        ptbMaps->setCursor(Qt::PointingHandCursor);
    } else {
        ptbMaps->setToolTip(QString());
        ptbMaps->setCursor(Qt::ArrowCursor);
    }
}

// Adds the document's own file or the files chosen in a dialog. Files are taken one by one: those
// refused are gathered for a single message and do not stop the others.
void TfrmMapArchive::btAddClick(bool current) {
    if (!m_copy) return;
    qorUtil::TWaitCursor wait;
    std::vector<std::string> files;
    if (current) {
        if (!m_pRoute) return;
        files.push_back(m_pRoute->FileName);
    } else {
        platform::FileDialogRequest request;
        request.defaultExt = "vmr";
        request.filter = LoadStr(strid::MapAndCalibrationFilter);
        request.title = LoadStr(strid::AddMapsTitle);
        request.mustExist = true;
        request.multiSelect = true;
        request.initialFolder = GetOptions().WorkDir;
        files = platform::ChooseFiles(request);
        if (files.empty()) return;
    }
    int lastAdded = -1;
    std::string rejected;
    for (const std::string& file : files) {
        if (const TMapInfo* added = m_copy->AddMap(file))
            lastAdded = static_cast<int>(added - m_copy->maps.data());
        else
            rejected += "\n" + file;
    }
    if (lastAdded >= 0) {
        // The refill deletes the old items, so the row to select is looked up afterwards. m_busy
        // is clear again by then, and selecting it updates the buttons as a click would.
        FillList();
        if (QTreeWidgetItem* item = ItemOfEntry(lastAdded)) {
            lvMaps->setCurrentItem(item);
            lvMaps->scrollToItem(item);
        }
    }
    if (!rejected.empty()) qorUtil::ShowMessageFmt(LoadStr(strid::InvalidMaps).c_str(), rejected.c_str());
}

void TfrmMapArchive::btDeleteClick() {
    QTreeWidgetItem* item = SelectedItem();
    if (!item || !m_copy) return;
    const int index = EntryIndexOfItem(item);
    if (index < 0) return;
    // Deleting the item makes the list choose another current row and signal it; those signals
    // must not act while entries and items are being changed.
    m_busy = true;
    m_copy->Delete(index);
    // Removed at the same index as the archive entry, so that the later entries and items, all one
    // place lower, still match.
    m_itemOfEntry.erase(m_itemOfEntry.begin() + index);
    delete item;
    m_lastSelected = -1;
    m_busy = false;
    UpdateButtons();
    m_layoutDirty = true;
    ptbMaps->update();
}

void TfrmMapArchive::btLoadClick() {
    const int index = SelectedEntry();
    // Also covers a missing copy, for which SelectedEntry gives -1, so the copy can be used below.
    if (index < 0) return;
    if (TMainWindowServices* window = MainWindowServices()) window->OpenMap(m_copy->maps[index].file);
}

void TfrmMapArchive::btOkClick() {
    // Saving comes before accept(), which hides the dialog; hideEvent drops the copy, and SaveCopy
    // would then find nothing to write.
    SaveCopy();
    accept();
}

// Replaces the shared archive as a whole and then saves it. The copy stays, so editing can go on
// after a save while the window is shown.
void TfrmMapArchive::SaveCopy() {
    if (!m_copy) return;
    TMapArchive& archive = GetMapArchive();
    archive = *m_copy;
    archive.Save();
}
