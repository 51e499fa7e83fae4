/*
 * Shows facts about the route as lines of text, under a combo that picks the range they cover.
 * RefreshRouteInfo has the rows built for the chosen range and copies them into labels made once
 * in the constructor. A new choice of range runs the same refresh with the last revision, since
 * the document itself has not changed.
 */
#include "ui/windows/route_info_panel.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/dialog_base.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

TRouteInfoPanel::TRouteInfoPanel(QWidget* parent, std::function<TRoute&()> doc)
    : TGuardedEvents(parent), document(std::move(doc)) {
    NameComponent(this, "grpInfo", -1);
    setTitle(QStringLiteral("Info"));
    auto* layout = new QVBoxLayout(this);
    cbInfo = new QComboBox(this);
    NameComponent(cbInfo, "cbInfo", -1);
    // The position in the combo is the mode handed to BuildRouteInfoRows, so the order of these
    // entries matters.
    for (int id : {strid::InfoWholeRoute, strid::InfoFirstToLastSelected, strid::InfoCurrentSection})
        cbInfo->addItem(QString::fromStdString(LoadStr(id)));
    layout->addWidget(cbInfo);
    auto* scrollInfo = new QScrollArea(this);
    NameComponent(scrollInfo, "scrollInfo", -1);
    auto* box = new QWidget(scrollInfo);
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(8, 0, 0, 0);
    lines->setSpacing(0);
    for (int i = 0; i < kLabelCount; ++i) {
        auto* label = new QLabel(box);
        label->setFixedHeight(15);
        label->hide();
        lines->addWidget(label);
        labels.push_back(label);
    }
    lines->addStretch();
    scrollInfo->setWidget(box);
    scrollInfo->setWidgetResizable(true);
    layout->addWidget(scrollInfo, 1);
    // activated comes only from the user's choice, so the setCurrentIndex in RefreshRouteInfo does
    // not start another refresh.
    Connect(cbInfo, &QComboBox::activated, [this] { RefreshRouteInfo(lastRevision); });
}

void TRouteInfoPanel::RefreshRouteInfo(std::uint64_t revision) {
    lastRevision = revision;
    int mode = cbInfo->currentIndex();
    BuildRouteInfoRows(document(), mode, cache, revision, rows);
    // The combo follows when the mode came back different from the one chosen.
    if (mode != cbInfo->currentIndex()) cbInfo->setCurrentIndex(mode);
    // Every label is visited, so those left over from a longer list are emptied and hidden.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const bool shown = i < rows.size();
        // Tabs line the values up as the list's tab stops would.
        labels[i]->setText(
            shown ? QString::fromStdString(rows[i]).replace(QLatin1Char('\t'), QStringLiteral("  "))
                  : QString());
        labels[i]->setVisible(shown);
    }
}
