#pragma once
// The map catalogue window: lists the catalogue's maps with a check box that
// enables each one, draws their outlines over a latitude and longitude
// graticule with the current route and the inline beacons, and adds, deletes
// and loads maps. It works on a copy of the catalogue: OK puts the copy back
// and saves it, Cancel drops it. Components carry their design names as objectName.
#include "calibration/map_catalogue.h"
#include "foundation/windows/dialog_base.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>

#include <memory>
#include <vector>

class QPainter;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TRoute;

class TfrmMapArchive : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmMapArchive(QWidget* parent = nullptr);
    ~TfrmMapArchive() override;

    // The current document, given by the main window; not owned, may be null.
    TRoute* m_pRoute = nullptr;
    // The copy being edited while the window is shown; null otherwise.
    TMapArchive* Copy() const { return m_copy.get(); }

    void FillList();
    void UpdateButtons();
    // The index of the item's entry in the copy; -1 when none.
    int EntryIndexOfItem(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemOfEntry(int index) const;
    // List items looked at to find entries' items.
    std::size_t ItemsLookedAt() const { return m_itemsLookedAt; }
    void ComputeLayout();
    QPoint ToScreen(double longitude, double latitude) const;
    // The enabled entry under the point, smallest outline first; -1 when none.
    int EntryAt(int x, int y);
    // The outline's bounding rectangle on the overview.
    QRect OutlineRect(const TMapInfo& entry) const;

    // Handlers, public so that tests drive them as the user would.
    void btAddClick(bool current);
    void btDeleteClick();
    void btLoadClick();
    void btOkClick();
    void lvMapsColumnClick(int column);
    void ptbMapsPaint(QPainter& painter, const QRect& clip);
    void ptbMapsMouseDown(int x, int y);
    void ptbMapsMouseMove(int x, int y);

    QTreeWidget* lvMaps = nullptr;
    QWidget* ptbMaps = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btLoad = nullptr;
    QPushButton* btAddCurrent = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TDrawOrder {
        double perimeter;
        int index;
    };
    struct TLabelFont {
        QFont font;
        QFontMetrics metrics;
    };
    // The catalogue takes the copy and is saved when modified.
    void SaveCopy();
    void lvMapsChange(QTreeWidgetItem* item);
    void SelectionChanged();
    void DrawEntry(QPainter& painter, int index, bool selected, const QRect& clip,
                   const std::vector<TLabelFont>& fonts);
    void DrawGraticule(QPainter& painter, const QRect& rect);
    void DrawDocument(QPainter& painter);
    QTreeWidgetItem* SelectedItem() const;
    int SelectedEntry() const;

    std::unique_ptr<TMapArchive> m_copy;
    std::vector<TDrawOrder> m_drawOrder;
    std::vector<QTreeWidgetItem*> m_itemOfEntry; // the list's item of each entry of the copy
    mutable std::size_t m_itemsLookedAt = 0;
    int m_sortColumn = 0;
    bool m_busy = true;
    bool m_columnsMade = false;
    bool m_layoutDirty = true;
    QRect m_layoutRect; // the overview's rectangle the transform was made for
    int m_lastSelected = -1;
    // The overview's bounds in semicircles: none while no entry is enabled.
    bool m_hasBounds = false;
    double m_maxLat = 0.0, m_minLon = 0.0, m_minLat = 0.0, m_maxLon = 0.0;
    double m_xScale = 1.0, m_xOffset = 0.0, m_yScale = 1.0, m_yOffset = 0.0;
};
