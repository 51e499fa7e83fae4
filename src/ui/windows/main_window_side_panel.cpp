// The width of the pages beside the map: the user's last width, kept across
// starts, or else what the pages need so that none scrolls sideways, cuts a
// caption or hides a tab behind the tab bar's arrows.
#include "ui/windows/main_window.h"

#include "ui/window_layout_settings.h"

#include <QAction>
#include <QEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <functional>

namespace {

// The narrowest the map may become when the stored width is applied.
constexpr int kMinimumMapWidth = 200;

QSplitter* SplitMain(const QWidget& window) {
    return window.findChild<QSplitter*>(QStringLiteral("splitMain"));
}

// Calls `apply` once, at the splitter's first resize: only then does it know its
// real width (the window is maximised or placed when shown).
class TFirstResize : public QObject {
public:
    TFirstResize(QSplitter* split, std::function<void()> apply) : QObject(split), apply_(std::move(apply)) {
        split->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && static_cast<QWidget*>(watched)->width() > 0) {
            watched->removeEventFilter(this);
            apply_();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> apply_;
};

} // namespace

int TfrmMain::SidePanelNeededWidth() const {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    int width = std::max(tabMain->sizeHint().width(), tabMain->tabBar()->sizeHint().width() + frame);
    for (int i = 0; i < tabMain->count(); ++i) {
        QWidget* page = tabMain->widget(i);
        // A scrolled page needs its contents' width and room for its vertical scroll bar.
        if (auto* scroll = page->findChild<QScrollArea*>(); scroll && scroll->widget())
            width = std::max(width, scroll->widget()->sizeHint().width() + scrollBar + 2 * frame);
        else
            width = std::max(width, page->sizeHint().width() + frame);
    }
    return width;
}

void TfrmMain::InitSidePanelWidth() {
    QSplitter* split = SplitMain(*this);
    if (!split) return;
    new TFirstResize(split, [this, split] {
        const int stored = GetWindowLayoutSettings().SidePanelWidth;
        const int total = split->width() - split->handleWidth();
        const int width = std::clamp(stored > 0 ? stored : SidePanelNeededWidth(), 1,
                                     std::max(1, total - kMinimumMapWidth));
        split->setSizes({total - width, width});
    });
}

void TfrmMain::StoreSidePanelWidth() {
    const QSplitter* split = SplitMain(*this);
    // A window never shown has no width of the user's to keep.
    if (!split || !split->isVisible() || split->sizes().size() != 2) return;
    const QAction* hideTabs = findChild<QAction*>(QStringLiteral("mnuHideTabs"));
    const int width = hideTabs && hideTabs->isChecked() ? tabsWidth : split->sizes()[1];
    TWindowLayoutSettings& layout = GetWindowLayoutSettings();
    if (width <= 0 || width == layout.SidePanelWidth) return;
    layout.SidePanelWidth = static_cast<std::int16_t>(std::min(width, 32767));
    layout.Modified = true;
}
